"""The program on the test network: connect through a hub to a node, pilots
join, report, leave and drop, a full house of pilots, node loss and the
reconnect cycle, hostile input, and the leaving lines on disconnect."""
import unittest

from e2e_support import Program, end_test, held_port, wait_until
from testnet import TestNetwork


def add_pilot(net, callsign, lat=44.05, lon=-30.1, **fields):
    return net.add_pilot(callsign=callsign, lat=lat, lon=lon, heading=90, speed=210, altitude=6000, rate=1,
                         start="cue", **fields)


class NetworkCase(unittest.TestCase):
    """A hub, a node and scripted pilots on 127.0.0.1, and the program set to
    reach them; its classes of tests say which pilots."""
    # Pilots each test adds before the network starts.
    PILOTS = ()
    # Whether the node hands out its members in range ("NEAREST", "BNEAREST").
    LIST_MEMBERS = False

    def extra_pilots(self):
        pass

    def setUp(self):
        self.port_holder = held_port()
        self.addCleanup(self.port_holder.close)
        self.client_port = self.port_holder.getsockname()[1]
        self.net = TestNetwork(lifetime=400, client_port=self.client_port)
        self.net.add_node(alive_interval=5, list_members=self.LIST_MEMBERS)
        self.net.add_hub()
        self.pilots = {c: add_pilot(self.net, c) for c in self.PILOTS}
        self.extra_pilots()
        self.net.start()
        self.program = Program(self.id().split(".")[-1], {
            "NETWORK": {"ConnectWebSite": "127.0.0.1;%d" % self.net.hub.port,
                        "TcpPortNumber": str(self.client_port)},
        })

    def tearDown(self):
        end_test(self.program, self.net)

    def connect(self):
        p = self.program
        p.start()
        self.assertTrue(p.wait_log("Press F1 on your keyboard for help."), p.log())
        # The CONNECT button has the focus once the program has started.
        p.key("space")
        self.assertTrue(p.wait_log("Radar is OPEN."), p.log())
        session = self.net.node.wait_attached(timeout=60)
        self.assertIsNotNone(session, p.log())
        self.assertTrue(p.wait_log("You are connected to Ruruzez server "), p.log())
        self.assertTrue(wait_until(lambda: "Radar is ON, and attached." in p.window_title(), 10),
                        p.window_title())
        return session

    def join(self, callsign):
        pilot = self.pilots[callsign]
        pilot.start()
        self.assertTrue(pilot.wait_linked(timeout=30), callsign)
        self.assertTrue(self.program.wait_log("Added pilot %s" % callsign), self.program.log())
        return pilot


class NetworkTest(NetworkCase):
    PILOTS = ("QAL101", "QAL202")

    def extra_pilots(self):
        # Over the sector's centre (N044 W030), heading east.
        self.pilots["QAL303"] = add_pilot(self.net, "QAL303", lat=44.0, lon=-30.0)

    def test_connect_pilots_leave_and_drop_then_disconnect(self):
        p = self.program
        session = self.connect()
        self.assertEqual(session.callsign, "QQTA_APP")
        # The hub was asked for nodes once.
        self.assertEqual(len(self.net.recorder.lines(source="hub", keyword="A2S_GET_NODES")), 1)

        first = self.join("QAL101")
        second = self.join("QAL202")
        # Reports keep the pilot alive: after a few of them it is still there
        # and has been told its message rate.
        self.assertIsNotNone(self.net.recorder.wait_for(source="pilot:QAL101", keyword="A2P_SUBSCRIBE_CLOUDS",
                                                        timeout=20))
        p.screenshot("pilots-added")

        mark = len(p.log())
        first.do("off")
        self.assertTrue(p.wait_log("Pilot QAL101 has left.", after=mark), p.log())
        second.do("drop")
        self.assertTrue(p.wait_log("Pilot QAL202 has dropped.", after=mark), p.log())

        # Escape with the radar on only disconnects.
        p.key("Escape")
        self.assertIsNotNone(self.net.recorder.wait_for(source="node", keyword="ZELMOR_ATC_OFF", timeout=30),
                             p.log())
        self.assertTrue(p.wait_log(" DETACHED.", timeout=30), p.log())
        self.assertIsNone(p.process.poll())

    def test_a_pilot_appears_on_the_scope(self):
        p = self.program
        self.connect()
        view = p.find_window("Main Radar View")
        self.assertTrue(view, "no radar view window")
        before = p.window_pixels(view, "scope-before")

        def changed_near_centre():
            after = p.window_pixels(view, "scope-with-pilot")
            self.assertEqual(before[:2], after[:2])
            width, height = after[0], after[1]
            cx, cy = width // 2, height // 2
            changed = 0
            for y in range(cy - 20, cy + 21):
                for x in range(cx - 20, cx + 21):
                    i = 3 * (y * width + x)
                    if before[2][i:i + 3] != after[2][i:i + 3]:
                        changed += 1
            return changed > 10

        # QAL303 flies over the sector's centre, which the scope shows in the
        # middle of the view: its target appears there with its first reports.
        self.join("QAL303")
        self.assertTrue(wait_until(changed_near_centre, 20, interval=0.5), "no target drawn near the scope's centre")

    def test_disconnect_sends_the_leaving_lines_to_every_way(self):
        p = self.program
        self.connect()
        self.join("QAL101")
        p.key("Escape")
        self.assertIsNotNone(self.net.recorder.wait_for(source="pilot:QAL101", keyword="A2P_OFF", timeout=30),
                             p.log())
        self.assertIsNotNone(self.net.recorder.wait_for(source="node", keyword="ZELMOR_ATC_OFF", timeout=30),
                             p.log())
        self.assertTrue(p.wait_log(" DETACHED.", timeout=30), p.log())

    def test_node_loss_starts_the_reconnect_cycle(self):
        p = self.program
        first = self.connect()
        mark = len(p.log())
        self.net.node.cue("close")
        self.assertTrue(p.wait_log("Connection to node lost. Reconnecting in 10 seconds...", after=mark), p.log())
        # About 11 seconds later the contact step runs again: hub, then node.
        again = wait_until(lambda: (self.net.node.current_session() is not None
                                    and self.net.node.current_session() is not first
                                    and self.net.node.current_session()), 60)
        self.assertTrue(again, p.log())
        self.assertTrue(p.wait_log("You are connected to Ruruzez server ", after=mark, timeout=30), p.log())
        self.assertGreaterEqual(len(self.net.recorder.lines(source="hub", keyword="A2S_GET_NODES")), 2)

    def test_hostile_input_leaves_the_program_and_other_ways_running(self):
        p = self.program
        self.connect()
        hostile = self.join("QAL101")
        steady = self.join("QAL202")
        hostile.do("long_line", length=5000)
        hostile.do("clouds", bad=True)
        hostile.do("garbage", length=512)
        hostile.do("server_keyword", line="SHUTDOWN")
        hostile.do("server_keyword", line="NODES:N.100007F.D6D8")
        hostile.do("huge_block", length=10 ** 9, send=100)
        # The program runs on, still attached, and the steady pilot's way is
        # intact: its leave is heard.
        self.assertIsNone(p.process.poll())
        mark = len(p.log())
        steady.do("off")
        self.assertTrue(p.wait_log("Pilot QAL202 has left.", after=mark), p.log())
        self.assertIsNone(p.process.poll())
        self.assertIn("Radar is ON, and attached.", p.window_title())


