"""Line protocol of the network: framing, text escapes, member lists, compressed blocks.

A line is ":"-separated fields ended by one carriage return (no line feed).
Some lines announce a binary block (zlib data) that follows them on the
stream; the announcement carries its length and a 32-bit additive checksum
of the block's bytes taken as unsigned values.

Bytes are mapped to text one to one (latin-1), so any byte sequence can be
represented and sent back unchanged.
"""

import zlib

CR = b"\r"
ENCODING = "latin-1"

# Longest line a receiver of ours keeps; longer lines are dropped up to their CR.
DEFAULT_MAX_LINE = 65536


def to_bytes(text):
    if isinstance(text, (bytes, bytearray)):
        return bytes(text)
    return str(text).encode(ENCODING)


def to_text(data):
    return bytes(data).decode(ENCODING)


def format_line(*fields):
    """Joins fields with ":" and adds the CR; returns bytes."""
    return to_bytes(":".join(str(f) for f in fields)) + CR


def split_fields(line):
    return line.split(":")


def escape_text(text):
    """Free text as senders put it on the wire: ':' -> ';', CR -> '%', LF -> '&'."""
    return text.replace(":", ";").replace("\r", "%").replace("\n", "&")


def unescape_text(text):
    """The receiver's side: '%' -> CR, '&' -> LF (';' stays)."""
    return text.replace("%", "\r").replace("&", "\n")


# ---------------------------------------------------------------- member lists

def ip_to_hex(dotted):
    """IPv4 dotted text -> hex of the 32-bit value whose bytes, lowest first, are the octets."""
    octets = [int(p) for p in dotted.split(".")]
    if len(octets) != 4 or any(o < 0 or o > 255 for o in octets):
        raise ValueError("not an IPv4 address: %r" % dotted)
    value = octets[0] | (octets[1] << 8) | (octets[2] << 16) | (octets[3] << 24)
    return "%X" % value


def hex_to_ip(text):
    value = int(text, 16) & 0xFFFFFFFF
    return "%d.%d.%d.%d" % (value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF, (value >> 24) & 0xFF)


def port_to_hex(port):
    port = int(port)
    if not 0 <= port <= 0xFFFF:
        raise ValueError("port out of range: %r" % port)
    return "%X" % port


MAX_LIST_PAIRS = 64


def encode_member_list(kind, members):
    """kind "P", "A" or "N", then address and port of each member, items joined by ".".

    Only the first 64 members fit in what a receiver reads; more raise ValueError.
    """
    if kind not in ("P", "A", "N"):
        raise ValueError("list kind must be P, A or N")
    members = list(members)
    if len(members) > MAX_LIST_PAIRS:
        raise ValueError("at most %d members per list" % MAX_LIST_PAIRS)
    items = [kind]
    for address, port in members:
        items.append(ip_to_hex(address))
        items.append(port_to_hex(port))
    return ".".join(items)


def decode_member_list(text):
    """Inverse of encode_member_list: (kind, [(dotted address, port), ...])."""
    items = text.split(".")
    kind = items[0]
    members = []
    rest = items[1:]
    for i in range(0, len(rest) - 1, 2):
        if not rest[i]:
            break
        members.append((hex_to_ip(rest[i]), int(rest[i + 1], 16)))
    return kind, members


# ---------------------------------------------------------------- blocks

def block_checksum(data):
    """Sum of the bytes as unsigned values, in 32-bit arithmetic."""
    return sum(bytes(data)) & 0xFFFFFFFF


def compress_block(raw):
    """(compressed bytes, checksum of the compressed bytes)."""
    packed = zlib.compress(bytes(raw), 9)
    return packed, block_checksum(packed)


# ---------------------------------------------------------------- receiving

class LineReader:
    """Turns a byte stream into lines and announced blocks.

    on_line(text) is called for every non-empty line; it may call
    begin_block(length, callback) to have the next `length` bytes collected
    as a block, after which callback(bytes) is called and line mode resumes.
    Empty lines (CR CR) are ignored. A line longer than max_line is dropped
    up to its CR and reported through on_overlong(length) when given.
    """

    def __init__(self, on_line, max_line=DEFAULT_MAX_LINE, on_overlong=None):
        self._on_line = on_line
        self._on_overlong = on_overlong
        self._max = max_line
        self._buf = bytearray()
        self._overlong = 0          # > 0 while dropping an over-long line
        self._block_left = 0
        self._block = bytearray()
        self._block_cb = None

    def begin_block(self, length, callback):
        length = int(length)
        if length <= 0:
            return
        self._block_left = length
        self._block = bytearray()
        self._block_cb = callback

    @property
    def in_block(self):
        return self._block_left > 0

    def _append(self, chunk):
        if not chunk:
            return
        if self._overlong:
            self._overlong += len(chunk)
            return
        if len(self._buf) + len(chunk) > self._max:
            self._overlong = len(self._buf) + len(chunk)
            self._buf = bytearray()
            return
        self._buf += chunk

    def feed(self, data):
        data = bytes(data)
        i, n = 0, len(data)
        while i < n:
            if self._block_left:
                take = data[i:i + self._block_left]
                self._block += take
                self._block_left -= len(take)
                i += len(take)
                if not self._block_left:
                    cb, block = self._block_cb, bytes(self._block)
                    self._block_cb, self._block = None, bytearray()
                    cb(block)
                continue
            j = data.find(CR, i)
            if j < 0:
                self._append(data[i:])
                break
            self._append(data[i:j])
            i = j + 1
            if self._overlong:
                length, self._overlong = self._overlong, 0
                if self._on_overlong:
                    self._on_overlong(length)
                continue
            if not self._buf:
                continue
            line = to_text(self._buf)
            self._buf = bytearray()
            self._on_line(line)
