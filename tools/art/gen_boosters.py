"""Booster icons, the booster slot and the white effect sprites the game tints."""

import math

from svgkit import (Svg, arc_path, arrow_head, circle, dark, ellipse, light, path, poly, polyline, rect, sparkle_path,
                    star_points)
from gen_blocks import CLASSIC, classic_block


def bomb_body(s, cx, cy, r, spark_at):
    s.add(ellipse(cx + 2, cy + r + 4, r * 0.8, 6, fill="#000000", fill_opacity=0.3))
    sx, sy = spark_at
    # Cord from the collar to the spark.
    cord = f"M{cx + r * 0.62},{cy - r * 0.62} Q{cx + r * 0.9},{cy - r * 1.1} {sx},{sy}"
    s.add(path(cord, fill="none", stroke="#3b2410", stroke_width=8, stroke_linecap="round"))
    s.add(path(cord, fill="none", stroke="#d9a760", stroke_width=4, stroke_linecap="round"))
    ang = math.radians(-45)
    ccx, ccy = cx + r * 0.78 * math.cos(ang), cy + r * 0.78 * math.sin(ang)
    s.open(f"rotate(-45 {ccx:.1f} {ccy:.1f})")
    s.add(rect(ccx - 13, ccy - 9, 26, 18, 4, fill="#4a5070", stroke="#10121e", stroke_width=3))
    s.add(rect(ccx - 10, ccy - 6, 20, 5, 2, fill="#aab2d0"))
    s.close()
    s.add(circle(cx, cy, r, fill="#0b0c15"))
    s.add(circle(cx, cy, r - 3.5, fill=s.rad([(0, "#4a5172"), (0.55, "#262a3c"), (1, "#12131c")], 0.38, 0.34, 0.72)))
    s.add(path(arc_path(cx, cy, r - 10, 192, 262), fill="none", stroke="#ffffff", stroke_width=7,
               stroke_opacity=0.45, stroke_linecap="round"))
    s.add(circle(cx - r * 0.55, cy - r * 0.47, 4.5, fill="#ffffff", fill_opacity=0.85))


def spark(s, cx, cy, r):
    s.add(circle(cx, cy, r * 1.15, fill=s.rad([(0, "#fff3a0", 0.9), (0.5, "#ffb020", 0.45), (1, "#ff7a00", 0)])))
    s.add(poly(star_points(cx, cy, r, r * 0.42, 8, -90), fill="#ff9a1f"))
    s.add(poly(star_points(cx, cy, r * 0.72, r * 0.3, 8, -67.5), fill="#ffd83a"))
    s.add(circle(cx, cy, r * 0.26, fill="#ffffff"))


def bomb():
    s = Svg(128, 128, prefix="bomb")
    bomb_body(s, 56, 74, 44, (104, 22))
    spark(s, 106, 20, 19)
    return s.save("Sprites/Boosters/bomb.svg")


BOLT = [(4, -8), (-16, -42), (-2, -42), (-8, -68), (16, -30), (2, -30), (10, -8)]


def cross_thunder():
    s = Svg(128, 128, prefix="thund")
    s.add(circle(64, 64, 46, fill=s.rad([(0, "#fff6b0", 0.7), (0.5, "#ffd23a", 0.25), (1, "#ffb000", 0)])))
    fill = s.rad([(0, "#fffbe0"), (0.35, "#ffe866"), (0.75, "#ffc21a"), (1, "#ff9a0a")], 64, 64, 62, user=True)
    for k in range(4):
        pts = [(x * 0.86, y * 0.86) for x, y in BOLT]
        s.open(f"translate(64,64) rotate({k * 90})")
        s.add(poly(pts, fill="#7a3a00", stroke="#7a3a00", stroke_width=7, stroke_linejoin="round"))
        s.close()
    for k in range(4):
        pts = [(x * 0.86, y * 0.86) for x, y in BOLT]
        s.open(f"rotate({k * 90} 64 64)")
        s.add(poly([(x + 64, y + 64) for x, y in pts], fill=fill))
        hl = [pts[1], pts[2], pts[3]]
        s.add(poly([(x + 64, y + 64) for x, y in hl], fill="#fff1a0", fill_opacity=0.9))
        s.close()
    s.add(circle(64, 64, 17, fill="#7a3a00"))
    s.add(circle(64, 64, 14, fill=s.rad([(0, "#ffffff"), (0.6, "#fff2a0"), (1, "#ffc21a")])))
    s.add(path(sparkle_path(64, 64, 11), fill="#ffffff"))
    return s.save("Sprites/Boosters/cross_thunder.svg")


def mini_block(s, x, y, size, colour):
    s.open(f"translate({x},{y}) scale({size / 128:.4f})")
    classic_block(s, colour)
    s.close()


