#!/usr/bin/env python3
"""Writes the two faces of the upgrade buttons: assets/sprites/button_on.png (can be bought) and
button_off.png (cannot, or nothing left to buy). Plain RGBA PNGs with a darker rim, from the standard library."""
import os
import struct
import zlib

SIZE = 32
RIM = 3
FACES = {
    "button_on.png": ((64, 178, 82), (34, 120, 50)),
    "button_off.png": ((128, 128, 136), (86, 86, 94)),
}


def png(width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sprites")
    for name, (face, rim) in FACES.items():
        def pixel(x, y, face=face, rim=rim):
            edge = min(x, y, SIZE - 1 - x, SIZE - 1 - y) < RIM
            return (*(rim if edge else face), 255)

        with open(os.path.join(folder, name), "wb") as out:
            out.write(png(SIZE, SIZE, pixel))


if __name__ == "__main__":
    main()
