"""The demo sector's map on the main radar view: at the first zoom the
island's coast reaches far out from the middle and its VORs are drawn; three
zoom steps out (the numeric pad's - key) draw the whole island small round
the middle, its VORs still there.  Colours are the program's own, darkened
by the faint layers' blend (x 223/255)."""
import unittest

from e2e_support import Program, count, wait_until

# (red, green, blue) of the map's colours as the scope shows them.
COAST = (10, 83, 107)       # "COAST": the colour name Coast, 0x7A5F0C, off the land's edge
VORS = ((28, 28, 122),      # 0x8C2020 on the sea
        (52, 57, 142))      # and on the land, tinted by the island's region


def vors(pixels):
    return sum(count(pixels, colour) for colour in VORS)


class ScopeMapTest(unittest.TestCase):
    def test_the_demo_sector_is_drawn_on_the_main_view(self):
        p = Program("scope-map")
        try:
            p.start()
            self.assertTrue(p.wait_log("Press F1 on your keyboard for help."), p.log())
            view = p.find_window("Main Radar View")
            self.assertTrue(view, "no radar view window")

            # Zoom 1: the island (some 23 NM across at 32 pixels a mile) spreads
            # far to either side of the middle, its VORs on it.
            last = []

            def island_at_zoom_1():
                pixels = p.window_pixels(view, "map-zoom-1")
                last[:] = [pixels]
                cx, cy = pixels[0] // 2, pixels[1] // 2
                return count(pixels, COAST, (0, 0, cx - 300, pixels[1])) > 20 and vors(pixels) > 100
            self.assertTrue(wait_until(island_at_zoom_1, 20, interval=0.5), "no island at the first zoom")
            width, height = last[0][0], last[0][1]
            cx, cy = width // 2, height // 2
            self.assertGreater(count(last[0], COAST, (cx + 250, 0, width, height)), 20, "no coast far east")

            # Zoom 1/8 (x0.5 a step): the whole coast lies within some 80
            # pixels of the middle; the VORs stay (scaled zoom 4).
            p.key_to(view, "KP_Subtract", "KP_Subtract", "KP_Subtract")
            near = (cx - 80, cy - 80, cx + 80, cy + 80)

            # The three steps may show as separate frames: wait for the last.
            def zoomed_out():
                pixels = p.window_pixels(view, "map-zoom-1-8")
                last[:] = [pixels]
                return count(pixels, COAST) > 30 and count(pixels, COAST) == count(pixels, COAST, near)
            wait_until(zoomed_out, 20, interval=0.5)
            pixels = last[0]
            self.assertGreater(count(pixels, COAST), 30, "no coast after zooming out")
            self.assertEqual(count(pixels, COAST), count(pixels, COAST, near), "the island did not shrink")
            self.assertGreater(vors(pixels), 40, "no VOR drawn after zooming out")
        finally:
            p.keep_output()
            p.stop()


if __name__ == "__main__":
    unittest.main()