def arrow_ring(s, cx, cy, r, a0, a1, width, colour, outline, head):
    for col, w in ((outline, width + 8), (colour, width)):
        s.add(path(arc_path(cx, cy, r, a0, a1), fill="none", stroke=col, stroke_width=w, stroke_linecap="round"))
    pts = arrow_head(cx, cy, r, a1, head, clockwise=a1 > a0)
    s.add(poly(pts, fill=outline, stroke=outline, stroke_width=8, stroke_linejoin="round"))
    s.add(poly(pts, fill=colour))


def rotate():
    s = Svg(128, 128, prefix="rot")
    # An L piece inside a clockwise arrow.
    for x, y in ((44, 40), (44, 62), (66, 62)):
        s.add(rect(x - 1, y + 2, 24, 24, 4, fill="#000000", fill_opacity=0.3))
    for x, y in ((44, 40), (44, 62), (66, 62)):
        mini_block(s, x, y, 22, CLASSIC["Yellow"])
    arrow_ring(s, 64, 64, 49, -10, 245, 10, "#ffffff", "#1d2a66", 15)
    s.add(path(arc_path(64, 64, 49, 150, 230), fill="none", stroke="#9fd0ff", stroke_width=3.5,
               stroke_linecap="round", stroke_opacity=0.9))
    return s.save("Sprites/Boosters/rotate.svg")


def refresh():
    s = Svg(128, 128, prefix="refr")
    green = "#48d16a"
    s.add(circle(64, 64, 30, fill=s.rad([(0, "#c9ffd8", 0.5), (1, "#48d16a", 0)])))
    arrow_ring(s, 64, 64, 40, 200, 330, 15, green, "#0f4a26", 15)
    arrow_ring(s, 64, 64, 40, 20, 150, 15, green, "#0f4a26", 15)
    for a0, a1 in ((215, 300), (35, 120)):
        s.add(path(arc_path(64, 64, 43, a0, a1), fill="none", stroke="#d6ffe0", stroke_width=3.5,
                   stroke_linecap="round", stroke_opacity=0.85))
    # Three tiny pieces being dealt anew.
    for i, col in enumerate(("Red", "Blue", "Yellow")):
        mini_block(s, 44 + i * 14, 57, 13, CLASSIC[col])
    return s.save("Sprites/Boosters/refresh.svg")


def slot():
    s = Svg(128, 128, prefix="slot")
    s.add(circle(64, 69, 60, fill="#000010", fill_opacity=0.35))
    s.add(circle(64, 64, 60, fill="#10123a"))
    s.add(circle(64, 64, 57.5, fill=s.lin([(0, "#c4caff"), (0.45, "#6a72d8"), (1, "#2a2d7c")])))
    s.add(circle(64, 64, 49, fill="#171a4a"))
    s.add(circle(64, 64, 47, fill=s.rad([(0, "#3a4398"), (0.7, "#252a6e"), (1, "#1a1d52")], 0.5, 0.38, 0.62)))
    s.add(path("M20,52 Q24,18 64,16 Q104,18 108,52 Q64,34 20,52 Z", fill="#ffffff", fill_opacity=0.16))
    s.add(path(arc_path(64, 64, 57.5, 200, 250), fill="none", stroke="#ffffff", stroke_width=2.5,
               stroke_opacity=0.8, stroke_linecap="round"))
    return s.save("Sprites/Boosters/slot.svg")


def slot_glow():
    s = Svg(128, 128, prefix="sglow")
    s.add(circle(64, 64, 64, fill=s.rad([(0, "#fff6c0", 0), (0.62, "#ffe27a", 0.05), (0.78, "#ffe27a", 0.9),
                                        (0.88, "#ffc230", 0.45), (1, "#ffb020", 0)])))
    s.add(circle(64, 64, 50, fill="none", stroke="#fffbe6", stroke_width=2, stroke_opacity=0.7))
    for a in (-60, 30, 150, 235):
        x, y = 64 + 56 * math.cos(math.radians(a)), 64 + 56 * math.sin(math.radians(a))
        s.add(path(sparkle_path(x, y, 7), fill="#ffffff"))
    return s.save("Sprites/Boosters/slot_glow.svg")


def energy_ball():
    s = Svg(64, 64, prefix="eball")
    s.add(circle(32, 32, 32, fill=s.rad([(0, "#ffffff", 1), (0.3, "#ffffff", 0.9), (0.55, "#ffffff", 0.35),
                                        (1, "#ffffff", 0)])))
    s.add(circle(32, 32, 9, fill="#ffffff"))
    s.add(circle(28.5, 28.5, 3.5, fill="#ffffff"))
    return s.save("Sprites/Boosters/energy_ball.svg")


