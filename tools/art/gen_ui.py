"""Interface art (content/Sprites/UI/): buttons, panels, icons, sliders, background and lettered banners."""

import math
import random

from gen_blocks import CLASSIC, classic_block, gem_cut
from letters import banner_text, layout
from svgkit import (Svg, arc_path, circle, dark, ellipse, light, line, path, poly, polyline, rect,
                    rrect_path, sparkle_path, star_points)

INK = "#1d1246"        # outline colour of lettering and icons
GOLD = ("#fff3b0", "#ffc93a", "#d98a0b", "#7a4300")   # highlight, base, shade, outline

UI = "Sprites/UI/"


# ---- buttons -------------------------------------------------------------------------------

BUTTONS = {
    "button_primary": ("#5ef0b4", "#14b88f", "#0a6a5a"),
    "button_secondary": ("#ffd54a", "#ff8c1a", "#a84a00"),
    "button_blue": ("#6cc0ff", "#2f6de0", "#1a358a"),
    "button_grey": ("#c9cedc", "#8d93a8", "#555a6e"),
}


def button(name, top, bottom, lip):
    s = Svg(320, 128, prefix=name[7:11])
    s.add(rect(6, 16, 308, 110, 46, fill="#000000", fill_opacity=0.22))
    s.add(rect(4, 12, 312, 108, 46, fill=dark(lip, 0.25)))
    s.add(rect(4, 4, 312, 108, 46, fill=lip))
    s.add(rect(8, 6, 304, 96, 42, fill=s.lin([(0, top), (1, bottom)])))
    s.add(rect(20, 12, 280, 40, 20, fill=s.lin([(0, "#ffffff", 0.6), (1, "#ffffff", 0.1)])))
    s.add(rect(9.5, 7.5, 301, 93, 41, fill="none", stroke="#ffffff", stroke_width=2.5, stroke_opacity=0.45))
    s.add(ellipse(40, 26, 12, 6, fill="#ffffff", fill_opacity=0.85))
    return s.save(UI + name + ".svg")


# ---- panels and bubble ---------------------------------------------------------------------

def panel(name, outline, body, band_top, band_bottom, rim):
    s = Svg(256, 256, prefix=name[:3] + name[-2:])
    for g, op in ((6, 0.08), (3, 0.12), (0, 0.18)):
        s.add(rect(6 - g, 14 - g, 244 + 2 * g, 238 + 2 * g, 40 + g, fill="#000000", fill_opacity=op))
    s.add(rect(4, 4, 248, 244, 40, fill=outline))
    s.add(rect(9, 9, 238, 234, 35, fill=body))
    # Header band with its own gloss, rounded to the panel's top corners.
    band = "M9,44 Q9,9 44,9 H212 Q247,9 247,44 V56 H9 Z"
    s.add(path(band, fill=s.lin([(0, band_top), (1, band_bottom)])))
    s.add(path("M17,40 Q17,16 44,16 H212 Q239,16 239,40 V33 H17 Z", fill="#ffffff", fill_opacity=0.18))
    s.add(rect(9, 56, 238, 4, 0, fill="#000000", fill_opacity=0.18))
    s.add(rect(12, 12, 232, 228, 32, fill="none", stroke=rim, stroke_width=2, stroke_opacity=0.7))
    return s.save(UI + name + ".svg")


def slot_ring():
    """A golden frame with a soft halo, laid over a slot to mark the piece in question (9-sliced)."""
    s = Svg(128, 128, prefix="ring")
    for inset, op in ((0, 0.12), (3, 0.2), (6, 0.3)):
        s.add(rect(inset, inset, 128 - 2 * inset, 128 - 2 * inset, 30 - inset, fill="none", stroke=GOLD[1],
                   stroke_width=6, stroke_opacity=op))
    s.add(rect(10, 10, 108, 108, 22, fill="none", stroke=GOLD[3], stroke_width=9))
    s.add(rect(10, 10, 108, 108, 22, fill="none", stroke=GOLD[1], stroke_width=6))
    return s.save(UI + "slot_ring.svg")


def bubble():
    s = Svg(256, 256, prefix="bub")
    shape = ("M40,6 H216 Q250,6 250,40 V176 Q250,210 216,210 H70 L34,250 L42,210 H40 Q6,210 6,176 V40 "
             "Q6,6 40,6 Z")
    s.add(path(shape, transform="translate(2,6)", fill="#000000", fill_opacity=0.2))
    s.add(path(shape, fill="#ffffff", stroke=INK, stroke_width=6, stroke_linejoin="round"))
    s.add(path("M20,48 Q20,20 48,20 H120", fill="none", stroke="#dde4ff", stroke_width=6, stroke_linecap="round"))
    return s.save(UI + "bubble.svg")


def bubble_up():
    """The bubble with its tail at the top left, for a hint under what it points at."""
    s = Svg(256, 256, prefix="bup")
    shape = ("M40,250 H216 Q250,250 250,216 V80 Q250,46 216,46 H70 L34,6 L42,46 H40 Q6,46 6,80 V216 "
             "Q6,250 40,250 Z")
    s.add(path(shape, transform="translate(2,4)", fill="#000000", fill_opacity=0.2))
    s.add(path(shape, fill="#ffffff", stroke=INK, stroke_width=6, stroke_linejoin="round"))
    s.add(path("M20,88 Q20,60 48,60 H120", fill="none", stroke="#dde4ff", stroke_width=6, stroke_linecap="round"))
    return s.save(UI + "bubble_up.svg")


