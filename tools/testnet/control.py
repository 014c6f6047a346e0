"""Text commands for a running network, from stdin or a control socket on 127.0.0.1.

    help                               the list below
    status                             ports, attached controllers, peers
    node <KEYWORD> [args] [text]       a server command to the attached controller(s),
                                       e.g. node SWITCH_NODE NODE2 127.0.0.1 55002
                                            node GBROADCAST SUPERVISOR Hello all
                                            node close          (drop the node connection)
    node raw <line>                    a raw line from the node
    hub raw <line>                     a raw line from the hub
    peer <CALLSIGN> <action> [key=value ...] [text]
                                       a pilot's or controller's action, e.g.
                                            peer AFR123 fp
                                            peer AFR123 priv Hello there
                                            peer AFR123 clouds bad=true
    start <CALLSIGN>                   start a peer whose start is "cue"
    dump <file>                        write the record as JSON lines
    quit                               stop the network

Each command gets one answer line starting with "OK" or "ERR"; after the
answer to "quit" the network stops.
"""

import json
import select
import socket
import sys
import threading

from .conn import Listener

# Server commands whose last field is free text: how many single words come before it.
TEXT_COMMANDS = {"GBROADCAST": 1, "S2X_TEXT_MSG": 0, "PRN_PRINT": 0, "G2S_TEST": 0}


# The answer to "quit"; whoever runs the command stops the network after sending it.
QUIT_ANSWER = "OK stopping"

SYNOPSIS = ("help", "status", "node <KEYWORD> [args] [text]", "node close", "node raw <line>",
            "hub raw <line>", "peer <CALLSIGN> <action> [key=value ...] [text]", "start <CALLSIGN>",
            "dump <file>", "quit")


def _value(text):
    try:
        return json.loads(text)
    except ValueError:
        return text


def split_cue(keyword, rest):
    """Arguments of a node command given as text."""
    words = rest.split()
    if keyword in TEXT_COMMANDS:
        n = TEXT_COMMANDS[keyword]
        head = rest.split(None, n)
        if len(head) > n:
            return head[:n] + [head[n]]
        return head
    return words


def split_action(rest):
    """key=value words, then free text (the first word without '=' and all after it)."""
    params = {}
    words = rest.split(" ") if rest else []
    for i, w in enumerate(words):
        if not w:
            continue
        key, eq, val = w.partition("=")
        if not eq:
            params["text"] = " ".join(words[i:])
            break
        params[key] = _value(val)
    return params


def execute(net, line):
    """Runs one command; returns the answer line."""
    line = line.strip()
    if not line:
        return "OK"
    word, _, rest = line.partition(" ")
    word = word.lower()
    rest = rest.strip()
    try:
        if word == "help":
            return "OK " + " | ".join(SYNOPSIS)
        if word == "status":
            d = net.describe()
            if net.node is not None:
                d["attached"] = [s.callsign for s in net.node.attached_sessions()]
            d["linked"] = [p.callsign for p in net.peers if p.linked]
            return "OK " + json.dumps(d)
        if word == "node":
            if net.node is None:
                return "ERR no node"
            keyword, _, args = rest.partition(" ")
            if keyword == "raw":
                return "OK sent to %d" % net.node.send_line(args)
            sent = net.node.cue(keyword.upper() if keyword != "close" else keyword, *split_cue(keyword.upper(), args))
            return ("OK " + sent.replace("\r", " | ")) if sent else "ERR no controller attached"
        if word == "hub":
            keyword, _, args = rest.partition(" ")
            if net.hub is None or keyword != "raw":
                return "ERR usage: hub raw <line>"
            return "OK sent to %d" % net.hub.send_line(args)
        if word == "peer":
            callsign, _, tail = rest.partition(" ")
            action, _, args = tail.strip().partition(" ")
            peer = net.peer(callsign)
            if peer is None:
                return "ERR no peer %s" % callsign
            if not action:
                return "ERR usage: peer <CALLSIGN> <action> [key=value ...] [text]"
            return "OK" if peer.do(action, **split_action(args.strip())) else "ERR %s is not linked" % callsign
        if word == "start":
            peer = net.peer(rest)
            if peer is None:
                return "ERR no peer %s" % rest
            peer.start(0)
            return "OK"
        if word == "dump":
            return "OK %d entries" % net.recorder.dump_jsonl(rest)
        if word == "quit":
            return QUIT_ANSWER
        return "ERR unknown command %r (try help)" % word
    except (ValueError, TypeError, OSError) as exc:
        return "ERR %s" % exc


class ControlServer:
    """Line commands (LF or CR LF ended) on 127.0.0.1:port; one answer line per command."""

    def __init__(self, net, port=0):
        self.net = net
        self.listener = Listener("control", port, self._accept, net.stop_event)
        self.port = self.listener.port

    def start(self):
        self.listener.start()

    def close(self):
        self.listener.close()

    def _accept(self, sock):
        threading.Thread(target=self._serve, args=(sock,), name="control-conn", daemon=True).start()

    def _serve(self, sock):
        sock.settimeout(0.2)
        buf = b""
        try:
            while not self.net.stop_event.is_set():
                try:
                    chunk = sock.recv(4096)
                except socket.timeout:
                    continue
                if not chunk:
                    break
                buf += chunk
                while b"\n" in buf:
                    raw, buf = buf.split(b"\n", 1)
                    answer = execute(self.net, raw.decode("latin-1").rstrip("\r"))
                    sock.sendall(answer.encode("latin-1", "replace") + b"\n")
                    if answer == QUIT_ANSWER:
                        self.net.stop()
                if len(buf) > 65536:
                    break
        except OSError:
            pass
        finally:
            sock.close()


def read_stdin(net, out=sys.stdout):
    """Runs commands read from stdin until EOF or the network stops."""
    stream = sys.stdin
    while not net.stop_event.is_set():
        try:
            ready, _, _ = select.select([stream], [], [], 0.2)
        except (OSError, ValueError):
            return
        if not ready:
            continue
        line = stream.readline()
        if not line:
            return
        answer = execute(net, line)
        print(answer, file=out, flush=True)
        if answer == QUIT_ANSWER:
            net.stop()