def energy_fill():
    # The fill of a slot's colour-energy bar: white and grey shading, tinted with the colour.
    s = Svg(256, 40, prefix="efill")
    s.add(rect(5, 5, 246, 30, 15, fill="#6e6e78"))
    s.add(rect(6, 6, 244, 27, 14, fill=s.lin([(0, "#ffffff"), (1, "#c8c8d2")])))
    s.add(rect(12, 8.5, 232, 10.26, 5.13, fill="#ffffff", fill_opacity=0.55))
    return s.save("Sprites/Boosters/energy_fill.svg")


def cooldown():
    # Laid over a cooling-down slot's icon; the turns left are written on it.
    s = Svg(128, 128, prefix="cool")
    s.add(circle(64, 64, 58, fill="#0c0a2a", fill_opacity=0.78))
    s.add(circle(64, 64, 55, fill="none", stroke="#8e96ff", stroke_width=3, stroke_opacity=0.7))
    s.add(path(arc_path(64, 64, 47, 200, 330), fill="none", stroke="#ffffff", stroke_width=3,
               stroke_opacity=0.25, stroke_linecap="round"))
    return s.save("Sprites/Boosters/cooldown.svg")


def badge():
    # The owned count at a slot's lower right: a red pill with a white rim.
    s = Svg(64, 64, prefix="badge")
    s.add(circle(32, 34, 30, fill="#000010", fill_opacity=0.35))
    s.add(circle(32, 32, 30, fill="#ffffff"))
    s.add(circle(32, 32, 26, fill=s.lin([(0, "#ff7a86"), (0.5, "#ee3e4a"), (1, "#b3182a")])))
    s.add(path("M12,26 Q16,10 32,9 Q48,10 52,26 Q32,19 12,26 Z", fill="#ffffff", fill_opacity=0.35))
    return s.save("Sprites/Boosters/badge.svg")


def thunder_beam():
    # One arm of the cross thunder's strike, drawn stretched along a row or a column: a soft
    # golden band with a white zigzag bolt through it. White core so additive blending glows.
    s = Svg(512, 64, prefix="beam")
    s.add(rect(0, 8, 512, 48, 24, fill=s.lin([(0, "#ffb020", 0), (0.5, "#ffd54a", 0.55), (1, "#ffb020", 0)])))
    s.add(rect(0, 22, 512, 20, 10, fill=s.lin([(0, "#fff3b0", 0.2), (0.5, "#fffbe6", 0.9), (1, "#fff3b0", 0.2)])))
    rng = [(0, 32)]
    x = 0
    k = 0
    while x < 512:
        x = min(512, x + 26)
        k += 1
        rng.append((x, 32 + (13 if k % 2 else -13) * (0.6 + 0.4 * ((k * 7) % 5) / 4)))
    s.add(polyline(rng, fill="none", stroke="#ffe27a", stroke_width=9, stroke_linejoin="round", stroke_opacity=0.8))
    s.add(polyline(rng, fill="none", stroke="#ffffff", stroke_width=3.5, stroke_linejoin="round"))
    return s.save("Sprites/Boosters/thunder_beam.svg")


def particle():
    s = Svg(64, 64, prefix="part")
    s.add(circle(32, 32, 32, fill=s.rad([(0, "#ffffff", 1), (0.4, "#ffffff", 0.75), (1, "#ffffff", 0)])))
    return s.save("Sprites/Effects/particle.svg")


def spark_fx():
    s = Svg(64, 64, prefix="spk")
    s.add(circle(32, 32, 20, fill=s.rad([(0, "#ffffff", 0.8), (1, "#ffffff", 0)])))
    s.add(path(sparkle_path(32, 32, 31, 4.5), fill="#ffffff", fill_opacity=0.45))
    s.add(path(sparkle_path(32, 32, 27, 3.2), fill="#ffffff"))
    s.add(circle(32, 32, 4.5, fill="#ffffff"))
    return s.save("Sprites/Effects/spark.svg")


def shard():
    s = Svg(64, 64, prefix="shrd")
    outline = [(10, 20), (38, 4), (58, 30), (30, 60), (6, 44)]
    c = (32, 30)
    shades = [("#ffffff", 0.95), ("#e6e6e6", 0.9), ("#b4b4b4", 0.85), ("#cfcfcf", 0.85), ("#f2f2f2", 0.9)]
    for i, (col, op) in enumerate(shades):
        s.add(poly([outline[i], outline[(i + 1) % 5], c], fill=col, fill_opacity=op))
    s.add(poly(outline, fill="none", stroke="#ffffff", stroke_width=2, stroke_linejoin="round"))
    s.add(poly([(14, 21), (36, 9), (30, 24)], fill="#ffffff"))
    return s.save("Sprites/Effects/shard.svg")


def build():
    return [bomb(), cross_thunder(), rotate(), refresh(), slot(), slot_glow(), energy_ball(), energy_fill(), cooldown(), badge(), thunder_beam(),
            particle(), spark_fx(), shard()]


if __name__ == "__main__":
    for w in build():
        print(w)