def callout():
    """A golden label with its tail in the middle of its bottom edge, over the cells it names."""
    s = Svg(256, 160, prefix="cal")
    shape = ("M36,6 H220 Q250,6 250,36 V96 Q250,126 220,126 H148 L128,154 L108,126 H36 Q6,126 6,96 V36 "
             "Q6,6 36,6 Z")
    s.add(path(shape, transform="translate(2,4)", fill="#000000", fill_opacity=0.25))
    s.add(path(shape, fill=s.lin([(0, "#fff3b0"), (0.55, "#ffd54a"), (1, "#ffb22e")]), stroke="#7a4300", stroke_width=6,
               stroke_linejoin="round"))
    s.add(path("M22,44 Q22,20 46,20 H124", fill="none", stroke="#ffffff", stroke_width=6, stroke_linecap="round",
               stroke_opacity=0.75))
    return s.save(UI + "callout.svg")


def focus_ring():
    """The keyboard and pad focus: a golden rounded ring in a soft glow with a dark edge, so it reads
    on the light panels and the dark board alike; nine-sliced round any control (border 48)."""
    s = Svg(128, 128, prefix="foc")
    for grow, op in ((9, 0.10), (6, 0.16), (3, 0.26)):
        s.add(rect(14 - grow, 14 - grow, 100 + 2 * grow, 100 + 2 * grow, 30 + grow, fill="none", stroke="#ffe27a",
                   stroke_width=3, stroke_opacity=op))
    s.add(rect(14, 14, 100, 100, 30, fill="none", stroke=INK, stroke_width=13))
    s.add(rect(14, 14, 100, 100, 30, fill="none", stroke=s.lin([(0, GOLD[0]), (0.5, GOLD[1]), (1, GOLD[2])], 0, 8, 0, 120,
                                                                   user=True), stroke_width=8))
    s.add(rect(12.5, 12.5, 103, 103, 31.5, fill="none", stroke="#ffffff", stroke_width=2, stroke_opacity=0.8))
    return s.save(UI + "focus_ring.svg")


# ---- round buttons and their glyphs --------------------------------------------------------

def round_button(s, top, bottom, edge):
    s.add(circle(64, 69, 58, fill="#000000", fill_opacity=0.25))
    s.add(circle(64, 66, 58, fill=dark(edge, 0.2)))
    s.add(circle(64, 62, 58, fill=edge))
    s.add(circle(64, 60, 52, fill=s.lin([(0, top), (1, bottom)])))
    s.add(path("M22,54 Q24,16 64,14 Q104,16 106,54 Q64,38 22,54 Z", fill="#ffffff", fill_opacity=0.32))
    s.add(circle(64, 60, 50.5, fill="none", stroke="#ffffff", stroke_width=2, stroke_opacity=0.4))


def glyph(s, draw, shadow="#000000"):
    """White glyph with a soft dark drop below it."""
    s.open("translate(0,4)", opacity=None)
    draw(s, shadow, 0.3)
    s.close()
    draw(s, "#ffffff", 1)


ROUND = {
    "blue": ("#7cc8ff", "#2f6de0", "#183a8c"),
    "green": ("#6ff2b8", "#16b58a", "#0a6650"),
    "red": ("#ff8a8a", "#e0304a", "#7e1226"),
    "orange": ("#ffd760", "#ff8a1a", "#9a4200"),
    "purple": ("#c4a0ff", "#7646e8", "#3a1f8a"),
    "grey": ("#b9b4cc", "#6f6a88", "#3b3752"),
}


def g_pause(s, c, op):
    s.add(rect(44, 34, 14, 52, 5, fill=c, fill_opacity=op))
    s.add(rect(70, 34, 14, 52, 5, fill=c, fill_opacity=op))


def g_play(s, c, op):
    s.add(poly([(50, 34), (88, 60), (50, 86)], fill=c, fill_opacity=op, stroke=c, stroke_opacity=op,
               stroke_width=10, stroke_linejoin="round"))


def g_close(s, c, op):
    for a, b in (((42, 38), (86, 82)), ((86, 38), (42, 82))):
        s.add(line(a[0], a[1], b[0], b[1], stroke=c, stroke_opacity=op, stroke_width=15, stroke_linecap="round"))


def g_objective(s, c, op):
    s.add(circle(64, 60, 30, fill="none", stroke=c, stroke_opacity=op, stroke_width=10))
    s.add(circle(64, 60, 11, fill=c, fill_opacity=op))


def g_skip(s, c, op):
    for x in (36, 62):
        s.add(poly([(x, 38), (x + 26, 60), (x, 82)], fill=c, fill_opacity=op, stroke=c, stroke_opacity=op,
                   stroke_width=6, stroke_linejoin="round"))
    s.add(rect(88, 36, 9, 48, 3, fill=c, fill_opacity=op))


