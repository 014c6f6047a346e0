"""The demo's hand-off, as ./scripts/run.sh shows it: about 45 s after
CONNECT the tower (QQTA_TWR) hands QAL202 to us, and the pilot, already
linked to us, announces itself again on its way.  What its presence does not
carry stays: in the "Flight Plans and Pilots" window, "Only pilots on my
Frequency" ticked and unticked again, both pilots who filed a plan (QAL101
and QAL202) are listed, and QAL202's plan opens from the list with what he
filed.  The list after the untick and QAL202's plan are kept as screenshots
(demo-handoff-pilots-after-untick.png, demo-handoff-qal202-flight-plan.png).

The pilots window is opened through the program's test commands
(QUILL_TEST_COMMANDS); rows and the filter are clicked as a controller
would."""
import json
import os
import unittest

from e2e_support import SOURCE_DIR, count, end_test, program_on_the_demo, wait_until

DEMO = os.path.join(SOURCE_DIR, "demo")
PILOTS_TITLE = "Flight Plans and Pilots"
FLIGHT_PLAN_TITLE = "Amend a Flight Plan for pilot"
HANDED_OFF = "QAL202"

# Places in the pilots window (client coordinates at its first size): the
# filter's box, and the first column of the list (left, right), clear of
# the column's text.
ONLY_MY_FREQUENCY = (12, 16)
FIRST_COLUMN = (10, 70)
# The list's grid (0x4040A4): a dotted line ends each pilot's rows; the
# first column has no other line of that colour.
GRID = (164, 64, 64)


