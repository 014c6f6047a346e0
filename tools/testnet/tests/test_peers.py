import time
import unittest
import zlib

from testnet import TestNetwork

from .fake_client import FakeClient, FakeListeningPort, a2a_on_line, presence_line


def wait_for(predicate, timeout=10.0):
    deadline = time.monotonic() + timeout
    while not predicate():
        if time.monotonic() >= deadline:
            return False
        time.sleep(0.02)
    return True


class ScaledVerticalSpeedTest(unittest.TestCase):
    """A pilot whose vertical speed goes on the wire in the client's unit."""

    def test_the_wire_carries_feet_per_minute_times_the_factor(self):
        port = FakeListeningPort()
        net = TestNetwork(lifetime=60, client_port=port.port)
        net.add_node()
        net.add_pilot(callsign="QAL404", start="now", lat=44.0, lon=-29.85, heading=270, speed=140,
                      altitude=2000, vertical_speed=-700, vs_factor=1000, rate=0.2)
        net.start()
        way = port.accept()
        try:
            self.assertIsNotNone(way)
            on = way.read_line().split(":")
            self.assertEqual((on[0], on[12]), ("P2A_ON", "-700000"))
            report = way.read_until("P2A").split(":")
            self.assertEqual(report[3], "-700000")
        finally:
            if way:
                way.close()
            port.close()
            net.stop()


