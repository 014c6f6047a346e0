"""The hub and the node.

The hub answers "A2S_GET_NODES" with "NODES:" and the node list. The node
attaches a controller that sends "ZELMOR_ATC_ON" (27 fields), answers with
"FIRST_MSG", keeps it alive with "ALIVE", hands out the scripted members in
range ("NEAREST" for members reached directly, "BNEAREST" for members reached
through the node), carries tunnels to those members, and sends any server
command when a test cues it.
"""

import itertools
import threading
import time

from .conn import LOCALHOST, Connection, Listener
from .geo import NM_M, distance_m
from .protocol import compress_block, encode_member_list, escape_text, MAX_LIST_PAIRS

# Names of the 27 fields of the controller's presence line, in order.
PRESENCE_FIELDS = (
    "keyword", "d", "callsign", "login", "password", "network", "external_address", "network_id",
    "client_type", "blank", "version", "empty11", "empty12", "empty13", "tcp_port", "lat", "lon",
    "first_name", "last_name", "machine_id", "freq_hi", "freq_lo", "range_nm", "ceiling_ft",
    "atis", "voice", "lan_address",
)

# Server commands sent with no field after the keyword.
BARE_COMMANDS = ("SHUTDOWN", "CALLSIGN_IN_USE", "LOGIN_IN_USE", "NO_RECONNECT", "RECONNECT_NOW",
                 "NODE_OFF", "PRN_CLS", "TCP_TEST", "ALIVE", "TUNN_CONNECTED")


def _num(value):
    return ("%.6f" % value) if isinstance(value, float) else str(value)


class Hub:
    """Answers "A2S_GET_NODES" with the node list.

    nodes: list of (address, port); None lists the network's node at
    127.0.0.1. reply: a raw list text sent instead (for odd lists).
    serve_node: lines other than "A2S_GET_NODES" go to the network's node, so
    that a client that attaches at the hub's own address and port finds a node.
    """

    def __init__(self, net, port=0, nodes=None, reply=None, serve_node=False):
        self.net = net
        self.nodes = [tuple(n) for n in nodes] if nodes is not None else None
        self.reply = reply
        self.serve_node = serve_node
        self.connections = []
        self._lock = threading.Lock()
        self.listener = Listener("hub", port, self._accept, net.stop_event)
        self.port = self.listener.port

    def start(self):
        self.listener.start()

    def _accept(self, sock):
        conn = Connection(sock, "hub", self.net.recorder, self.net.stop_event, self)
        with self._lock:
            self.connections.append(conn)
        conn.start()

    def node_list_text(self):
        if self.reply is not None:
            return self.reply
        nodes = self.nodes
        if nodes is None:
            if self.net.node is None:
                return "N"
            nodes = [(LOCALHOST, self.net.node.port)]
        return encode_member_list("N", nodes)

    def on_line(self, conn, line):
        keyword = line.split(":", 1)[0]
        if keyword == "A2S_GET_NODES":
            conn.send_line("NODES", self.node_list_text())
        elif self.serve_node and self.net.node is not None:
            self.net.node.on_line(conn, line)

    def on_close(self, conn):
        if self.serve_node and self.net.node is not None:
            self.net.node.on_close(conn)

    def send_line(self, text):
        """Sends a raw line to every open hub connection; returns how many got it."""
        with self._lock:
            conns = [c for c in self.connections if c.is_open]
        return sum(1 for c in conns if c.send_raw(text.encode("latin-1") + b"\r"))

    def close(self):
        self.listener.close()
        with self._lock:
            conns = list(self.connections)
        for c in conns:
            c.close()

    def join(self, timeout=2.0):
        self.listener.join(timeout)
        for c in list(self.connections):
            c.join(timeout)


class Session:
    """One controller's connection to the node."""

    def __init__(self, conn):
        self.conn = conn
        self.fields = None          # the presence line's fields when it was valid
        self.attached = False
        self.attach_time = None
        self.last_alive = 0.0
        self.listed = set()         # (keyword, kind, address, port) already handed out

    @property
    def presence(self):
        if self.fields is None:
            return None
        return dict(zip(PRESENCE_FIELDS, self.fields))

    def _float(self, name, default=0.0):
        try:
            return float(self.presence[name])
        except (TypeError, ValueError, KeyError):
            return default

    @property
    def callsign(self):
        return self.presence["callsign"] if self.fields else ""

    @property
    def tcp_port(self):
        try:
            return int(self.presence["tcp_port"])
        except (TypeError, ValueError, KeyError):
            return 0

    @property
    def centre(self):
        return self._float("lat"), self._float("lon")

    @property
    def range_nm(self):
        return self._float("range_nm")

    @property
    def frequency(self):
        """The controller's frequency as "%d.%03d" text, from its presence."""
        try:
            return "%d.%03d" % (int(self.presence["freq_hi"]), int(self.presence["freq_lo"]))
        except (TypeError, ValueError, KeyError):
            return ""


