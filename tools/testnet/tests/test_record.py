import json
import os
import tempfile
import unittest

from testnet import Recorder, TestNetwork

from .fake_client import WAIT, FakeClient, presence_line


class RecorderTest(unittest.TestCase):
    def test_queries(self):
        r = Recorder()
        r.line("node", "A2S:D:QQTA_APP", "node#1")
        r.event("node", "closed", "node#1")
        mark = r.mark()
        r.line("pilot:QAL101", "A2P:QQTA_APP", "pilot#2")
        r.line("pilot:QAL202", "A2P:QQTA_APP", "pilot#3")
        self.assertEqual([e.text for e in r.lines(source="node")], ["A2S:D:QQTA_APP"])
        self.assertEqual(len(r.entries(source="node")), 2)
        self.assertEqual(len(r.lines(source="pilot:*", keyword="A2P")), 2)
        self.assertEqual([e.source for e in r.lines(since=mark)], ["pilot:QAL101", "pilot:QAL202"])
        self.assertEqual(r.lines(conn="pilot#3")[0].fields, ["A2P", "QQTA_APP"])
        self.assertIsNone(r.wait_for(keyword="NOTHING", timeout=0.1))
        self.assertEqual(r.wait_for(source="pilot:*", predicate=lambda e: e.source.endswith("202")).conn, "pilot#3")

    def test_times_and_json_lines(self):
        r = Recorder()
        for i in range(5):
            r.line("hub", "L%d" % i)
        entries = r.entries()
        self.assertEqual([e.seq for e in entries], [1, 2, 3, 4, 5])
        self.assertTrue(all(a.mono <= b.mono and a.wall <= b.wall for a, b in zip(entries, entries[1:])))
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "record.jsonl")
            self.assertEqual(r.dump_jsonl(path), 5)
            with open(path, encoding="utf-8") as f:
                rows = [json.loads(l) for l in f]
        self.assertEqual([row["text"] for row in rows], ["L0", "L1", "L2", "L3", "L4"])
        self.assertEqual(set(rows[0]), {"seq", "mono", "wall", "source", "conn", "kind", "text"})

    def test_network_writes_its_record_as_it_goes(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "live.jsonl")
            net = TestNetwork(lifetime=60, record_path=path)
            node = net.add_node()
            with net:
                c = FakeClient.connect(node.port)
                c.send(presence_line())
                c.read_until("FIRST_MSG")
                c.send("ZELMOR_ATC_OFF:D:QQTA_APP")
                self.assertIsNotNone(net.recorder.wait_for(source="node", keyword="ZELMOR_ATC_OFF", timeout=WAIT))
                c.close()
            with open(path, encoding="utf-8") as f:
                rows = [json.loads(l) for l in f]
        texts = [(row["source"], row["kind"], row["text"].split(":")[0]) for row in rows]
        self.assertIn(("node", "line", "ZELMOR_ATC_ON"), texts)
        self.assertIn(("node", "line", "ZELMOR_ATC_OFF"), texts)
        self.assertIn(("node", "event", "attached QQTA_APP"), texts)
        self.assertEqual(texts[-1], ("network", "event", "stopped"))


if __name__ == "__main__":
    unittest.main()