def g_review(s, c, op):
    """A magnifying glass over a small block: looking back at the board."""
    s.add(rect(46, 40, 20, 20, 4, fill=c, fill_opacity=op * 0.85))
    s.add(circle(56, 50, 24, fill="none", stroke=c, stroke_opacity=op, stroke_width=9))
    s.add(line(74, 68, 92, 86, stroke=c, stroke_opacity=op, stroke_width=13, stroke_linecap="round"))


def g_home(s, c, op):
    house = "M64,28 L98,58 H88 V90 H72 V70 H56 V90 H40 V58 H30 Z"
    s.add(path(house, fill=c, fill_opacity=op, stroke=c, stroke_opacity=op, stroke_width=6,
               stroke_linejoin="round"))


def gear_path(cx, cy, r_out, r_in, teeth, hole):
    pts = []
    for i in range(teeth):
        a = 2 * math.pi * i / teeth
        da = math.pi / teeth
        for ang, r in ((a - da * 0.55, r_in), (a - da * 0.32, r_out), (a + da * 0.32, r_out), (a + da * 0.55, r_in)):
            pts.append((cx + r * math.cos(ang), cy + r * math.sin(ang)))
    d = "M" + " L".join(f"{x:.1f},{y:.1f}" for x, y in pts) + " Z"
    d += (f" M{cx + hole},{cy} A{hole},{hole} 0 1 0 {cx - hole},{cy} A{hole},{hole} 0 1 0 {cx + hole},{cy} Z")
    return d


def g_settings(s, c, op):
    s.add(path(gear_path(64, 60, 32, 23, 8, 10), fill=c, fill_opacity=op, fill_rule="evenodd",
               stroke=c, stroke_opacity=op, stroke_width=3, stroke_linejoin="round"))


def g_shop(s, c, op):
    s.add(path("M52,50 V42 Q52,28 64,28 Q76,28 76,42 V50", fill="none", stroke=c, stroke_opacity=op,
               stroke_width=7, stroke_linecap="round"))
    s.add(path("M36,46 H92 L96,90 H32 Z", fill=c, fill_opacity=op, stroke=c, stroke_opacity=op, stroke_width=6,
               stroke_linejoin="round"))


def g_calendar(s, c, op):
    """The daily challenge: a calendar page with today's tick."""
    s.add(rect(33, 38, 62, 52, 9, fill="none", stroke=c, stroke_opacity=op, stroke_width=7))
    s.add(rect(33, 38, 62, 15, 7, fill=c, fill_opacity=op))
    for x in (46, 75):
        s.add(rect(x, 28, 8, 18, 4, fill=c, fill_opacity=op))
    s.add(path("M48,70 L58,79 L79,60", fill="none", stroke=c, stroke_opacity=op, stroke_width=8,
               stroke_linecap="round", stroke_linejoin="round"))


def g_sound(s, c, op):
    s.add(path("M32,50 H44 L62,34 V86 L44,70 H32 Z", fill=c, fill_opacity=op, stroke=c, stroke_opacity=op,
               stroke_width=6, stroke_linejoin="round"))
    for r in (14, 27):
        s.add(path(arc_path(64, 60, r, -48, 48), fill="none", stroke=c, stroke_opacity=op, stroke_width=7,
                   stroke_linecap="round"))


def g_music(s, c, op):
    s.add(path("M52,80 V38 L88,30 V72", fill="none", stroke=c, stroke_opacity=op, stroke_width=7,
               stroke_linejoin="round"))
    s.add(path("M52,38 L88,30 V42 L52,50 Z", fill=c, fill_opacity=op, stroke=c, stroke_opacity=op,
               stroke_width=4, stroke_linejoin="round"))
    s.add(ellipse(44, 82, 11, 8.5, fill=c, fill_opacity=op, transform="rotate(-20 44 82)"))
    s.add(ellipse(80, 74, 11, 8.5, fill=c, fill_opacity=op, transform="rotate(-20 80 74)"))


def g_stats(s, c, op):
    """Three rising bars on a base line: the player's own record."""
    for x, top in ((34, 62), (56, 44), (78, 30)):
        s.add(rect(x, top, 16, 84 - top, 4, fill=c, fill_opacity=op))
    s.add(rect(28, 86, 72, 7, 3.5, fill=c, fill_opacity=op))


def round_icon(name, colour, draw):
    s = Svg(128, 128, prefix=name[:4])
    round_button(s, *ROUND[colour])
    glyph(s, draw, dark(ROUND[colour][2], 0.4))
    return s.save(UI + name + ".svg")


def muted_icon(name, draw):
    """The round icon of a sound at zero: greyed, its glyph struck through in red."""
    s = Svg(128, 128, prefix=name[:4] + "m")
    round_button(s, *ROUND["grey"])
    glyph(s, draw, dark(ROUND["grey"][2], 0.4))
    s.add(path("M34,30 L94,90", fill="none", stroke="#ffffff", stroke_width=17, stroke_linecap="round"))
    s.add(path("M34,30 L94,90", fill="none", stroke="#e0304a", stroke_width=10, stroke_linecap="round"))
    return s.save(UI + name + ".svg")


# ---- standalone icons ----------------------------------------------------------------------

def gold_fill(s, x1=0, y1=0, x2=0, y2=1):
    return s.lin([(0, GOLD[0]), (0.45, GOLD[1]), (1, GOLD[2])], x1, y1, x2, y2)


