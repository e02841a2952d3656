"""Board cells, board panel and the overlays drawn on blocks (content/Sprites/Board/)."""

import math

from gen_blocks import gem_cut
from gen_boosters import bomb_body, spark
from svgkit import (Svg, arc_path, arrow_head, circle, dark, light, path, poly, polyline, rect,
                    rrect_path, sparkle_path, star_points)


def tile():
    s = Svg(128, 128, prefix="tile")
    s.add(rect(3, 3, 122, 122, 12, fill=s.lin([(0, "#121534"), (1, "#1b1f48")])))
    # Inset: shadow along the top and left, a faint lit lip along the bottom and right.
    s.add(path(rrect_path(3, 3, 122, 122, 12) + " " + rrect_path(9, 10, 116, 115, 9),
               fill="#05061a", fill_opacity=0.45, fill_rule="evenodd"))
    s.add(path("M14,124 H113 Q124,124 124,113 V14", fill="none", stroke="#4a52a8", stroke_width=2,
               stroke_opacity=0.55, stroke_linecap="round"))
    s.add(rect(22, 22, 84, 84, 8, fill="#2a3070", fill_opacity=0.18))
    return s.save("Sprites/Board/tile.svg")


def board_frame():
    s = Svg(512, 512, prefix="frame")
    for i, op in enumerate((0.10, 0.12, 0.16, 0.2)):
        g = 12 - i * 3
        s.add(rect(12 - g, 18 - g + 6, 488 + 2 * g, 488 + 2 * g, 44 + g, fill="#02030f", fill_opacity=op))
    s.add(rect(8, 8, 496, 496, 44, fill=s.lin([(0, "#aab2ff"), (0.5, "#5a62c8"), (1, "#2c2f80")])))
    s.add(rect(14, 14, 484, 484, 39, fill=s.lin([(0, "#3b418f"), (1, "#22266a")])))
    s.add(rect(22, 22, 468, 468, 32, fill=s.lin([(0, "#151837"), (1, "#1c2050")])))
    # Shadow thrown by the rim onto the top of the well.
    s.add(path(rrect_path(22, 22, 468, 468, 32) + " " + rrect_path(22, 30, 468, 460, 30),
               fill="#000010", fill_opacity=0.45, fill_rule="evenodd"))
    s.add(path("M56,11.5 H456", stroke="#ffffff", stroke_width=2.5, stroke_opacity=0.55,
               stroke_linecap="round", fill="none"))
    return s.save("Sprites/Board/board_frame.svg")


def glow():
    s = Svg(128, 128, prefix="glow")
    # Fake blur: stacked rounded squares, faint at the rim and bright near the middle.
    for inset, op in ((0, 0.10), (2, 0.14), (4, 0.2), (6, 0.3), (8, 0.42)):
        s.add(rect(inset, inset, 128 - 2 * inset, 128 - 2 * inset, 22 - inset,
                   fill="#ffe27a", fill_opacity=op))
    s.add(rect(10, 10, 108, 108, 12, fill=s.rad([(0, "#ffffff", 1), (0.6, "#fff6c8", 0.95), (1, "#ffd54a", 0.9)])))
    return s.save("Sprites/Board/glow.svg")


def ice():
    s = Svg(128, 128, prefix="ice")
    s.add(rect(2, 2, 124, 124, 10, fill=s.lin([(0, "#e8fbff", 0.62), (0.5, "#a6e4ff", 0.36), (1, "#6cc2f2", 0.5)],
                                             0, 0, 1, 1)))
    s.add(rect(3.5, 3.5, 121, 121, 9, fill="none", stroke="#ffffff", stroke_width=3, stroke_opacity=0.9))
    s.add(rect(8, 8, 112, 112, 6, fill="none", stroke="#d7f5ff", stroke_width=1.5, stroke_opacity=0.7))
    # Frost along the rim.
    s.add(path("M4,30 Q10,22 8,12 Q18,12 24,5 H44 Q34,12 22,14 Q16,24 4,44 Z", fill="#ffffff", fill_opacity=0.75))
    s.add(path("M124,96 Q116,104 118,116 Q108,116 102,124 H86 Q96,116 108,112 Q112,102 124,82 Z",
               fill="#ffffff", fill_opacity=0.55))
    # Cracks: a dark hairline under a white one so they read on any colour.
    cracks = [
        [(14, 74), (34, 66), (46, 70), (62, 56), (78, 60), (96, 42), (116, 40)],
        [(62, 56), (58, 40), (66, 24)],
        [(46, 70), (50, 88), (40, 104)],
        [(78, 60), (86, 80), (104, 90)],
    ]
    for pts in cracks:
        s.add(polyline([(x + 1, y + 1.2) for x, y in pts], fill="none", stroke="#1d5f8c", stroke_width=2.4,
                       stroke_opacity=0.55, stroke_linejoin="round", stroke_linecap="round"))
        s.add(polyline(pts, fill="none", stroke="#ffffff", stroke_width=1.8, stroke_opacity=0.95,
                       stroke_linejoin="round", stroke_linecap="round"))
    # Shine.
    s.add(poly([(18, 100), (40, 100), (100, 18), (78, 18)], fill="#ffffff", fill_opacity=0.22))
    s.add(poly([(46, 100), (54, 100), (106, 30), (98, 30)], fill="#ffffff", fill_opacity=0.18))
    s.add(path(sparkle_path(28, 28, 9), fill="#ffffff"))
    return s.save("Sprites/Board/ice.svg")


