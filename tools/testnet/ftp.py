"""A read-only anonymous FTP server on 127.0.0.1 serving METAR station files.

The files of one local directory appear under one remote path (by default
/data/observations/metar/stations); every leading part of that path is a
directory. Commands: USER (anonymous or ftp), PASS, SYST, FEAT, OPTS, PWD,
CWD, CDUP, TYPE, MODE, STRU, NOOP, PASV, EPSV, PORT and EPRT (127.0.0.1 only),
SIZE, MDTM, RETR, LIST, NLST, QUIT. Others get 502.
With stall_transfers=True a RETR opens its data connection and then sends
nothing until the client gives up (or the network stops).
"""

import os
import posixpath
import socket
import threading
import time

from .conn import LOCALHOST, Listener

MAX_COMMAND = 4096
DATA_TIMEOUT = 10.0


class FtpServer:
    def __init__(self, net, port=0, directory=None, path="/data/observations/metar/stations",
                 stall_transfers=False):
        self.net = net
        self.directory = directory
        self.stall_transfers = stall_transfers
        self.path = posixpath.normpath("/" + path.strip("/"))
        self._threads = []
        self.listener = Listener("ftp", port, self._accept, net.stop_event)
        self.port = self.listener.port

    def start(self):
        self.listener.start()

    def close(self):
        self.listener.close()

    def join(self, timeout=2.0):
        self.listener.join(timeout)
        for t in list(self._threads):
            t.join(timeout)

    def _accept(self, sock):
        t = threading.Thread(target=_FtpSession(self, sock).run, name="ftp-session", daemon=True)
        self._threads = [x for x in self._threads if x.is_alive()] + [t]
        t.start()

    # ------------------------------------------------------------ remote names

    def resolve(self, cwd, name):
        """(kind, local path, remote path) of a remote name.

        kind is "dir" (local path None for a leading part of the served path),
        "file", or None when the name is not served.
        """
        remote = posixpath.normpath(posixpath.join(cwd, name or "."))
        if remote.startswith("//"):
            remote = remote[1:]
        if remote == self.path:
            return "dir", self.directory, remote
        if remote == "/" or self.path.startswith(remote + "/"):
            return "dir", None, remote
        parent, base = posixpath.split(remote)
        if parent == self.path and self.directory and base not in ("", ".", ".."):
            local = os.path.join(self.directory, base)
            if os.path.isfile(local):
                return "file", local, remote
        return None, None, remote

    def listing(self, kind, local, remote):
        """Names in a remote directory (or the one file named)."""
        if kind == "file":
            return [posixpath.basename(remote)]
        if local is None:
            rest = self.path[len(remote):].lstrip("/") if remote != "/" else self.path.lstrip("/")
            return [rest.split("/")[0]]
        try:
            return sorted(n for n in os.listdir(local) if os.path.isfile(os.path.join(local, n)))
        except OSError:
            return []


