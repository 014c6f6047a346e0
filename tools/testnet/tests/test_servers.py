import unittest
import zlib

from testnet import TestNetwork
from testnet.protocol import decode_member_list

from .fake_client import WAIT, FakeClient, a2p_on_line, presence_line


class HubTest(unittest.TestCase):
    def test_hub_lists_the_network_node(self):
        net = TestNetwork(lifetime=60)
        node = net.add_node()
        hub = net.add_hub()
        with net:
            c = FakeClient.connect(hub.port)
            c.send("A2S_GET_NODES")
            line = c.read_line()
            c.close()
        self.assertEqual(line, "NODES:N.100007F.%X" % node.port)
        self.assertTrue(net.recorder.lines(source="hub", keyword="A2S_GET_NODES"))

    def test_configured_node_list(self):
        net = TestNetwork(lifetime=60)
        net.add_node()
        hub = net.add_hub(nodes=[("127.0.0.1", 55001), ("192.168.0.1", 55000)])
        with net:
            c = FakeClient.connect(hub.port)
            c.send("A2S_GET_NODES")
            line = c.read_line()
            c.close()
        self.assertEqual(line, "NODES:N.100007F.D6D9.100A8C0.D6D8")

    def test_hub_that_also_serves_as_node(self):
        net = TestNetwork(lifetime=60)
        net.add_node(name="BOTH")
        hub = net.add_hub(serve_node=True)
        with net:
            c = FakeClient.connect(hub.port)
            c.send("A2S_GET_NODES")
            self.assertIsNotNone(c.read_until("NODES"))
            c.send(presence_line())
            first = c.read_until("FIRST_MSG")
            c.close()
        self.assertEqual(first.split(":")[5], "BOTH")


class NodeTest(unittest.TestCase):
    def setUp(self):
        self.net = TestNetwork(lifetime=60)
        self.node = self.net.add_node(name="TESTNODE", comments="Hello: there", alive_interval=0.2)
        self.net.start()
        self.client = FakeClient.connect(self.node.port)

    def tearDown(self):
        self.client.close()
        self.net.stop()

    def attach(self):
        self.client.send(presence_line(callsign="QQTA_APP", tcp_port=55004))
        line = self.client.read_until("FIRST_MSG")
        self.assertIsNotNone(line)
        return line

    def test_first_msg_answers_the_presence(self):
        fields = self.attach().split(":")
        self.assertEqual(fields, ["FIRST_MSG", "127.0.0.1", "2", "2", "9", "TESTNODE", "Hello; there"])
        session = self.node.current_session()
        self.assertEqual(session.callsign, "QQTA_APP")
        self.assertEqual(session.tcp_port, 55004)
        self.assertEqual(session.frequency, "118.100")
        self.assertEqual(session.presence["login"], "demo")
        recorded = self.net.recorder.lines(source="node", keyword="ZELMOR_ATC_ON")
        self.assertEqual(len(recorded[0].fields), 27)

    def test_presence_with_wrong_field_count_is_not_answered(self):
        self.client.send(":".join(presence_line().split(":")[:26]))
        self.client.send("G2S_TEST")
        # the node answers in order: the block announcement comes first, no FIRST_MSG before it
        self.assertTrue(self.client.read_line().startswith("G2S_TEST:"))
        self.assertIsNone(self.node.current_session())
        self.assertTrue(any("26 fields" in e.text for e in self.net.recorder.entries(source="node", kind="event")))

    def test_alive_is_sent_periodically(self):
        self.attach()
        self.assertEqual(self.client.read_line(), "ALIVE")
        self.assertEqual(self.client.read_line(), "ALIVE")

    def test_cued_commands(self):
        self.attach()
        self.node.cue("GBROADCAST", "SUP", "Hello: world\nbye")
        self.assertEqual(self.client.read_until("GBROADCAST"), "GBROADCAST:SUP:Hello; world&bye")
        self.node.cue("SWITCH_NODE", "NODE2", "127.0.0.1", 55002)
        self.assertEqual(self.client.read_until("SWITCH_NODE"), "SWITCH_NODE:NODE2:127.0.0.1:55002")
        self.node.cue("RANK", 5, 1, 2)
        self.assertEqual(self.client.read_until("RANK"), "RANK:5:1:2")
        self.node.cue("SKILLS", "GND", "LOCAL_METAR")
        self.assertEqual(self.client.read_until("SKILLS"), "SKILLS:GND:LOCAL_METAR")
        self.node.cue("TCP_CLOSED")
        self.assertEqual(self.client.read_until("TCP_CLOSED"), "TCP_CLOSED:55004")
        self.node.cue("DRAW_POINT", 44.5, -30.25)
        self.assertEqual(self.client.read_until("DRAW_POINT"), "DRAW_POINT:44.500000:-30.250000")
        self.node.cue("PRN_PRINT", "line one\nline: two")
        self.assertEqual(self.client.read_until("PRN_PRINT"), "PRN_PRINT:line one%line; two")
        self.node.cue("SHUTDOWN")
        self.assertEqual(self.client.read_until("SHUTDOWN"), "SHUTDOWN")
        self.node.send_line("PRN_PRINT:raw text")
        self.assertEqual(self.client.read_until("PRN_PRINT"), "PRN_PRINT:raw text")

    def test_close_drops_the_node_connection(self):
        self.attach()
        self.assertEqual(self.node.cue("close"), "close")
        self.assertTrue(self.client.closed_by_peer())

    def test_test_stream_block(self):
        self.attach()
        self.client.send("G2S_TEST")
        head = self.client.read_until("G2S_TEST").split(":")
        block = self.client.read_bytes(int(head[1]))
        self.assertEqual(sum(block), int(head[2]))
        text = zlib.decompress(block)
        self.assertLessEqual(len(text), 52)
        self.node.cue("G2S_TEST", "bad block", "bad")
        head = self.client.read_until("G2S_TEST").split(":")
        self.assertNotEqual(sum(self.client.read_bytes(int(head[1]))), int(head[2]))

    def test_client_lines_are_recorded(self):
        self.attach()
        mark = self.net.recorder.mark()
        self.client.send("A2S:D:QQTA_APP")
        self.client.send("A2X_ATIS:D:QQTA_APP:Information A")
        e = self.net.recorder.wait_for(source="node", keyword="A2X_ATIS", since=mark, timeout=WAIT)
        self.assertEqual(e.fields[3], "Information A")
        self.assertEqual([x.keyword for x in self.net.recorder.lines(source="node", since=mark)],
                         ["A2S", "A2X_ATIS"])


