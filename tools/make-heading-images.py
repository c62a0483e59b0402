#!/usr/bin/python3
"""Writes resources/images/1162.png, the image list headings use with <ilst index=N>:
16 x 16 cells on a magenta (see-through) ground; cell 0 a help question mark,
cell 1 an information sign, both white on a blue disc. Uses only the standard
library, so it runs with Debian's python3."""
import struct
import sys
import zlib

CELL = 16
MAGENTA = (255, 0, 255)
BLUE = (32, 96, 200)
WHITE = (255, 255, 255)

QUESTION = [
    "................",
    "................",
    "................",
    "......XXXX......",
    ".....XX..XX.....",
    "..........XX....",
    ".........XX.....",
    "........XX......",
    ".......XX.......",
    ".......XX.......",
    "................",
    ".......XX.......",
    ".......XX.......",
    "................",
    "................",
    "................",
]
INFO = [
    "................",
    "................",
    "................",
    ".......XX.......",
    ".......XX.......",
    "................",
    "......XXX.......",
    ".......XX.......",
    ".......XX.......",
    ".......XX.......",
    ".......XX.......",
    "......XXXX......",
    "................",
    "................",
    "................",
    "................",
]


def cell_pixel(glyph, x, y):
    dx, dy = x - 7.5, y - 7.5
    if dx * dx + dy * dy > 7.4 * 7.4:
        return MAGENTA
    return WHITE if glyph[y][x] == "X" else BLUE


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main(out):
    glyphs = [QUESTION, INFO]
    rows = [[cell_pixel(glyphs[x // CELL], x % CELL, y) for x in range(CELL * len(glyphs))] for y in range(CELL)]
    with open(out, "wb") as f:
        f.write(png(CELL * len(glyphs), CELL, rows))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "resources/images/1162.png")
