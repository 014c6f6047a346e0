"""Scripted pilots and controllers.

A peer is linked to the controller's client in one of four ways (its mode):
- "connect": the peer connects to the client's listening port and speaks first;
- "listen": the peer listens on 127.0.0.1; the node hands it out in "NEAREST"
  and the client connects to it and speaks first ("A2P_ON"/"A2A_ON");
- "tunnel": like "listen", but handed out in "BNEAREST": the client reaches it
  through the node ("TUNN_CONNECT"), and speaks first;
- "tunnel_me": the node asks the client to reach the peer ("TUNN_CONNECTME");
  once the client answers ("TUNN_CONNECTME_ACK") the peer speaks first.

A "connect" or "tunnel_me" peer starts when a controller attaches to the node
("start": "attach", the default), when the network starts ("now"), or when a
test starts it ("cue"), after "delay" seconds. Once the presence lines are
exchanged the peer's session runs: periodic reports (pilots: "P2A" every
"rate" seconds; controllers: "A2A" every "keepalive" seconds) and the timed
actions of its "script" ([{"at": seconds, "do": action, ...params}]).
Actions can also be done at any moment with Peer.do(action, **params).

A pilot also keeps what the controller tells it: private messages
("PRIV_MSG"), radio messages ("A2X_ON_AIR"), amended flight plans ("A2P_FP"),
flight strips ("A2P_FSTRIP_SET", "A2P_FSTRIP_CLR"), hand-offs ("A2P_HANDOFF"),
the ATIS ("A2X_ATIS") and the weather ("A2P_WEATHER"), read field by field as
the protocol lays them out (Pilot.received, Pilot.wait_received). A pilot
handed off to a scripted controller tunes to it, says so to the client
("P2A_ON") and announces itself to that controller on the controller's own
port, which keeps the pilots that did (Controller.contacts,
Controller.wait_contact).
"""

import random
import threading
import time

from .conn import LOCALHOST, Connection, Listener, connect_local
from .geo import NM_M, bearing_deg, distance_m, move
from .protocol import compress_block, escape_text, unescape_text

MODES = ("connect", "listen", "tunnel", "tunnel_me")


def _i(value):
    return str(int(round(float(value))))


def cloud_grid(seed=1):
    """A 64 x 64 grid of one byte per cell: an irregular blob of cloud, clear around it."""
    rnd = random.Random(seed)
    cells = bytearray(4096)
    cx, cy = 32 + rnd.randint(-6, 6), 32 + rnd.randint(-6, 6)
    for r in range(64):
        for c in range(64):
            d = ((r - cy) ** 2 + (c - cx) ** 2) ** 0.5
            if d < 18 + rnd.random() * 6:
                cells[r * 64 + c] = min(255, 40 + int(d * 8) + rnd.randint(0, 20))
    return bytes(cells)


