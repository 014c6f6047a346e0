"""Command line: python3 -m testnet [--scenario FILE] [--lifetime SECONDS] [...]

Prints one line "READY {json}" with the ports once everything listens, then
runs until its lifetime is over, "quit" is given, or SIGINT/SIGTERM arrives.
Commands (see control.py) are read from stdin and, with --control-port, from
a control socket on 127.0.0.1.
"""

import argparse
import json
import signal
import sys
import threading

from .control import ControlServer, read_stdin
from .network import TestNetwork

# Without a scenario: a hub at the client's default hub port and a node beside it.
DEFAULT_SCENARIO = {"hub": {"port": 55000}, "node": {"port": 55001}}


def main(argv=None):
    ap = argparse.ArgumentParser(prog="python3 -m testnet", description="Test network on 127.0.0.1.")
    ap.add_argument("--scenario", help="scenario file (JSON)")
    ap.add_argument("--lifetime", type=float, help="seconds before the network stops by itself "
                    "(default: the scenario's, else 600)")
    ap.add_argument("--record", help="write every received line and event to this file as JSON lines")
    ap.add_argument("--control-port", type=int, help="also take commands on this TCP port of 127.0.0.1 "
                    "(0: any free port, shown in the READY line)")
    ap.add_argument("--no-stdin", action="store_true", help="do not read commands from stdin")
    ap.add_argument("--ephemeral-ports", action="store_true", help="listen on free ports, not the scenario's")
    args = ap.parse_args(argv)
    if args.lifetime is not None and args.lifetime <= 0:
        ap.error("--lifetime must be above 0")

    scenario = args.scenario if args.scenario else DEFAULT_SCENARIO
    try:
        net = TestNetwork.from_scenario(scenario, lifetime=args.lifetime, record_path=args.record,
                                        ephemeral_ports=args.ephemeral_ports)
    except (OSError, ValueError, TypeError, KeyError) as exc:
        print("testnet: cannot build the network: %s" % exc, file=sys.stderr)
        return 2

    def on_signal(signum, frame):
        threading.Thread(target=net.stop, daemon=True).start()

    signal.signal(signal.SIGINT, on_signal)
    signal.signal(signal.SIGTERM, on_signal)

    net.start()
    control = None
    ready = net.describe()
    if args.control_port is not None:
        control = ControlServer(net, args.control_port)
        control.start()
        ready["control"] = control.port
    print("READY " + json.dumps(ready), flush=True)

    if not args.no_stdin:
        threading.Thread(target=read_stdin, args=(net,), name="stdin", daemon=True).start()
    while not net.wait(0.5):
        pass
    if control is not None:
        control.close()
    net.stop()
    print("STOPPED", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
