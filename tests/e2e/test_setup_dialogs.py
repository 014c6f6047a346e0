"""The settings windows in the whole program: a frequency typed in the main
setup is saved, and after a restart it is the frequency the program joins the
network on; a sector file whose own callsign names no facility (the real
sabe.sct) cannot connect until the controller gives the position's callsign
in the main setup, and then it does.

The main setup is opened through the program's test commands until the
controls palette opens it; the refused CONNECT opens it itself."""
import os
import shutil
import subprocess
import unittest

from e2e_support import SOURCE_DIR, Program, geometry, skip_unless_ci, wait_until
from testnet import TestNetwork

MAIN_SETUP_TITLE = "Main Setup"
TESTDATA = os.path.join(SOURCE_DIR, "..", "shared", "testdata")
# The CONNECT button in the main window's client area: its left and its
# height above the window's bottom edge (the buttons keep to the bottom
# whatever the window's saved height).
CONNECT_BUTTON = (66, 57)


class SetupDialogsTest(unittest.TestCase):
    def setUp(self):
        self.net = TestNetwork(lifetime=300)
        self.net.add_node(alive_interval=5, list_members=False)
        self.net.add_hub()
        self.net.start()
        self.program = None

    def tearDown(self):
        try:
            if self.program:
                self.program.stop()
        finally:
            if self.program:
                self.program.keep_output()
            self.net.stop()

    def make_program(self, overrides=None):
        settings = {"NETWORK": {"ConnectWebSite": "127.0.0.1;%d" % self.net.hub.port}}
        settings.update(overrides or {})
        self.program = Program(self.id().split(".")[-1], settings)
        self.program.enable_test_commands()
        return self.program

    def start(self):
        p = self.program
        mark = len(p.log())  # a restarted program writes on at the end of the same log
        p.start()
        self.assertTrue(p.wait_log("Press F1 on your keyboard for help.", after=mark), p.log())
        # The sector file's [INFO] has reached the windows (the main setup's
        # controls are filled again then): the radar view carries the callsign.
        self.assertTrue(p.find_window(" - Main Radar View"), "the sector file was not loaded")

    def picture(self, window, name):
        """Keeps a picture of the window once it has painted itself (raised
        first: without a window manager nothing keeps it above the radar view)."""
        subprocess.run(["xdotool", "windowraise", window], check=False)
        painted = wait_until(lambda: any(self.program.window_pixels(window, name)[2]), 10, interval=0.5)
        self.assertTrue(painted, "the window %s stayed black" % name)

    def click_connect(self):
        """Clicks CONNECT; the main window first comes above the radar view."""
        p = self.program
        subprocess.run(["xdotool", "windowraise", p.window], check=False)
        height = geometry(p.window)[3]
        subprocess.run(["xdotool", "mousemove", "--window", p.window, str(CONNECT_BUTTON[0]),
                        str(height - CONNECT_BUTTON[1]), "click", "1"], check=False)

    def test_a_frequency_set_in_the_main_setup_is_back_after_a_restart(self):
        p = self.make_program()
        self.start()
        window = p.open_window("show IDD_MAIN_SETUP_DLG", MAIN_SETUP_TITLE)
        # The MHz part has the focus, selected; when it is complete the kHz
        # part takes over, and then the weather station.
        p.type_into(window, "121375")
        self.picture(window, "main-setup-typed")
        p.type_into(window, "", "Return")
        self.assertTrue(wait_until(lambda: not p.visible(MAIN_SETUP_TITLE), 10))
        self.assertTrue(wait_until(lambda: "FreqHi=121\r\n" in p.ini_text() and "FreqLo=375\r\n" in p.ini_text(),
                                   10), p.ini_text())
        p.key("Escape")
        self.assertEqual(p.wait_exit(), 0)

        p.stderr.close()
        self.start()
        p.key("space")  # CONNECT has the focus once the program has started
        session = self.net.node.wait_attached(timeout=60)
        self.assertIsNotNone(session, p.log())
        self.assertEqual(session.frequency, "121.375")
        window = p.open_window("show IDD_MAIN_SETUP_DLG", MAIN_SETUP_TITLE)
        self.picture(window, "main-setup-after-restart")

    def test_a_sector_without_facility_connects_with_the_callsign_given_in_the_main_setup(self):
        sabe = os.path.join(TESTDATA, "sct", "sabe.sct")
        if not os.path.isfile(sabe):
            skip_unless_ci(self, "no test data at %s" % TESTDATA)
        p = self.make_program({"SECTOR": {"ShortName": "sabe.sct", "Path": "./"}})
        shutil.copy(sabe, os.path.join(p.dir, "sabe.sct"))
        self.start()

        # Its callsign "ARG" gives no facility, so no range: CONNECT is
        # refused and the main setup opens.
        p.key("space")
        box = p.find_window("Information")
        self.assertTrue(box, p.log())
        p.key_to(box, "Return")
        window = wait_until(lambda: p.visible(MAIN_SETUP_TITLE), 20)
        self.assertTrue(window, "the main setup did not open")
        self.assertNotIn("Radar is OPEN.", p.log())
        self.picture(window, "main-setup-sector-without-facility")

        # The callsign box has the focus: the controller gives the position.
        p.type_into(window, "SAEZ_APP", "Return")
        self.assertTrue(wait_until(lambda: not p.visible(MAIN_SETUP_TITLE), 10))
        self.click_connect()
        session = self.net.node.wait_attached(timeout=60)
        self.assertIsNotNone(session, p.log())
        self.assertEqual(session.callsign, "SAEZ_APP")
        self.assertEqual(session.range_nm, 60)
        self.assertTrue(p.wait_log("You are connected to Ruruzez server "), p.log())
        p.screenshot("connected-with-sabe")


if __name__ == "__main__":
    unittest.main()
