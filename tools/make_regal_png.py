#!/usr/bin/env python3
"""Draws the small bookshelf picture of the main window: regal.png at 64 x 63
pixels and regal@2x.png, the same picture at twice the size for screens
scaled by 2, where the finer pixels add edges and wood grain; and regal.h,
the same pixels as regal.png as raw values, which the window shows at
scale 1: built into the program they need no image plugin and no parsing, so
the start is quicker and smaller for it.

    make_regal_png.py [path/to/regal.png]   (regal@2x.png and regal.h go beside it)
"""
import os
import struct
import sys
import zlib

W, H = 64, 63
wood, dark, back = (150, 96, 52), (96, 58, 28), (236, 226, 204)
grain = (132, 82, 42)
spines = [(178, 34, 34), (34, 92, 160), (46, 125, 50), (200, 150, 30),
          (120, 60, 140), (20, 110, 120), (190, 90, 40), (70, 70, 80)]


def shade(c, f):
    return tuple(int(v * f) for v in c)


def draw(scale):
    """The picture at `scale` device pixels per picture pixel. Everything is
    placed in picture pixels; details of less than one picture pixel are
    drawn only where the scale gives them device pixels."""
    w, h = W * scale, H * scale
    img = [[back for _ in range(w)] for _ in range(h)]

    def fill(x0, y0, x1, y1, c):
        """Device pixels."""
        for y in range(max(0, y0), min(h, y1)):
            for x in range(max(0, x0), min(w, x1)):
                img[y][x] = c

    def rect(x0, y0, x1, y1, c):
        """Picture pixels."""
        fill(x0 * scale, y0 * scale, x1 * scale, y1 * scale, c)

    fine = scale >= 2

    def book(x0, y0, x1, y1, c, band):
        rect(x0, y0, x1, y1, c)
        rect(x0, band, x1, band + 1, back)
        if fine:
            # A shadow down the right edge of the spine and a second,
            # thinner band below the first.
            fill(x1 * scale - 1, y0 * scale, x1 * scale, y1 * scale, shade(c, 0.7))
            fill(x0 * scale, (band + 1) * scale + 1, x1 * scale - 1, (band + 1) * scale + 2, shade(c, 0.8))

    rect(0, 0, W, 4, wood); rect(0, 0, 4, H, wood); rect(W - 4, 0, W, H, wood)
    rect(0, H - 4, W, H, dark); rect(0, 30, W, 34, wood)
    if fine:
        # Grain along the frame and the middle board.
        for y in (1, 31, 33):
            fill(4 * scale, y * scale + 1, (W - 4) * scale, y * scale + 2, grain)
        for x in (1, W - 3):
            fill(x * scale + 1, 4 * scale, x * scale + 2, (H - 4) * scale, grain)
    # Upper shelf: upright books of different heights and widths.
    x, i = 5, 0
    for width, height in [(5, 22), (4, 25), (6, 20), (4, 24), (5, 23), (7, 18), (4, 25), (5, 21), (6, 22)]:
        if x + width > W - 5:
            break
        book(x, 30 - height, x + width, 30, spines[i % len(spines)], 30 - height + 3)
        x += width + 1; i += 1
    # Lower shelf: a few upright, one leaning stack lying flat.
    x = 5
    for width, height in [(5, 24), (6, 22), (4, 25), (5, 20)]:
        book(x, 59 - height, x + width, 59, spines[i % len(spines)], 59 - height + 4)
        x += width + 1; i += 1
    for k, c in enumerate([spines[2], spines[0], spines[5]]):
        rect(36, 55 - 4 * k, 58 - 2 * k, 59 - 4 * k, c)
        if fine:
            # The lower edge of each lying book.
            fill(36 * scale, (59 - 4 * k) * scale - 1, (58 - 2 * k) * scale, (59 - 4 * k) * scale, shade(c, 0.7))
    return w, h, img


def png(w, h, img):
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in img)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) \
        + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


out = sys.argv[1] if len(sys.argv) > 1 else "regal.png"
base, ext = os.path.splitext(out)
for scale, name in ((1, out), (2, base + "@2x" + ext)):
    with open(name, "wb") as f:
        f.write(png(*draw(scale)))


def header(w, h, img):
    # One 32-bit value 0xffRRGGBB a pixel: the layout Qt paints from, so
    # the window takes the picture without converting it.
    pixels = ["0xff%02x%02x%02x" % px for row in img for px in row]
    assert len(pixels) == w * h
    lines = ["// Made by tools/make_regal_png.py: the same pixels as regal.png, one",
             "// 0xffRRGGBB value a pixel, row by row. Do not edit.",
             "#pragma once", "", "namespace resources {", "",
             "constexpr int regalWidth = %d, regalHeight = %d;" % (w, h),
             "static const unsigned int regalPixels[] = {"]
    for i in range(0, len(pixels), 8):
        lines.append("    " + ", ".join(pixels[i:i + 8]) + ",")
    lines += ["};", "", "} // namespace resources"]
    return "\n".join(lines) + "\n"


with open(base + ".h", "w") as f:
    f.write(header(*draw(1)))
