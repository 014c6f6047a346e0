"""The program reaches the network through its web page: the hub list and the
own address taken from the page, the notices it shows (log text, the version
notice, a message box, the order to stop), and a page that does not answer
being asked again after four seconds."""
import subprocess
import unittest

from e2e_support import Program, wait_until
from testnet import TestNetwork

SITE = "localhost"
PAGE = "/network.php"


class WebPageTest(unittest.TestCase):
    def start_network(self, lines=None, stall=False):
        self.net = TestNetwork(lifetime=300)
        self.net.add_node(alive_interval=5, list_members=False)
        self.net.add_hub()
        options = {"stall": stall}
        if lines is not None:
            options["lines"] = lines
        self.web = self.net.add_web(**options)
        self.net.start()
        self.program = Program(self.id().split(".")[-1], {
            "NETWORK": {"ConnectWebSite": SITE, "ConnectPagePath": PAGE},
        })
        # The page is served on a port of the test's own, not on 80.
        self.program.env["QUILL_WEB_PORT"] = str(self.web.port)

    def tearDown(self):
        if getattr(self, "program", None):
            self.program.keep_output()
            self.program.stop()
        if getattr(self, "net", None):
            self.net.stop()

    def connect(self):
        p = self.program
        p.start()
        self.assertTrue(p.wait_log("Press F1 on your keyboard for help."), p.log())
        p.key("space")  # CONNECT has the focus
        self.assertTrue(p.wait_log("Radar is OPEN."), p.log())

    def find_box(self, title, timeout=20):
        """The id of a message box whose title is exactly `title`."""
        def look():
            result = subprocess.run(["xdotool", "search", "--name", "^%s$" % title], capture_output=True, text=True)
            ids = result.stdout.split()
            return ids[0] if ids else None
        return wait_until(look, timeout)

    def close_box(self, box):
        subprocess.run(["xdotool", "windowfocus", "--sync", box], check=False)
        subprocess.run(["xdotool", "key", "--clearmodifiers", "Return"], check=False)

    def test_the_hub_list_and_the_notices_come_from_the_page(self):
        self.start_network(lines=[
            "FROMWEBSITE_YOUR_IP:198.51.100.7",
            "FROMWEBSITE_COLOR:GREEN",
            "FROMWEBSITE_BOLD",
            "FROMWEBSITE_ITALIC",
            "FROMWEBSITE_NOBOLD",
            "FROMWEBSITE_PRINT:Welcome to the test network",
            "FROMWEBSITE_NOITALIC",
            "FROMWEBSITE_CHECK_VERSION:2.3.0",
            "FROMWEBSITE_HUBS_LIST:{hub}",
        ])
        self.connect()
        p = self.program
        session = self.net.node.wait_attached(timeout=60)
        self.assertIsNotNone(session, p.log())
        # The exact request, once.
        self.assertEqual(len(self.web.requests), 1, self.web.requests)
        request = self.web.requests[0]
        self.assertEqual(request[0], "GET %s?ZAVEVUZUDODURAZORU=2.2.9 HTTP/1.1" % PAGE)
        self.assertIn("Host: %s" % SITE, request)
        self.assertIn("Connection: Keep-Alive", request)
        # The hub of the page was asked for nodes; the presence carries the
        # address the page gave and the site as the network's identity.
        self.assertEqual(len(self.net.recorder.lines(source="hub", keyword="A2S_GET_NODES")), 1)
        self.assertEqual(session.presence["external_address"], "198.51.100.7")
        self.assertEqual(session.presence["network_id"], SITE)
        self.assertTrue(p.wait_log("Welcome to the test network"), p.log())
        self.assertTrue(p.wait_log(
            "A new release version 2.3.0 of this software is available, feel free to update."), p.log())
        self.assertNotIn("socConnectToWebSite restarted", p.log())
        self.assertTrue(wait_until(lambda: "Radar is ON, and attached." in p.window_title(), 10), p.window_title())
        # The log with the page's texts, in the page's colour and style.
        subprocess.run(["xdotool", "windowraise", p.window], check=False)
        p.window_pixels(p.window, "attached-through-the-page")

    def test_a_message_box_from_the_page(self):
        self.start_network(lines=[
            "FROMWEBSITE_BEEPBOX_MESSAGE:Maintenance tonight at 22:00",
            "FROMWEBSITE_HUBS_LIST:{hub}",
        ])
        self.connect()
        p = self.program
        box = self.find_box("Message")
        self.assertTrue(box, p.log())
        p.window_pixels(box, "message-box")
        self.close_box(box)
        # The rest of the reply is read once the box is closed.
        self.assertIsNotNone(self.net.node.wait_attached(timeout=60), p.log())

    def test_the_page_can_stop_the_program(self):
        self.start_network(lines=["FROMWEBSITE_STOP_RUNNING:this client is not allowed here",
                                  "FROMWEBSITE_HUBS_LIST:{hub}"])
        self.connect()
        p = self.program
        box = self.find_box("Warning")
        self.assertTrue(box, p.log())
        p.window_pixels(box, "stop-box")
        self.close_box(box)
        # Exit code -1, as the shell sees it.
        self.assertEqual(p.wait_exit(timeout=30), 255)
        self.assertEqual(self.net.recorder.lines(source="hub"), [])

    def test_a_page_that_does_not_answer_is_asked_again(self):
        self.start_network(stall=True)
        self.connect()
        p = self.program
        self.assertTrue(p.wait_log("socConnectToWebSite restarted (time-out).", timeout=30), p.log())
        self.assertTrue(wait_until(lambda: len(self.web.requests) >= 2, 20), self.web.requests)
        # The first client was closed: its connection ended.
        closed = self.net.recorder.wait_for(source="web", kind="event", timeout=20,
                                            predicate=lambda e: e.text == "closed")
        self.assertIsNotNone(closed, p.log())
        self.assertEqual(self.net.recorder.lines(source="hub"), [])
        self.assertIsNone(p.process.poll())


if __name__ == "__main__":
    unittest.main()
