"""Text and flight plans with a pilot of the test network: private messages
both ways, a radio message on the own frequency, and a flight plan amended in
its window and received by the pilot.

The messaging window's log is mirrored to "<log mirror>.messaging"; the
windows are opened through the program's test commands (QUILL_TEST_COMMANDS):
the messaging window as the controls palette shows it, the flight-plan
window as the pilots list's menu does.  The palette's "Msg" blinks while a
message waits unread; it is clicked as the controller clicks it."""
import subprocess
import unittest

from e2e_support import MSG_BUTTON, MSG_CAPTION_BOX, PALETTE_TITLE, count, wait_until
from pilot_case import PilotCase

MESSAGING_TITLE = "Messaging and Metar"
FLIGHT_PLAN_TITLE = "Amend a Flight Plan for pilot"
WHITE = (255, 255, 255)


class MessagingTest(PilotCase):
    # ------------------------------------------------------------ helpers

    def messages(self):
        return self.program.mirror("messaging")

    def wait_messages(self, text, timeout=30):
        return self.program.wait_mirror("messaging", text, timeout)

    def pointer_to_main_window(self):
        subprocess.run(["xdotool", "mousemove", "--window", self.program.window, "--sync", "200", "300"],
                       check=False, timeout=20)

    def msg_blinks(self, palette, timeout=6):
        """Whether "Msg" shows its white phase within the timeout (it blinks
        once a second)."""
        return wait_until(lambda: count(self.program.window_pixels(palette, "palette"), WHITE, MSG_CAPTION_BOX) > 0,
                          timeout, interval=0.2)

    # ------------------------------------------------------------ scenarios

    def test_private_messages_both_ways(self):
        self.connect_and_join()
        self.pilot.do("priv", text="Request higher: FL120")
        self.assertTrue(self.wait_messages("[*PRIVATE] QAL101 : Request higher; FL120"), self.messages())

        window = self.program.open_window("show IDD_TRANSMISSION_DLG", MESSAGING_TITLE)
        self.program.type_into(window, ".qal101 Climb: FL120, then direct QTA", "Return")
        got = self.pilot.wait_received("PRIV_MSG", timeout=30)
        self.assertIsNotNone(got, self.messages())
        self.assertEqual(got, {"keyword": "PRIV_MSG", "sender": "QQTA_APP",
                               "text": "Climb; FL120, then direct QTA"})
        self.assertTrue(self.wait_messages("*QQTA_APP -> QAL101 : Climb: FL120, then direct QTA"), self.messages())
        self.program.window_pixels(window, "messaging-window")

    def test_msg_blinks_for_a_message_that_came_after_the_window_was_read(self):
        self.connect_and_join()
        p = self.program
        palette = wait_until(lambda: p.visible(PALETTE_TITLE), 20)
        self.assertTrue(palette, "the palette is not there")
        self.pilot.do("priv", text="First call")
        self.assertTrue(self.wait_messages("[*PRIVATE] QAL101 : First call"), self.messages())
        self.assertTrue(self.msg_blinks(palette), "Msg did not blink for the first message")

        # Read and put away with "Msg": the button keeps the palette's focus.
        # Between the clicks the pointer goes elsewhere, as the controller's
        # does (and a move to where the pointer already is would keep xdotool
        # waiting for a move).
        p.click(palette, *MSG_BUTTON)
        self.assertTrue(wait_until(lambda: p.visible(MESSAGING_TITLE), 20), "Msg showed no messaging window")
        self.pointer_to_main_window()
        p.click(palette, *MSG_BUTTON)
        self.assertTrue(wait_until(lambda: not p.visible(MESSAGING_TITLE), 20), "Msg again left the window up")
        # Off the button, which would show its hover colour.
        self.pointer_to_main_window()

        self.pilot.do("priv", text="Second call")
        self.assertTrue(self.wait_messages("[*PRIVATE] QAL101 : Second call"), self.messages())
        self.assertTrue(self.msg_blinks(palette), "Msg did not blink for a message after the window was read")
        p.screenshot("msg-blinking-again")

    def test_on_air_message(self):
        session = self.connect_and_join()
        window = self.program.open_window("show IDD_TRANSMISSION_DLG", MESSAGING_TITLE)
        self.program.type_into(window, "QAL101 descend 3000 ft: QNH 1013", "Return")
        got = self.pilot.wait_received("A2X_ON_AIR", timeout=30)
        self.assertIsNotNone(got, self.messages())
        self.assertEqual(session.frequency, "118.100")
        self.assertEqual(got, {"keyword": "A2X_ON_AIR", "sender": "QQTA_APP", "frequency": "118.100",
                               "text": "QAL101 descend 3000 ft; QNH 1013"})
        self.assertTrue(self.wait_messages("118.100 Mhz : QAL101 descend 3000 ft: QNH 1013"), self.messages())
        # The pilot answers on the same frequency.
        self.pilot.do("on_air", text="Descending 3000 ft", frequency="118.100")
        self.assertTrue(self.wait_messages("QAL101 on 118.100 Mhz : Descending 3000 ft"), self.messages())
        self.program.window_pixels(window, "messaging-on-air")

    def test_amended_flight_plan(self):
        self.connect_and_join()
        self.pilot.do("fp", route="ALBAN DCT QTA", remarks="Test flight")
        # A line the pilot sends after the plan: once it is shown, the plan
        # (earlier on the same way) is stored.
        self.pilot.do("priv", text="Plan filed")
        self.assertTrue(self.wait_messages("[*PRIVATE] QAL101 : Plan filed"), self.messages())

        window = self.program.open_window("edit-fp QAL101", FLIGHT_PLAN_TITLE)
        self.program.window_pixels(window, "flight-plan-window")
        # The squawk has the focus, selected: the controller gives a code.
        self.program.type_into(window, "4521", "Return")
        got = self.pilot.wait_received("A2P_FP", timeout=30)
        self.assertIsNotNone(got, self.program.log())
        self.assertEqual(got, {
            "keyword": "A2P_FP", "sender": "QQTA_APP", "rules": "I", "tas": "450", "departure": "QQTA",
            "proposed_hours": "12", "proposed_minutes": "00", "actual_hours": "12", "actual_minutes": "05",
            "level": "FL350", "destination": "QQTB", "enroute_hours": "01", "enroute_minutes": "30",
            "fuel_hours": "03", "fuel_minutes": "00", "alternate": "QQTC", "remarks": "TEST FLIGHT",
            "route": "ALBAN DCT QTA", "squawk": "4521"})
        self.assertTrue(wait_until(lambda: not self.program.visible(FLIGHT_PLAN_TITLE), 10))
        self.assertNotIn("Invalid flight plan", self.program.log())


if __name__ == "__main__":
    unittest.main()
