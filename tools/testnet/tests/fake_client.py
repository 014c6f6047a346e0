"""A minimal stand-in for the radar client, with its own framing (independent of testnet.protocol)."""

import socket
import time

WAIT = 10.0   # bound of every wait; the tests never assert on durations


class FakeClient:
    """One TCP stream: lines ended by CR, and raw reads for blocks."""

    def __init__(self, sock):
        self.sock = sock
        self.buf = b""

    @classmethod
    def connect(cls, port):
        return cls(socket.create_connection(("127.0.0.1", port), timeout=WAIT))

    def send(self, line):
        self.sock.sendall(line.encode("latin-1") + b"\r")

    def _fill(self, deadline):
        self.sock.settimeout(max(0.01, deadline - time.monotonic()))
        try:
            chunk = self.sock.recv(65536)
        except socket.timeout:
            return False
        if not chunk:
            raise EOFError("closed by the other side")
        self.buf += chunk
        return True

    def read_line(self, timeout=WAIT):
        """The next non-empty line (without its CR); None when none came in time."""
        deadline = time.monotonic() + timeout
        while True:
            while b"\r" in self.buf:
                line, self.buf = self.buf.split(b"\r", 1)
                if line:
                    return line.decode("latin-1")
            if time.monotonic() >= deadline or not self._fill(deadline):
                return None

    def read_until(self, keyword, timeout=WAIT):
        """The next line whose first field is keyword, skipping others (ALIVE, ...)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            line = self.read_line(deadline - time.monotonic())
            if line is None:
                return None
            if line.split(":", 1)[0] == keyword:
                return line
        return None

    def read_bytes(self, n, timeout=WAIT):
        deadline = time.monotonic() + timeout
        while len(self.buf) < n:
            if time.monotonic() >= deadline or not self._fill(deadline):
                return None
        data, self.buf = self.buf[:n], self.buf[n:]
        return data

    def closed_by_peer(self, timeout=WAIT):
        """True once the other side has closed the stream (data before that is skipped)."""
        deadline = time.monotonic() + timeout
        try:
            while time.monotonic() < deadline:
                self._fill(deadline)
                self.buf = b""
        except (EOFError, ConnectionResetError):
            return True
        return False

    def close(self):
        self.sock.close()


class FakeListeningPort:
    """The client's listening port: accepts the peers that connect to it."""

    def __init__(self):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(8)
        self.port = self.sock.getsockname()[1]

    def accept(self, timeout=WAIT):
        self.sock.settimeout(timeout)
        try:
            s, _ = self.sock.accept()
        except socket.timeout:
            return None
        return FakeClient(s)

    def close(self):
        self.sock.close()


def presence_line(callsign="QQTA_APP", tcp_port=55004, lat=44.0, lon=-30.0, range_nm=60,
                  freq=(118, 100), keyword="ZELMOR_ATC_ON"):
    """The controller's presence line, field by field (27 fields)."""
    fields = [keyword, "D", callsign, "demo", "secret", "ZELMOR", "", "GENUINE", "QX", " ", "2.2.9",
              "", "", "", str(tcp_port), "%.6f" % lat, "%.6f" % lon, "Demo", "Controller", "0000ABCD",
              str(freq[0]), str(freq[1]), str(range_nm), "35000", "No ATIS", "", "127.0.0.1"]
    return ":".join(fields)


def a2p_on_line(callsign="QQTA_APP", freq=(118, 100)):
    """The controller's presence to a pilot (21 fields)."""
    fields = ["A2P_ON", callsign, "demo", "GENUINE", "QX", " ", "2.2.9", "55004", "44.00000", "-30.00000",
              "Demo", "Controller", "43981", str(freq[0]), str(freq[1]), "60", "35000", "", "", "2", "18000"]
    return ":".join(fields)


def a2a_on_line(callsign="QQTA_APP", freq=(118, 100)):
    """The controller's presence to another controller (20 fields)."""
    fields = a2p_on_line(callsign, freq).split(":")[:20]
    fields[0], fields[2] = "A2A_ON", "ZELMOR"
    return ":".join(fields)