def gem_overlay():
    s = Svg(128, 128, prefix="gemo")
    s.add(circle(64, 66, 42, fill=s.rad([(0, "#ffffff", 0.55), (0.6, "#bff4ff", 0.25), (1, "#bff4ff", 0)])))
    s.add(path("M28,96 Q64,104 100,96 Q64,112 28,96 Z", fill="#06324a", fill_opacity=0.35))
    gem_cut(s, 64, 64, 34, "#39c9f0", outline="#0a3f5f", outline_w=7)
    s.add(path(sparkle_path(96, 28, 13), fill="#ffffff"))
    s.add(path(sparkle_path(33, 42, 6), fill="#ffffff", fill_opacity=0.9))
    return s.save("Sprites/Board/gem_overlay.svg")


def timebomb():
    """Round bomb whose calm centre (64, 66) carries the turn number label."""
    s = Svg(128, 128, prefix="tbomb")
    bomb_body(s, 63, 67, 45, (106, 18))
    s.add(circle(64, 66, 27, fill="#07080f", fill_opacity=0.45))
    s.add(circle(64, 66, 27, fill="none", stroke="#ff4a3a", stroke_width=3.5, stroke_opacity=0.85))
    spark(s, 108, 17, 15)
    return s.save("Sprites/Board/timebomb.svg")


def ellipse_shadow(cx, cy, rx, ry):
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#000000" fill-opacity="0.3"/>'


def bomb_marker():
    s = Svg(128, 128, prefix="bmark")
    s.add(rect(3, 3, 122, 122, 12, fill=s.rad([(0, "#ffb347", 0.35), (1, "#ff3d1f", 0.62)])))
    s.add(rect(5, 5, 118, 118, 10, fill="none", stroke="#ffd08a", stroke_width=4, stroke_opacity=0.95))
    s.add(circle(64, 64, 27, fill="none", stroke="#7a1400", stroke_width=9, stroke_opacity=0.35))
    s.add(circle(64, 64, 27, fill="none", stroke="#ffffff", stroke_width=5, stroke_opacity=0.92))
    for x1, y1, x2, y2 in ((64, 26, 64, 44), (64, 84, 64, 102), (26, 64, 44, 64), (84, 64, 102, 64)):
        s.add(f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="#ffffff" stroke-width="5" '
              f'stroke-linecap="round" stroke-opacity="0.92"/>')
    s.add(circle(64, 64, 5, fill="#ffffff"))
    return s.save("Sprites/Board/bomb_marker.svg")


def rotate_badge(s, body="#ff9d1c"):
    s.add(circle(64, 68, 56, fill="#000000", fill_opacity=0.25))
    s.add(circle(64, 64, 56, fill=dark(body, 0.55)))
    s.add(circle(64, 64, 52, fill=s.lin([(0, light(body, 0.4)), (1, dark(body, 0.15))])))
    s.add(path("M20,58 Q22,16 64,14 Q106,16 108,58 Q64,42 20,58 Z", fill="#ffffff", fill_opacity=0.3))
    for col, w in ((dark(body, 0.6), 19), ("#ffffff", 11)):
        s.add(path(arc_path(64, 66, 30, -10, 245), fill="none", stroke=col, stroke_width=w,
                   stroke_linecap="round"))
    head = arrow_head(64, 66, 30, 245, 17)
    s.add(poly(head, fill=dark(body, 0.6), stroke=dark(body, 0.6), stroke_width=8, stroke_linejoin="round"))
    s.add(poly(head, fill="#ffffff"))


def rotate_icon():
    s = Svg(128, 128, prefix="roti")
    rotate_badge(s)
    return s.save("Sprites/Board/rotate_icon.svg")


def build():
    return [tile(), board_frame(), glow(), ice(), gem_overlay(), timebomb(), bomb_marker(), rotate_icon()]


if __name__ == "__main__":
    for w in build():
        print(w)