def star():
    s = Svg(128, 128, prefix="star")
    pts = star_points(64, 68, 58, 27)
    s.add(poly([(x, y + 5) for x, y in pts], fill="#000000", fill_opacity=0.22, stroke="#000000",
               stroke_opacity=0.22, stroke_width=10, stroke_linejoin="round"))
    s.add(poly(pts, fill=GOLD[3], stroke=GOLD[3], stroke_width=10, stroke_linejoin="round"))
    s.add(poly(pts, fill=gold_fill(s)))
    # Facets: the left half of every point catches the light.
    c = (64, 68)
    for i in range(0, 10, 2):
        s.add(poly([c, pts[i], pts[(i - 1) % 10]], fill="#ffffff", fill_opacity=0.28))
    s.add(path(sparkle_path(40, 40, 8), fill="#ffffff"))
    return s.save(UI + "star.svg")


def check():
    s = Svg(128, 128, prefix="chk")
    pts = [(24, 66), (52, 94), (106, 34)]
    s.add(polyline([(x, y + 5) for x, y in pts], fill="none", stroke="#000000", stroke_opacity=0.25,
                   stroke_width=34, stroke_linecap="round", stroke_linejoin="round"))
    s.add(polyline(pts, fill="none", stroke="#0b5a2c", stroke_width=34, stroke_linecap="round",
                   stroke_linejoin="round"))
    s.add(polyline(pts, fill="none", stroke="#3fd46a", stroke_width=22, stroke_linecap="round",
                   stroke_linejoin="round"))
    s.add(polyline([(26, 62), (52, 88), (104, 30)], fill="none", stroke="#b8ffc8", stroke_width=6,
                   stroke_linecap="round", stroke_linejoin="round", stroke_opacity=0.8))
    return s.save(UI + "check.svg")


def lock():
    s = Svg(128, 128, prefix="lock")
    shackle = "M40,60 V42 Q40,16 64,16 Q88,16 88,42 V60"
    s.add(path(shackle, fill="none", stroke="#2a2d44", stroke_width=20, stroke_linecap="round"))
    s.add(path(shackle, fill="none", stroke=s.lin([(0, "#eef1ff"), (1, "#8c93b4")], 0, 0, 1, 0), stroke_width=11,
               stroke_linecap="round"))
    s.add(rect(22, 58, 84, 62, 14, fill="#000000", fill_opacity=0.2, transform="translate(0,4)"))
    s.add(rect(22, 54, 84, 64, 14, fill=GOLD[3]))
    s.add(rect(27, 59, 74, 54, 10, fill=gold_fill(s)))
    s.add(rect(31, 62, 66, 16, 8, fill="#ffffff", fill_opacity=0.3))
    s.add(circle(64, 82, 9, fill=GOLD[3]))
    s.add(path("M59,84 H69 L72,102 H56 Z", fill=GOLD[3]))
    return s.save(UI + "lock.svg")


def short_mark():
    """Leads a price the player cannot pay yet: a warning sign, so the state is a shape, not only red."""
    s = Svg(128, 128, prefix="short")
    tri = "M64,14 L118,108 Q121,116 112,116 H16 Q7,116 10,108 Z"
    s.add(path(tri, fill="#000000", fill_opacity=0.25, transform="translate(0,5)"))
    s.add(path(tri, fill="#5a0d18"))
    s.add(path("M64,26 L109,106 H19 Z", fill=s.lin([(0, "#ff8a96"), (1, "#d3203a")], 0, 0, 0, 1), stroke="#5a0d18",
               stroke_width=2, stroke_linejoin="round"))
    s.add(rect(57, 46, 14, 38, 7, fill="#ffffff"))
    s.add(circle(64, 96, 8, fill="#ffffff"))
    return s.save(UI + "short.svg")


def trophy():
    s = Svg(128, 128, prefix="trph")
    for c, w in ((GOLD[3], 16), (GOLD[1], 7)):
        s.add(path("M34,34 Q12,34 14,52 Q16,70 40,72", fill="none", stroke=c, stroke_width=w, stroke_linecap="round"))
        s.add(path("M94,34 Q116,34 114,52 Q112,70 88,72", fill="none", stroke=c, stroke_width=w,
                   stroke_linecap="round"))
    cup = "M28,18 H100 V40 Q100,80 64,84 Q28,80 28,40 Z"
    s.add(path(cup, fill=GOLD[3], stroke=GOLD[3], stroke_width=9, stroke_linejoin="round"))
    s.add(rect(54, 80, 20, 18, 2, fill=GOLD[3], stroke=GOLD[3], stroke_width=8, stroke_linejoin="round"))
    s.add(rect(32, 96, 64, 22, 6, fill=GOLD[3], stroke=GOLD[3], stroke_width=8, stroke_linejoin="round"))
    s.add(path(cup, fill=gold_fill(s, 0, 0, 1, 0.6)))
    s.add(rect(55, 80, 18, 18, 0, fill=GOLD[2]))
    s.add(rect(32, 96, 64, 22, 6, fill=gold_fill(s)))
    s.add(rect(40, 102, 48, 10, 3, fill=GOLD[3], fill_opacity=0.45))
    s.add(path("M36,24 H52 V44 Q52,64 62,74 Q38,70 36,44 Z", fill="#ffffff", fill_opacity=0.35))
    s.add(poly(star_points(70, 46, 15, 7), fill="#fff8d0", stroke=GOLD[2], stroke_width=2.5, stroke_linejoin="round"))
    return s.save(UI + "trophy.svg")