class Peer:
    kind = "?"
    prefix = "peer"

    def __init__(self, net, profile):
        profile = dict(profile)
        missing = [k for k in ("callsign", "lat", "lon") if k not in profile]
        if missing:
            raise ValueError("peer %s: %s required" % (profile.get("callsign", "?"), ", ".join(missing)))
        self.net = net
        self.profile = profile
        self.callsign = profile["callsign"]
        self.mode = profile.get("mode", "connect")
        if self.mode not in MODES:
            raise ValueError("%s: mode must be one of %s" % (self.callsign, ", ".join(MODES)))
        self.start_on = profile.get("start", "attach")
        if self.start_on not in ("attach", "now", "cue"):
            raise ValueError("%s: start must be attach, now or cue" % self.callsign)
        self.delay = float(profile.get("delay", 0.0))
        self.client_port = profile.get("client_port")
        self.source = "%s:%s" % (self.prefix, self.callsign)
        self.address = LOCALHOST
        self.lat = float(profile["lat"])
        self.lon = float(profile["lon"])
        self.login = profile.get("login", self.callsign.lower())
        self.network_id = profile.get("network_id", "GENUINE")
        self.first_name = profile.get("first_name", "Test")
        self.last_name = profile.get("last_name", self.callsign)
        self.version = profile.get("version", "2.2.9")
        self.script = sorted((dict(a) for a in profile.get("script", [])), key=lambda a: float(a.get("at", 0)))
        # Every peer listens, so that the port it announces is its own; only
        # "listen" and "tunnel" peers are handed out by the node.
        self.listener = Listener(self.source, profile.get("port") or 0, self._accept, net.stop_event)
        self.port = self.listener.port
        self.link = None
        self.links = []
        self.presence_sent = False
        self.session_start = None
        self.client = {}             # what the client said of itself on this link
        self._lock = threading.RLock()
        self._due = None
        self._next_action = 0
        self._next_periodic = None
        self._last_tick = None
        self._thread = threading.Thread(target=self._run, name="peer-%s" % self.callsign, daemon=True)

    # ------------------------------------------------------------ life

    def start_threads(self):
        self.listener.start()
        if self.start_on == "now":
            self._due = time.monotonic() + self.delay
        self._thread.start()

    def close(self):
        self.listener.close()
        for c in list(self.links):
            c.close()

    def join(self, timeout=2.0):
        self.listener.join(timeout)
        if self._thread.is_alive():
            self._thread.join(timeout)
        for c in list(self.links):
            c.join(timeout)

    def start(self, delay=None):
        """Starts a "connect" or "tunnel_me" peer now (or after delay seconds)."""
        self._due = time.monotonic() + (self.delay if delay is None else float(delay))

    def on_client_attached(self, session):
        if self.start_on == "attach" and self.mode in ("connect", "tunnel_me"):
            self._due = time.monotonic() + self.delay

    @property
    def linked(self):
        link = self.link
        return link is not None and link.is_open

    def wait_linked(self, timeout=10.0, presence=True):
        """Waits until the peer is linked (and its presence exchanged, by default)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and not self.net.stop_event.is_set():
            if self.linked and (not presence or self.session_start is not None):
                return True
            time.sleep(0.02)
        return False

    # ------------------------------------------------------------ links

    def _accept(self, sock):
        self.take_link(Connection(sock, self.source, self.net.recorder, self.net.stop_event, self), "client")

    def _connect(self):
        port = self.client_port or self.net.client_port
        if not port:
            session = self.net.node.current_session() if self.net.node else None
            port = session.tcp_port if session else None
        if not port:
            self.net.recorder.event(self.source, "no client port known, not connecting")
            return
        try:
            sock = connect_local(port)
        except OSError as exc:
            self.net.recorder.event(self.source, "cannot connect to 127.0.0.1:%s: %s" % (port, exc))
            return
        self.take_link(Connection(sock, self.source, self.net.recorder, self.net.stop_event, self), "member")

    def take_link(self, conn, initiator):
        """Makes conn this peer's link; initiator "member" means this peer speaks first."""
        with self._lock:
            old = self.link
            self.link = conn
            self.links.append(conn)
            conn.handler = self
            conn.source = self.source
            self.presence_sent = False
            self.session_start = None
            self.client = {}
            self._next_action = 0
        if old is not None and old is not conn:
            old.close()
        if not conn.started:
            conn.start()
        if initiator == "member":
            self.open_session()

    def open_session(self):
        self.send_presence()

    def on_close(self, conn):
        with self._lock:
            if conn is self.link:
                self.session_start = None
                self.presence_sent = False

    def send(self, *fields):
        link = self.link
        return link is not None and link.send_line(*fields)

    def send_raw(self, data):
        link = self.link
        return link is not None and link.send_raw(data)

    def send_presence(self):
        with self._lock:
            ok = self.send(*self.presence_fields())
            if ok:
                first = not self.presence_sent
                self.presence_sent = True
                if first:
                    now = time.monotonic()
                    self.session_start = now
                    self._next_action = 0
                    self._next_periodic = now + self.periodic_interval()
            return ok

    def client_callsign(self):
        if self.client.get("callsign"):
            return self.client["callsign"]
        session = self.net.node.current_session() if self.net.node else None
        return session.callsign if session else ""

    def client_frequency(self):
        if self.client.get("frequency"):
            return self.client["frequency"]
        session = self.net.node.current_session() if self.net.node else None
        return session.frequency if session else ""

    # ------------------------------------------------------------ running

    def _run(self):
        while not self.net.stop_event.wait(0.05):
            now = time.monotonic()
            self._advance(now)
            if not self.linked:
                if self._due is not None and now >= self._due:
                    self._due = None
                    if self.mode == "connect":
                        self._connect()
                    elif self.mode == "tunnel_me" and self.net.node is not None:
                        if self.net.node.request_tunnel(self) is None:
                            self.net.recorder.event(self.source, "no attached controller to ask for a tunnel")
                continue
            start = self.session_start
            if start is None:
                continue
            while self._next_action < len(self.script):
                action = self.script[self._next_action]
                if float(action.get("at", 0)) > now - start:
                    break
                self._next_action += 1
                params = {k: v for k, v in action.items() if k not in ("at", "do")}
                try:
                    self.do(action["do"], **params)
                except Exception as exc:
                    self.net.recorder.event(self.source, "action %s failed: %r" % (action.get("do"), exc))
            if self._next_periodic is not None and now >= self._next_periodic and self.periodic_interval() > 0:
                self._next_periodic = now + self.periodic_interval()
                self.periodic()

    def _advance(self, now):
        self._last_tick = now

    def position(self):
        return self.lat, self.lon

    # ------------------------------------------------------------ actions

    def do(self, action, **params):
        """Does one action now; returns True when its line(s) went out."""
        handler = getattr(self, "act_" + action, None)
        if handler is None:
            raise ValueError("%s: unknown action %r" % (self.callsign, action))
        return bool(handler(**params))

    def act_raw(self, text=""):
        return self.send_raw(text.encode("latin-1") + b"\r")

    def act_presence(self):
        return self.send_presence()

    def act_priv(self, text="Hello"):
        return self.send("PRIV_MSG", self.callsign, escape_text(text))

    def act_drop(self):
        link = self.link
        if link is None or not link.is_open:
            return False
        link.close()
        return True

    def act_long_line(self, length=5000, prefix=None):
        prefix = prefix if prefix is not None else "PRIV_MSG:%s:" % self.callsign
        body = prefix + "X" * max(0, int(length) - len(prefix))
        return self.send_raw(body.encode("latin-1") + b"\r")

    def act_garbage(self, length=256, seed=7, terminate=True):
        rnd = random.Random(seed)
        data = bytes(rnd.randrange(256) for _ in range(int(length)))
        return self.send_raw(data + (b"\r" if terminate else b""))

    def act_server_keyword(self, line="SHUTDOWN"):
        return self.send_raw(line.encode("latin-1") + b"\r")

    def act_off(self):
        ok = self.send(*self.off_fields())
        link = self.link
        if link is not None:
            link.close()
        return ok


