"""The demo as ./scripts/run.sh shows it, on the 1600 x 1000 screen its saved
window places are laid out for: the program in a copy of demo/, the test
network running the demo scenario.  The main window, the main radar view and
the controls palette lie side by side on the screen; the scope's first frame
shows the island round its middle (land, coast, runways, navaids); once
connected, every pilot of the scenario is drawn where it flies, and the
traffic is spread over the scope.  Both screens are kept as screenshots
(demo-first-frame.png, demo-traffic.png).  A pan with an arrow key leaves
every pilot on the scope, long before its next report (demo-pan-traffic.png
before it, demo-pan-after.png after it)."""
import json
import os
import unittest

from e2e_support import SOURCE_DIR, count, end_test, geometry, program_on_the_demo, wait_until

SCREEN = (1600, 1000)
DEMO = os.path.join(SOURCE_DIR, "demo")
MAIN_VIEW_TITLE = "Main Radar View"
PALETTE_TITLE = "Remote Control"

# (red, green, blue) of the map as the scope shows it: the colours the
# program gives these layers, those on the island tinted by its region's
# fill, all darkened by the faint layers' blend (x 223/255).
SEA = (17, 15, 3)         # the scope's background, 0x031114
LAND = (41, 44, 22)       # the background with the island's region added
COAST = (10, 83, 107)     # "COAST": the colour name Coast, 0x7A5F0C (off the land's edge)
RUNWAY = (128, 131, 94)   # "RUNWAY": the colour name Runway, 0x557577, on the land
VOR = (52, 57, 142)       # a VOR's symbol, 0x8C2020, on the land


def overlap(a, b):
    """Whether two (x, y, width, height) rectangles share a pixel."""
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def changed(before, after, box, shift=0):
    """Pixels in box that differ between two pictures of one window, the
    first taken as moved right by shift pixels (a pan)."""
    width, height, old = before
    new = after[2]
    left, top, right, bottom = box
    left, right = max(left, 0, shift), min(right, width, width + shift)
    n = 0
    for y in range(max(top, 0), min(bottom, height)):
        i, j = 3 * (y * width + left), 3 * (y * width + right)
        d = -3 * shift
        n += sum(1 for k in range(i, j, 3) if old[k + d:k + d + 3] != new[k:k + 3])
    return n


def demo_projection():
    """The centre and the miles per degree of the demo sector's [INFO]: a
    position's pixel offset from the view's middle at zoom 1."""
    with open(os.path.join(DEMO, "QQTA.SCT"), "rb") as f:
        lines = [l.strip() for l in f.read().decode("latin-1").splitlines()]
    lines = [l for l in lines if l and not l.startswith(";")]
    info = lines[lines.index("[INFO]") + 1:]

    def degrees(text):
        sign = -1 if text[0] in "SW" else 1
        d, m, s, ms = (int(v) for v in text[1:].split("."))
        return sign * (d + m / 60 + (s + ms / 1000) / 3600)
    lat0, lon0 = degrees(info[3]), degrees(info[4])
    per_lat, per_lon = float(info[5]), float(info[6])
    return lambda lat, lon: (round((lon - lon0) * per_lon), round(-(lat - lat0) * per_lat))


