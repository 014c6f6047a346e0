"""The ground of the whole-program tests with a scripted pilot: a hub, a
node and the pilot QAL101 of the test network, and the program set to reach
them with its test commands on (QUILL_TEST_COMMANDS).  A test case adds its
further peers in add_peers()."""
import unittest

from e2e_support import Program, end_test, held_port
from testnet import TestNetwork


class PilotCase(unittest.TestCase):
    def add_peers(self):
        """Further peers of the test network, added before it starts."""

    def setUp(self):
        port_holder = held_port()
        self.addCleanup(port_holder.close)
        self.client_port = port_holder.getsockname()[1]
        self.net = TestNetwork(lifetime=300, client_port=self.client_port)
        self.net.add_node(alive_interval=5, list_members=False)
        self.net.add_hub()
        self.pilot = self.net.add_pilot(callsign="QAL101", lat=44.05, lon=-30.1, heading=90, speed=210,
                                        altitude=6000, rate=2, start="cue")
        self.add_peers()
        self.net.start()
        self.program = Program(self.id().split(".")[-1], {
            "NETWORK": {"ConnectWebSite": "127.0.0.1;%d" % self.net.hub.port,
                        "TcpPortNumber": str(self.client_port)},
        })
        self.program.enable_test_commands()

    def tearDown(self):
        end_test(self.program, self.net)

    def connect_and_join(self):
        """Connected and attached, the pilot linked and added; the node's session."""
        p = self.program
        p.start()
        self.assertTrue(p.wait_log("Press F1 on your keyboard for help."), p.log())
        p.key("space")  # CONNECT has the focus once the program has started
        session = self.net.node.wait_attached(timeout=60)
        self.assertIsNotNone(session, p.log())
        self.assertTrue(p.wait_log("You are connected to Ruruzez server "), p.log())
        self.pilot.start()
        self.assertTrue(self.pilot.wait_linked(timeout=30))
        self.assertTrue(p.wait_log("Added pilot QAL101"), p.log())
        return session