class PilotTest(unittest.TestCase):
    """A pilot that connects to the client's listening port (here a fake one)."""

    def setUp(self):
        self.port = FakeListeningPort()
        self.net = TestNetwork(lifetime=60, client_port=self.port.port)
        self.net.add_node()
        self.pilot = self.net.add_pilot(callsign="QAL101", start="now", lat=44.0, lon=-30.5, heading=90,
                                        speed=400, altitude=6000, vertical_speed=-500, rate=0.2,
                                        radio1="119.250", squawk=4521, aircraft="A320")
        self.net.start()
        self.way = self.port.accept()
        self.assertIsNotNone(self.way)

    def tearDown(self):
        self.way.close()
        self.port.close()
        self.net.stop()

    def test_presence_then_reports_along_the_track(self):
        on = self.way.read_line().split(":")
        self.assertEqual(len(on), 34)
        self.assertEqual(on[0], "P2A_ON")
        self.assertEqual(on[1], "QAL101")
        self.assertEqual(on[2], str(self.pilot.port))
        self.assertEqual((on[11], on[12], on[14]), ("6000", "-500", "90"))
        self.assertEqual((float(on[15]), float(on[16])), (44.0, -30.5))
        self.assertEqual((on[22], on[24], on[31], on[33]), ("119.250", "A320", "4521", "1"))
        first = self.way.read_until("P2A").split(":")
        second = self.way.read_until("P2A").split(":")
        self.assertEqual(len(first), 12)
        self.assertGreater(float(second[7]), float(first[7]))       # flying east
        self.assertLessEqual(int(second[2]), int(first[2]))         # descending

    def test_flight_plan_strips_and_text(self):
        self.way.read_until("P2A_ON")
        self.assertTrue(self.pilot.do("fp", route="ALBAN DCT QTA", remarks="a:b", alternate=""))
        fp = self.way.read_until("P2X_FP").split(":")
        self.assertEqual(len(fp), 22)
        self.assertEqual((fp[1], fp[3], fp[4], fp[8], fp[9]), ("QAL101", "QAL101", "I", "12", "00"))
        self.assertEqual((fp[18], fp[19], fp[20]), ("", "a;b", "ALBAN DCT QTA"))
        self.pilot.do("strip_set", assigning="QQTA_APP", waypoint="QTA", heading=270, altitude=3000)
        self.assertEqual(self.way.read_until("P2A_FSTRIP_SET"),
                         "P2A_FSTRIP_SET:QAL101:QQTA_APP:QTA:270:3000:180:220:4521")
        self.pilot.do("strip_clr", assigning="QQTA_APP")
        self.assertEqual(self.way.read_until("P2A_FSTRIP_CLR"), "P2A_FSTRIP_CLR:QAL101:QQTA_APP")
        self.pilot.do("on_air", text="Descending: 2000")
        self.assertEqual(self.way.read_until("P2X_ON_AIR"), "P2X_ON_AIR:QAL101:119.250:Descending; 2000")
        self.pilot.do("priv", text="Hello\nthere")
        self.assertEqual(self.way.read_until("PRIV_MSG"), "PRIV_MSG:QAL101:Hello&there")

    def _block(self, keyword):
        head = self.way.read_until(keyword).split(":")
        self.assertEqual(len(head), 11)
        block = self.way.read_bytes(int(head[8]))
        return head, block

    def test_the_controllers_texts_and_amended_plan_are_kept(self):
        self.way.read_until("P2A_ON")
        self.way.send("PRIV_MSG:QQTA_APP:Climb; FL120%&then direct")
        self.way.send("A2X_ON_AIR:QQTA_APP:122.800:Wind 270")
        self.way.send("A2P_FP:QQTA_APP:I:450:QQTA:12:00:12:05:FL350:QQTB:01:30:03:00:NONE:A;B:DCT:4521")
        self.way.send("A2P_FP:QQTA_APP:I:450")  # too few fields: not kept
        self.way.send("PRIV_MSG:QQTA_APP:last")
        self.assertEqual(self.pilot.wait_received("PRIV_MSG"),
                         {"keyword": "PRIV_MSG", "sender": "QQTA_APP", "text": "Climb; FL120\r\nthen direct"})
        self.assertEqual(self.pilot.wait_received("A2X_ON_AIR")["frequency"], "122.800")
        plan = self.pilot.wait_received("A2P_FP")
        self.assertEqual((plan["rules"], plan["tas"], plan["proposed_hours"], plan["proposed_minutes"]),
                         ("I", "450", "12", "00"))
        self.assertEqual((plan["alternate"], plan["remarks"], plan["route"], plan["squawk"]),
                         ("NONE", "A;B", "DCT", "4521"))
        self.assertEqual(self.pilot.wait_received("PRIV_MSG", since=3)["text"], "last")
        self.assertEqual([r["keyword"] for r in self.pilot.received], ["PRIV_MSG", "A2X_ON_AIR", "A2P_FP", "PRIV_MSG"])
        self.assertIsNone(self.pilot.wait_received("A2P_FP", timeout=0.2, since=3))
        # Flight strips.
        self.way.send("A2P_FSTRIP_SET:QQTA:QQTA_APP:QAL101:QTA:270:35000:180:250:4521")
        self.way.send("A2P_FSTRIP_CLR:QQTA:QAL101")
        self.assertEqual(self.pilot.wait_received("A2P_FSTRIP_SET"), {
            "keyword": "A2P_FSTRIP_SET", "icao": "QQTA", "assigning": "QQTA_APP", "pilot": "QAL101",
            "waypoint": "QTA", "heading": "270", "altitude": "35000", "speed_min": "180", "speed_max": "250",
            "squawk": "4521"})
        self.assertEqual(self.pilot.wait_received("A2P_FSTRIP_CLR"),
                         {"keyword": "A2P_FSTRIP_CLR", "icao": "QQTA", "pilot": "QAL101"})

    def test_the_controllers_atis_and_weather_are_kept(self):
        self.way.read_until("P2A_ON")
        self.way.send("A2X_ATIS:D:QQTA_APP:Info A%&QNH 1013")
        self.way.send("A2P_WEATHER:QQTA_APP:QQTA:QQTA 061800Z CAVOK")
        self.way.send("A2P_WEATHER:QQTA_APP")
        self.way.send("A2P_WEATHER:QQTA_APP:QQTA")  # neither form: not kept
        self.assertEqual(self.pilot.wait_received("A2X_ATIS"),
                         {"keyword": "A2X_ATIS", "flag": "D", "sender": "QQTA_APP", "text": "Info A\r\nQNH 1013"})
        self.assertEqual(self.pilot.wait_received("A2P_WEATHER"),
                         {"keyword": "A2P_WEATHER", "sender": "QQTA_APP", "station": "QQTA",
                          "metar": "QQTA 061800Z CAVOK"})
        self.assertEqual(self.pilot.wait_received("A2P_WEATHER", since=2),
                         {"keyword": "A2P_WEATHER", "sender": "QQTA_APP"})
        self.assertTrue(self.net.recorder.wait_for(
            source="pilot:QAL101", kind="event", timeout=5,
            predicate=lambda e: e.text == "A2P_WEATHER with 3 fields, not 4 or 2"))
        self.assertEqual(len(self.pilot.received), 3)

    def test_cloud_blocks(self):
        self.way.read_until("P2A_ON")
        self.pilot.do("clouds")
        head, block = self._block("P2A_ONE_CLOUDS_LAYER")
        self.assertEqual(sum(block) & 0xFFFFFFFF, int(head[10]))
        grid = zlib.decompress(block)
        self.assertEqual(len(grid), int(head[9]))
        self.assertEqual(len(grid), 4096)
        self.assertTrue(any(grid))
        self.pilot.do("clouds", layer="volume", bad=True)
        head, block = self._block("P2A_CLOUDS")
        self.assertNotEqual(sum(block) & 0xFFFFFFFF, int(head[10]))
        # the stream goes on with lines right after the block
        self.assertIsNotNone(self.way.read_until("P2A"))

    def test_cloud_block_in_answer_to_a_subscription(self):
        self.way.read_until("P2A_ON")
        # Not subscribed: no block (had one gone out, its placement would be read first).
        self.pilot.clouds = {"layer": "volume", "placement": [1, 2, 3, 4, 0, 0]}
        self.way.send("A2P_SUBSCRIBE_CLOUDS:QQTA_APP:0")
        self.assertTrue(wait_for(lambda: self.pilot.client.get("clouds") == "0"))
        self.pilot.clouds = {"layer": "volume", "placement": [45, -31, 43, -29, 0, 0]}
        self.way.send("A2P_SUBSCRIBE_CLOUDS:QQTA_APP:1")
        head, block = self._block("P2A_CLOUDS")
        self.assertEqual(head[1:6], ["QAL101", "45.000000", "-31.000000", "43.000000", "-29.000000"])
        self.assertEqual(len(zlib.decompress(block)), 4096)
        self.assertEqual(self.pilot.client["clouds"], "1")
        # Answering any subscription line, unsubscribing included.
        self.pilot.clouds["answer"] = "any"
        self.way.send("A2P_SUBSCRIBE_CLOUDS:QQTA_APP:0")
        self._block("P2A_CLOUDS")
        self.assertEqual(self.pilot.client["clouds"], "0")

    def test_hostile_lines(self):
        self.way.read_until("P2A_ON")
        self.pilot.do("long_line", length=4500)
        line = self.way.read_until("PRIV_MSG")
        self.assertEqual(len(line), 4500)
        self.pilot.do("server_keyword", line="SHUTDOWN")
        self.assertEqual(self.way.read_until("SHUTDOWN"), "SHUTDOWN")
        self.pilot.do("huge_block", length=123456789, send=8)
        head = self.way.read_until("P2A_CLOUDS").split(":")
        self.assertEqual(head[8], "123456789")
        self.assertEqual(self.way.read_bytes(8), b"\x55" * 8)
        self.assertTrue(self.pilot.do("garbage", length=64))

    def test_off_then_the_way_closes(self):
        self.way.read_until("P2A_ON")
        self.pilot.do("off")
        self.assertEqual(self.way.read_until("P2A_OFF"), "P2A_OFF:QAL101:qal101:GENUINE")
        self.assertTrue(self.way.closed_by_peer())

    def test_pilot_leaves_when_told_out_of_range(self):
        self.way.read_until("P2A_ON")
        self.way.send("A2P_OUT_OF_RANGE:QQTA_APP:demo:GENUINE")
        self.assertTrue(self.way.closed_by_peer())
        self.assertTrue(self.net.recorder.lines(source="pilot:QAL101", keyword="A2P_OUT_OF_RANGE"))


