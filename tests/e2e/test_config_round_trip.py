"""The configuration file round trip: windows moved, the program ended and
started again, the windows back where they were, and every line of the
hand-kept file (comments, keys of no group, another program's section)
still there."""
import subprocess
import unittest

from e2e_support import Program, geometry, wait_until

EXTRA_TOP = "; Quarry Bay position, kept by hand\r\n"
EXTRA_SECTION = "[MyTools]\r\n; not this program's\r\nColour=blue\r\n"
EXTRA_KEY = "MyOwnKey=keep me\r\n"


class ConfigRoundTripTest(unittest.TestCase):
    def test_window_positions_come_back_and_every_other_line_stays(self):
        p = Program("config_round_trip")
        try:
            text = p.ini_text()
            hand = EXTRA_TOP + text.replace("[GENERAL]\r\n", "[GENERAL]\r\n" + EXTRA_KEY) + EXTRA_SECTION
            with open(p.ini_path, "wb") as f:
                f.write(hand.encode("latin-1"))
            # The places of the windows the test moves change; every other
            # line must stay.
            moved = ("MainWindow", "MainViewPosition")
            original_lines = [l for l in hand.split("\r\n") if l and not l.startswith(moved)]

            p.start()
            self.assertTrue(p.wait_log("Press F1 on your keyboard for help."), p.log())
            view = p.find_window("Main Radar View")
            self.assertTrue(view)
            subprocess.run(["xdotool", "windowmove", "--sync", p.window, "40", "50"], check=False)
            subprocess.run(["xdotool", "windowsize", "--sync", view, "700", "500"], check=False)
            subprocess.run(["xdotool", "windowmove", "--sync", view, "300", "200"], check=False)
            self.assertTrue(wait_until(lambda: geometry(view) == (300, 200, 700, 500), 10), geometry(view))
            self.assertTrue(wait_until(lambda: "MainWindowLeft=40\r\n" in p.ini_text(), 10), p.ini_text())
            p.screenshot("moved")
            p.key("Escape")
            self.assertEqual(p.wait_exit(), 0)

            saved = p.ini_text()
            for key, value in (("MainWindowLeft", 40), ("MainWindowTop", 50), ("MainViewPositionLeft", 300),
                               ("MainViewPositionTop", 200), ("MainViewPositionRight", 1000),
                               ("MainViewPositionBottom", 700)):
                self.assertIn("%s=%d\r\n" % (key, value), saved)
            # Every line of the hand-kept file is still there, in its order.
            saved_lines = saved.split("\r\n")
            at = 0
            for line in original_lines:
                self.assertIn(line, saved_lines[at:], "lost: %r" % line)
                at = saved_lines.index(line, at) + 1

            # Started again: the windows are where they were left.
            p.stderr.close()
            p.start()
            self.assertTrue(p.wait_log("Press F1 on your keyboard for help."), p.log())
            view = p.find_window("Main Radar View")
            self.assertTrue(wait_until(lambda: geometry(view) == (300, 200, 700, 500), 10), geometry(view))
            self.assertTrue(wait_until(lambda: geometry(p.window)[:2] == (40, 50), 10), geometry(p.window))
            p.screenshot("restarted")
            p.key("Escape")
            self.assertEqual(p.wait_exit(), 0)
        finally:
            p.keep_output()
            p.stop()


if __name__ == "__main__":
    unittest.main()