# Lines a pilot keeps from the controller: the names of fields 1, 2, ... in order
# (a list when the line has more than one form, told apart by their field counts).
RECEIVED_FIELDS = {
    "PRIV_MSG": ("sender", "text"),
    "A2X_ON_AIR": ("sender", "frequency", "text"),
    "A2P_FP": ("sender", "rules", "tas", "departure", "proposed_hours", "proposed_minutes", "actual_hours",
               "actual_minutes", "level", "destination", "enroute_hours", "enroute_minutes", "fuel_hours",
               "fuel_minutes", "alternate", "remarks", "route", "squawk"),
    "A2P_FSTRIP_SET": ("icao", "assigning", "pilot", "waypoint", "heading", "altitude", "speed_min", "speed_max",
                       "squawk"),
    "A2P_FSTRIP_CLR": ("icao", "pilot"),
    "A2P_HANDOFF": ("sender", "controller"),
    "A2X_ATIS": ("flag", "sender", "text"),
    "A2P_WEATHER": [("sender", "station", "metar"), ("sender",)],
}


class Pilot(Peer):
    kind = "P"
    prefix = "pilot"

    def __init__(self, net, profile):
        super().__init__(net, profile)
        s = self.profile
        self.altitude = float(s.get("altitude", 5000))
        self.vertical_speed = float(s.get("vertical_speed", 0))
        # The vertical speed on the wire: feet per minute times this (the
        # client's displays read the field as feet per minute x 1000).
        self.vs_factor = float(s.get("vs_factor", 1))
        self.target_altitude = s.get("target_altitude")
        self.speed = float(s.get("speed", 250))
        self.heading = float(s.get("heading", 0)) % 360.0
        self.on_ground = int(s.get("on_ground", 0))
        self.track = [tuple(p[:2]) for p in s.get("track", [])]
        self.rate = float(s.get("rate", 5.0))
        self.radio1 = s.get("radio1", "client")
        self.radio2 = s.get("radio2", "121.500")
        self.squawk = int(s.get("squawk", 1200))
        self.closed_port = bool(s.get("closed_port", False))
        # The cloud block sent in answer to the client's "A2P_SUBSCRIBE_CLOUDS":
        # the params of the "clouds" action, and "answer": "subscribed" (only
        # to a subscription, flag 1; the default) or "any" (whatever the flag).
        self.clouds = dict(s["clouds"]) if s.get("clouds") else None
        self._pos_lock = threading.Lock()
        self.received = []           # the controller's texts and plans, as dicts, in order
        self._received_cond = threading.Condition()

    # position

    def _advance(self, now):
        last = self._last_tick
        self._last_tick = now
        if last is None:
            return
        dt = now - last
        with self._pos_lock:
            if self.track:
                tlat, tlon = self.track[0]
                self.heading = bearing_deg(self.lat, self.lon, tlat, tlon)
                step = self.speed * NM_M * dt / 3600.0
                if distance_m(self.lat, self.lon, tlat, tlon) <= step:
                    self.lat, self.lon = tlat, tlon
                    self.track.pop(0)
                    return
            if self.speed > 0:
                self.lat, self.lon = move(self.lat, self.lon, self.heading, self.speed * NM_M * dt / 3600.0)
            if self.vertical_speed:
                self.altitude = max(0.0, self.altitude + self.vertical_speed * dt / 60.0)
                t = self.target_altitude
                if t is not None and ((self.vertical_speed > 0 and self.altitude >= t)
                                      or (self.vertical_speed < 0 and self.altitude <= t)):
                    self.altitude = float(t)
                    self.vertical_speed = 0.0

    def position(self):
        with self._pos_lock:
            return self.lat, self.lon

    # lines

    def radio1_frequency(self):
        if self.radio1 == "client":
            return self.client_frequency() or "122.800"
        return str(self.radio1)

    def presence_fields(self):
        s = self.profile
        with self._pos_lock:
            lat, lon, alt, hdg = self.lat, self.lon, self.altitude, self.heading
        return ["P2A_ON", self.callsign, str(self.port), self.login, self.network_id,
                s.get("client_type", "TP"), " ", self.version, str(s.get("field8", 0)),
                self.first_name, self.last_name, _i(alt), _i(self.vertical_speed * self.vs_factor), _i(self.speed),
                str(int(hdg) % 360), "%.6f" % lat, "%.6f" % lon, str(self.on_ground),
                str(s.get("field18", "N"))[:4], str(s.get("radio1_selected", 1)),
                str(s.get("radio2_selected", 0)), str(s.get("field21", 0)), self.radio1_frequency(),
                str(self.radio2), s.get("aircraft", "A320"), s.get("category", "JET"),
                str(s.get("type_class", "2")), s.get("description", "Airbus A320"),
                str(s.get("state1", 0)), str(s.get("state2", 0)), str(s.get("state3", 0)),
                str(self.squawk), s.get("transponder", "C"), str(s.get("rank", 1))]

    def report_fields(self):
        s = self.profile
        with self._pos_lock:
            lat, lon, alt, hdg = self.lat, self.lon, self.altitude, self.heading
        return ["P2A", self.callsign, _i(alt), _i(self.vertical_speed * self.vs_factor), _i(self.speed), str(int(hdg) % 360),
                "%.6f" % lat, "%.6f" % lon, str(self.on_ground),
                str(s.get("state1", 0)), str(s.get("state2", 0)), str(s.get("state3", 0))]

    def off_fields(self):
        return ["P2A_OFF", self.callsign, self.login, self.network_id]

    def periodic_interval(self):
        return self.rate if self.profile.get("reports", True) else 0.0

    def periodic(self):
        return self.send(*self.report_fields())

    def open_session(self):
        if self.closed_port:
            self.send("P2A_TCP_CLOSED", self.callsign, str(self.port))
        else:
            self.send_presence()

    def on_line(self, conn, line):
        if conn is not self.link:
            return
        f = line.split(":")
        keyword = f[0]
        if keyword == "A2P_ON":
            if len(f) > 14:
                try:
                    self.client["frequency"] = "%d.%03d" % (int(f[13]), int(f[14]))
                except ValueError:
                    pass
            self.client["callsign"] = f[1] if len(f) > 1 else ""
            if not self.presence_sent:
                self.send_presence()
        elif keyword in ("A2P_OFF", "A2P_OUT_OF_RANGE"):
            conn.close()
        elif keyword == "A2P_SUBSCRIBE_CLOUDS":
            self.client["clouds"] = f[2] if len(f) > 2 else ""
            if self.clouds is not None:
                params = {k: v for k, v in self.clouds.items() if k != "answer"}
                if self.clouds.get("answer", "subscribed") == "any" or self.client["clouds"] == "1":
                    self.act_clouds(**params)
        elif keyword in RECEIVED_FIELDS:
            self._take_received(conn, f)
        if keyword == "A2P_HANDOFF" and len(f) > 2 and self.profile.get("follow_handoffs", True):
            target = self.net.peer(f[2])
            if isinstance(target, Controller):
                self.radio1 = target.frequency
                self.send_presence()
                self._announce_to(target)

    def _take_received(self, conn, f):
        forms = RECEIVED_FIELDS[f[0]]
        forms = forms if isinstance(forms, list) else [forms]
        names = next((form for form in forms if len(form) + 1 == len(f)), None)
        if names is None:
            self.net.recorder.event(self.source, "%s with %d fields, not %s" % (
                f[0], len(f), " or ".join(str(len(form) + 1) for form in forms)), conn.id)
            return
        item = {"keyword": f[0]}
        item.update(zip(names, f[1:]))
        for name in ("text", "remarks", "route"):
            if name in item:
                item[name] = unescape_text(item[name])
        with self._received_cond:
            self.received.append(item)
            self._received_cond.notify_all()

    def wait_received(self, keyword, timeout=10.0, since=0):
        """The first item of that keyword received at index `since` or later; None after the timeout."""
        deadline = time.monotonic() + timeout
        with self._received_cond:
            while True:
                for item in self.received[since:]:
                    if item["keyword"] == keyword:
                        return item
                left = deadline - time.monotonic()
                if left <= 0 or self.net.stop_event.is_set():
                    return None
                self._received_cond.wait(min(left, 0.2))

    def _announce_to(self, controller):
        """Tuned to a scripted controller: the pilot's presence on that controller's own port."""
        try:
            sock = connect_local(controller.port)
        except OSError as exc:
            self.net.recorder.event(self.source, "cannot reach %s: %s" % (controller.callsign, exc))
            return
        conn = Connection(sock, self.source, self.net.recorder, self.net.stop_event)
        with self._lock:
            self.links.append(conn)
        conn.start()
        conn.send_line(*self.presence_fields())

    def receive_handoff(self, from_callsign):
        """Another (scripted) controller hands this pilot to the client: tune to it and say so."""
        self.net.recorder.event(self.source, "handed off by %s to the client" % from_callsign)
        self.radio1 = "client"
        return self.send_presence()

    # actions

    def act_report(self):
        return self.periodic()

    def act_fp(self, **params):
        fp = {"rules": "I", "aircraft": self.profile.get("aircraft", "A320"), "tas": 450, "departure": "QQTA",
              "proposed": "12:00", "actual": "12:05", "level": "FL350", "destination": "QQTB",
              "enroute": "01:30", "fuel": "03:00", "alternate": "QQTC", "remarks": "Test flight",
              "route": "DCT", "number": 0, "field3": self.callsign}
        fp.update(self.profile.get("flight_plan", {}))
        fp.update(params)

        def hm(text):
            h, _, m = str(text).partition(":")
            return "%02d" % int(h or 0), "%02d" % int(m or 0)

        ph, pm = hm(fp["proposed"])
        ah, am = hm(fp["actual"])
        eh, em = hm(fp["enroute"])
        fh, fm = hm(fp["fuel"])
        return self.send("P2X_FP", self.callsign, self.login, fp["field3"], fp["rules"], fp["aircraft"],
                         str(fp["tas"]), fp["departure"], ph, pm, ah, am, fp["level"], fp["destination"],
                         eh, em, fh, fm, fp["alternate"], escape_text(fp["remarks"]),
                         escape_text(fp["route"]), str(fp["number"]))

    def act_strip_set(self, pilot=None, assigning=None, waypoint="QTA", heading=90, altitude=5000,
                      speed_min=180, speed_max=220, squawk=None):
        return self.send("P2A_FSTRIP_SET", pilot or self.callsign, assigning or self.client_callsign(),
                         waypoint, str(heading), str(altitude), str(speed_min), str(speed_max),
                         str(self.squawk if squawk is None else squawk))

    def act_strip_clr(self, pilot=None, assigning=None):
        return self.send("P2A_FSTRIP_CLR", pilot or self.callsign, assigning or self.client_callsign() or "X")

    def act_on_air(self, text="Hello on frequency", frequency=None):
        return self.send("P2X_ON_AIR", self.callsign, frequency or self.radio1_frequency(), escape_text(text))

    def act_clouds(self, layer="one", bad=False, seed=1, placement=None, tag=None):
        """A cloud block: layer "one" ("P2A_ONE_CLOUDS_LAYER") or "volume" ("P2A_CLOUDS")."""
        keyword = "P2A_ONE_CLOUDS_LAYER" if layer == "one" else "P2A_CLOUDS"
        raw = cloud_grid(seed)
        packed, checksum = compress_block(raw)
        if bad:
            checksum = (checksum + 1) & 0xFFFFFFFF
        if placement is None:
            lat, lon = self.position()
            placement = [lat + 0.5, lon - 0.7, lat - 0.5, lon + 0.7, 0, 0]
        head = [keyword, tag or self.callsign] + ["%.6f" % float(v) for v in placement[:6]]
        head += [str(len(packed)), str(len(raw)), str(checksum)]
        return self.send_raw((":".join(head) + "\r").encode("latin-1") + packed)

    def act_huge_block(self, length=2000000000, send=16, layer="volume"):
        """Announces a block far longer than what follows, then sends only `send` bytes."""
        keyword = "P2A_ONE_CLOUDS_LAYER" if layer == "one" else "P2A_CLOUDS"
        lat, lon = self.position()
        head = [keyword, self.callsign, "%.6f" % (lat + 0.5), "%.6f" % (lon - 0.7),
                "%.6f" % (lat - 0.5), "%.6f" % (lon + 0.7), "0", "0", str(int(length)), "4096", "12345"]
        return self.send_raw((":".join(head) + "\r").encode("latin-1") + b"\x55" * int(send))