def crown():
    s = Svg(128, 128, prefix="crwn")
    body = [(14, 40), (38, 66), (64, 26), (90, 66), (114, 40), (104, 100), (24, 100)]
    s.add(poly([(x, y + 5) for x, y in body], fill="#000000", fill_opacity=0.2, stroke="#000000",
               stroke_opacity=0.2, stroke_width=10, stroke_linejoin="round"))
    s.add(poly(body, fill=GOLD[3], stroke=GOLD[3], stroke_width=10, stroke_linejoin="round"))
    s.add(poly(body, fill=gold_fill(s)))
    s.add(rect(24, 86, 80, 14, 2, fill=GOLD[2]))
    s.add(rect(26, 87, 76, 4, 2, fill="#ffffff", fill_opacity=0.35))
    for x, y in ((14, 36), (64, 20), (114, 36)):
        s.add(circle(x, y, 9, fill=GOLD[3]))
        s.add(circle(x, y, 6, fill=GOLD[0]))
    for x, col in ((44, CLASSIC["Red"]), (64, CLASSIC["Blue"]), (84, CLASSIC["Green"])):
        s.add(poly([(x, 62), (x + 8, 72), (x, 82), (x - 8, 72)], fill=col, stroke=GOLD[3], stroke_width=3,
                   stroke_linejoin="round"))
        s.add(poly([(x, 62), (x + 8, 72), (x, 72)], fill="#ffffff", fill_opacity=0.5))
    s.add(poly([(30, 50), (40, 62), (34, 84), (28, 84)], fill="#ffffff", fill_opacity=0.25))
    return s.save(UI + "crown.svg")


def diamond_icon():
    s = Svg(128, 128, prefix="dia")
    gem_cut(s, 64, 68, 58, "#34c6f2", outline="#0a2f55", outline_w=9)
    s.add(path(sparkle_path(104, 20, 15), fill="#ffffff"))
    return s.save(UI + "diamond.svg")


def video_tile(s, x, y, w, h, r, rim, top, bottom, play, play_width):
    """A rounded video tile with its drop shadow, rim, gloss and a white play mark."""
    s.add(rect(x, y + 6, w, h, r, fill="#000000", fill_opacity=0.22))
    s.add(rect(x, y, w, h, r, fill=rim))
    s.add(rect(x + 5, y + 5, w - 10, h - 10, r - 5, fill=s.lin([(0, top), (1, bottom)])))
    s.add(rect(x + 12, y + 10, w - 24, round(h * 0.31), round(r * 0.58), fill="#ffffff", fill_opacity=0.25))
    s.add(poly(play, fill="#ffffff", stroke="#ffffff", stroke_width=play_width, stroke_linejoin="round"))


def ads_icon():
    s = Svg(128, 128, prefix="ads")
    video_tile(s, 6, 16, 116, 90, 24, "#7a1030", "#ff8a6a", "#e02a52", [(50, 40), (86, 61), (50, 82)], 9)
    return s.save(UI + "ads.svg")


def no_ads_icon():
    """The shop's "No ads": a video tile under a red no-entry ring."""
    s = Svg(128, 128, prefix="noad")
    video_tile(s, 16, 28, 96, 70, 20, "#1a3a8a", "#6cc0ff", "#2f6de0", [(54, 48), (80, 63), (54, 78)], 7)
    # The ring and its bar: a dark rim under a bright red stroke, the bar from top left to bottom right.
    for width, colour in ((22, "#7a1030"), (13, "#ff3d5e")):
        s.add(circle(64, 63, 50, fill="none", stroke=colour, stroke_width=width))
        s.add(line(29, 28, 99, 98, stroke=colour, stroke_width=width, stroke_linecap="round"))
    s.add(path("M30,44 A50,50 0 0 1 48,21", fill="none", stroke="#ffffff", stroke_width=4, stroke_opacity=0.55,
               stroke_linecap="round"))
    return s.save(UI + "no_ads.svg")


# ---- sliders, progress bars, toggles -------------------------------------------------------

def track(name, w, h, body, rim):
    s = Svg(w, h, prefix=name[:4])
    r = h / 2 - 2
    s.add(rect(2, 2, w - 4, h - 4, r, fill=rim))
    s.add(rect(5, 5, w - 10, h - 10, r - 3, fill=body))
    s.add(rect(5, 5, w - 10, (h - 10) * 0.45, (h - 10) * 0.22, fill="#000000", fill_opacity=0.3))
    s.add(path(f"M{r + 4},{h - 5.5} H{w - r - 4}", stroke="#ffffff", stroke_width=1.5, stroke_opacity=0.2,
               fill="none", stroke_linecap="round"))
    return s.save(UI + name + ".svg")


