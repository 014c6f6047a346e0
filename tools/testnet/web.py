"""The network's web page: an HTTP/1.1 server on 127.0.0.1.

It answers a GET of its page (whatever the query, which carries the client's
version) with a plain-text body: "FROMWEBSITE_START", the configured command
lines, "FROMWEBSITE_END", each line ended by CR LF. In the command lines
"{hub}" stands for the network's hub as "127.0.0.1:<port>".
Other paths get 404. The connection is closed after each answer.
With stall=True the page never answers: it reads the request and holds the
connection until the client closes it (or the network stops).
"""

import socket
import threading

from .conn import LOCALHOST, Listener

DEFAULT_LINES = ("FROMWEBSITE_PRINT:Welcome to the test network", "FROMWEBSITE_HUBS_LIST:{hub}")
MAX_REQUEST = 16384


class WebPage:
    def __init__(self, net, port=0, page="/network.php", lines=DEFAULT_LINES, end=True, stall=False):
        self.net = net
        self.page = page
        self.lines = list(lines)
        self.end = end
        self.stall = stall
        self.requests = []
        self._threads = []
        self.listener = Listener("web", port, self._accept, net.stop_event)
        self.port = self.listener.port

    def start(self):
        self.listener.start()

    def close(self):
        self.listener.close()

    def join(self, timeout=2.0):
        self.listener.join(timeout)
        for t in list(self._threads):
            t.join(timeout)

    def body(self):
        hub = "%s:%d" % (LOCALHOST, self.net.hub.port) if self.net.hub else "0"
        lines = ["FROMWEBSITE_START"] + [l.replace("{hub}", hub) for l in self.lines]
        if self.end:
            lines.append("FROMWEBSITE_END")
        return "".join(l + "\r\n" for l in lines).encode("latin-1")

    def _accept(self, sock):
        t = threading.Thread(target=self._serve, args=(sock,), name="web-conn", daemon=True)
        self._threads = [x for x in self._threads if x.is_alive()] + [t]
        t.start()

    def _serve(self, sock):
        rec = self.net.recorder
        conn_id = "web#%d" % id(sock)
        sock.settimeout(0.2)
        data = b""
        try:
            rec.event("web", "connected", conn_id)
            while b"\r\n\r\n" not in data and len(data) < MAX_REQUEST and not self.net.stop_event.is_set():
                try:
                    chunk = sock.recv(4096)
                except socket.timeout:
                    continue
                if not chunk:
                    break
                data += chunk
            head = data.split(b"\r\n\r\n", 1)[0].decode("latin-1")
            lines = head.split("\r\n") if head else []
            for l in lines:
                rec.line("web", l, conn_id)
            if not lines:
                return
            self.requests.append(lines)
            if self.stall:
                self._hold(sock)
                return
            parts = lines[0].split(" ")
            path = parts[1].split("?", 1)[0] if len(parts) >= 3 else ""
            if parts[0] == "GET" and (self.page is None or path == self.page):
                body = self.body()
                status = "200 OK"
            else:
                body = b"Not found\r\n"
                status = "404 Not Found"
            header = ("HTTP/1.1 %s\r\nContent-Type: text/plain\r\nContent-Length: %d\r\n"
                      "Connection: close\r\n\r\n" % (status, len(body)))
            sock.sendall(header.encode("latin-1") + body)
        except OSError:
            pass
        finally:
            sock.close()
            rec.event("web", "closed", conn_id)

    def _hold(self, sock):
        """Says nothing until the client goes or the network stops."""
        while not self.net.stop_event.is_set():
            try:
                if not sock.recv(4096):
                    return
            except socket.timeout:
                continue
