#!/usr/bin/env python3
"""Draws the small bookshelf picture of the main window (64 x 63 pixels).

   make_regal_png.py [PNG [XPM]]    (defaults: regal.png, regal.xpm)

The PNG is the program's icon; the window shows the same pixels from the
XPM, which Qt reads without asking its image plugins (the start is quicker
and smaller for it)."""
import struct
import sys
import zlib

W, H = 64, 63
wood, dark, back = (150, 96, 52), (96, 58, 28), (236, 226, 204)
spines = [(178, 34, 34), (34, 92, 160), (46, 125, 50), (200, 150, 30),
          (120, 60, 140), (20, 110, 120), (190, 90, 40), (70, 70, 80)]

img = [[back for _ in range(W)] for _ in range(H)]

def rect(x0, y0, x1, y1, c):
    for y in range(max(0, y0), min(H, y1)):
        for x in range(max(0, x0), min(W, x1)):
            img[y][x] = c

rect(0, 0, W, 4, wood); rect(0, 0, 4, H, wood); rect(W - 4, 0, W, H, wood)
rect(0, H - 4, W, H, dark); rect(0, 30, W, 34, wood)
# Upper shelf: upright books of different heights and widths.
x, i = 5, 0
for width, height in [(5, 22), (4, 25), (6, 20), (4, 24), (5, 23), (7, 18), (4, 25), (5, 21), (6, 22)]:
    if x + width > W - 5:
        break
    c = spines[i % len(spines)]
    rect(x, 30 - height, x + width, 30, c)
    rect(x, 30 - height + 3, x + width, 30 - height + 4, back)
    x += width + 1; i += 1
# Lower shelf: a few upright, one leaning stack lying flat.
x = 5
for width, height in [(5, 24), (6, 22), (4, 25), (5, 20)]:
    c = spines[i % len(spines)]
    rect(x, 59 - height, x + width, 59, c)
    rect(x, 59 - height + 4, x + width, 59 - height + 5, back)
    x += width + 1; i += 1
for k, c in enumerate([spines[2], spines[0], spines[5]]):
    rect(36, 55 - 4 * k, 58 - 2 * k, 59 - 4 * k, c)

raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in img)
def chunk(tag, data):
    return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)) \
    + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
open(sys.argv[1] if len(sys.argv) > 1 else "regal.png", "wb").write(png)

colours = sorted({px for row in img for px in row})
keys = "abcdefghijklmnopqrstuvwxyz"
assert len(colours) <= len(keys)
key = {c: keys[i] for i, c in enumerate(colours)}
lines = ['"%d %d %d 1"' % (W, H, len(colours))]
lines += ['"%s c #%02x%02x%02x"' % ((key[c],) + c) for c in colours]
lines += ['"%s"' % "".join(key[px] for px in row) for row in img]
xpm = "/* XPM */\n/* Made by tools/make_regal_png.py: the same pixels as regal.png. */\n" \
    "static const char *const regal_xpm[] = {\n" + ",\n".join(lines) + "};\n"
open(sys.argv[2] if len(sys.argv) > 2 else "regal.xpm", "w").write(xpm)