class Node:
    """The node server. See the module text for what it does."""

    def __init__(self, net, port=0, name="TESTNODE", comments="Test network node",
                 version=(2, 2, 9), alive_interval=30.0, answer_presence=True,
                 seen_address=None, list_members=True, range_factor=1.0,
                 test_text="Compressed test stream of the node"):
        self.net = net
        self.name = name
        self.comments = comments
        self.version = tuple(version) if version is not None else None
        self.alive_interval = float(alive_interval)
        self.answer_presence = answer_presence
        self.seen_address = seen_address
        self.list_members = list_members
        self.range_factor = float(range_factor)
        self.test_text = test_text
        self.sessions = []
        self._lock = threading.Lock()
        self._tunnel_ids = itertools.count(1)
        self._pending_tunnels = {}   # request number -> (peer, numbers)
        self.listener = Listener("node", port, self._accept, net.stop_event)
        self.port = self.listener.port
        self._thread = threading.Thread(target=self._run, name="node-timer", daemon=True)

    # ------------------------------------------------------------ life

    def start(self):
        self.listener.start()
        self._thread.start()

    def close(self):
        self.listener.close()
        for s in self.all_sessions():
            s.conn.close()

    def join(self, timeout=2.0):
        self.listener.join(timeout)
        if self._thread.is_alive():
            self._thread.join(timeout)
        for s in self.all_sessions():
            s.conn.join(timeout)

    def _accept(self, sock):
        conn = Connection(sock, "node", self.net.recorder, self.net.stop_event, self)
        self._session(conn, create=True)
        conn.start()

    def _session(self, conn, create=False):
        with self._lock:
            for s in self.sessions:
                if s.conn is conn:
                    return s
            if not create:
                return None
            s = Session(conn)
            self.sessions.append(s)
            return s

    def all_sessions(self):
        with self._lock:
            return list(self.sessions)

    def attached_sessions(self):
        return [s for s in self.all_sessions() if s.attached and s.conn.is_open]

    def current_session(self):
        """The most recently attached open session, or None."""
        live = self.attached_sessions()
        return max(live, key=lambda s: s.attach_time) if live else None

    def wait_attached(self, timeout=10.0):
        """Waits for a controller to attach; returns its session or None."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and not self.net.stop_event.is_set():
            s = self.current_session()
            if s is not None:
                return s
            time.sleep(0.05)
        return self.current_session()

    # ------------------------------------------------------------ received lines

    def on_line(self, conn, line):
        fields = line.split(":")
        keyword = fields[0]
        session = self._session(conn, create=True)
        if keyword == "ZELMOR_ATC_ON":
            self._presence(session, fields)
        elif keyword == "ZELMOR_ATC_OFF":
            session.attached = False
            self.net.recorder.event(conn.source, "detached %s" % (fields[2] if len(fields) > 2 else ""), conn.id)
        elif keyword == "G2S_TEST":
            self._send_test_block(conn, self.test_text)
        elif keyword == "TUNN_CONNECT":
            self._tunnel_connect(session, fields)
        elif keyword == "TUNN_CONNECTME_ACK":
            self._tunnel_ack(session, fields)
        # every other line ("A2S", "A2X_ATIS", "KICK_OUT", "PRIV_MSG_LHAUL",
        # "BW_DUMMY_TEST", ...) is only recorded

    def on_close(self, conn):
        with self._lock:
            self.sessions = [s for s in self.sessions if s.conn is not conn]

    def _presence(self, session, fields):
        rec = self.net.recorder
        if len(fields) != len(PRESENCE_FIELDS):
            rec.event(session.conn.source, "presence refused: %d fields, %d expected"
                      % (len(fields), len(PRESENCE_FIELDS)), session.conn.id)
            return
        session.fields = fields
        if not self.answer_presence:
            rec.event(session.conn.source, "presence of %s not answered" % fields[2], session.conn.id)
            return
        session.attach_time = time.monotonic()
        session.last_alive = time.monotonic()
        session.listed = set()
        session.attached = True
        self.send_first_msg(session)
        rec.event(session.conn.source, "attached %s" % session.callsign, session.conn.id,
                  presence=session.presence)
        self.net._client_attached(session)
        if self.list_members:
            self.send_member_lists(session)

    def send_first_msg(self, session):
        address = self.seen_address if self.seen_address is not None else session.conn.peer_address
        fields = ["FIRST_MSG", address]
        if self.version is not None:
            fields += [str(v) for v in self.version]
        else:
            fields += ["", "", ""]
        fields += [self.name, escape_text(self.comments)]
        return session.conn.send_line(*fields)

    # ------------------------------------------------------------ members

    def members_in_range(self, session):
        """{(keyword, kind): [(address, port), ...]} of the listed members near the controller."""
        lat, lon = session.centre
        limit = session.range_nm * NM_M * self.range_factor
        out = {}
        for peer in self.net.peers:
            keyword = {"listen": "NEAREST", "tunnel": "BNEAREST"}.get(peer.mode)
            if keyword is None or peer.port is None:
                continue
            plat, plon = peer.position()
            if distance_m(lat, lon, plat, plon) > limit:
                continue
            out.setdefault((keyword, peer.kind), []).append((peer.address, peer.port))
        return out

    def send_member_lists(self, session, force=False, only=None):
        """Sends "NEAREST"/"BNEAREST" lists that hold members not handed out yet (all with force).

        only: send only the lists of that keyword.
        """
        sent = []
        for (keyword, kind), members in sorted(self.members_in_range(session).items()):
            if only is not None and keyword != only:
                continue
            members = members[:MAX_LIST_PAIRS]
            keys = {(keyword, kind) + m for m in members}
            if not force and keys <= session.listed:
                continue
            text = encode_member_list(kind, members)
            if session.conn.send_line(keyword, text):
                session.listed |= keys
                sent.append("%s:%s" % (keyword, text))
        return sent

    # ------------------------------------------------------------ tunnels

    def _tunnel_connect(self, session, fields):
        rec = self.net.recorder
        conn = session.conn
        if len(fields) >= 5 and fields[1] == "0":
            address, port = fields[2], fields[3]
        elif len(fields) == 4:
            address, port = fields[1], fields[2]
        else:
            rec.event(conn.source, "tunnel request with %d fields refused" % len(fields), conn.id)
            conn.close()
            return
        peer = self.net.find_member(address, port)
        if peer is None:
            rec.event(conn.source, "tunnel to unknown member %s:%s refused" % (address, port), conn.id)
            conn.close()
            return
        self._hand_over(session, peer, initiator="client")
        conn.send_line("TUNN_CONNECTED")

    def request_tunnel(self, peer, session=None):
        """Sends "TUNN_CONNECTME" for a scripted peer; returns the line sent or None."""
        session = session or self.current_session()
        if session is None:
            return None
        number = next(self._tunnel_ids)
        numbers = (number, peer.port or 0, 0)
        with self._lock:
            self._pending_tunnels[number] = (peer, numbers)
        fields = ("TUNN_CONNECTME",) + numbers + (peer.callsign,)
        if session.conn.send_line(*fields):
            return ":".join(str(f) for f in fields)
        return None

    def _tunnel_ack(self, session, fields):
        rec = self.net.recorder
        conn = session.conn
        try:
            numbers = tuple(int(f) for f in fields[1:4])
        except ValueError:
            numbers = ()
        with self._lock:
            pending = self._pending_tunnels.get(numbers[0]) if len(numbers) == 3 else None
            if pending is not None and pending[1] == numbers:
                del self._pending_tunnels[numbers[0]]
            else:
                pending = None
        if pending is None or len(fields) < 5:
            rec.event(conn.source, "tunnel answer without a matching request refused", conn.id)
            conn.close()
            return
        self._hand_over(session, pending[0], initiator="member")

    def _hand_over(self, session, peer, initiator):
        """The connection stops being a node session and becomes the peer's link."""
        conn = session.conn
        with self._lock:
            self.sessions = [s for s in self.sessions if s is not session]
        self.net.recorder.event(conn.source, "tunnel to %s" % peer.callsign, conn.id)
        peer.take_link(conn, initiator)

    # ------------------------------------------------------------ cues

    def cue(self, keyword, *args, session=None):
        """Sends a server command to the controller (one session, or every open session).

        Returns the line text sent, or None when no session got it.
        keyword "close" drops the controller's node connection (node loss).
        """
        sessions = [session] if session is not None else [s for s in self.all_sessions() if s.conn.is_open]
        if keyword == "close":
            for s in sessions:
                s.conn.close()
            return "close" if sessions else None
        if keyword in ("NEAREST", "BNEAREST"):
            sent = []
            for s in sessions:
                sent += self.send_member_lists(s, force=True, only=keyword)
            return "\r".join(sent) if sent else None
        if keyword == "TUNN_CONNECTME":
            peer = self.net.peer(args[0]) if args else None
            if peer is None:
                raise ValueError("TUNN_CONNECTME needs the callsign of a scripted peer")
            return self.request_tunnel(peer, sessions[0] if sessions else None)
        if keyword == "FIRST_MSG":
            ok = [self.send_first_msg(s) for s in sessions]
            return "FIRST_MSG" if any(ok) else None
        if keyword == "G2S_TEST":
            text = args[0] if args else self.test_text
            bad = len(args) > 1 and str(args[1]).lower() in ("bad", "1", "true")
            ok = [self._send_test_block(s.conn, text, bad) for s in sessions]
            return "G2S_TEST" if any(ok) else None
        sent = None
        for s in sessions:
            fields = self._command_fields(keyword, args, s)
            if s.conn.send_line(*fields):
                sent = ":".join(fields)
        return sent

    def _command_fields(self, keyword, args, session):
        a = [str(x) for x in args]
        if keyword in BARE_COMMANDS:
            return [keyword]
        if keyword == "SWITCH_NODE":
            name = a[0] if len(a) > 0 else self.name
            address = a[1] if len(a) > 1 else LOCALHOST
            port = a[2] if len(a) > 2 else str(self.port)
            return [keyword, name, address, port]
        if keyword == "RANK":
            rank = a[0] if len(a) > 0 else "1"
            observer = a[1] if len(a) > 1 else "0"
            return [keyword, rank, observer] + a[2:3]
        if keyword == "SKILLS":
            return [keyword] + a
        if keyword == "GBROADCAST":
            sender = a[0] if a else "SUPERVISOR"
            return [keyword, sender, escape_text(" ".join(a[1:]))]
        if keyword == "S2X_TEXT_MSG":
            return [keyword, escape_text(" ".join(a))]
        if keyword == "PRN_PRINT":
            # here only '%' stands for a line break
            text = " ".join(a).replace(":", ";").replace("\r\n", "%").replace("\r", "%").replace("\n", "%")
            return [keyword, text]
        if keyword == "DRAW_POINT":
            if not a:
                lat, lon = session.centre
                return [keyword, _num(lat), _num(lon)]
            return [keyword] + [_num(x) for x in args[:2]]
        if keyword == "PRN_ATTRIB":
            return [keyword, a[0] if a else "0", a[1] if len(a) > 1 else "15902546"]
        if keyword == "TCP_CLOSED":
            return [keyword, a[0] if a else str(session.tcp_port)]
        if keyword == "TCP_CLOSED_ACCEPTED":
            return [keyword, a[0] if a else "1"]
        return [keyword] + a

    def send_line(self, text, session=None):
        """Sends a raw line (without its CR) to one or every open session; returns how many got it."""
        sessions = [session] if session is not None else [s for s in self.all_sessions() if s.conn.is_open]
        return sum(1 for s in sessions if s.conn.send_raw(text.encode("latin-1") + b"\r"))

    def _send_test_block(self, conn, text, bad=False):
        packed, checksum = compress_block(text.encode("latin-1")[:52])
        if bad:
            checksum = (checksum + 1) & 0xFFFFFFFF
        return conn.send_raw(("G2S_TEST:%d:%d\r" % (len(packed), checksum)).encode("latin-1") + packed)

    # ------------------------------------------------------------ timer

    def _run(self):
        last_lists = time.monotonic()
        while not self.net.stop_event.wait(0.1):
            now = time.monotonic()
            for s in self.attached_sessions():
                if self.alive_interval > 0 and now - s.last_alive >= self.alive_interval:
                    s.last_alive = now
                    s.conn.send_line("ALIVE")
            if self.list_members and now - last_lists >= 1.0:
                last_lists = now
                for s in self.attached_sessions():
                    self.send_member_lists(s)
