"""The whole test network: hub, node, web page, METAR server and scripted peers.

Build it in Python::

    net = TestNetwork(lifetime=120)
    net.add_node(alive_interval=5)
    net.add_hub()
    net.add_pilot(callsign="AFR123", lat=44.1, lon=-30.0, heading=90)
    with net:                      # start() ... stop()
        session = net.node.wait_attached(timeout=30)
        net.node.cue("GBROADCAST", "SUP", "Hello")
        entry = net.recorder.wait_for(source="node", keyword="A2S")

or from a scenario file (JSON; see README.md) with TestNetwork.from_scenario().
Everything listens on 127.0.0.1 only, and the network stops by itself after
`lifetime` seconds.
"""

import json
import os
import threading

from .ftp import FtpServer
from .peers import Controller, Pilot
from .record import Recorder
from .servers import Hub, Node
from .web import WebPage

DEFAULT_LIFETIME = 600.0


class TestNetwork:
    __test__ = False   # not a test case, whatever unittest discovery thinks of the name

    def __init__(self, lifetime=DEFAULT_LIFETIME, record_path=None, client_port=None):
        self.stop_event = threading.Event()
        self.recorder = Recorder(record_path)
        self.lifetime = float(lifetime) if lifetime else None
        self.client_port = client_port
        self.hub = None
        self.node = None
        self.web = None
        self.ftp = None
        self.peers = []
        self._started = False
        self._stopped = False
        self._lock = threading.Lock()
        self._watchdog = None

    # ------------------------------------------------------------ building

    def add_node(self, **options):
        self.node = Node(self, **options)
        return self._started_if_running(self.node)

    def add_hub(self, **options):
        self.hub = Hub(self, **options)
        return self._started_if_running(self.hub)

    def add_web(self, **options):
        self.web = WebPage(self, **options)
        return self._started_if_running(self.web)

    def add_ftp(self, **options):
        self.ftp = FtpServer(self, **options)
        return self._started_if_running(self.ftp)

    def add_pilot(self, profile=None, **fields):
        return self._add_peer(Pilot, profile, fields)

    def add_controller(self, profile=None, **fields):
        return self._add_peer(Controller, profile, fields)

    def _add_peer(self, cls, profile, fields):
        profile = dict(profile or {}, **fields)
        if self.peer(profile.get("callsign", "")) is not None:
            raise ValueError("callsign %r is used twice" % profile.get("callsign"))
        peer = cls(self, profile)
        self.peers.append(peer)
        if self._started:
            peer.start_threads()
        return peer

    def _started_if_running(self, component):
        if self._started:
            component.start()
        return component

    # ------------------------------------------------------------ look-ups

    def peer(self, callsign):
        for p in self.peers:
            if p.callsign == callsign:
                return p
        return None

    def find_member(self, address, port):
        """The listening peer at address (127.0.0.1) and port, or None."""
        try:
            port = int(port)
        except (TypeError, ValueError):
            return None
        for p in self.peers:
            if p.mode in ("listen", "tunnel") and p.port == port and address == p.address:
                return p
        return None

    def _client_attached(self, session):
        for p in self.peers:
            p.on_client_attached(session)

    def describe(self):
        """Ports and peers, as printed by the command line when the network is ready."""
        d = {name: getattr(self, name).port for name in ("hub", "node", "web", "ftp")
             if getattr(self, name) is not None}
        d["peers"] = [{"callsign": p.callsign, "kind": p.kind, "mode": p.mode, "port": p.port}
                      for p in self.peers]
        d["lifetime"] = self.lifetime
        return d

    # ------------------------------------------------------------ running

    def start(self):
        with self._lock:
            if self._started:
                return self
            self._started = True
        for c in (self.node, self.hub, self.web, self.ftp):
            if c is not None:
                c.start()
        for p in self.peers:
            p.start_threads()
        if self.lifetime:
            self._watchdog = threading.Thread(target=self._watch, name="lifetime", daemon=True)
            self._watchdog.start()
        self.recorder.event("network", "started", ports=self.describe())
        return self

    def _watch(self):
        if not self.stop_event.wait(self.lifetime):
            self.recorder.event("network", "lifetime of %g s over" % self.lifetime)
            self.stop()

    def stop(self):
        """Stops every server and peer (waiting a bounded time for their threads)."""
        with self._lock:
            if self._stopped:
                return
            self._stopped = True
        self.stop_event.set()
        parts = [c for c in (self.node, self.hub, self.web, self.ftp) if c is not None] + list(self.peers)
        for c in parts:
            c.close()
        for c in parts:
            c.join(2.0)
        self.recorder.event("network", "stopped")
        self.recorder.close()

    def wait(self, timeout=None):
        """Waits until the network stops (lifetime, stop(), signal); True when it has."""
        return self.stop_event.wait(timeout)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()
        return False

    # ------------------------------------------------------------ scenarios

    @classmethod
    def from_scenario(cls, scenario, base_dir=None, lifetime=None, record_path=None, ephemeral_ports=False):
        """Builds (does not start) a network from a scenario: a JSON file's path or a dict.

        ephemeral_ports: every listening port is chosen free (port 0), whatever the scenario says.
        """
        if isinstance(scenario, (str, os.PathLike)):
            path = os.fspath(scenario)
            with open(path, encoding="utf-8") as f:
                data = json.load(f)
            if base_dir is None:
                base_dir = os.path.dirname(os.path.abspath(path))
        else:
            data = dict(scenario)
        base_dir = base_dir or os.getcwd()

        def local(p):
            return p if p is None or os.path.isabs(p) else os.path.join(base_dir, p)

        def options(name):
            section = dict(data.get(name) or {})
            if ephemeral_ports:
                section["port"] = 0
            return section

        life = lifetime if lifetime is not None else data.get("lifetime", DEFAULT_LIFETIME)
        record = record_path if record_path is not None else local(data.get("record"))
        client = data.get("client") or {}
        net = cls(lifetime=life, record_path=record, client_port=client.get("tcp_port"))
        try:
            net._build(data, options, local, ephemeral_ports)
        except Exception:
            net.stop()      # frees the ports already taken
            raise
        return net

    def _build(self, data, options, local, ephemeral_ports):
        self.add_node(**options("node"))
        hub = options("hub")
        if hub.get("nodes") == "auto":
            del hub["nodes"]
        self.add_hub(**hub)
        if "web" in data:
            self.add_web(**options("web"))
        if "ftp" in data:
            ftp = options("ftp")
            ftp["directory"] = local(ftp.get("directory"))
            self.add_ftp(**ftp)
        for kind, adder in (("pilots", self.add_pilot), ("controllers", self.add_controller)):
            for profile in data.get(kind, []):
                profile = dict(profile)
                if ephemeral_ports and profile.get("mode") in ("listen", "tunnel"):
                    profile.pop("port", None)
                adder(profile)