class MembersTest(unittest.TestCase):
    """Member lists and tunnels, with pilots near (44.1 N) and far (50 N) from the controller at 44 N 30 W."""

    def setUp(self):
        self.net = TestNetwork(lifetime=60)
        self.node = self.net.add_node(alive_interval=0)
        self.near = self.net.add_pilot(callsign="NEAR1", mode="listen", lat=44.1, lon=-30.0, speed=0, rate=0.2)
        self.far = self.net.add_pilot(callsign="FAR1", mode="listen", lat=50.0, lon=-30.0, speed=0)
        self.blind = self.net.add_pilot(callsign="BLIND1", mode="tunnel", lat=43.9, lon=-30.1, speed=0)
        self.me = self.net.add_pilot(callsign="ASKME", mode="tunnel_me", start="cue", lat=44.0, lon=-30.0)
        self.net.start()
        self.client = FakeClient.connect(self.node.port)
        self.client.send(presence_line(lat=44.0, lon=-30.0, range_nm=60))
        self.assertIsNotNone(self.client.read_until("FIRST_MSG"))
        self.others = []

    def tearDown(self):
        for c in [self.client] + self.others:
            c.close()
        self.net.stop()

    def test_lists_hold_the_members_in_range(self):
        nearest = self.client.read_until("NEAREST")
        self.assertEqual(decode_member_list(nearest.split(":")[1]), ("P", [("127.0.0.1", self.near.port)]))
        self.assertEqual(nearest, "NEAREST:P.100007F.%X" % self.near.port)
        # lists go out in keyword order, so the tunnelled one came first: cue it again
        self.node.cue("BNEAREST")
        self.assertEqual(self.client.read_until("BNEAREST"), "BNEAREST:P.100007F.%X" % self.blind.port)

    def test_direct_member_answers_the_presence(self):
        c = FakeClient.connect(self.near.port)
        self.others.append(c)
        c.send(a2p_on_line())
        fields = c.read_until("P2A_ON").split(":")
        self.assertEqual(len(fields), 34)
        self.assertEqual(fields[1], "NEAR1")
        self.assertEqual(fields[22], "118.100")    # tuned to the controller
        report = c.read_until("P2A").split(":")
        self.assertEqual(len(report), 12)
        self.assertEqual(self.net.recorder.lines(source="pilot:NEAR1", keyword="A2P_ON")[0].fields[1], "QQTA_APP")

    def test_tunnel_through_the_node(self):
        c = FakeClient.connect(self.node.port)
        self.others.append(c)
        c.send("TUNN_CONNECT:0:127.0.0.1:%d:QQTA_APP" % self.blind.port)
        self.assertEqual(c.read_line(), "TUNN_CONNECTED")
        c.send(a2p_on_line())
        self.assertEqual(c.read_until("P2A_ON").split(":")[1], "BLIND1")
        self.assertTrue(self.net.recorder.wait_for(source="pilot:BLIND1", keyword="A2P_ON", timeout=WAIT))

    def test_tunnel_to_an_unknown_member_is_closed(self):
        c = FakeClient.connect(self.node.port)
        self.others.append(c)
        c.send("TUNN_CONNECT:0:127.0.0.1:1:QQTA_APP")
        self.assertTrue(c.closed_by_peer())

    def test_member_that_asks_to_be_reached(self):
        self.me.start(0)
        ask = self.client.read_until("TUNN_CONNECTME").split(":")
        self.assertEqual(len(ask), 5)
        self.assertEqual(ask[4], "ASKME")
        c = FakeClient.connect(self.node.port)
        self.others.append(c)
        c.send("TUNN_CONNECTME_ACK:%s:%s:%s:QQTA_APP" % tuple(ask[1:4]))
        self.assertEqual(c.read_until("P2A_ON").split(":")[1], "ASKME")


if __name__ == "__main__":
    unittest.main()
