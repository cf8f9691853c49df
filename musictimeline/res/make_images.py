#!/usr/bin/env python3
"""Writes the timeline's small icons as RGBA PNG files (run once; the files are kept)."""
import os
import struct
import zlib


def png(path, width, height, pixel):
    rows = b"".join(
        b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


CLEAR = (0, 0, 0, 0)
RED = (255, 48, 48, 255)
GREY = (196, 196, 196, 255)


def pointer(x, y):
    # A downward triangle, 13 x 12, centred on column 6.
    return RED if abs(x - 6) <= (11 - y) * 6 / 11 else CLEAR


def minus(x, y):
    return GREY if y in (5, 6) and 1 <= x <= 10 else CLEAR


def plus(x, y):
    return GREY if (y in (5, 6) and 1 <= x <= 10) or (x in (5, 6) and 1 <= y <= 10) else CLEAR


here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "images")
png(os.path.join(here, "icon_pointer.png"), 13, 12, pointer)
png(os.path.join(here, "icon_zoom_out.png"), 12, 12, minus)
png(os.path.join(here, "icon_zoom_in.png"), 12, 12, plus)
