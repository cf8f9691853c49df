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


WHITE = (230, 230, 230, 255)
ORANGE = (255, 187, 119, 255)


def play(x, y):
    # A right-pointing triangle in a 16 x 16 box.
    return WHITE if 4 <= x <= 12 and abs(y - 7.5) <= (12 - x) * 0.8 else CLEAR


def pause(x, y):
    return WHITE if 3 <= y <= 12 and (4 <= x <= 6 or 9 <= x <= 11) else CLEAR


def stop(x, y):
    return WHITE if 4 <= x <= 11 and 4 <= y <= 11 else CLEAR


def note(x, y):
    # A quaver, 16 x 17.
    stem = x in (10, 11) and 2 <= y <= 13
    flag = 11 <= x <= 14 and 2 <= y <= 4 + (x - 11) // 2
    head = (x - 8) ** 2 / 9 + (y - 13) ** 2 / 4 <= 1
    return ORANGE if stem or flag or head else CLEAR


def figure(x, y):
    # A stick figure, 12 x 20.
    head = (x - 5.5) ** 2 + (y - 3) ** 2 <= 6.5
    body = x in (5, 6) and 6 <= y <= 13
    arms = y in (8, 9) and 1 <= x <= 10
    legs = 14 <= y <= 19 and abs(abs(x - 5.5) - (y - 13) * 0.7) <= 0.8
    return ORANGE if head or body or arms or legs else CLEAR


here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "images")
png(os.path.join(here, "icon_pointer.png"), 13, 12, pointer)
png(os.path.join(here, "icon_zoom_out.png"), 12, 12, minus)
png(os.path.join(here, "icon_zoom_in.png"), 12, 12, plus)
png(os.path.join(here, "icon_play.png"), 16, 16, play)
png(os.path.join(here, "icon_pause.png"), 16, 16, pause)
png(os.path.join(here, "icon_stop.png"), 16, 16, stop)
png(os.path.join(here, "icon_music.png"), 16, 17, note)
png(os.path.join(here, "icon_motion.png"), 12, 20, figure)
