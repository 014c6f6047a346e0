"""The own station's METAR fetched by anonymous FTP from the test network's
METAR server: first at second 9, then every 181 seconds; a station without a
file and a server that cannot be reached are reported (in diagnostic mode);
a transfer that hangs never stops the window."""
import os
import socket
import tempfile
import time
import unittest

from e2e_support import SOURCE_DIR, Program, wait_until
from testnet import TestNetwork

STATIONS = "/data/observations/metar/stations"


class MetarTest(unittest.TestCase):
    def setUp(self):
        self.net = None
        self.program = None
        self.empty = tempfile.TemporaryDirectory()

    def tearDown(self):
        if self.program:
            self.program.keep_output()
            self.program.stop()
        if self.net:
            self.net.stop()
        self.empty.cleanup()

    def start(self, directory=None, server=None, **ftp_options):
        """The program with its METAR server: the test network's, or `server`."""
        if server is None:
            self.net = TestNetwork(lifetime=400)
            ftp = self.net.add_ftp(directory=directory or os.path.join(SOURCE_DIR, "demo", "metar"),
                                   path=STATIONS, **ftp_options)
            self.net.start()
            server = "127.0.0.1:%d" % ftp.port
        self.server = server
        self.program = Program(self.id().split(".")[-1], {"WEATHER": {"ftp_server": server}})
        self.program.start()
        self.assertTrue(self.program.wait_log("Welcome to Quillantero."), self.program.log())

    def diagnostic_mode(self):
        self.program.key("Pause", "q", "d", "e", "b", "u", "g", "Return")

    def retrievals(self):
        return [e for e in self.net.recorder.lines(source="ftp") if e.text.startswith("RETR ")]

    def test_the_own_station_is_fetched_at_second_nine_then_every_181_seconds(self):
        self.start()
        p = self.program
        # The welcome's second line comes at second 3.
        self.assertTrue(p.wait_log("Press F1 on your keyboard for help."), p.log())
        third = time.monotonic()
        self.assertTrue(wait_until(lambda: self.retrievals(), 30), p.log())
        first = self.retrievals()[0]
        self.assertEqual(first.text, "RETR QQTA.TXT")
        self.assertTrue(3 <= first.mono - third <= 12, first.mono - third)
        cwd = [e.text for e in self.net.recorder.lines(source="ftp") if e.text.startswith("CWD ")]
        self.assertEqual(cwd[0], "CWD " + STATIONS)
        # The next one 181 seconds later, none in between.
        self.assertTrue(wait_until(lambda: len(self.retrievals()) >= 2, 240), p.log())
        second = self.retrievals()[1]
        self.assertTrue(165 <= second.mono - first.mono <= 200, second.mono - first.mono)
        self.assertIsNone(p.process.poll())

    def test_a_station_without_a_file_is_reported(self):
        self.start(directory=self.empty.name)
        self.diagnostic_mode()
        p = self.program
        self.assertTrue(p.wait_log("GFF : File %s/%s/QQTA.TXT not found" % (self.server, STATIONS), timeout=30),
                        p.log())
        self.assertIsNone(p.process.poll())

    def test_a_server_that_cannot_be_reached_is_reported(self):
        # A port held by a socket that does not listen: connecting is refused.
        holder = socket.socket()
        holder.bind(("127.0.0.1", 0))
        try:
            self.start(server="127.0.0.1:%d" % holder.getsockname()[1])
            self.diagnostic_mode()
            p = self.program
            self.assertTrue(p.wait_log("GFF : Could not connect to %s" % self.server, timeout=30), p.log())
            self.assertIsNone(p.process.poll())
        finally:
            holder.close()

    def test_a_hanging_transfer_never_stops_the_window(self):
        self.start(stall_transfers=True)
        p = self.program
        self.assertTrue(wait_until(lambda: self.retrievals(), 30), p.log())
        # While the transfer hangs, the radar-off title still blinks every
        # second: the window's timer runs.
        titles = set()
        wait_until(lambda: titles.add(p.window_title()) or len(titles) >= 2, 10)
        self.assertGreaterEqual(len(titles), 2, titles)
        # Escape still ends the program at once, hanging transfer or not.
        p.key("Escape")
        self.assertEqual(p.wait_exit(timeout=20), 0)


if __name__ == "__main__":
    unittest.main()
