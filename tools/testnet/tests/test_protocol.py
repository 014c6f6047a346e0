import unittest
import zlib

from testnet.protocol import (LineReader, block_checksum, compress_block, decode_member_list,
                              encode_member_list, escape_text, format_line, hex_to_ip, ip_to_hex)


class MemberListTest(unittest.TestCase):
    def test_addresses_are_written_lowest_byte_first(self):
        self.assertEqual(ip_to_hex("127.0.0.1"), "100007F")
        self.assertEqual(ip_to_hex("192.168.0.1"), "100A8C0")
        self.assertEqual(ip_to_hex("10.1.2.3"), "302010A")
        self.assertEqual(ip_to_hex("0.0.0.0"), "0")
        self.assertEqual(hex_to_ip("100A8C0"), "192.168.0.1")

    def test_node_and_member_lists(self):
        self.assertEqual(encode_member_list("N", [("127.0.0.1", 55000)]), "N.100007F.D6D8")
        self.assertEqual(encode_member_list("P", [("192.168.0.1", 55004), ("127.0.0.1", 1)]),
                         "P.100A8C0.D6DC.100007F.1")
        self.assertEqual(encode_member_list("A", []), "A")

    def test_decoding_gives_back_the_members(self):
        members = [("127.0.0.1", 55001), ("10.20.30.40", 65535)]
        self.assertEqual(decode_member_list(encode_member_list("P", members)), ("P", members))

    def test_bad_lists_are_refused(self):
        with self.assertRaises(ValueError):
            encode_member_list("X", [])
        with self.assertRaises(ValueError):
            encode_member_list("P", [("127.0.0.1", 1000 + i) for i in range(65)])
        with self.assertRaises(ValueError):
            ip_to_hex("300.1.1.1")


class BlockTest(unittest.TestCase):
    def test_checksum_adds_bytes_as_unsigned_values(self):
        self.assertEqual(block_checksum(b"\xff\xff\x01"), 511)
        self.assertEqual(block_checksum(b""), 0)
        self.assertEqual(block_checksum(b"\x80" * 10), 1280)

    def test_compressed_block_and_its_checksum(self):
        raw = bytes(range(256)) * 16
        packed, checksum = compress_block(raw)
        self.assertEqual(checksum, sum(packed))
        self.assertEqual(zlib.decompress(packed), raw)


class TextTest(unittest.TestCase):
    def test_escapes(self):
        self.assertEqual(escape_text("a:b\r\nc"), "a;b%&c")

    def test_line_format(self):
        self.assertEqual(format_line("A2S", "D", "QQTA_APP"), b"A2S:D:QQTA_APP\r")


class LineReaderTest(unittest.TestCase):
    def setUp(self):
        self.lines = []
        self.blocks = []
        self.overlong = []
        self.reader = LineReader(self.on_line, max_line=100, on_overlong=self.overlong.append)

    def on_line(self, line):
        self.lines.append(line)
        if line.startswith("BLOCK:"):
            self.reader.begin_block(int(line.split(":")[1]), self.blocks.append)

    def test_lines_in_one_chunk_and_across_chunks(self):
        self.reader.feed(b"ONE:1\rTWO:2\rTH")
        self.reader.feed(b"REE:3\r")
        self.assertEqual(self.lines, ["ONE:1", "TWO:2", "THREE:3"])

    def test_empty_lines_are_ignored_and_lf_is_kept(self):
        self.reader.feed(b"A\r\r\nB\r")
        self.assertEqual(self.lines, ["A", "\nB"])

    def test_block_follows_its_announcement_without_cr(self):
        self.reader.feed(b"BLOCK:4\rab\r")
        self.reader.feed(b"dNEXT\r")
        self.assertEqual(self.blocks, [b"ab\rd"])
        self.assertEqual(self.lines, ["BLOCK:4", "NEXT"])

    def test_overlong_line_is_dropped_up_to_its_cr(self):
        self.reader.feed(b"X" * 150 + b"\rAFTER\r")
        self.assertEqual(self.lines, ["AFTER"])
        self.assertEqual(self.overlong, [150])


if __name__ == "__main__":
    unittest.main()