class TunnelTest(NetworkCase):
    """A member reached through the node: its way is a peer way, so the
    server's orders it sends are ignored and the way goes on."""
    LIST_MEMBERS = True

    def extra_pilots(self):
        # Handed out by the node in "BNEAREST": the program reaches it
        # through the node ("TUNN_CONNECT", "TUNN_CONNECTED").
        self.pilots["QTN404"] = add_pilot(self.net, "QTN404", mode="tunnel")

    def test_server_orders_through_a_tunnel_are_ignored(self):
        p = self.program
        self.connect()
        member = self.pilots["QTN404"]
        self.assertTrue(member.wait_linked(timeout=60), p.log())
        self.assertTrue(p.wait_log("Added pilot QTN404"), p.log())
        self.assertTrue(self.net.recorder.lines(source="node", keyword="TUNN_CONNECT"), p.log())
        mark = len(p.log())
        member.do("server_keyword", line="TCP_CLOSED:%d" % self.client_port)
        member.do("server_keyword", line="SWITCH_NODE:OTHER:127.0.0.1:%d" % self.net.node.port)
        member.do("server_keyword", line="SHUTDOWN")
        # The way handles its lines in order: once the member's leaving is
        # heard, the orders before it have been dealt with.
        member.do("off")
        self.assertTrue(p.wait_log("Pilot QTN404 has left.", after=mark), p.log()[mark:])
        self.assertIsNone(p.process.poll(), "SHUTDOWN through a tunnel ended the program")
        log = p.log()[mark:]
        self.assertNotIn("Switching to server", log)
        self.assertNotIn("has refused your connection", log)
        self.assertEqual(self.net.recorder.lines(source="pilot:QTN404", keyword="ZELMOR_ATC_OFF"), [])
        self.assertIn("Radar is ON, and attached.", p.window_title())
        p.screenshot("tunnel-orders-ignored")


class FullHouseTest(NetworkCase):
    PILOTS = tuple("QFH%03d" % i for i in range(151))

    def test_150_pilots_fit_and_the_151st_is_refused(self):
        p = self.program
        self.connect()
        pilots = [self.pilots[c] for c in self.PILOTS]
        for pilot in pilots[:150]:
            pilot.start()
        added = wait_until(lambda: p.log().count("Added pilot QFH") >= 150, 120)
        self.assertTrue(added, "%d added" % p.log().count("Added pilot QFH"))
        pilots[150].start()
        self.assertTrue(p.wait_log("Info : Can't accept more pilots connections.", timeout=30), p.log()[-2000:])
        p.screenshot("full-house")
        self.assertIsNone(p.process.poll())


if __name__ == "__main__":
    unittest.main()
