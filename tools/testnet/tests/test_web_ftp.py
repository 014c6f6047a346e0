import ftplib
import io
import os
import socket
import tempfile
import unittest

from testnet import TestNetwork

from .fake_client import WAIT

TESTDATA = os.environ.get("QUILL_TESTDATA_DIR") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "shared", "testdata")
STATIONS = os.path.normpath(os.path.join(TESTDATA, "metar", "stations"))
METAR_PATH = "/data/observations/metar/stations"


def http_get(port, request):
    s = socket.create_connection(("127.0.0.1", port), timeout=WAIT)
    s.sendall(request.encode("latin-1"))
    data = b""
    while True:
        chunk = s.recv(4096)
        if not chunk:
            break
        data += chunk
    s.close()
    return data.decode("latin-1")


class WebPageTest(unittest.TestCase):
    REQUEST = ("GET /network.php?ZAVEVUZUDODURAZORU=2.2.9 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
               "Connection: Keep-Alive\r\n\r\n")

    def test_reply_block_with_the_hub_list(self):
        net = TestNetwork(lifetime=60)
        net.add_node()
        hub = net.add_hub()
        web = net.add_web(lines=["FROMWEBSITE_PRINT:Hello", "FROMWEBSITE_HUBS_LIST:{hub}",
                                 "FROMWEBSITE_CHECK_VERSION:2.2.9"])
        with net:
            reply = http_get(web.port, self.REQUEST)
        head, body = reply.split("\r\n\r\n", 1)
        self.assertTrue(head.startswith("HTTP/1.1 200 OK\r\n"))
        self.assertIn("Content-Length: %d" % len(body), head)
        self.assertEqual(body.split("\r\n"), ["FROMWEBSITE_START", "FROMWEBSITE_PRINT:Hello",
                                              "FROMWEBSITE_HUBS_LIST:127.0.0.1:%d" % hub.port,
                                              "FROMWEBSITE_CHECK_VERSION:2.2.9", "FROMWEBSITE_END", ""])
        lines = [e.text for e in net.recorder.lines(source="web")]
        self.assertEqual(lines[0], "GET /network.php?ZAVEVUZUDODURAZORU=2.2.9 HTTP/1.1")
        self.assertIn("Host: 127.0.0.1", lines)

    def test_other_pages_and_a_reply_without_its_end(self):
        net = TestNetwork(lifetime=60)
        web = net.add_web(end=False)
        with net:
            missing = http_get(web.port, self.REQUEST.replace("/network.php", "/other.php"))
            reply = http_get(web.port, self.REQUEST)
        self.assertTrue(missing.startswith("HTTP/1.1 404"))
        self.assertNotIn("FROMWEBSITE_END", reply)
        self.assertIn("FROMWEBSITE_HUBS_LIST:0", reply)    # no hub in this network


    def test_a_stalling_page_reads_the_request_and_never_answers(self):
        net = TestNetwork(lifetime=60)
        web = net.add_web(stall=True)
        with net:
            s = socket.create_connection(("127.0.0.1", web.port), timeout=WAIT)
            s.sendall(self.REQUEST.encode("latin-1"))
            s.settimeout(0.5)
            with self.assertRaises(socket.timeout):
                s.recv(4096)
            s.close()
            self.assertIsNotNone(net.recorder.wait_for(source="web", kind="event", timeout=WAIT,
                                                       predicate=lambda e: e.text == "closed"))
        self.assertEqual(len(web.requests), 1)


class FtpTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        with open(os.path.join(self.tmp.name, "QQTA.TXT"), "wb") as f:
            f.write(b"2024/05/01 12:00\nQQTA 011200Z 27012KT 9999 FEW030 16/09 Q1018\n")

    def tearDown(self):
        self.tmp.cleanup()

    def fetch(self, directory, name, passive=True):
        net = TestNetwork(lifetime=60)
        ftp_server = net.add_ftp(directory=directory, path=METAR_PATH)
        with net:
            ftp = ftplib.FTP()
            ftp.connect("127.0.0.1", ftp_server.port, timeout=WAIT)
            ftp.login()                      # anonymous
            ftp.set_pasv(passive)
            ftp.cwd(METAR_PATH)
            names = ftp.nlst()
            size = ftp.size(name)
            out = io.BytesIO()
            ftp.retrbinary("RETR %s/%s" % (METAR_PATH, name), out.write)
            ftp.quit()
        commands = [e.text.split(" ")[0] for e in net.recorder.lines(source="ftp")]
        return names, size, out.getvalue(), commands

    # Skipped on a developer's machine without the test data; in CI (the CI
    # variable set) the data is always there, and its absence fails.
    @unittest.skipUnless(os.path.isdir(STATIONS) or os.environ.get("CI", "") not in ("", "0", "false"),
                         "station files not available")
    def test_station_file_of_the_test_data_passive(self):
        names, size, data, commands = self.fetch(STATIONS, "EGLL.TXT")
        with open(os.path.join(STATIONS, "EGLL.TXT"), "rb") as f:
            expected = f.read()
        self.assertEqual(data, expected)
        self.assertEqual(size, len(expected))
        self.assertIn("EGLL.TXT", names)
        self.assertRegex(data.decode("latin-1"), r"^\d{4}/\d\d/\d\d \d\d:\d\d\nEGLL ")
        self.assertIn("RETR", commands)

    def test_active_mode_on_localhost(self):
        names, size, data, commands = self.fetch(self.tmp.name, "QQTA.TXT", passive=False)
        self.assertEqual(names, ["QQTA.TXT"])
        self.assertTrue(data.startswith(b"2024/05/01 12:00\nQQTA "))
        self.assertIn("PORT", commands)

    def test_stalled_transfers_send_nothing(self):
        net = TestNetwork(lifetime=60)
        ftp_server = net.add_ftp(directory=self.tmp.name, path=METAR_PATH, stall_transfers=True)
        with net:
            ftp = ftplib.FTP()
            ftp.connect("127.0.0.1", ftp_server.port, timeout=WAIT)
            ftp.login()
            conn = ftp.transfercmd("RETR %s/QQTA.TXT" % METAR_PATH)
            conn.settimeout(0.5)
            with self.assertRaises(socket.timeout):
                conn.recv(4096)
            conn.close()
            with self.assertRaisesRegex(ftplib.error_temp, "^426"):
                ftp.getresp()
            ftp.quit()

    def test_missing_station_and_named_login(self):
        net = TestNetwork(lifetime=60)
        ftp_server = net.add_ftp(directory=self.tmp.name, path=METAR_PATH)
        with net:
            ftp = ftplib.FTP()
            ftp.connect("127.0.0.1", ftp_server.port, timeout=WAIT)
            with self.assertRaises(ftplib.error_perm):
                ftp.login("someone", "secret")
            ftp.login()
            with self.assertRaises(ftplib.error_perm):
                ftp.retrbinary("RETR %s/XXXX.TXT" % METAR_PATH, lambda b: None)
            with self.assertRaises(ftplib.error_perm):
                ftp.cwd("/elsewhere")
            with self.assertRaises(ftplib.error_perm):
                ftp.retrbinary("RETR %s/../../../../etc/passwd" % METAR_PATH, lambda b: None)
            ftp.cwd("/data")
            self.assertEqual(ftp.nlst(), ["observations"])
            ftp.quit()


if __name__ == "__main__":
    unittest.main()
