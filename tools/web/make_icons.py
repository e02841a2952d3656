#!/usr/bin/env python3
"""The game's icon: four rounded blocks (red, green, blue, yellow) on the game's night-blue
background, drawn with nothing but the standard library. The web build's home-screen icons fill
their square (a phone crops them); the desktop's sit on a rounded tile with a margin, as the
icons beside them in a menu do, in the sizes of the hicolor theme and as SVG.
    tools/web/make_icons.py OUT_DIR                  writes icon-180.png, icon-192.png, icon-512.png
    tools/web/make_icons.py --hicolor OUT_DIR NAME   writes OUT_DIR/hicolor/SIZE/apps/NAME.png, .svg"""
import math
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
    return png(size, 2, rows)


def png(size, colour_type, rows):
    """A square 8-bit PNG of filtered rows: colour type 2 is RGB, 6 RGBA."""
    raw = zlib.compress(b"".join(rows), 9)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, colour_type, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", raw) + chunk(b"IEND", b"")


HICOLOR_SIZES = (48, 64, 128, 256, 512)


def tile_geometry(size):
    """The desktop tile (margin, side, corner radius) and its blocks (colour, x, y, side, radius)."""
    margin = size / 16
    side = size - 2 * margin
    cell = side * 0.3
    gap = side * 0.05
    start = margin + (side - 2 * cell - gap) / 2
    blocks = [(colour, start + gx * (cell + gap), start + gy * (cell + gap), cell, cell * 0.22) for colour, gx, gy in BLOCKS]
    return (margin, side, side * 0.2), blocks


def coverage(px, py, x0, y0, size, radius):
    """Rounded-square coverage of a pixel: whole or none at once away from the edge, sampled near it."""
    half = size / 2
    qx = abs(px + 0.5 - (x0 + half)) - (half - radius)
    qy = abs(py + 0.5 - (y0 + half)) - (half - radius)
    distance = math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius
    if distance < -1:
        return 1.0
    if distance > 1:
        return 0.0
    return rounded_box_coverage(px, py, x0, y0, size, radius)


def desktop_icon(size):
    """The rounded tile with its blocks, RGBA."""
    (margin, side, radius), blocks = tile_geometry(size)
    rows = []
    for py in range(size):
        row = bytearray([0])
        background = mix(TOP, BOTTOM, min(max((py + 0.5 - margin) / side, 0), 1))
        for px in range(size):
            alpha = coverage(px, py, margin, margin, side, radius)
            pixel = background
            if alpha:
                for colour, x0, y0, cell, r in blocks:
                    if x0 - 1 <= px <= x0 + cell and y0 - 1 <= py <= y0 + cell:
                        cover = coverage(px, py, x0, y0, cell, r)
                        if cover:
                            shade = mix(colour, (255, 255, 255), max(0.0, 0.35 - (py - y0) / cell * 0.7))
                            pixel = mix(pixel, shade, cover)
            row += bytes(pixel) + bytes([round(alpha * 255)])
        rows.append(bytes(row))
    return png(size, 6, rows)


def hex_colour(colour):
    return "#%02x%02x%02x" % colour


def desktop_svg():
    """The same tile as SVG, on a 128 grid."""
    size = 128
    (margin, side, radius), blocks = tile_geometry(size)
    defs = [f'<linearGradient id="tile" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="{hex_colour(TOP)}"/>'
            f'<stop offset="1" stop-color="{hex_colour(BOTTOM)}"/></linearGradient>']
    shapes = [f'<rect x="{margin:g}" y="{margin:g}" width="{side:g}" height="{side:g}" rx="{radius:g}" fill="url(#tile)"/>']
    for i, (colour, x0, y0, cell, r) in enumerate(blocks):
        # The highlight of the pictures: a third lighter at the top edge, gone by the middle.
        defs.append(f'<linearGradient id="block{i}" x1="0%" y1="0%" x2="0%" y2="100%">'
                    f'<stop offset="0" stop-color="{hex_colour(mix(colour, (255, 255, 255), 0.35))}"/>'
                    f'<stop offset="0.5" stop-color="{hex_colour(colour)}"/></linearGradient>')
        shapes.append(f'<rect x="{x0:g}" y="{y0:g}" width="{cell:g}" height="{cell:g}" rx="{r:g}" fill="url(#block{i})"/>')
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 {size} {size}">\n'
            f'<defs>{"".join(defs)}</defs>\n' + "\n".join(shapes) + "\n</svg>\n")


def write_hicolor(out, name):
    for size in HICOLOR_SIZES:
        folder = out / "hicolor" / f"{size}x{size}" / "apps"
        folder.mkdir(parents=True, exist_ok=True)
        (folder / f"{name}.png").write_bytes(desktop_icon(size))
    folder = out / "hicolor" / "scalable" / "apps"
    folder.mkdir(parents=True, exist_ok=True)
    (folder / f"{name}.svg").write_text(desktop_svg())


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--hicolor":
        write_hicolor(Path(sys.argv[2]), sys.argv[3])
        return
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for size in (180, 192, 512):
        (out / f"icon-{size}.png").write_bytes(icon(size))


if __name__ == "__main__":
    main()
