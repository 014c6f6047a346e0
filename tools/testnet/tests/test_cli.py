import json
import os
import socket
import subprocess
import sys
import unittest

from testnet import TestNetwork
from testnet.control import execute

from .fake_client import WAIT, FakeClient, presence_line

TOOLS = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEMO = os.path.join(os.path.dirname(TOOLS), "demo", "scenario.json")


class ScenarioTest(unittest.TestCase):
    @unittest.skipUnless(os.path.isfile(DEMO), "demo scenario not present")
    def test_demo_scenario_builds(self):
        net = TestNetwork.from_scenario(DEMO, ephemeral_ports=True, lifetime=30)
        with net:
            d = net.describe()
            self.assertTrue({"hub", "node", "web", "ftp"} <= set(d))
            self.assertTrue(net.ftp.directory.endswith(os.path.join("demo", "metar")))
            self.assertEqual(net.peer("QBL44").mode, "tunnel")

    def test_commands_drive_the_network(self):
        net = TestNetwork.from_scenario({"node": {}, "hub": {},
                                         "pilots": [{"callsign": "QXP33", "mode": "listen", "lat": 44.0,
                                                     "lon": -30.0}]}, lifetime=30)
        with net:
            c = FakeClient.connect(net.node.port)
            c.send(presence_line())
            c.read_until("FIRST_MSG")
            self.assertTrue(execute(net, "node GBROADCAST SUP Hello: all").startswith("OK"))
            self.assertEqual(c.read_until("GBROADCAST"), "GBROADCAST:SUP:Hello; all")
            self.assertTrue(execute(net, "node PRN_ATTRIB 1 255").startswith("OK"))
            self.assertEqual(c.read_until("PRN_ATTRIB"), "PRN_ATTRIB:1:255")
            self.assertTrue(execute(net, "node raw NODE_OFF").startswith("OK"))
            self.assertEqual(c.read_until("NODE_OFF"), "NODE_OFF")
            self.assertTrue(execute(net, "peer QXP33 priv Hi").startswith("ERR"))     # not linked yet
            self.assertTrue(execute(net, "peer NOBODY fp").startswith("ERR"))
            self.assertTrue(execute(net, "bogus").startswith("ERR"))
            self.assertTrue(execute(net, "status").startswith("OK "))
            c.close()


class CommandLineTest(unittest.TestCase):
    @unittest.skipUnless(os.path.isfile(DEMO), "demo scenario not present")
    def test_run_with_control_socket_until_quit(self):
        proc = subprocess.Popen([sys.executable, "-m", "testnet", "--scenario", DEMO, "--ephemeral-ports",
                                 "--lifetime", "60", "--control-port", "0", "--no-stdin"],
                                cwd=TOOLS, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            ready = proc.stdout.readline()
            self.assertTrue(ready.startswith("READY "), ready + proc.stderr.read() if not ready else ready)
            ports = json.loads(ready[len("READY "):])
            c = FakeClient.connect(ports["node"])
            self.addCleanup(c.close)
            c.send(presence_line())
            self.assertIsNotNone(c.read_until("FIRST_MSG"))
            ctl = socket.create_connection(("127.0.0.1", ports["control"]), timeout=WAIT)
            self.addCleanup(ctl.close)
            ctl_file = ctl.makefile("r")
            self.addCleanup(ctl_file.close)
            ctl.sendall(b"node S2X_TEXT_MSG Text from the node\n")
            self.assertTrue(ctl_file.readline().startswith("OK"))
            self.assertEqual(c.read_until("S2X_TEXT_MSG"), "S2X_TEXT_MSG:Text from the node")
            ctl.sendall(b"quit\n")
            self.assertTrue(ctl_file.readline().startswith("OK"))
            self.assertEqual(proc.wait(timeout=30), 0)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
            proc.stdout.close()
            proc.stderr.close()

    def test_lifetime_ends_the_run(self):
        proc = subprocess.run([sys.executable, "-m", "testnet", "--lifetime", "0.5", "--no-stdin",
                               "--ephemeral-ports"], cwd=TOOLS, capture_output=True, text=True, timeout=60)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        self.assertTrue(proc.stdout.startswith("READY "))
        self.assertIn("STOPPED", proc.stdout)


if __name__ == "__main__":
    unittest.main()
