#!/usr/bin/env python3
"""Builds the program's own TrueType font from its glyph source.

    build_font.py SOURCE OUT_TTF OUT_CPP

SOURCE is the glyph description (res/font/quillantero_glyphs.txt, whose
header explains the form).  OUT_TTF gets the font file; OUT_CPP a C++ source
that holds the same bytes as kQuillanteroFontData / kQuillanteroFontSize
(declared in app/own_font.h).  The output depends on the source only: the
font's dates are fixed, so two builds give the same bytes.
"""

import math
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

# 2024-01-01 00:00:00 UTC in seconds since 1904-01-01, the font's dates.
FIXED_TIMESTAMP = 3786825600


class SourceError(Exception):
    pass


def numbers(fields, line_no, count=None, minimum=None):
    try:
        values = [float(f) for f in fields]
    except ValueError:
        raise SourceError("line %d: numbers expected" % line_no)
    if count is not None and len(values) != count:
        raise SourceError("line %d: %d numbers expected" % (line_no, count))
    if minimum is not None and len(values) < minimum:
        raise SourceError("line %d: at least %d numbers expected" % (line_no, minimum))
    return values


def pairs(values, line_no):
    if len(values) % 2:
        raise SourceError("line %d: coordinates come in pairs" % line_no)
    return [(values[i], values[i + 1]) for i in range(0, len(values), 2)]


def signed_area(points):
    """Positive when the points turn counter-clockwise (y up)."""
    area = 0.0
    for i, (x0, y0) in enumerate(points):
        x1, y1 = points[(i + 1) % len(points)]
        area += x0 * y1 - x1 * y0
    return area / 2.0


def clockwise(points):
    return list(reversed(points)) if signed_area(points) > 0 else list(points)


def counter_clockwise(points):
    return list(reversed(points)) if signed_area(points) < 0 else list(points)


def inset(points, thickness, line_no):
    """The polygon whose edges lie `thickness` inside those of a convex,
    clockwise polygon."""
    n = len(points)
    lines = []
    for i in range(n):
        (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy)
        if length == 0:
            raise SourceError("line %d: repeated point" % line_no)
        # The inside of a clockwise contour (y up) is on the right.
        nx, ny = dy / length, -dx / length
        lines.append(((x0 + nx * thickness, y0 + ny * thickness), (dx, dy)))
    result = []
    for i in range(n):
        (p, d), (q, e) = lines[i - 1], lines[i]
        cross = d[0] * e[1] - d[1] * e[0]
        if abs(cross) < 1e-9:
            raise SourceError("line %d: straight angle in an outline" % line_no)
        t = ((q[0] - p[0]) * e[1] - (q[1] - p[1]) * e[0]) / cross
        result.append((p[0] + d[0] * t, p[1] + d[1] * t))
    if signed_area(result) >= 0:
        raise SourceError("line %d: outline thicker than its shape" % line_no)
    return result


def check_convex_clockwise(points, line_no):
    n = len(points)
    for i in range(n):
        (x0, y0), (x1, y1), (x2, y2) = points[i], points[(i + 1) % n], points[(i + 2) % n]
        if (x1 - x0) * (y2 - y1) - (y1 - y0) * (x2 - x1) > 0:
            raise SourceError("line %d: an outline must be convex" % line_no)


def bar(thickness, x0, y0, x1, y1, line_no):
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    if length == 0:
        raise SourceError("line %d: a bar needs two different points" % line_no)
    half = thickness / 2.0
    nx, ny = -dy / length * half, dx / length * half
    return clockwise([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)])


def circle(cx, cy, r, clockwise_turn):
    """A circle as eight quadratic arcs: (on-curve start, [(off, on), ...])."""
    steps = 8
    sign = -1 if clockwise_turn else 1
    reach = r / math.cos(math.pi / steps)
    start = (cx + r, cy)
    arcs = []
    for k in range(steps):
        mid = sign * (k + 0.5) * 2 * math.pi / steps
        end = sign * (k + 1) * 2 * math.pi / steps
        arcs.append(((cx + reach * math.cos(mid), cy + reach * math.sin(mid)),
                     (cx + r * math.cos(end), cy + r * math.sin(end))))
    return start, arcs


def rounded(point):
    return (int(round(point[0])), int(round(point[1])))


class Glyph:
    def __init__(self, name, code, advance):
        self.name = name
        self.code = code
        self.advance = advance
        self.polygons = []  # lists of points, already oriented
        self.circles = []   # (cx, cy, r, clockwise)

    def draw(self):
        pen = TTGlyphPen(None)
        for points in self.polygons:
            pen.moveTo(rounded(points[0]))
            for p in points[1:]:
                pen.lineTo(rounded(p))
            pen.closePath()
        for cx, cy, r, turn in self.circles:
            start, arcs = circle(cx, cy, r, turn)
            pen.moveTo(rounded(start))
            for off, on in arcs:
                pen.qCurveTo(rounded(off), rounded(on))
            pen.closePath()
        return pen.glyph()