class StartOnAttachTest(unittest.TestCase):
    def test_peers_connect_to_the_port_the_controller_announced(self):
        port = FakeListeningPort()
        net = TestNetwork(lifetime=60)
        node = net.add_node()
        net.add_pilot(callsign="QAL202", lat=44.0, lon=-30.0, closed_port=True)
        with net:
            c = FakeClient.connect(node.port)
            c.send(presence_line(tcp_port=port.port))
            way = port.accept()
            self.assertIsNotNone(way)
            closed = way.read_line().split(":")
            self.assertEqual(closed[:2], ["P2A_TCP_CLOSED", "QAL202"])
            way.send("A2P_ON:QQTA_APP:demo:GENUINE:QX: :2.2.9:55004:44.00000:-30.00000:Demo:Controller:1:118:100:60:35000:::2:18000")
            self.assertEqual(way.read_until("P2A_ON").split(":")[22], "118.100")
            way.close()
            c.close()
        port.close()


class ControllerTest(unittest.TestCase):
    def setUp(self):
        self.port = FakeListeningPort()
        self.net = TestNetwork(lifetime=60, client_port=self.port.port)
        self.node = self.net.add_node()
        self.twr = self.net.add_controller(callsign="QQTA_TWR", start="now", lat=44.0, lon=-30.0,
                                           frequency="118.700", atis="Info A: rwy 27", keepalive=0.2)
        self.pilot = self.net.add_pilot(callsign="QXP33", mode="listen", lat=44.1, lon=-30.0, speed=0, rate=0)
        self.net.start()
        self.way = self.port.accept()

    def tearDown(self):
        self.way.close()
        self.port.close()
        self.net.stop()

    def test_presence_keepalive_atis_and_off(self):
        on = self.way.read_line().split(":")
        self.assertEqual(len(on), 20)
        self.assertEqual((on[0], on[1], on[2], on[13], on[14], on[17]),
                         ("A2A_ON", "QQTA_TWR", "ZELMOR", "118", "700", "Info A; rwy 27"))
        self.way.send(a2a_on_line())
        self.assertEqual(self.way.read_until("A2A"), "A2A:QQTA_TWR")
        self.twr.do("atis", text="Info B")
        self.assertEqual(self.way.read_until("A2X_ATIS"), "A2X_ATIS:D:QQTA_TWR:Info B")
        self.twr.do("off")
        self.assertEqual(self.way.read_until("A2A_OFF"), "A2A_OFF:QQTA_TWR:ZELMOR:GENUINE")
        self.assertTrue(self.way.closed_by_peer())

    def test_handoffs(self):
        self.way.read_until("A2A_ON")
        c = FakeClient.connect(self.node.port)
        c.send(presence_line(freq=(118, 100)))
        c.read_until("FIRST_MSG")
        pw = FakeClient.connect(self.pilot.port)
        pw.send("A2P_ON:QQTA_APP:demo:GENUINE:QX: :2.2.9:55004:44.00000:-30.00000:Demo:Controller:1:121:300:60:35000:::2:18000")
        self.assertEqual(pw.read_until("P2A_ON").split(":")[22], "121.300")
        # the client hands the pilot to the tower: the pilot tunes to it, says
        # so, and announces itself to the tower
        pw.send("A2P_HANDOFF:QQTA_APP:QQTA_TWR")
        self.assertEqual(pw.read_until("P2A_ON").split(":")[22], "118.700")
        self.assertEqual(self.pilot.wait_received("A2P_HANDOFF"),
                         {"keyword": "A2P_HANDOFF", "sender": "QQTA_APP", "controller": "QQTA_TWR"})
        contact = self.twr.wait_contact("QXP33")
        self.assertIsNotNone(contact)
        self.assertEqual(contact["frequency"], "118.700")
        self.assertEqual(len(contact["fields"]), 34)
        # the tower's own link to the client is untouched
        self.twr.do("keepalive")
        self.assertEqual(self.way.read_until("A2A"), "A2A:QQTA_TWR")
        # the tower hands it back: the pilot tunes to the client again
        self.assertTrue(self.twr.do("handoff", pilot="QXP33"))
        self.assertEqual(pw.read_until("P2A_ON").split(":")[22], "121.300")
        pw.close()
        c.close()


if __name__ == "__main__":
    unittest.main()
