"""The help window and the controls palette in the whole program: F1 shows
the help window with the program's own help text (its text is mirrored to
"<log mirror>.help") and hides it again; the palette is there from the start
at its saved place, and its "Msg" button shows and hides the messaging
window."""
import subprocess
import unittest

from e2e_support import MSG_BUTTON, PALETTE_TITLE, Program, wait_until

HELP_TITLE = "Quillantero Help"
MESSAGING_TITLE = "Messaging and Metar"
# The palette's saved place: clear of the windows that open centred.
PALETTE_PLACE = (20, 30)


class PaletteAndHelpTest(unittest.TestCase):
    def setUp(self):
        left, top = PALETTE_PLACE
        self.program = Program(self.id().split(".")[-1], {"WINDOWS": {
            "RemoteCtrlDlgPositionLeft": str(left), "RemoteCtrlDlgPositionTop": str(top),
            "RemoteCtrlDlgPositionRight": str(left + 460), "RemoteCtrlDlgPositionBottom": str(top + 48)}})

    def tearDown(self):
        try:
            self.program.stop()
        finally:
            self.program.keep_output()

    def help_text(self):
        return self.program.mirror("help")

    def test_f1_shows_and_hides_the_help_with_the_programs_own_text(self):
        p = self.program
        p.start()
        self.assertTrue(p.wait_log("Press F1 on your keyboard for help."), p.log())
        p.key("F1")
        window = wait_until(lambda: p.visible(HELP_TITLE), 20)
        self.assertTrue(window, "F1 showed no help window")
        self.assertTrue(wait_until(lambda: "Before you connect" in self.help_text(), 10), self.help_text())
        text = self.help_text()
        self.assertIn("Version 2.2.9b", text)
        self.assertIn("F12", text)
        p.window_pixels(window, "help-window")
        p.key("F1")
        self.assertTrue(wait_until(lambda: not p.visible(HELP_TITLE), 20), "F1 again left the help window up")

    def test_the_palette_shows_and_hides_the_messaging_window(self):
        p = self.program
        p.start()
        self.assertTrue(p.wait_log("Press F1 on your keyboard for help."), p.log())
        palette = wait_until(lambda: p.visible(PALETTE_TITLE), 20)
        self.assertTrue(palette, "the palette is not there")
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", palette], capture_output=True,
                                  text=True).stdout
        self.assertIn("X=%d\nY=%d\n" % PALETTE_PLACE, geometry)
        p.window_pixels(palette, "palette")
        self.assertIsNone(p.visible(MESSAGING_TITLE))

        p.click(palette, *MSG_BUTTON)
        window = wait_until(lambda: p.visible(MESSAGING_TITLE), 20)
        self.assertTrue(window, "Msg showed no messaging window")
        p.screenshot("palette-and-messaging")
        p.click(palette, *MSG_BUTTON)
        self.assertTrue(wait_until(lambda: not p.visible(MESSAGING_TITLE), 20), "Msg again left the window up")


if __name__ == "__main__":
    unittest.main()