def fill_bar(name, w, h, top, bottom, edge):
    s = Svg(w, h, prefix=name[:4])
    r = h / 2 - 5
    s.add(rect(5, 5, w - 10, h - 10, r, fill=edge))
    s.add(rect(6, 6, w - 12, h - 13, r - 1, fill=s.lin([(0, top), (1, bottom)])))
    s.add(rect(12, 8.5, w - 24, (h - 13) * 0.38, (h - 13) * 0.19, fill="#ffffff", fill_opacity=0.5))
    return s.save(UI + name + ".svg")


def slider_knob():
    s = Svg(64, 64, prefix="knob")
    s.add(circle(32, 35, 28, fill="#000000", fill_opacity=0.3))
    s.add(circle(32, 32, 28, fill="#3a2a80"))
    s.add(circle(32, 32, 24.5, fill=s.lin([(0, "#ffffff"), (1, "#cfd6f2")])))
    s.add(circle(32, 32, 14, fill="none", stroke="#aab3dc", stroke_width=2.5))
    s.add(ellipse(26, 20, 9, 5, fill="#ffffff", fill_opacity=0.9))
    return s.save(UI + "slider_knob.svg")


def toggle(on):
    name = "toggle_on" if on else "toggle_off"
    s = Svg(128, 64, prefix=name[-3:])
    body_top, body_bot = ("#6ff2b8", "#14b88f") if on else ("#8b8fa8", "#5c6078")
    s.add(rect(2, 6, 124, 56, 28, fill="#000000", fill_opacity=0.25))
    s.add(rect(2, 2, 124, 56, 28, fill=dark(body_bot, 0.45)))
    s.add(rect(5, 5, 118, 50, 25, fill=s.lin([(0, dark(body_bot, 0.25)), (1, body_top)])))
    kx = 94 if on else 34
    if on:
        s.add(rect(22, 26, 6, 10, 3, fill="#ffffff", fill_opacity=0.9))
    else:
        s.add(circle(93, 30, 7, fill="none", stroke="#ffffff", stroke_width=3.5, stroke_opacity=0.6))
    s.add(circle(kx, 33, 23, fill="#000000", fill_opacity=0.25))
    s.add(circle(kx, 30, 23, fill="#3a2a80" if on else "#3d4058"))
    s.add(circle(kx, 30, 20, fill=s.lin([(0, "#ffffff"), (1, "#d4daf0")])))
    s.add(ellipse(kx - 6, 20, 8, 4.5, fill="#ffffff"))
    return s.save(UI + name + ".svg")


# ---- background ----------------------------------------------------------------------------

def background():
    s = Svg(1080, 1920, prefix="bg")
    s.add(rect(0, 0, 1080, 1920, 0, fill=s.lin([(0, "#33207a"), (0.45, "#1e1a66"), (1, "#0c1440")])))
    s.add(circle(180, 260, 620, fill=s.rad([(0, "#8a4dff", 0.32), (1, "#8a4dff", 0)])))
    s.add(circle(980, 1500, 760, fill=s.rad([(0, "#2a7bff", 0.28), (1, "#2a7bff", 0)])))
    s.add(circle(900, 520, 380, fill=s.rad([(0, "#ff5ab8", 0.12), (1, "#ff5ab8", 0)])))
    rnd = random.Random(7)
    shapes = [
        # (x, y, cell, angle, pattern of cells)
        (120, 420, 70, -14, [(0, 0)]),
        (860, 250, 54, 18, [(0, 0), (1, 0), (1, 1)]),
        (760, 880, 80, -8, [(0, 0)]),
        (90, 1150, 60, 22, [(0, 0), (0, 1), (1, 1), (2, 1)]),
        (900, 1320, 66, -20, [(0, 0), (1, 0)]),
        (300, 1680, 52, 10, [(0, 0), (1, 0), (2, 0), (1, 1)]),
        (560, 140, 44, 30, [(0, 0)]),
        (480, 1050, 40, -30, [(0, 0)]),
        (980, 1780, 58, 12, [(0, 0)]),
        (200, 760, 36, 40, [(0, 0)]),
    ]
    for x, y, cell, ang, cells in shapes:
        op = rnd.uniform(0.06, 0.11)
        s.open(f"translate({x},{y}) rotate({ang})")
        for cx, cy in cells:
            px, py = cx * (cell + 6), cy * (cell + 6)
            s.add(rect(px, py, cell, cell, cell * 0.16, fill="#ffffff", fill_opacity=op))
            s.add(rect(px + 3, py + 3, cell - 6, cell - 6, cell * 0.13, fill="none", stroke="#ffffff",
                       stroke_width=2.5, stroke_opacity=op * 1.6))
        s.close()
    for _ in range(26):
        x, y, r = rnd.uniform(30, 1050), rnd.uniform(30, 1890), rnd.uniform(2, 5)
        s.add(circle(x, y, r, fill="#ffffff", fill_opacity=rnd.uniform(0.15, 0.4)))
    for x, y, r in ((840, 620, 16), (210, 1460, 12), (620, 1780, 10), (420, 330, 9)):
        s.add(path(sparkle_path(x, y, r), fill="#ffffff", fill_opacity=0.35))
    return s.save(UI + "background.svg")


# ---- lettered art --------------------------------------------------------------------------

