"""TCP plumbing shared by the servers and peers: a listening socket and a line connection.

Everything listens and connects on 127.0.0.1 only. Every loop waits in short
slices (0.2 s) and ends when the network's stop event is set or the socket
closes.
"""

import itertools
import select
import socket
import threading
import traceback

from .protocol import DEFAULT_MAX_LINE, LineReader, format_line, to_bytes

LOCALHOST = "127.0.0.1"
SLICE = 0.2
SEND_TIMEOUT = 10.0

_conn_ids = itertools.count(1)


class Listener:
    """A listening socket on 127.0.0.1; on_accept(sock) is called for each connection."""

    def __init__(self, name, port, on_accept, stop_event):
        self.name = name
        self._on_accept = on_accept
        self._stop = stop_event
        self._closed = threading.Event()
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            self.sock.bind((LOCALHOST, int(port or 0)))
        except OSError:
            self.sock.close()
            raise
        self.sock.listen(16)
        self.sock.settimeout(SLICE)
        self.port = self.sock.getsockname()[1]
        self.thread = threading.Thread(target=self._run, name="listen-%s" % name, daemon=True)

    def start(self):
        self.thread.start()

    def _run(self):
        while not self._stop.is_set() and not self._closed.is_set():
            try:
                sock, _ = self.sock.accept()
            except socket.timeout:
                continue
            except OSError:
                break
            try:
                self._on_accept(sock)
            except Exception:
                traceback.print_exc()
                sock.close()

    def close(self):
        self._closed.set()
        try:
            self.sock.close()
        except OSError:
            pass

    def join(self, timeout=2.0):
        if self.thread.is_alive():
            self.thread.join(timeout)


def connect_local(port, timeout=5.0):
    """A TCP connection to 127.0.0.1:port."""
    return socket.create_connection((LOCALHOST, int(port)), timeout=timeout)


class Connection:
    """One TCP stream speaking the line protocol.

    Every received line is recorded under `source` (which may change, for a
    tunnel handed from the node to a peer) and then passed to
    handler.on_line(conn, line); handler.on_close(conn) is called once when
    the stream ends.
    """

    def __init__(self, sock, source, recorder, stop_event, handler=None, max_line=DEFAULT_MAX_LINE):
        self.id = "%s#%d" % (source.split(":")[0], next(_conn_ids))
        self.sock = sock
        self.sock.settimeout(SEND_TIMEOUT)   # bounds a send to a reader that does not read
        try:
            self.peer_address = sock.getpeername()[0]
        except OSError:
            self.peer_address = ""
        self.source = source
        self.recorder = recorder
        self.handler = handler
        self._stop = stop_event
        self._send_lock = threading.Lock()
        self._closed = threading.Event()
        self.reader = LineReader(self._on_line, max_line, self._on_overlong)
        self.thread = threading.Thread(target=self._run, name="conn-%s" % self.id, daemon=True)

    @property
    def started(self):
        return self.thread.ident is not None

    @property
    def is_open(self):
        return not self._closed.is_set()

    def start(self):
        self.recorder.event(self.source, "connected", self.id, peer=self.peer_address)
        self.thread.start()
        return self

    def _on_overlong(self, length):
        self.recorder.event(self.source, "over-long line of %d bytes dropped" % length, self.id)

    def _on_line(self, line):
        self.recorder.line(self.source, line, self.id)
        handler = self.handler
        if handler is not None:
            try:
                handler.on_line(self, line)
            except Exception as exc:  # a handler fault is noted, the stream goes on
                self.recorder.event(self.source, "handler error: %r" % exc, self.id)
                traceback.print_exc()

    def _run(self):
        try:
            while not self._stop.is_set() and not self._closed.is_set():
                try:
                    ready, _, _ = select.select([self.sock], [], [], SLICE)
                    if not ready:
                        continue
                    data = self.sock.recv(65536)
                except (OSError, ValueError):
                    break
                if not data:
                    break
                self.reader.feed(data)
        finally:
            self._finish()

    def _finish(self):
        first = not self._closed.is_set()
        self._closed.set()
        try:
            self.sock.close()
        except OSError:
            pass
        if first:
            self.recorder.event(self.source, "closed", self.id)
            handler = self.handler
            if handler is not None and hasattr(handler, "on_close"):
                try:
                    handler.on_close(self)
                except Exception:
                    traceback.print_exc()

    def send_raw(self, data):
        """Sends bytes as they are; False when the stream is closed."""
        if self._closed.is_set():
            return False
        with self._send_lock:
            try:
                self.sock.sendall(to_bytes(data))
                return True
            except OSError:
                return False

    def send_line(self, *fields):
        """Sends the fields joined by ':' and a CR."""
        return self.send_raw(format_line(*fields))

    def close(self):
        """Closes the stream (the reader thread then notices and ends)."""
        if self._closed.is_set():
            return
        try:
            self.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        if threading.current_thread() is self.thread or not self.thread.is_alive():
            self._finish()

    def join(self, timeout=2.0):
        if self.thread.is_alive() and threading.current_thread() is not self.thread:
            self.thread.join(timeout)
