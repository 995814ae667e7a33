#!/usr/bin/python3
"""Writes design files that use every kind of canvas content, for comparing the real
window's pixels between two builds (tests/e2e/compare_canvas.sh):

  shapes.pro  lines, rectangles and circles in every draw style, width and several
              colours; arrows (a shaft and two colourless head strokes) and double lines
  labels.pro  labels in several fonts, sizes, bold, italic, struck out, underlined, on
              every background colour, one of them on two lines
  items.pro   items of all five kinds, linked so that connection lines show, with a
              divert valve's two outputs
  wide.pro    items, shapes and labels spread over 3000 by 1500 pixels

Usage: make_canvas_designs.py DIRECTORY
"""
import os
import sys

KINDS = ["Pump", "Vessel", "Control Valve", "Valve", "Flowmeter"]
MARKERS = ["pump1", "vessel1", "control valve1", "valve1", "flowmeter1"]


def value(v):
    if v is True:
        return "#TRUE#"
    if v is False:
        return "0"
    if isinstance(v, str):
        return '"' + v + '"'
    if isinstance(v, float) and v.is_integer():
        return str(int(v))
    return str(v)


class Design:
    def __init__(self):
        self.items = {k: [] for k in KINDS}
        self.shapes = []
        self.labels = []

    def item(self, kind, x, y, dropped=True):
        cells = [0] * 37
        cells[0] = True
        cells[12] = cells[14] = "Select"
        if kind == "Valve":
            cells[16] = "Select"
        cells[19], cells[20] = x, y
        if dropped:
            cells[32] = "y"
        cells[33] = "0"
        self.items[kind].append(cells)
        return (kind, len(self.items[kind]) - 1)

    def link(self, src, dst, output=1):
        s = self.items[src[0]][src[1]]
        d = self.items[dst[0]][dst[1]]
        k = 14 if output == 1 else 16
        e = 23 if output == 1 else 25
        s[k], s[k + 1] = dst[0], dst[1]
        s[e], s[e + 1] = d[19], d[20]
        d[12], d[13] = src[0], src[1]
        d[21], d[22] = s[19], s[20]

    def shape(self, kind, x1, y1, x2, y2, colour=(0, 0, 0), style=0, width=1):
        r, g, b = colour if colour else ("", "", "")
        self.shapes.append([x1, y1, x2, y2 if kind != 2 else 0, kind, r, g, b, style, width])

    def arrow(self, x1, y1, x2, y2, colour, length=100, style=0, width=1):
        self.shape(-1, x1, y1, x2, y2, colour, style, width)
        # Heads for a rightward or a downward arrow, as the arrow tool stores them.
        if y1 == y2:
            heads = [(x2 - length, y2 - length), (x2 - length, y2 + length)]
        else:
            heads = [(x2 - length, y2 - length), (x2 + length, y2 - length)]
        for hx, hy in heads:
            self.shape(-1, hx, hy, x2, y2, None, style, width)

    def double(self, x1, y1, x2, y2, colour, d=40, style=0, width=1):
        self.shape(-1, x1, y1, x2, y2, colour, style, width)
        if y1 == y2:
            self.shape(-1, x1, y1 + d, x2, y2 + d, None, style, width)
        else:
            self.shape(-1, x1 + d, y1, x2 + d, y2, None, style, width)

    def label(self, x, y, text, font="MS Sans Serif", size=8.25, bold=False, italic=False,
              strike=0, underline=0, background=0xFFFFFF):
        self.labels.append([x, y, text, bold, italic, font, size, strike, underline,
                            background, size])

    def write(self, path):
        counts = [len(self.items[k]) for k in KINDS]
        lines = [value("start1")] + [value(c) for c in counts]
        lines += [value(len(self.shapes)), value(len(self.labels))]
        for kind, marker in zip(KINDS, MARKERS):
            lines.append(value(marker))
            for cells in self.items[kind]:
                lines += [value(c if c != "" else 0) for c in cells]
        lines.append(value("shapes"))
        for s in self.shapes:
            lines += [value(c if c != "" else 0) for c in s]
        lines.append(value("Label"))
        for l in self.labels:
            lines += [value(c) for c in l]
        lines.append(value("end"))
        lines += ["1", "1", '"c:\\data.dat"', "2000", "9000", "0", '"##.00"', "0"]
        with open(path, "wb") as f:
            f.write(("\r\n".join(lines) + "\r\n").encode("cp1252"))


