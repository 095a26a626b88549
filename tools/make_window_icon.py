#!/usr/bin/env python3
"""Writes resources/windowicon.h: the program's icon at 48 and 64 pixels as
raw RGBA bytes, taken from the PNGs of the icon theme (resources/icons/).

The window gets its icon from these arrays rather than from the PNGs: a PNG
makes Qt look through every image plugin it has before one reads the file,
which costs the start-up a few milliseconds and about a megabyte; raw pixels
need no reader at all. Task bars and window lists show the icon at these
sizes; larger views take the installed theme icon.

    tools/make_window_icon.py      (from the top of the checkout)
"""
import struct
import zlib

SIZES = (48, 64)


def rgba_rows(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if tag == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert (depth, colour, interlace) == (8, 6, 0), path + ": not 8-bit RGBA, non-interlaced"
        elif tag == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride, bpp = width * 4, 4
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, b"".join(rows)


out = ["// Made by tools/make_window_icon.py from resources/icons/: the window's",
       "// icon as raw RGBA bytes, row by row. Do not edit.",
       "#pragma once", "", "namespace resources {", ""]
for size in SIZES:
    w, h, pixels = rgba_rows("resources/icons/de.quellborn.bibliothek-%d.png" % size)
    assert (w, h) == (size, size)
    out.append("alignas(4) static const unsigned char windowIcon%d[] = {" % size)
    for i in range(0, len(pixels), 24):
        out.append("    " + ", ".join("0x%02x" % v for v in pixels[i:i + 24]) + ",")
    out.append("};")
    out.append("")
out += ["} // namespace resources", ""]
open("resources/windowicon.h", "w").write("\n".join(out))
