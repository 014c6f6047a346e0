"""The descent view on the test network: F7 opens it on the main radar, its
context menu offers the runways in the popup list, and a pilot of the test
network on final for runway 27 of the demo's airport is plotted against that
threshold as its reports come in, and taken off when he signs off."""
import subprocess
import unittest

from e2e_support import Program, end_test, held_port, wait_until
from testnet import TestNetwork

DESCENT_TITLE = "Descent view"
RUNWAYS_TITLE = "Runways"
# 0x00BBGGRR colours of the picture: the sky, and the airborne colour the
# test sets; a plot is XOR-drawn on the sky.
SKY = 0x2F2F1C
AIRBORNE = 0x0AD0D5
# The threshold of runway 27 (N044.00 W029.59) and a point 6 NM east of it:
# one NM is 0.02317 degrees of longitude at 44 N.
THRESHOLD_27_LON = -29.983333
FINAL_LON = THRESHOLD_27_LON + 6 * 0.02317


def rgb(colour):
    return bytes([colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF])


def pixels_of(picture, colour):
    """The (x, y) of every pixel of that colour."""
    width, height, data = picture
    wanted = rgb(colour)
    found = []
    for i in range(0, len(data), 3):
        if data[i:i + 3] == wanted:
            found.append(((i // 3) % width, (i // 3) // width))
    return found


class DescentViewTest(unittest.TestCase):
    def setUp(self):
        port_holder = held_port()
        self.addCleanup(port_holder.close)
        self.client_port = port_holder.getsockname()[1]
        self.net = TestNetwork(lifetime=300, client_port=self.client_port)
        self.net.add_node(alive_interval=5, list_members=False)
        self.net.add_hub()
        # On final for 27: westbound, 2,000 ft, descending 700 ft/min.
        self.pilot = self.net.add_pilot(callsign="QAL505", lat=44.0, lon=FINAL_LON, heading=270, speed=140,
                                        altitude=2000, vertical_speed=-700, vs_factor=1000, target_altitude=1200,
                                        rate=1, aircraft="A320", description="L2J", category="M", start="cue")
        self.net.start()
        self.program = Program(self.id().split(".")[-1], {
            "NETWORK": {"ConnectWebSite": "127.0.0.1;%d" % self.net.hub.port,
                        "TcpPortNumber": str(self.client_port)},
            "GRAPHICS": {"rgb_airborne": str(AIRBORNE)},
        })

    def tearDown(self):
        end_test(self.program, self.net)

    def visible(self, title):
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title], capture_output=True,
                                text=True)
        ids = result.stdout.split()
        return ids[0] if ids else None

    def shown_windows(self):
        """How many windows of the program are on the screen."""
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.program.process.pid)],
                                capture_output=True, text=True)
        return len(result.stdout.split())

    def keys_to(self, window, *keys):
        """Gives the window the keyboard, then the keys: none goes elsewhere."""
        def focused():
            subprocess.run(["xdotool", "windowactivate", "--sync", window], check=False, capture_output=True)
            subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False, timeout=10)
            result = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True)
            return result.stdout.strip() == window
        self.assertTrue(wait_until(focused, 10, interval=0.2), "the window did not get the keyboard")
        subprocess.run(["xdotool", "key", "--clearmodifiers"] + list(keys), check=False)

    def plot_pilot_on_final(self):
        """Connects, opens the descent view on runway 27 and waits until the
        pilot is plotted; returns the view's window and the picture and
        plot pixels found."""
        p = self.program
        p.start()
        self.assertTrue(p.wait_log("Press F1 on your keyboard for help."), p.log())
        p.key("space")  # CONNECT has the focus once the program has started
        self.assertIsNotNone(self.net.node.wait_attached(timeout=60), p.log())
        self.assertTrue(p.wait_log("You are connected to Ruruzez server "), p.log())
        self.pilot.start()
        self.assertTrue(self.pilot.wait_linked(timeout=30))
        self.assertTrue(p.wait_log("Added pilot QAL505"), p.log())

        # F7: descent view 1, bound to the main radar.
        p.key("F7")
        view = wait_until(lambda: self.visible(DESCENT_TITLE), 20)
        self.assertTrue(view, "no descent view")
        self.assertEqual(pixels_of(p.window_pixels(view, "descent-no-runway"), SKY), [],
                         "a sky before a runway was chosen")

        # Its menu's first item, "Select a Runway", opens the list of runways.
        subprocess.run(["xdotool", "windowactivate", "--sync", view], check=False, capture_output=True)
        shown = self.shown_windows()
        subprocess.run(["xdotool", "mousemove", "--window", view, "200", "100", "click", "3"], check=False)
        self.assertTrue(wait_until(lambda: self.shown_windows() > shown, 10), "no context menu")
        subprocess.run(["xdotool", "key", "Down", "Return"], check=False)
        runways = wait_until(lambda: self.visible(RUNWAYS_TITLE), 20)
        self.assertTrue(runways, "no list of runways")
        p.window_pixels(runways, "descent-runway-list")
        # Rows: QQTA 09, QQTA 27, QQTA 04, QQTA 22; the second is 27.
        self.keys_to(runways, "Home", "Down", "Return")
        self.assertTrue(wait_until(lambda: not self.visible(RUNWAYS_TITLE), 10), "the list stayed")

        # The next reports plot the pilot against the threshold of 27: the
        # symbol and label, XOR-drawn on the sky, some 6 NM (3/8 of the
        # profile's width) from the threshold, above the ground line.
        def plotted():
            picture = p.window_pixels(view, "descent-pilot-on-final")
            if len(pixels_of(picture, SKY)) < 1000:
                return None
            plot = pixels_of(picture, SKY ^ AIRBORNE)
            return (picture, plot) if len(plot) > 40 else None

        found = wait_until(plotted, 30, interval=1.0)
        self.assertTrue(found, "the pilot was not plotted")
        return view, found

    def test_a_pilot_on_final_is_plotted(self):
        p = self.program
        _, (picture, plot) = self.plot_pilot_on_final()
        width, height = picture[0], picture[1]
        profile = width - 60
        left = min(x for x, _ in plot)
        self.assertGreater(left, 60 + profile * 3 // 16, "too close to the threshold")
        self.assertLess(left, 60 + profile * 7 // 16, "too far from the threshold")
        self.assertLess(max(y for _, y in plot), height - 30, "below the ground line")
        self.assertTrue(p.wait_log("Added pilot QAL505"))

    def test_a_pilot_who_leaves_is_taken_off_at_once(self):
        """The pilot signs off: his plot goes with him, though nothing paints
        the view again."""
        p = self.program
        view, _ = self.plot_pilot_on_final()
        self.assertTrue(self.pilot.do("off"))
        self.assertTrue(p.wait_log("Pilot QAL505 has left."), p.log())

        def gone():
            picture = p.window_pixels(view, "descent-pilot-left")
            return len(pixels_of(picture, SKY)) > 1000 and not pixels_of(picture, SKY ^ AIRBORNE)

        self.assertTrue(wait_until(gone, 10, interval=0.5), "the plot of a pilot who has left stayed")


if __name__ == "__main__":
    unittest.main()