TITLE_COLOURS = [CLASSIC["Red"], "#ff9a2e", CLASSIC["Yellow"], CLASSIC["Green"], CLASSIC["Blue"], "#a067ff"]


def block_at(s, x, y, size, colour, angle=0):
    s.open(f"translate({x},{y}) rotate({angle}) translate({-size / 2},{-size / 2}) scale({size / 128:.4f})")
    s.add(rect(0, 8, 128, 128, 12, fill="#000000", fill_opacity=0.25))
    classic_block(s, colour)
    s.close()


def title():
    s = Svg(1000, 360, prefix="ttl")
    # Playful pieces behind the second line.
    for (x, y, c, a) in ((150, 262, "Blue", -12), (206, 230, "Blue", -12), (120, 208, "Yellow", 8),
                         (842, 258, "Red", 10), (800, 212, "Green", -6), (872, 204, "Green", -6)):
        block_at(s, x, y, 52, CLASSIC[c], a)
    banner_text(s, layout("BRIGHT", 500, 26, 142, arch=14), TITLE_COLOURS, outline_w=18, depth=12)
    banner_text(s, layout("FOLD", 500, 194, 124), [CLASSIC["Blue"], CLASSIC["Green"], CLASSIC["Yellow"],
                                                    CLASSIC["Red"]], outline_w=18, depth=12)
    for x, y, r in ((70, 60, 16), (936, 96, 20), (720, 30, 11), (318, 196, 9)):
        s.add(path(sparkle_path(x, y, r), fill="#ffffff"))
    return s.save(UI + "title.svg")


def rays(s, cx, cy, r0, r1, n, colour, op):
    for i in range(n):
        a0 = 2 * math.pi * i / n
        a1 = a0 + math.pi / n * 0.9
        sq = 0.3
        s.add(poly([(cx + r0 * math.cos(a0), cy + r0 * math.sin(a0) * sq),
                    (cx + r1 * math.cos(a0), cy + r1 * math.sin(a0) * sq),
                    (cx + r1 * math.cos(a1), cy + r1 * math.sin(a1) * sq),
                    (cx + r0 * math.cos(a1), cy + r0 * math.sin(a1) * sq)],
                   fill=s.rad([(0, colour, op), (1, colour, 0)], cx, cy, r1, user=True)))


def compliment(n, text, colour, height, arch, extra, suffix="", middle=100):
    s = Svg(600, 200, prefix=f"cmp{n}{suffix}")
    if extra >= 2:
        s.add(ellipse(300, 104, 290, 92, fill=s.rad([(0, "#ff7ad0", 0.55), (0.6, "#b03cff", 0.25),
                                                      (1, "#b03cff", 0)])))
        rays(s, 300, 104, 60, 290, 18, "#ffd23a", 0.28)
    banner_text(s, layout(text, 300, middle - height / 2, height, arch=arch), colour, outline_w=16, depth=10)
    spark = [(70, 40, 15), (540, 50, 18), (520, 166, 10)]
    if extra >= 1:
        spark += [(44, 150, 12), (300, 14, 10)]
    if extra >= 2:
        spark += [(150, 20, 9), (440, 16, 12), (580, 120, 9), (20, 90, 8)]
    for x, y, r in spark:
        s.add(path(sparkle_path(x, y, r), fill="#ffffff"))
    return s.save(UI + f"compliment_{n}{suffix}.svg")


# The two banners in English and in Vietnamese ("_vi", shown by the game's LocalizedImage); the
# Vietnamese lines sit lower and smaller so their marks stay inside the picture.
def game_over(lines=(("GAME", 34, 132), ("OVER", 196, 132)), suffix=""):
    s = Svg(640, 360, prefix="gov" + suffix)
    for text, top, height in lines:
        banner_text(s, layout(text, 320, top, height), "#ff5a5a", outline="#3a0a1c", outline_w=18, depth=12)
    return s.save(UI + f"game_over{suffix}.svg")


def level_complete(lines=(("LEVEL", 96, 100, 0), ("COMPLETE!", 222, 104, -10)),
                   stars=((450, 38, 34), (360, 56, 24), (540, 56, 24)), suffix=""):
    s = Svg(900, 360, prefix="lvc" + suffix)
    for x, y, r in stars:
        pts = star_points(x, y, r, r * 0.46)
        s.add(poly(pts, fill=GOLD[3], stroke=GOLD[3], stroke_width=7, stroke_linejoin="round"))
        s.add(poly(pts, fill=s.lin([(0, GOLD[0]), (0.5, GOLD[1]), (1, GOLD[2])])))
    for text, top, height, arch in lines:
        banner_text(s, layout(text, 450, top, height, arch=arch), "#ffc93a", outline="#4a2300", outline_w=16,
                    depth=10)
    for x, y, r in ((60, 150, 16), (846, 132, 18), (120, 300, 10), (790, 310, 12)):
        s.add(path(sparkle_path(x, y, r), fill="#ffffff"))
    return s.save(UI + f"level_complete{suffix}.svg")


def game_over_vi():
    return game_over((("KẾT", 60, 96), ("THÚC", 250, 96)), "_vi")


