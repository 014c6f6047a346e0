"""Record of what every server and peer of the test network received.

Each entry has a sequence number, a monotonic and a wall-clock time, the
source that received it ("hub", "node", "web", "ftp", "pilot:CALLSIGN",
"atc:CALLSIGN"), the connection it came on, a kind ("line" for a received
line, "event" for connection events and notes) and the text.
"""

import json
import threading
import time


class Entry:
    __slots__ = ("seq", "mono", "wall", "source", "conn", "kind", "text", "extra")

    def __init__(self, seq, mono, wall, source, conn, kind, text, extra):
        self.seq = seq
        self.mono = mono
        self.wall = wall
        self.source = source
        self.conn = conn
        self.kind = kind
        self.text = text
        self.extra = extra

    @property
    def fields(self):
        return self.text.split(":")

    @property
    def keyword(self):
        return self.text.split(":", 1)[0]

    def to_dict(self):
        d = {"seq": self.seq, "mono": self.mono, "wall": self.wall, "source": self.source,
             "conn": self.conn, "kind": self.kind, "text": self.text}
        d.update(self.extra)
        return d

    def __repr__(self):
        return "Entry(%d %s %s %s %r)" % (self.seq, self.source, self.conn, self.kind, self.text)


class Recorder:
    def __init__(self, live_path=None):
        self._entries = []
        self._cond = threading.Condition()
        self._live = open(live_path, "a", encoding="utf-8") if live_path else None

    def add(self, source, kind, text, conn=None, **extra):
        with self._cond:
            e = Entry(len(self._entries) + 1, time.monotonic(), time.time(), source, conn, kind, text, extra)
            self._entries.append(e)
            if self._live:
                self._live.write(json.dumps(e.to_dict()) + "\n")
                self._live.flush()
            self._cond.notify_all()
        return e

    def line(self, source, text, conn=None, **extra):
        return self.add(source, "line", text, conn, **extra)

    def event(self, source, text, conn=None, **extra):
        return self.add(source, "event", text, conn, **extra)

    def mark(self):
        """Sequence number of the last entry; pass it as `since` to see only later entries."""
        with self._cond:
            return len(self._entries)

    @staticmethod
    def _match(e, source, keyword, kind, since, conn):
        if since is not None and e.seq <= since:
            return False
        if kind is not None and e.kind != kind:
            return False
        if conn is not None and e.conn != conn:
            return False
        if source is not None:
            if source.endswith("*"):
                if not e.source.startswith(source[:-1]):
                    return False
            elif e.source != source:
                return False
        if keyword is not None and e.keyword != keyword:
            return False
        return True

    def entries(self, source=None, keyword=None, kind=None, since=None, conn=None):
        """Entries that match every given filter (source may end with '*' as a prefix match)."""
        with self._cond:
            return [e for e in self._entries if self._match(e, source, keyword, kind, since, conn)]

    def lines(self, source=None, keyword=None, since=None, conn=None):
        return self.entries(source, keyword, "line", since, conn)

    def wait_for(self, source=None, keyword=None, kind="line", since=None, conn=None,
                 predicate=None, timeout=10.0):
        """First matching entry, waiting at most `timeout` seconds for it; None when none came."""
        deadline = time.monotonic() + timeout
        checked = 0
        with self._cond:
            while True:
                for e in self._entries[checked:]:
                    if self._match(e, source, keyword, kind, since, conn) and (predicate is None or predicate(e)):
                        return e
                checked = len(self._entries)
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self._cond.wait(min(left, 0.5))

    def dump_jsonl(self, path):
        with self._cond:
            data = [e.to_dict() for e in self._entries]
        with open(path, "w", encoding="utf-8") as f:
            for d in data:
                f.write(json.dumps(d) + "\n")
        return len(data)

    def close(self):
        with self._cond:
            if self._live:
                self._live.close()
                self._live = None
