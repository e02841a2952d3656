#!/usr/bin/env python3
"""The home-screen icons of the web build: four rounded blocks (red, green, blue, yellow) on the
game's night-blue background, drawn with nothing but the standard library.
    tools/web/make_icons.py OUT_DIR    writes icon-180.png, icon-192.png, icon-512.png"""
import struct
import sys
import zlib
from pathlib import Path

TOP, BOTTOM = (0x33, 0x20, 0x7A), (0x0C, 0x14, 0x40)
BLOCKS = [((0xE8, 0x3B, 0x4F), 0, 0), ((0x36, 0xAC, 0x4A), 1, 0), ((0x2F, 0x86, 0xF0), 0, 1), ((0xF5, 0xB7, 0x2A), 1, 1)]


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def rounded_box_coverage(px, py, x0, y0, size, radius):
    """How much of pixel (px, py) lies in the rounded square, sampled 4 x 4."""
    inside = 0
    for sy in range(4):
        for sx in range(4):
            x, y = px + (sx + 0.5) / 4, py + (sy + 0.5) / 4
            cx = min(max(x, x0 + radius), x0 + size - radius)
            cy = min(max(y, y0 + radius), y0 + size - radius)
            if (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2 and x0 <= x <= x0 + size and y0 <= y <= y0 + size:
                inside += 1
    return inside / 16


def icon(size):
    # The blocks sit in the middle 56 % so a round ("maskable") crop keeps them whole.
    cell = size * 0.26
    gap = size * 0.04
    start = (size - 2 * cell - gap) / 2
    boxes = [(colour, start + gx * (cell + gap), start + gy * (cell + gap)) for colour, gx, gy in BLOCKS]
    rows = []
    for py in range(size):
        row = bytearray([0])
        background = mix(TOP, BOTTOM, py / max(size - 1, 1))
        for px in range(size):
            pixel = background
            for colour, x0, y0 in boxes:
                if x0 - 1 <= px <= x0 + cell and y0 - 1 <= py <= y0 + cell:
                    cover = rounded_box_coverage(px, py, x0, y0, cell, cell * 0.22)
                    if cover:
                        # A soft highlight towards the top of each block.
                        shade = mix(colour, (255, 255, 255), max(0.0, 0.35 - (py - y0) / cell * 0.7))
                        pixel = mix(pixel, shade, cover)
            row += bytes(pixel)
        rows.append(bytes(row))
    raw = zlib.compress(b"".join(rows), 9)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)) + chunk(b"IDAT", raw) + chunk(b"IEND", b"")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for size in (180, 192, 512):
        (out / f"icon-{size}.png").write_bytes(icon(size))


if __name__ == "__main__":
    main()