class DemoScreenTest(unittest.TestCase):
    def setUp(self):
        # Each test its own name: the tests run side by side, and their
        # pictures are kept under it.
        self.net, self.program = program_on_the_demo("demo-pan" if "pan" in self._testMethodName else "demo")
        with open(os.path.join(DEMO, "scenario.json"), encoding="utf-8") as f:
            self.callsigns = [pilot["callsign"] for pilot in json.load(f)["pilots"]]
        self.project = demo_projection()

    def tearDown(self):
        end_test(self.program, self.net)

    def test_the_demo_shows_the_island_and_its_traffic_side_by_side(self):
        p = self.program
        view, first = self.start_and_wait_for_the_island()
        palette = wait_until(lambda: p.visible(PALETTE_TITLE), 20)
        self.assertTrue(palette, "no controls palette")

        # Side by side on the screen, none over another.
        windows = {"main window": geometry(p.window), "radar view": geometry(view), "palette": geometry(palette)}
        for name, (x, y, w, h) in windows.items():
            self.assertTrue(0 <= x and 0 <= y and x + w <= SCREEN[0] and y + h <= SCREEN[1], (name, windows))
        names = list(windows)
        for i, a in enumerate(names):
            for b in names[i + 1:]:
                self.assertFalse(overlap(windows[a], windows[b]), (a, b, windows))
        self.assertGreater(windows["radar view"][2], 800, windows)

        # The first frame: the island round the scope's middle, its coast,
        # the airport's runways and the VORs on it.
        first = first or p.window_pixels(view, "first-frame-view")
        p.screenshot("first-frame")
        width, height = first[0], first[1]
        cx, cy = width // 2, height // 2
        self.assertGreater(count(first, LAND, (cx - 150, cy - 100, cx + 150, cy + 100)), 300 * 200 // 2,
                           "no land round the scope's middle")
        self.assertGreater(count(first, SEA, (0, height - 100, 100, height)), 100 * 100 // 2, "no sea in a corner")
        self.assertGreater(count(first, COAST, (0, 0, cx, height)), 200, "no coast in the west")
        self.assertGreater(count(first, COAST, (cx, 0, width, height)), 200, "no coast in the east")
        self.assertGreater(count(first, RUNWAY, (cx - 40, cy - 30, cx + 40, cy + 30)), 100, "no runways at the airport")
        self.assertGreater(count(first, VOR), 3 * 50, "not the three VORs")

        shown = self.connect_and_see_the_traffic(view, first)
        for callsign, (x, y) in shown.items():
            self.assertTrue(40 <= x < width - 40 and 40 <= y < height - 40, (callsign, x, y, width, height))
        xs = [x for x, _ in shown.values()]
        ys = [y for _, y in shown.values()]
        self.assertGreater(max(xs) - min(xs), width // 2, "the traffic is bunched: %r" % shown)
        self.assertGreater(max(ys) - min(ys), height // 3, "the traffic is bunched: %r" % shown)

    def test_a_pan_leaves_the_traffic_on_the_scope(self):
        p = self.program
        view, first = self.start_and_wait_for_the_island()
        self.assertTrue(first, "no first frame")
        self.connect_and_see_the_traffic(view, first)

        # One step to the left: the map moves 50 pixels left, and so does
        # every target, there at once (a pilot reports every 5 s).
        step = -50
        width, height = first[0], first[1]
        cx, cy = width // 2, height // 2
        middle = (cx - 200, cy - 150, cx + 200, cy + 150)
        p.key_to(view, "Left")
        after = []

        def panned():
            pixels = p.window_pixels(view, "after-view")
            after[:] = [pixels]
            return changed(first, pixels, middle, step) * 4 < changed(first, pixels, middle)
        self.assertTrue(wait_until(panned, 20, interval=0.1), "the map did not move")
        p.screenshot("after")
        places = {c: self.project(*self.net.peer(c).position()) for c in self.callsigns}
        left = {}
        for c, (x, y) in places.items():
            x, y = cx + x + step, cy + y
            left[c] = (x, y, changed(first, after[0], (x - 30, y - 30, x + 30, y + 30), step))
        self.assertTrue(all(n > 15 for _, _, n in left.values()),
                        "pilots gone from the scope after the pan (x, y, pixels changed): %r" % left)

    def start_and_wait_for_the_island(self):
        """Starts the program: its main radar view, and the view's picture
        once the island fills its middle (None when it never does)."""
        p = self.program
        p.start()
        self.assertTrue(p.wait_log("Press F1 on your keyboard for help."), p.log())
        view = p.find_window(MAIN_VIEW_TITLE)
        self.assertTrue(view, "no radar view window")
        return view, wait_until(lambda: self.island_frame(view), 30, interval=0.5)

    def island_frame(self, view):
        """The view's picture once the island fills its middle, else None."""
        pixels = self.program.window_pixels(view, "first-frame-view")
        w, h = pixels[0], pixels[1]
        middle = (w // 2 - 150, h // 2 - 100, w // 2 + 150, h // 2 + 100)
        return pixels if count(pixels, LAND, middle) > 300 * 200 // 2 else None

    def connect_and_see_the_traffic(self, view, first):
        """Connects, then waits until every pilot of the scenario is drawn
        where it flies: the pixel of each, in the view."""
        p = self.program
        p.key("space")  # CONNECT has the focus once the program has started
        self.assertIsNotNone(self.net.node.wait_attached(timeout=60), p.log())
        for callsign in self.callsigns:
            self.assertTrue(p.wait_log("Added pilot %s" % callsign, timeout=60), p.log())
        width, height = first[0], first[1]
        cx, cy = width // 2, height // 2
        seen = {}

        def targets():
            """Whether the picture changed round each pilot's pixel in the
            view since the first frame (seen: the pixels and the counts)."""
            places = {c: self.project(*self.net.peer(c).position()) for c in self.callsigns}
            pixels = p.window_pixels(view, "traffic-view")
            seen.clear()
            for c, (x, y) in places.items():
                x, y = cx + x, cy + y
                seen[c] = (x, y, changed(first, pixels, (x - 30, y - 30, x + 30, y + 30)))
            return all(n > 15 for _, _, n in seen.values())
        drawn = wait_until(targets, 40, interval=1.0)
        p.screenshot("traffic")
        self.assertTrue(drawn, "not every pilot is drawn where it flies (x, y, pixels changed): %r" % seen)
        return {c: (x, y) for c, (x, y, _) in seen.items()}


if __name__ == "__main__":
    unittest.main()
