#!/usr/bin/env python3
"""Draws the five equipment bitmaps (40 x 40, 24-bit BMP) into this directory.

Run once after changing a picture; the .bmp files are committed and compiled in
through icons.qrc.
"""
import math
import os
import struct

SIZE = 40
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
STEEL = (70, 110, 170)
WATER = (90, 170, 230)
GREY = (150, 150, 150)
RED = (200, 40, 40)
GREEN = (40, 150, 60)


class Bitmap:
    def __init__(self):
        self.px = [[WHITE] * SIZE for _ in range(SIZE)]

    def set(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c, fill=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                if edge:
                    self.set(x, y, c)
                elif fill:
                    self.set(x, y, fill)

    def line(self, x0, y0, x1, y1, c, width=1):
        n = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(n + 1):
            t = i / n
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for dx in range(width):
                for dy in range(width):
                    self.set(x + dx - width // 2, y + dy - width // 2, c)

    def circle(self, cx, cy, r, c, fill=None):
        for y in range(SIZE):
            for x in range(SIZE):
                d = math.hypot(x - cx, y - cy)
                if abs(d - r) < 0.7:
                    self.set(x, y, c)
                elif fill and d < r:
                    self.set(x, y, fill)

    def triangle(self, pts, c, fill):
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]

        def inside(x, y):
            (x1, y1), (x2, y2), (x3, y3) = pts
            d1 = (x - x2) * (y1 - y2) - (x1 - x2) * (y - y2)
            d2 = (x - x3) * (y2 - y3) - (x2 - x3) * (y - y3)
            d3 = (x - x1) * (y3 - y1) - (x3 - x1) * (y - y1)
            neg = d1 < 0 or d2 < 0 or d3 < 0
            pos = d1 > 0 or d2 > 0 or d3 > 0
            return not (neg and pos)

        for y in range(int(min(ys)), int(max(ys)) + 1):
            for x in range(int(min(xs)), int(max(xs)) + 1):
                if inside(x, y):
                    self.set(x, y, fill)
        for a, b in zip(pts, pts[1:] + pts[:1]):
            self.line(a[0], a[1], b[0], b[1], c)

    def save(self, name):
        row = SIZE * 3
        pad = (4 - row % 4) % 4
        data = bytearray()
        for y in reversed(range(SIZE)):
            for r, g, b in self.px[y]:
                data += bytes((b, g, r))
            data += b"\0" * pad
        header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(data), 3780, 3780, 0, 0)
        with open(os.path.join(os.path.dirname(__file__), name), "wb") as f:
            f.write(header + info + data)


def pump():
    b = Bitmap()
    b.line(2, 26, 12, 26, BLACK, 2)           # suction pipe
    b.line(28, 9, 38, 9, BLACK, 2)            # discharge pipe
    b.circle(20, 22, 12, BLACK, STEEL)        # casing
    b.rect(28, 6, 31, 12, BLACK, STEEL)       # outlet nozzle
    b.triangle([(14, 16), (14, 28), (27, 22)], BLACK, WHITE)  # impeller arrow
    b.rect(10, 34, 30, 37, BLACK, GREY)       # base plate
    return b


def vessel():
    b = Bitmap()
    b.rect(8, 4, 31, 35, BLACK, WHITE)        # tank wall
    b.rect(9, 18, 30, 34, WATER, WATER)       # liquid
    b.line(9, 18, 30, 18, (20, 80, 160))      # liquid level
    b.line(14, 2, 14, 4, BLACK, 2)            # inlet
    b.line(26, 36, 26, 39, BLACK, 2)          # outlet
    b.line(11, 35, 9, 39, BLACK)              # legs
    b.line(28, 35, 30, 39, BLACK)
    return b


def valve2way():
    b = Bitmap()
    b.line(0, 26, 6, 26, BLACK, 2)
    b.line(33, 26, 39, 26, BLACK, 2)
    b.triangle([(6, 18), (6, 34), (20, 26)], BLACK, STEEL)   # bow tie body
    b.triangle([(33, 18), (33, 34), (20, 26)], BLACK, STEEL)
    b.line(20, 26, 20, 10, BLACK, 2)          # stem
    b.rect(12, 3, 28, 10, BLACK, RED)         # actuator
    return b


def valve3way():
    b = Bitmap()
    b.line(0, 24, 6, 24, BLACK, 2)
    b.line(33, 24, 39, 24, BLACK, 2)
    b.line(20, 33, 20, 39, BLACK, 2)
    b.triangle([(6, 17), (6, 31), (20, 24)], BLACK, GREEN)   # inlet
    b.triangle([(33, 17), (33, 31), (20, 24)], BLACK, STEEL)  # output 1
    b.triangle([(13, 37), (27, 37), (20, 24)], BLACK, STEEL)  # output 2
    b.line(20, 24, 20, 9, BLACK, 2)
    b.rect(12, 2, 28, 9, BLACK, RED)
    return b


def flowmeter():
    b = Bitmap()
    b.line(0, 20, 7, 20, BLACK, 2)
    b.line(32, 20, 39, 20, BLACK, 2)
    b.circle(20, 20, 13, BLACK, WHITE)        # dial
    b.circle(20, 20, 10, GREY)
    b.line(20, 20, 27, 13, RED, 2)            # needle
    b.set(20, 20, BLACK)
    for ch_x in (15, 16, 17, 18):             # "F" mark
        b.set(ch_x, 25, BLACK)
    b.line(15, 25, 15, 30, BLACK)
    b.line(15, 27, 17, 27, BLACK)
    return b


if __name__ == "__main__":
    pump().save("pump.bmp")
    vessel().save("vessel.bmp")
    valve2way().save("valve2way.bmp")
    valve3way().save("valve3way.bmp")
    flowmeter().save("flowmeter.bmp")