def level_complete_vi():
    return level_complete((("HOÀN", 100, 96, 0), ("THÀNH!", 252, 96, -8)),
                          ((450, 30, 30), (320, 44, 22), (580, 44, 22)), "_vi")


# ---- hand ----------------------------------------------------------------------------------

def hand():
    """Gloved hand pointing up; the fingertip is at (50, 8) of the 128 box."""
    s = Svg(128, 128, prefix="hand")
    parts = [
        ("rect", (38, 6, 25, 68, 12.5)),          # index finger
        ("rect", (32, 50, 72, 60, 22)),           # fist
        ("rect", (60, 44, 19, 34, 9.5)),          # middle finger knuckle
        ("rect", (76, 48, 18, 32, 9)),            # ring finger knuckle
        ("rect", (90, 54, 15, 28, 7.5)),          # little finger knuckle
        ("ell", (34, 84, 13, 21, -28)),           # thumb
    ]

    def draw(fill, stroke=None, sw=0):
        for kind, a in parts:
            k = dict(fill=fill, stroke=stroke, stroke_width=sw if stroke else None)
            if kind == "rect":
                s.add(rect(*a[:4], a[4], **k))
            else:
                s.add(ellipse(a[0], a[1], a[2], a[3], transform=f"rotate({a[4]} {a[0]} {a[1]})", **k))

    s.open("translate(3,5)", opacity=0.22)
    draw("#000000", "#000000", 8)
    s.close()
    draw(INK, INK, 8)
    draw(s.lin([(0, "#ffffff"), (1, "#dfe3f4")], 0, 0, 1, 1))
    # Creases between the folded fingers and along the thumb.
    for d in ("M63,78 Q62,70 64,62", "M79,80 Q78,72 80,64", "M92,82 Q92,76 93,68", "M40,70 Q46,90 60,96"):
        s.add(path(d, fill="none", stroke="#9aa2c8", stroke_width=3, stroke_linecap="round"))
    s.add(rect(43, 12, 7, 28, 3.5, fill="#ffffff"))
    # Cuff.
    s.add(rect(38, 102, 68, 24, 6, fill=INK))
    s.add(rect(41, 105, 62, 18, 4, fill=s.lin([(0, "#7cc8ff"), (1, "#2f6de0")])))
    s.add(rect(45, 107, 54, 4, 2, fill="#ffffff", fill_opacity=0.5))
    return s.save(UI + "hand.svg")


def build():
    out = []
    for name, (top, bottom, lip) in BUTTONS.items():
        out.append(button(name, top, bottom, lip))
    out.append(panel("panel", "#2b1f6b", "#f6f3ff", "#9a7bff", "#5b3fe0", "#ffffff"))
    out.append(panel("panel_dark", "#0b0a24", "#252358", "#4a4bb8", "#2c2a80", "#5a5cc8"))
    out.append(bubble())
    out.append(slot_ring())
    out.append(bubble_up())
    out.append(callout())
    out.append(focus_ring())
    out.append(round_icon("close", "red", g_close))
    out.append(round_icon("pause", "blue", g_pause))
    out.append(round_icon("play", "green", g_play))
    out.append(round_icon("home", "blue", g_home))
    out.append(round_icon("objective", "orange", g_objective))
    out.append(round_icon("skip", "green", g_skip))
    out.append(round_icon("review", "purple", g_review))
    out.append(round_icon("settings", "blue", g_settings))
    out.append(round_icon("shop", "orange", g_shop))
    out.append(round_icon("daily", "purple", g_calendar))
    out.append(round_icon("stats", "green", g_stats))
    out.append(round_icon("sound_on", "purple", g_sound))
    out.append(round_icon("music_on", "purple", g_music))
    out.append(muted_icon("sound_off", g_sound))
    out.append(muted_icon("music_off", g_music))
    out += [star(), check(), lock(), trophy(), crown(), diamond_icon(), ads_icon(), no_ads_icon()]
    out.append(short_mark())
    out.append(track("slider_track", 256, 48, "#1a1446", "#3a2f86"))
    out.append(fill_bar("slider_fill", 256, 48, "#7ff7c8", "#14b88f", "#0a6a5a"))
    out.append(slider_knob())
    out.append(track("progress_track", 256, 40, "#140f38", "#4a3aa0"))
    out.append(fill_bar("progress_fill", 256, 40, "#ffe27a", "#ff9a1a", "#a84a00"))
    out += [toggle(True), toggle(False), background(), title()]
    out.append(compliment(1, "GOOD!", "#56e05a", 116, 0, 0))
    out.append(compliment(2, "GREAT!", "#ffb020", 100, 10, 1))
    out.append(compliment(3, "AMAZING!", "#ff5ab8", 80, 22, 2))
    # Their Vietnamese letterings, placed so the marks stay inside the picture.
    out.append(compliment(1, "TỐT!", "#56e05a", 104, 0, 0, "_vi", 112))
    out.append(compliment(2, "TUYỆT!", "#ffb020", 92, 8, 1, "_vi", 98))
    out.append(compliment(3, "XUẤT SẮC!", "#ff5ab8", 64, 16, 2, "_vi", 118))
    out += [game_over(), level_complete(), game_over_vi(), level_complete_vi(), hand()]
    return out


if __name__ == "__main__":
    for w in build():
        print(w)
