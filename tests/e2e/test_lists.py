"""The pilots list, the flight strips and the controllers window with a pilot
and a controller of the test network: a strip assigned to the pilot and the
pilot handed off to the controller, each line received where it belongs, and
the pilots list's menu opening the pilot's flight plan.

The flight-strips and controllers windows' logs are mirrored to
"<log mirror>.strips" and "<log mirror>.atc"; the windows are opened through
the program's test commands (QUILL_TEST_COMMANDS), as the controls palette
will open them.  Clicks go to places of the windows at their first size."""
import unittest

from e2e_support import wait_until
from pilot_case import PilotCase

STRIPS_TITLE = "Flight Strips"
ATC_TITLE = "ATC's"
PILOTS_TITLE = "Flight Plans and Pilots"
FLIGHT_PLAN_TITLE = "Amend a Flight Plan for pilot"

# Places in the windows (client coordinates at their first size).
STRIP_FIRST_ROW = (40, 14)
STRIP_WAYPOINT = (60, 192)
ATC_FIRST_CONTROLLER = (60, 14)
ATC_FIRST_PILOT = (620, 14)
PILOTS_FIRST_ROW = (30, 68)


class ListsTest(PilotCase):
    def add_peers(self):
        self.twr = self.net.add_controller(callsign="QQTA_TWR", lat=44.0, lon=-30.0, frequency="118.700",
                                           start="cue")

    def join_with_a_flight_plan(self):
        """Connected, the pilot and the controller linked, the pilot's plan stored."""
        p = self.program
        self.connect_and_join()
        self.twr.start()
        self.assertTrue(self.twr.wait_linked(timeout=30))
        # A list is refilled before the way's log line that follows it
        # reaches the main log.
        self.assertTrue(p.wait_log("Added ATC QQTA_TWR"), p.log())
        self.pilot.do("fp", route="ALBAN DCT QTA", remarks="Test flight")
        # A line the pilot sends after the plan: once it is shown, the plan
        # (earlier on the same way) is stored and the lists have it.
        self.pilot.do("priv", text="Plan filed")
        self.assertTrue(p.wait_mirror("messaging", "[*PRIVATE] QAL101 : Plan filed"), p.mirror("messaging"))

    def test_strip_assigned_then_the_pilot_handed_off(self):
        p = self.program
        self.join_with_a_flight_plan()

        # The pilot's row selected, the strip typed into the entries, Enter.
        strips = p.open_window("show IDD_FLIGHT_STRIP_DLG", STRIPS_TITLE)
        p.give_keyboard(strips)
        p.click(strips, *STRIP_FIRST_ROW)
        p.click(strips, *STRIP_WAYPOINT)
        p.type_into(strips, "qta\t270\t350\t180\t250\t4521", "Return")
        got = self.pilot.wait_received("A2P_FSTRIP_SET", timeout=30)
        self.assertIsNotNone(got, p.mirror("strips"))
        self.assertEqual(got, {"keyword": "A2P_FSTRIP_SET", "icao": "QQTA", "assigning": "QQTA_APP",
                               "pilot": "QAL101", "waypoint": "QTA", "heading": "270", "altitude": "35000",
                               "speed_min": "180", "speed_max": "250", "squawk": "4521"})
        self.assertTrue(p.wait_mirror("strips", "Flight strip assigned to pilot QAL101"), p.mirror("strips"))
        p.window_pixels(strips, "flight-strips-window")

        # The pilot selected, a double click on the controller.
        atc = p.open_window("show IDD_ATC_DLG", ATC_TITLE)
        p.give_keyboard(atc)
        p.click(atc, *ATC_FIRST_PILOT)
        p.click(atc, *ATC_FIRST_CONTROLLER, repeat=2)
        self.assertTrue(p.wait_mirror("atc", "Pilot  QAL101 has been notified to switch to ATC   QQTA_TWR."),
                        p.mirror("atc"))
        got = self.pilot.wait_received("A2P_HANDOFF", timeout=30)
        self.assertEqual(got, {"keyword": "A2P_HANDOFF", "sender": "QQTA_APP", "controller": "QQTA_TWR"})
        # The pilot tunes to the tower and announces himself there.
        contact = self.twr.wait_contact("QAL101", timeout=30)
        self.assertIsNotNone(contact)
        self.assertEqual(contact["frequency"], "118.700")
        p.window_pixels(atc, "atc-window")
        self.assertNotIn("could not be handed off", p.mirror("atc"))

    def test_the_pilots_list_opens_the_flight_plan(self):
        p = self.program
        self.join_with_a_flight_plan()
        pilots = p.open_window("show IDD_PILOTS_DLG", PILOTS_TITLE)
        p.give_keyboard(pilots)
        p.window_pixels(pilots, "pilots-list")
        p.click(pilots, *PILOTS_FIRST_ROW, button=3)
        # The menu's "&Edit FP to check / amend": its letter is also
        # "&Expand all flight plans"'s, so E highlights it and Enter chooses.
        p.key_to(pilots, "e", "Return")
        window = wait_until(lambda: p.visible(FLIGHT_PLAN_TITLE), 20)
        self.assertTrue(window, "the flight-plan window did not open")
        p.window_pixels(window, "flight-plan-from-pilots-list")


if __name__ == "__main__":
    unittest.main()
