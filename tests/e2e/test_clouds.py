"""A pilot's clouds on the scope: a pilot answers the program's cloud
subscription line with its cloud volume, and the main radar view shows the
volume's layer over the pilot, its cells brightened in green and blue and
the grid's lines in green."""
import unittest

from e2e_support import wait_until
from test_network import NetworkCase, add_pilot

# The grid's corners: 2.8 NM north and south and 2.7 NM east and west of the
# sector's centre (N044 W030), some 180 x 170 pixels on the first zoom (32
# pixels a mile).
PLACEMENT = [44.046875, -30.0625, 43.953125, -29.9375, 0, 0]


def brightened(before, after, box):
    """Pixels in box (left, top, right, bottom) whose green and blue both
    grew by 40 or more: the band's 48 levels at opacity 1."""
    width, height, old = before
    new = after[2]
    left, top, right, bottom = box
    n = 0
    for y in range(max(top, 0), min(bottom, height)):
        for x in range(max(left, 0), min(right, width)):
            i = 3 * (y * width + x)
            if new[i + 1] - old[i + 1] >= 40 and new[i + 2] - old[i + 2] >= 40:
                n += 1
    return n


class CloudTest(NetworkCase):
    def extra_pilots(self):
        # It answers the subscription line whatever its flag: the program
        # has no switch that turns its subscription on.
        self.pilots["QCL505"] = add_pilot(self.net, "QCL505", lat=44.0, lon=-30.0,
                                          clouds={"layer": "volume", "answer": "any", "placement": PLACEMENT})

    def test_a_pilots_cloud_layer_shows_on_the_scope(self):
        p = self.program
        self.connect()
        view = p.find_window("Main Radar View")
        self.assertTrue(view, "no radar view window")
        before = p.window_pixels(view, "clouds-before")
        width, height = before[0], before[1]
        cx, cy = width // 2, height // 2

        self.join("QCL505")
        self.assertIsNotNone(self.net.recorder.wait_for(source="pilot:QCL505", keyword="A2P_SUBSCRIBE_CLOUDS",
                                                        timeout=20), p.log())

        def cloud_shown():
            after = p.window_pixels(view, "clouds-after")
            self.assertEqual(before[:2], after[:2])
            return after if brightened(before, after, (cx - 60, cy - 60, cx + 60, cy + 60)) > 500 else None
        after = wait_until(cloud_shown, 30, interval=0.5)
        self.assertTrue(after, "no cloud layer round the pilot")
        # Beyond the grid's corners the scope is as it was.
        self.assertEqual(brightened(before, after, (0, 0, width, cy - 100)), 0)
        self.assertEqual(brightened(before, after, (0, cy + 100, width, height)), 0)


if __name__ == "__main__":
    unittest.main()
