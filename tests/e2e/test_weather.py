"""Weather with the test network: the METARs of typed airports fetched from
its METAR server into the METARs window (typed there, or asked for from the
messaging window), the ATIS typed over two lines and received by a pilot,
and a manual METAR that reaches the pilots only once the server grants the
local-METAR licence.

The METARs window's list is mirrored to "<log mirror>.metars"; the windows
are opened through the program's test commands (QUILL_TEST_COMMANDS)."""
import os
import tempfile
import unittest

from e2e_support import Program, wait_until
from pilot_case import PilotCase
from testnet import TestNetwork

STATIONS = "/data/observations/metar/stations"
METARS_TITLE = "METARS:"
MESSAGING_TITLE = "Messaging and Metar"
ATIS_TITLE = "ATIS and Local Weather setup"
LFPG = "LFPG 061830Z 24008KT CAVOK 18/09 Q1016 NOSIG"
EGLL = "EGLL 061820Z AUTO 22012KT 9999 SCT028 BKN045 16/11 Q1009 NOSIG"

# Where the ATIS window's controls are (client coordinates).
ATIS_BOX = (100, 60)
SET_ATIS = (381, 141)
LOCAL_METAR_SWITCH = (22, 199)
METAR_BOX = (100, 250)
SET_METAR = (381, 323)


class MetarsWindowTest(unittest.TestCase):
    def setUp(self):
        self.stations = tempfile.TemporaryDirectory()
        self.addCleanup(self.stations.cleanup)
        for report in (LFPG, EGLL):
            with open(os.path.join(self.stations.name, report[:4] + ".TXT"), "w") as f:
                f.write("2022/09/06 18:30\n%s\n" % report)
        self.net = TestNetwork(lifetime=200)
        ftp = self.net.add_ftp(directory=self.stations.name, path=STATIONS)
        self.net.start()
        self.addCleanup(self.net.stop)
        self.program = Program(self.id().split(".")[-1], {"WEATHER": {"ftp_server": "127.0.0.1:%d" % ftp.port}})
        self.program.enable_test_commands()
        self.program.start()
        self.addCleanup(self.program.stop)
        self.addCleanup(self.program.keep_output)
        self.assertTrue(self.program.wait_log("Press F1 on your keyboard for help."), self.program.log())

    def listed(self):
        return self.program.mirror("metars").splitlines()

    def retrievals(self):
        return [e.text for e in self.net.recorder.lines(source="ftp") if e.text in ("RETR LFPG.TXT", "RETR EGLL.TXT")]

    def test_typed_airports_are_fetched_from_the_metar_server(self):
        window = self.program.open_window("show IDD_METARS_DLG", METARS_TITLE)
        self.program.type_into(window, "lfpg egll", "Return")
        self.assertTrue(wait_until(lambda: len(self.listed()) >= 2, 60), (self.listed(), self.program.log()))
        self.assertEqual(self.listed(), [LFPG, EGLL])
        self.assertEqual(self.retrievals(), ["RETR LFPG.TXT", "RETR EGLL.TXT"])
        self.program.window_pixels(window, "metars-window")

    def test_the_messaging_windows_wx_command_fills_the_metars_window(self):
        window = self.program.open_window("show IDD_TRANSMISSION_DLG", MESSAGING_TITLE)
        self.assertIsNone(self.program.visible(METARS_TITLE))
        self.program.type_into(window, ".wx egll lfpg", "Return")
        self.assertTrue(wait_until(lambda: self.program.visible(METARS_TITLE), 20))
        self.assertTrue(wait_until(lambda: len(self.listed()) >= 2, 60), (self.listed(), self.program.log()))
        self.assertEqual(self.listed(), [EGLL, LFPG])


class AtisWeatherTest(PilotCase):
    def click(self, window, point):
        """The window gets the keyboard (and so the activation), then the click."""
        self.program.give_keyboard(window)
        self.program.click(window, *point)

    def weather_lines(self):
        return self.net.recorder.lines(source="pilot:QAL101", keyword="A2P_WEATHER")

    def test_a_two_line_atis_reaches_the_pilot_and_the_node(self):
        self.connect_and_join()
        window = self.program.open_window("show IDD_SETUP_ATIS_WEATHER", ATIS_TITLE)
        self.click(window, ATIS_BOX)
        self.program.type_into(window, "Info A: runway 27", "Return")
        self.program.type_into(window, "QNH 1013")
        mark = self.net.recorder.mark()
        self.click(window, SET_ATIS)
        got = self.pilot.wait_received("A2X_ATIS", timeout=30)
        self.assertIsNotNone(got, self.program.log())
        self.assertEqual(got, {"keyword": "A2X_ATIS", "flag": "D", "sender": "QQTA_APP",
                               "text": "Info A; runway 27\r\nQNH 1013"})
        node = self.net.recorder.wait_for(source="node", keyword="A2X_ATIS", since=mark, timeout=30)
        self.assertIsNotNone(node)
        self.assertEqual(node.text, "A2X_ATIS:D:QQTA_APP:Info A; runway 27%&QNH 1013")
        self.assertIn("Atis=Info A; runway 27%&QNH 1013", self.program.ini_text())
        self.program.window_pixels(window, "atis-window")

    def test_the_manual_metar_reaches_the_pilots_only_with_the_licence(self):
        self.connect_and_join()
        window = self.program.open_window("show IDD_SETUP_ATIS_WEATHER", ATIS_TITLE)
        # Without the licence the switch does not move: no report box, no
        # "Set this METAR", nothing for the pilots.
        self.click(window, LOCAL_METAR_SWITCH)
        self.click(window, METAR_BOX)
        self.program.type_into(window, "QQTA 061800Z 27010KT CAVOK")
        self.click(window, SET_METAR)
        self.program.window_pixels(window, "atis-window-without-licence")

        self.net.node.cue("SKILLS", "LOCAL_METAR")
        self.assertTrue(self.program.wait_log("Your Licenses & skills :"), self.program.log())
        self.assertEqual(self.weather_lines(), [])
        self.assertEqual([r for r in self.pilot.received if r["keyword"] == "A2P_WEATHER"], [])

        self.click(window, LOCAL_METAR_SWITCH)
        self.click(window, METAR_BOX)
        self.program.type_into(window, "QQTA 061800Z 27010KT CAVOK 20/10 Q1015")
        self.click(window, SET_METAR)
        got = self.pilot.wait_received("A2P_WEATHER", timeout=30)
        self.assertIsNotNone(got, self.program.log())
        self.assertEqual(got, {"keyword": "A2P_WEATHER", "sender": "QQTA_APP", "station": "QQTA",
                               "metar": "QQTA 061800Z 27010KT CAVOK 20/10 Q1015" + " " * 11})
        self.program.window_pixels(window, "atis-window-manual-metar")


if __name__ == "__main__":
    unittest.main()
