"""The program on the test network: connect through a hub to a node, a pilot
joins and reports, the program leaves the network."""
import socket
import unittest

from e2e_support import Program, wait_until
from testnet import TestNetwork


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


class NetworkTest(unittest.TestCase):
    def setUp(self):
        self.client_port = free_port()
        self.net = TestNetwork(lifetime=300, client_port=self.client_port)
        self.net.add_node(alive_interval=5, list_members=False)
        self.net.add_hub()
        self.pilot = self.net.add_pilot(callsign="QAL101", lat=44.05, lon=-30.1, heading=90, speed=210,
                                        altitude=6000, rate=1, start="cue")
        self.net.start()
        self.program = Program(self.id().split(".")[-1], {
            "NETWORK": {"ConnectWebSite": "127.0.0.1;%d" % self.net.hub.port,
                        "TcpPortNumber": str(self.client_port)},
        })

    def tearDown(self):
        self.program.keep_output()
        self.program.stop()
        self.net.stop()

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

    def test_connect_pilot_and_disconnect(self):
        p = self.program
        session = self.connect()
        self.assertEqual(session.callsign, "QQTA_APP")
        # The hub was asked for nodes once.
        self.assertEqual(len(self.net.recorder.lines(source="hub", keyword="A2S_GET_NODES")), 1)

        # A pilot opens its way to the listening port and is added.
        self.pilot.start()
        self.assertTrue(self.pilot.wait_linked(timeout=30))
        self.assertTrue(p.wait_log("Added pilot QAL101"), p.log())
        p.screenshot("pilot-added")

        # Escape with the radar on only disconnects: the leaving lines go out.
        p.key("Escape")
        self.assertIsNotNone(self.net.recorder.wait_for(source="node", keyword="ZELMOR_ATC_OFF", timeout=30),
                             p.log())
        self.assertIsNotNone(self.net.recorder.wait_for(source="pilot:QAL101", keyword="A2P_OFF", timeout=30),
                             p.log())
        self.assertTrue(p.wait_log(" DETACHED.", timeout=30), p.log())
        self.assertIsNone(p.process.poll())


if __name__ == "__main__":
    unittest.main()