class _FirstLine:
    """What a connection to a controller's own port is: a pilot that announces
    itself ("P2A_ON") after a hand-off to this controller, or the client."""

    def __init__(self, controller):
        self.controller = controller
        self.decided = False

    def on_line(self, conn, line):
        if self.decided:
            return
        self.decided = True
        if line.split(":")[0] == "P2A_ON":
            self.controller.take_contact(line)
        else:
            self.controller.take_link(conn, "client")
            self.controller.on_line(conn, line)


class Controller(Peer):
    kind = "A"
    prefix = "atc"

    def __init__(self, net, profile):
        super().__init__(net, profile)
        s = self.profile
        self.frequency = str(s.get("frequency", "118.700"))
        self.atis = s.get("atis", "")
        self.keepalive = float(s.get("keepalive", 30.0))
        self.contacts = []           # pilots that announced themselves here: callsign, frequency, fields
        self._contacts_cond = threading.Condition()

    def _accept(self, sock):
        conn = Connection(sock, self.source, self.net.recorder, self.net.stop_event, _FirstLine(self))
        with self._lock:
            self.links.append(conn)
        conn.start()

    def take_contact(self, line):
        f = line.split(":")
        contact = {"callsign": f[1] if len(f) > 1 else "", "frequency": f[22] if len(f) > 22 else "",
                   "fields": f}
        with self._contacts_cond:
            self.contacts.append(contact)
            self._contacts_cond.notify_all()

    def wait_contact(self, callsign, timeout=10.0):
        """The first pilot of that callsign that announced itself here; None after the timeout."""
        deadline = time.monotonic() + timeout
        with self._contacts_cond:
            while True:
                for contact in self.contacts:
                    if contact["callsign"] == callsign:
                        return contact
                left = deadline - time.monotonic()
                if left <= 0 or self.net.stop_event.is_set():
                    return None
                self._contacts_cond.wait(min(left, 0.2))

    def presence_fields(self):
        s = self.profile
        hi, _, lo = self.frequency.partition(".")
        return ["A2A_ON", self.callsign, "ZELMOR", self.network_id, s.get("client_type", "TQ"), " ",
                self.version, str(self.port), "%.5f" % self.lat, "%.5f" % self.lon,
                self.first_name, self.last_name, str(int(s.get("machine_id", 305419896))),
                str(int(hi)), str(int((lo + "000")[:3])), str(s.get("range", 30)),
                str(s.get("ceiling", 15000)), escape_text(self.atis),
                str(s.get("voice", "")).replace(":", ";"), str(s.get("rank", 3))]

    def off_fields(self):
        return ["A2A_OFF", self.callsign, "ZELMOR", self.network_id]

    def periodic_interval(self):
        return self.keepalive

    def periodic(self):
        return self.send("A2A", self.callsign)

    def on_line(self, conn, line):
        if conn is not self.link:
            return
        f = line.split(":")
        keyword = f[0]
        if keyword == "A2A_ON":
            self.client["callsign"] = f[1] if len(f) > 1 else ""
            if len(f) > 14:
                try:
                    self.client["frequency"] = "%d.%03d" % (int(f[13]), int(f[14]))
                except ValueError:
                    pass
            if not self.presence_sent:
                self.send_presence()
        elif keyword == "A2A_OFF":
            conn.close()

    def act_keepalive(self):
        return self.periodic()

    def act_atis(self, text=None):
        if text is not None:
            self.atis = text
        return self.send("A2X_ATIS", "D", self.callsign, escape_text(self.atis))

    def act_handoff(self, pilot):
        """Hands a scripted pilot over to the client: the pilot tunes to the client and re-announces itself."""
        p = self.net.peer(pilot)
        if not isinstance(p, Pilot):
            raise ValueError("handoff: %r is not a scripted pilot" % pilot)
        return p.receive_handoff(self.callsign)
