"""The demo sector's map on the main radar view: its coast at the first
zoom, and after three zoom steps of the numeric pad's + key its VORs and
NDBs too, in the program's own colours darkened by the faint layers' blend
(x 223/255)."""
import unittest

from e2e_support import Program, wait_until

# (red, green, blue) of the map's colours as the scope shows them.
COAST = (10, 83, 107)  # "COAST": the colour name Coast, 0x7A5F0C
VOR = (28, 28, 122)    # 0x8C2020
NDB = (64, 116, 55)    # 0x3F8549


def count(pixels, colour, box=None):
    """Pixels of exactly `colour` in a window picture, within box
    (left, top, right, bottom) when given."""
    width, height, rgb = pixels
    left, top, right, bottom = box or (0, 0, width, height)
    wanted = bytes(colour)
    n = 0
    for y in range(max(top, 0), min(bottom, height)):
        row = rgb[3 * (y * width + max(left, 0)):3 * (y * width + min(right, width))]
        n += sum(1 for i in range(0, len(row), 3) if row[i:i + 3] == wanted)
    return n


class ScopeMapTest(unittest.TestCase):
    def test_the_demo_sector_is_drawn_on_the_main_view(self):
        p = Program("scope-map")
        try:
            p.start()
            self.assertTrue(p.wait_log("Press F1 on your keyboard for help."), p.log())
            view = p.find_window("Main Radar View")
            self.assertTrue(view, "no radar view window")

            # Zoom 1: the island's coast, some 8 NM across, round the centre.
            def coast_at_centre():
                pixels = p.window_pixels(view, "map-zoom-1")
                cx, cy = pixels[0] // 2, pixels[1] // 2
                return count(pixels, COAST, (cx - 15, cy - 15, cx + 15, cy + 15))
            self.assertGreater(wait_until(coast_at_centre, 20, interval=0.5), 5, "no coast at the centre")

            # Zoom 8 (x2 a step): the navaids show, the coast fills more.
            p.key_to(view, "KP_Add", "KP_Add", "KP_Add")

            # The three steps may show as separate frames: wait for the last.
            last = []

            def zoomed():
                pixels = p.window_pixels(view, "map-zoom-8")
                last[:] = [pixels]
                return count(pixels, VOR) > 20 and count(pixels, NDB) > 10 and count(pixels, COAST) > 100
            wait_until(zoomed, 20, interval=0.5)
            pixels = last[0]
            self.assertGreater(count(pixels, VOR), 20, "no VOR drawn after zooming in")
            self.assertGreater(count(pixels, NDB), 10, "no NDB drawn")
            self.assertGreater(count(pixels, COAST), 100, "the coast did not grow")
        finally:
            p.keep_output()
            p.stop()


if __name__ == "__main__":
    unittest.main()