def parse(path):
    info = {}
    glyphs = []
    current = None
    with open(path, encoding="utf-8") as source:
        for line_no, raw in enumerate(source, 1):
            line = raw.split("#", 1)[0].rstrip()
            if not line.strip():
                continue
            fields = line.split()
            word, rest = fields[0], fields[1:]
            indented = line[0] in " \t"
            if not indented:
                current = None
                if word in ("family", "style", "version"):
                    info[word] = " ".join(rest)
                elif word in ("units", "ascent", "descent"):
                    info[word] = int(numbers(rest, line_no, 1)[0])
                elif word == "glyph":
                    if len(rest) != 3:
                        raise SourceError("line %d: glyph NAME CODE ADVANCE" % line_no)
                    name, code_text, advance = rest
                    code = None
                    if code_text != "-":
                        if not code_text.upper().startswith("U+"):
                            raise SourceError("line %d: code as U+hhhh or -" % line_no)
                        code = int(code_text[2:], 16)
                    if any(g.name == name for g in glyphs):
                        raise SourceError("line %d: glyph %s given twice" % (line_no, name))
                    if code is not None and any(g.code == code for g in glyphs):
                        raise SourceError("line %d: character U+%04X given twice" % (line_no, code))
                    current = Glyph(name, code, int(numbers([advance], line_no, 1)[0]))
                    glyphs.append(current)
                else:
                    raise SourceError("line %d: unknown line '%s'" % (line_no, word))
                continue
            if current is None:
                raise SourceError("line %d: shape outside a glyph" % line_no)
            if word == "fill":
                points = pairs(numbers(rest, line_no, minimum=6), line_no)
                current.polygons.append(clockwise(points))
            elif word == "outline":
                values = numbers(rest, line_no, minimum=7)
                outer = clockwise(pairs(values[1:], line_no))
                check_convex_clockwise(outer, line_no)
                current.polygons.append(outer)
                current.polygons.append(counter_clockwise(inset(outer, values[0], line_no)))
            elif word == "bar":
                t, x0, y0, x1, y1 = numbers(rest, line_no, 5)
                current.polygons.append(bar(t, x0, y0, x1, y1, line_no))
            elif word == "disc":
                cx, cy, r = numbers(rest, line_no, 3)
                current.circles.append((cx, cy, r, True))
            elif word == "ring":
                t, cx, cy, r = numbers(rest, line_no, 4)
                if not 0 < t < r:
                    raise SourceError("line %d: ring thickness must be below its radius" % line_no)
                current.circles.append((cx, cy, r, True))
                current.circles.append((cx, cy, r - t, False))
            else:
                raise SourceError("line %d: unknown shape '%s'" % (line_no, word))
    for key in ("family", "style", "version", "units", "ascent", "descent"):
        if key not in info:
            raise SourceError("'%s' is missing" % key)
    if not glyphs or glyphs[0].name != ".notdef":
        raise SourceError("the first glyph must be .notdef")
    return info, glyphs


def build(info, glyphs):
    units = info["units"]
    ascent, descent = info["ascent"], info["descent"]
    family, style = info["family"], info["style"]

    fb = FontBuilder(units, isTTF=True)
    fb.setupGlyphOrder([g.name for g in glyphs])
    fb.setupCharacterMap({g.code: g.name for g in glyphs if g.code is not None})
    fb.setupGlyf({g.name: g.draw() for g in glyphs})
    glyf = fb.font["glyf"]
    metrics = {}
    for g in glyphs:
        outline = glyf[g.name]
        metrics[g.name] = (g.advance, getattr(outline, "xMin", 0) if outline.numberOfContours else 0)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ascent, descent=-descent)
    fb.setupNameTable({
        "familyName": family,
        "styleName": style,
        "uniqueFontIdentifier": "%s-%s %s" % (family, style, info["version"]),
        "fullName": "%s %s" % (family, style),
        "psName": "%s-%s" % (family, style),
        "version": info["version"],
    })
    fb.setupOS2(sTypoAscender=ascent, sTypoDescender=-descent, sTypoLineGap=0,
                usWinAscent=ascent, usWinDescent=descent, fsType=0, achVendID="QLNT",
                usWeightClass=400, fsSelection=0x40)
    fb.setupPost()
    fb.updateHead(created=FIXED_TIMESTAMP, modified=FIXED_TIMESTAMP)
    fb.font.recalcTimestamp = False
    return fb.font


def write_cpp(path, data, source_name):
    lines = [
        "// Generated by tools/build_font.py from %s; not to be edited." % source_name,
        '#include "app/own_font.h"',
        "",
        "const unsigned char kQuillanteroFontData[] = {",
    ]
    for i in range(0, len(data), 16):
        lines.append("    " + ", ".join("0x%02X" % b for b in data[i:i + 16]) + ",")
    lines.append("};")
    lines.append("const std::size_t kQuillanteroFontSize = sizeof kQuillanteroFontData;")
    with open(path, "w", encoding="ascii", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    source, out_ttf, out_cpp = argv[1:]
    try:
        info, glyphs = parse(source)
    except (OSError, SourceError) as error:
        sys.stderr.write("%s: %s\n" % (source, error))
        return 1
    font = build(info, glyphs)
    font.save(out_ttf)
    with open(out_ttf, "rb") as f:
        data = f.read()
    write_cpp(out_cpp, data, "res/font/" + source.replace("\\", "/").rsplit("/", 1)[-1])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