class _FtpSession:
    def __init__(self, server, sock):
        self.server = server
        self.net = server.net
        self.sock = sock
        self.sock.settimeout(0.2)
        self.id = "ftp#%d" % id(sock)
        self.cwd = "/"
        self.user = None
        self.logged_in = False
        self.pasv = None           # listening data socket
        self.active = None         # (host, port) for PORT/EPRT
        self.buf = b""

    def reply(self, text):
        try:
            self.sock.sendall(text.encode("latin-1") + b"\r\n")
        except OSError:
            pass

    def read_command(self):
        while b"\n" not in self.buf:
            if self.net.stop_event.is_set():
                return None
            try:
                chunk = self.sock.recv(4096)
            except socket.timeout:
                continue
            except OSError:
                return None
            if not chunk:
                return None
            self.buf += chunk
            if len(self.buf) > MAX_COMMAND and b"\n" not in self.buf:
                return None
        line, self.buf = self.buf.split(b"\n", 1)
        return line.rstrip(b"\r").decode("latin-1")

    def run(self):
        rec = self.net.recorder
        rec.event("ftp", "connected", self.id)
        try:
            self.reply("220 Test network METAR server ready.")
            while not self.net.stop_event.is_set():
                line = self.read_command()
                if line is None:
                    break
                rec.line("ftp", line, self.id)
                verb, _, arg = line.partition(" ")
                verb = verb.upper()
                if verb == "QUIT":
                    self.reply("221 Goodbye.")
                    break
                self.handle(verb, arg.strip())
        finally:
            self._close_data()
            try:
                self.sock.close()
            except OSError:
                pass
            rec.event("ftp", "closed", self.id)

    def handle(self, verb, arg):
        if verb == "USER":
            self.user = arg
            if arg.lower() in ("anonymous", "ftp"):
                self.reply("331 Anonymous login ok, send your e-mail address as password.")
            else:
                self.reply("530 Only anonymous login is served here.")
            return
        if verb == "PASS":
            if self.user is not None and self.user.lower() in ("anonymous", "ftp"):
                self.logged_in = True
                self.reply("230 Logged in.")
            else:
                self.reply("503 Login with USER first.")
            return
        if verb == "SYST":
            return self.reply("215 UNIX Type: L8")
        if verb == "FEAT":
            return self.reply("211-Features:\r\n EPSV\r\n PASV\r\n SIZE\r\n MDTM\r\n211 End")
        if verb == "OPTS":
            return self.reply("200 OK.")
        if verb == "NOOP":
            return self.reply("200 OK.")
        if not self.logged_in:
            return self.reply("530 Please login with USER and PASS.")
        method = getattr(self, "cmd_" + verb, None)
        if method is None:
            return self.reply("502 Command not implemented.")
        method(arg)

    # ------------------------------------------------------------ commands

    def cmd_PWD(self, arg):
        self.reply('257 "%s" is the current directory.' % self.cwd)

    cmd_XPWD = cmd_PWD

    def cmd_CWD(self, arg):
        kind, _, remote = self.server.resolve(self.cwd, arg)
        if kind == "dir":
            self.cwd = remote
            self.reply("250 Directory changed to %s." % remote)
        else:
            self.reply("550 %s: No such directory." % arg)

    def cmd_CDUP(self, arg):
        self.cmd_CWD("..")

    def cmd_TYPE(self, arg):
        if arg.upper()[:1] in ("A", "I", "L"):
            self.reply("200 Type set to %s." % arg.upper()[:1])
        else:
            self.reply("504 Type not served.")

    def cmd_MODE(self, arg):
        self.reply("200 Mode S." if arg.upper() == "S" else "504 Only stream mode.")

    def cmd_STRU(self, arg):
        self.reply("200 Structure F." if arg.upper() == "F" else "504 Only file structure.")

    def _close_data(self):
        if self.pasv is not None:
            try:
                self.pasv.close()
            except OSError:
                pass
        self.pasv = None
        self.active = None

    def _open_pasv(self):
        self._close_data()
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.bind((LOCALHOST, 0))
        s.listen(1)
        s.settimeout(DATA_TIMEOUT)
        self.pasv = s
        return s.getsockname()[1]

    def cmd_PASV(self, arg):
        port = self._open_pasv()
        self.reply("227 Entering Passive Mode (127,0,0,1,%d,%d)." % (port >> 8, port & 0xFF))

    def cmd_EPSV(self, arg):
        port = self._open_pasv()
        self.reply("229 Entering Extended Passive Mode (|||%d|)." % port)

    def _set_active(self, host, port):
        self._close_data()
        if host != LOCALHOST:
            self.reply("501 Only 127.0.0.1 is served.")
            return
        self.active = (host, port)
        self.reply("200 Command successful.")

    def cmd_PORT(self, arg):
        try:
            p = [int(x) for x in arg.split(",")]
            host, port = "%d.%d.%d.%d" % tuple(p[:4]), p[4] * 256 + p[5]
        except (ValueError, IndexError, TypeError):
            return self.reply("501 Bad PORT argument.")
        self._set_active(host, port)

    def cmd_EPRT(self, arg):
        try:
            d = arg[0]
            _, proto, host, port, _ = arg.split(d)
            if proto != "1":
                return self.reply("522 Only IPv4 (1).")
            port = int(port)
        except (ValueError, IndexError):
            return self.reply("501 Bad EPRT argument.")
        self._set_active(host, port)

    def _data_socket(self):
        try:
            if self.pasv is not None:
                conn, _ = self.pasv.accept()
                return conn
            if self.active is not None:
                return socket.create_connection(self.active, timeout=DATA_TIMEOUT)
        except OSError:
            return None
        finally:
            self._close_data()
        return None

    def _send_data(self, opening, data):
        if self.pasv is None and self.active is None:
            return self.reply("425 Use PASV, EPSV, PORT or EPRT first.")
        self.reply(opening)
        conn = self._data_socket()
        if conn is None:
            return self.reply("425 Cannot open the data connection.")
        if self.server.stall_transfers and opening.startswith("150 Opening"):
            self._hold(conn)
            return
        try:
            conn.settimeout(DATA_TIMEOUT)
            conn.sendall(data)
        except OSError:
            conn.close()
            return self.reply("426 Transfer aborted.")
        conn.close()
        self.reply("226 Transfer complete.")

    def _hold(self, conn):
        """A transfer that never sends: held until the client closes it."""
        conn.settimeout(0.2)
        while not self.net.stop_event.is_set():
            try:
                if not conn.recv(4096):
                    break
            except socket.timeout:
                continue
            except OSError:
                break
        conn.close()
        self.reply("426 Transfer aborted.")

    def cmd_SIZE(self, arg):
        kind, local, _ = self.server.resolve(self.cwd, arg)
        if kind != "file":
            return self.reply("550 %s: No such file." % arg)
        self.reply("213 %d" % os.path.getsize(local))

    def cmd_MDTM(self, arg):
        kind, local, _ = self.server.resolve(self.cwd, arg)
        if kind != "file":
            return self.reply("550 %s: No such file." % arg)
        self.reply("213 " + time.strftime("%Y%m%d%H%M%S", time.gmtime(os.path.getmtime(local))))

    def cmd_RETR(self, arg):
        kind, local, _ = self.server.resolve(self.cwd, arg)
        if kind != "file":
            self._close_data()
            return self.reply("550 %s: No such file." % arg)
        with open(local, "rb") as f:
            data = f.read()
        self._send_data("150 Opening BINARY mode data connection for %s (%d bytes)." % (arg, len(data)), data)

    def _list(self, arg, long_form):
        words = [w for w in arg.split() if not w.startswith("-")]
        target = words[0] if words else "."
        kind, local, remote = self.server.resolve(self.cwd, target)
        if kind is None:
            self._close_data()
            return self.reply("550 %s: No such file or directory." % target)
        names = self.server.listing(kind, local, remote)
        if long_form:
            rows = []
            for n in names:
                path = local if kind == "file" else (os.path.join(local, n) if local else None)
                if path:
                    size = os.path.getsize(path)
                    stamp = time.strftime("%b %d %H:%M", time.gmtime(os.path.getmtime(path)))
                    rows.append("-r--r--r-- 1 ftp ftp %10d %s %s" % (size, stamp, n))
                else:
                    rows.append("dr-xr-xr-x 2 ftp ftp %10d Jan 01 00:00 %s" % (0, n))
            text = "".join(r + "\r\n" for r in rows)
        else:
            text = "".join(n + "\r\n" for n in names)
        self._send_data("150 Here comes the directory listing.", text.encode("latin-1"))

    def cmd_LIST(self, arg):
        self._list(arg, True)

    def cmd_NLST(self, arg):
        self._list(arg, False)
