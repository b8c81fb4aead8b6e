#!/usr/bin/env python3
"""Draws the recorder's pointing hand (134 x 193, fingertip 20 px from the left at the top) and writes it as
the Base64 PNG of staging/HandPicture.cpp. Python 3 only: python3 staging/make_hand_picture.py"""
import base64
import math
import pathlib
import struct
import zlib

W, H = 134, 193
SKIN = (250, 214, 178)
SHADE = (226, 180, 142)
LINE = (60, 40, 30)


def rounded_box(px, py, x0, y0, x1, y1, r):
    """Signed distance to a rounded rectangle (negative inside)."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    dx, dy = abs(px - cx) - hx, abs(py - cy) - hy
    out = math.hypot(max(dx, 0), max(dy, 0))
    return out + min(max(dx, dy), 0) - r


# (box, shaded): the pointing finger, the fist, three folded fingers and the thumb, top row first.
PARTS = [
    ((6, 2, 36, 110, 15), False),
    ((8, 78, 126, 178, 26), False),
    ((34, 74, 66, 112, 14), True),
    ((62, 78, 94, 116, 14), True),
    ((90, 84, 124, 120, 15), True),
    ((2, 112, 44, 150, 18), True),
]


def pixel(x, y):
    best = None
    for (x0, y0, x1, y1, r), shaded in PARTS:
        d = rounded_box(x + 0.5, y + 0.5, x0, y0, x1, y1, r)
        if best is None or d < best[0]:
            best = (d, shaded)
    d = min(rounded_box(x + 0.5, y + 0.5, *box) for box, _ in PARTS)
    if d > 0:
        return (0, 0, 0, 0)
    if d > -3.5:
        return LINE + (255,)
    # The part drawn last that holds the pixel decides its colour, with its own edge line inside the hand.
    colour = SKIN
    for (x0, y0, x1, y1, r), shaded in PARTS:
        dd = rounded_box(x + 0.5, y + 0.5, x0, y0, x1, y1, r)
        if dd <= 0:
            colour = LINE if dd > -2.5 and shaded else (SHADE if shaded else SKIN)
    return colour + (255,)


def png(width, height, rows):
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    rows = [[pixel(x, y) for x in range(W)] for y in range(H)]
    text = base64.b64encode(png(W, H, rows)).decode()
    lines = [text[i:i + 100] for i in range(0, len(text), 100)]
    body = "\n".join(f'    "{line}"' for line in lines)
    out = pathlib.Path(__file__).resolve().parent / "HandPicture.cpp"
    out.write_text(
        "// Made by staging/make_hand_picture.py: the pointing hand of the recorder as a Base64 PNG.\n"
        '#include "staging/RecorderHand.h"\n\n'
        "namespace ik {\n\n"
        "const char* const RecorderHand::kDefaultHandImage =\n" + body + ";\n\n"
        "}  // namespace ik\n")


if __name__ == "__main__":
    main()