class DemoHandoffTest(unittest.TestCase):
    def setUp(self):
        with open(os.path.join(DEMO, "scenario.json"), encoding="utf-8") as f:
            scenario = json.load(f)
        # The pilots who file a plan, and what each files.
        self.filing = {}
        for pilot in scenario["pilots"]:
            for step in pilot.get("script", []):
                if step["do"] == "fp":
                    plan = dict(pilot.get("flight_plan", {}))
                    plan.update({k: v for k, v in step.items() if k not in ("at", "do")})
                    self.filing[pilot["callsign"]] = plan
        self.assertIn(HANDED_OFF, self.filing)
        handoffs = [step for c in scenario["controllers"] for step in c.get("script", [])
                    if step["do"] == "handoff"]
        self.assertEqual([step["pilot"] for step in handoffs], [HANDED_OFF])

        self.net, self.program = program_on_the_demo("demo-handoff")
        self.program.enable_test_commands()

    def tearDown(self):
        end_test(self.program, self.net)

    def subscriptions(self):
        """The program's A2P_SUBSCRIBE_CLOUDS lines to QAL202: one after each of his presences."""
        return self.net.recorder.lines(source="pilot:" + HANDED_OFF, keyword="A2P_SUBSCRIBE_CLOUDS")

    def test_a_pilot_handed_to_us_keeps_his_flight_plan_in_the_pilots_list(self):
        p = self.program
        p.start()
        self.assertTrue(p.wait_log("Press F1 on your keyboard for help."), p.log())
        p.key("space")  # CONNECT has the focus once the program has started
        self.assertIsNotNone(self.net.node.wait_attached(timeout=60), p.log())

        for callsign in self.filing:
            self.assertTrue(p.wait_log("Added pilot %s" % callsign, timeout=60), p.log())
        # The hand-off, long after QAL202 filed his plan on the same way:
        # his presence again, answered by the program's second subscription
        # to the clouds.
        self.assertIsNotNone(self.net.recorder.wait_for(
            source="pilot:" + HANDED_OFF, kind="event", timeout=90,
            predicate=lambda e: "handed off by QQTA_TWR" in e.text), p.log())
        self.assertTrue(wait_until(lambda: len(self.subscriptions()) >= 2, 30),
                        "the program did not answer the pilot's second presence: %r" % self.subscriptions())

        pilots = p.open_window("show IDD_PILOTS_DLG", PILOTS_TITLE)
        p.give_keyboard(pilots)
        self.assertEqual(len(self.wait_rows(pilots, len(self.filing), "pilots-at-open")), len(self.filing),
                         "the pilots window at its opening")

        # The filter ticked: both pilots listen on our frequency (radio 1
        # on ours from the start, and QAL202 tuned to us by the hand-off).
        before = p.window_pixels(pilots, "pilots-before-tick")
        p.click(pilots, *ONLY_MY_FREQUENCY)
        self.assertTrue(wait_until(lambda: self.box_changed(pilots, before), 10), "the filter was not ticked")
        ticked_rows = self.wait_rows(pilots, len(self.filing), "pilots-ticked")
        ticked = p.window_pixels(pilots, "pilots-ticked")
        p.click(pilots, *ONLY_MY_FREQUENCY)
        self.assertTrue(wait_until(lambda: self.box_changed(pilots, ticked), 10), "the filter was not unticked")

        # Unticked: every pilot with a plan is back in the list.
        rows = self.wait_rows(pilots, len(self.filing), "pilots-after-untick")
        listed = {}
        for top, bottom in rows:
            # Each row's plan: its window's title names the pilot (the test
            # network's pilots are "Test <callsign>").
            window = self.open_plan_from_row(pilots, (top + bottom) // 2)
            title = p.window_title_of(window)
            listed[title.split()[-1]] = (top + bottom) // 2
            p.key_to(window, "Escape")
            self.assertTrue(wait_until(lambda: not p.visible(FLIGHT_PLAN_TITLE), 10), title)
        self.assertEqual(sorted(listed), sorted(self.filing), "the pilots listed after the untick")
        self.assertEqual(len(ticked_rows), len(self.filing), "the pilots listed on our frequency")

        # QAL202's plan is the one the window shows: sent back to him with a
        # squawk, it is what he filed.
        window = self.open_plan_from_row(pilots, listed[HANDED_OFF])
        self.assertEqual(p.window_title_of(window), "%s Test %s" % (FLIGHT_PLAN_TITLE, HANDED_OFF))
        p.window_pixels(window, "qal202-flight-plan")
        mark = len(self.net.peer(HANDED_OFF).received)
        p.type_into(window, "4522", "Return")
        got = self.net.peer(HANDED_OFF).wait_received("A2P_FP", timeout=30, since=mark)
        self.assertIsNotNone(got, p.log())
        filed = self.filing[HANDED_OFF]
        self.assertEqual({k: got[k] for k in ("departure", "destination", "level", "route", "remarks", "squawk")},
                         {"departure": filed["departure"], "destination": filed["destination"],
                          "level": filed["level"], "route": filed["route"], "remarks": filed["remarks"].upper(),
                          "squawk": "4522"})
        self.assertNotIn("Invalid flight plan", p.log())

    # ------------------------------------------------------------ helpers

    def rows_of(self, pixels):
        """The pilots' rows in the list: (top, bottom) in the window, each
        ended by the grid's dotted line across the first column."""
        width, height, _ = pixels
        left, right = FIRST_COLUMN
        ends = [y for y in range(height) if count(pixels, GRID, (left, y, right, y + 1)) >= (right - left) // 3]
        rows, top = [], None
        for y in ends:
            if top is None:
                top = self.list_top(pixels)
            if y - top > 10:
                rows.append((top, y))
            top = y + 1
        return rows

    def list_top(self, pixels):
        """The first row's top: below the list's header (the first row of the
        first column's background, odd or even, under the filter)."""
        width, height, rgb = pixels
        left, right = FIRST_COLUMN
        for y in range(30, height):
            i = 3 * (y * width + left)
            if tuple(rgb[i:i + 3]) in ((0x33, 0x2E, 0x25), (0x33, 0x38, 0x25)):
                return y
        return 30

    def wait_rows(self, pilots, wanted, name):
        """The list's pilots' rows once there are `wanted` of them (bounded:
        the rows there after 10 s otherwise)."""
        rows = []

        def look():
            rows[:] = self.rows_of(self.program.window_pixels(pilots, name))
            return len(rows) == wanted
        wait_until(look, 10, interval=0.3)
        return rows

    def box_changed(self, pilots, before):
        """Whether the filter's box looks other than in `before`."""
        after = self.program.window_pixels(pilots, "pilots-filter")
        x, y = ONLY_MY_FREQUENCY
        box = (x - 8, y - 8, x + 8, y + 8)
        width = before[0]
        return any(before[2][3 * (j * width + i):3 * (j * width + i) + 3] !=
                   after[2][3 * (j * width + i):3 * (j * width + i) + 3]
                   for j in range(box[1], box[3]) for i in range(box[0], box[2]))

    def open_plan_from_row(self, pilots, y):
        """The list's menu on the row at y: "Edit FP to check / amend"; the
        flight-plan window it opens."""
        p = self.program
        p.click(pilots, FIRST_COLUMN[0] + 20, y, button=3)
        # The menu's "&Edit FP to check / amend": its letter is also
        # "&Expand all flight plans"'s, so E highlights it and Enter chooses.
        p.key_to(pilots, "e", "Return")
        window = wait_until(lambda: p.visible(FLIGHT_PLAN_TITLE), 20)
        self.assertTrue(window, "no flight-plan window from the row at y %d:\n%s" % (y, p.log()))
        return window


if __name__ == "__main__":
    unittest.main()