def shapes():
    d = Design()
    styles = [0, 1, 2, 3, 6]
    colours = [(0, 0, 0), (255, 0, 0), (0, 128, 0), (0, 0, 255), (128, 0, 128)]
    for i, style in enumerate(styles):
        for w, width in enumerate([1, 2, 3, 5]):
            x = 300 + i * 1800
            y = 3500 + w * 600
            c = colours[(i + w) % len(colours)]
            d.shape(-1, x, y, x + 700, y + 300, c, style, width)
            d.shape(1, x + 800, y, x + 1500, y + 450, c, style, width)
        d.shape(2, 300 + i * 1800 + 700, 6400, 300, 0, colours[i], style, 1 + i)
    d.arrow(600, 7300, 3000, 7300, (255, 0, 0))
    d.arrow(4000, 7000, 4000, 7900, (0, 0, 255), style=1, width=2)
    d.double(5000, 7300, 7500, 7300, (0, 128, 0))
    d.double(8000, 7000, 8600, 7900, (0, 0, 0), style=2)
    return d


def labels():
    d = Design()
    fonts = ["MS Sans Serif", "Arial", "Courier New", "Times New Roman"]
    backgrounds = [0xFFFFFF, 0x00FF00, 0xFF0000, 0x004000, 0x00FFFF, 0x000000, 0xC0C0C0,
                   0x800080]
    n = 0
    for f, font in enumerate(fonts):
        for s, size in enumerate([8.25, 12, 18]):
            bold = (n % 2) == 1
            italic = (n % 3) == 1
            strike = 1 if n % 4 == 2 else 0
            underline = 1 if n % 5 == 3 else 0
            bg = backgrounds[n % len(backgrounds)]
            d.label(1500 + f * 2700, 3600 + s * 900, "Label %d %s" % (n, font), font, size,
                    bold, italic, strike, underline, bg)
            n += 1
    d.label(3000, 7000, "Two lines\r\nof text", "Arial", 10, background=0x00FFFF)
    d.label(8000, 7000, "Tab\there", "MS Sans Serif", 8.25)
    return d


def items():
    d = Design()
    f0 = d.item("Flowmeter", 900, 3600)
    p0 = d.item("Pump", 2400, 3600)
    v0 = d.item("Valve", 3900, 3600)
    t0 = d.item("Vessel", 5400, 3000)
    t1 = d.item("Vessel", 5400, 4500)
    c0 = d.item("Control Valve", 6900, 3000)
    p1 = d.item("Pump", 6900, 4500)
    d.item("Pump", 8400, 4500, dropped=False)
    d.link(f0, p0)
    d.link(p0, v0)
    d.link(v0, t0, 1)
    d.link(v0, t1, 2)
    d.link(t0, c0)
    d.link(t1, p1)
    d.shape(-1, 600, 6000, 8000, 6000, (255, 0, 0), 0, 1)
    d.label(4000, 6500, "Feed line", "Arial", 10, True)
    return d


def wide():
    d = Design()
    chain = []
    for i in range(20):
        kind = KINDS[i % 5]
        chain.append(d.item(kind, 600 + i * 2200, 3200 + (i % 3) * 5000))
    for a, b in zip(chain, chain[1:]):
        if a[0] != b[0] and d.items[a[0]][a[1]][14] == "Select" and \
                d.items[b[0]][b[1]][12] == "Select":
            d.link(a, b)
    for i in range(12):
        d.shape(1 + (i % 2), 900 + i * 3600, 9000 + (i % 2) * 4000, 1900 + i * 3600,
                11000 + (i % 2) * 4000, (0, 0, 255), i % 4, 1 + i % 3)
    for i in range(8):
        d.label(1500 + i * 5400, 20000, "Wide %d" % i, "Arial", 12)
    d.arrow(600, 21500, 44000, 21500, (255, 0, 0))
    return d


if __name__ == "__main__":
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, make in [("shapes", shapes), ("labels", labels), ("items", items),
                       ("wide", wide)]:
        make().write(os.path.join(out, name + ".pro"))
