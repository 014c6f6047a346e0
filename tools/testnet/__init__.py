"""Test network for the radar client: hub, node, web page, METAR FTP server and scripted peers.

All of it talks on 127.0.0.1 only. Start it from Python with TestNetwork (or
TestNetwork.from_scenario) or from the command line with `python3 -m testnet`.
"""

from .network import TestNetwork
from .peers import Controller, Pilot
from .record import Entry, Recorder
from .servers import Hub, Node

__all__ = ["TestNetwork", "Hub", "Node", "Pilot", "Controller", "Recorder", "Entry"]
