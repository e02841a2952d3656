"""Block skins (content/BlockSkins/<id>/) and the upgraded block looks (content/BlockSkins/Upgrades/).

Every block is drawn in a 128 x 128 box with a 2 px margin so board neighbours nearly touch.
"""

import math

from svgkit import (Svg, circle, dark, light, mix, path, poly, rect, rrect_path, sparkle_path,
                    star_points)

COLORS = ["Red", "Green", "Blue", "Yellow", "Diamond"]

CLASSIC = {"Red": "#ee3e4a", "Green": "#3fc152", "Blue": "#2f86f0", "Yellow": "#ffc82e",
           "Diamond": "#4fd6ee"}
CANDY = {"Red": "#ff6f8e", "Green": "#5ad892", "Blue": "#63a9ff", "Yellow": "#ffd64a",
         "Diamond": "#8fe9fb"}
NEON = {"Red": "#ff3864", "Green": "#3dff8b", "Blue": "#35c8ff", "Yellow": "#ffe23d",
        "Diamond": "#c6f7ff"}
# Okabe-Ito hues, pushed apart in luminance (blue darkest, then vermillion, bluish green, yellow).
MARKS = {"Red": "#d55e00", "Green": "#35c99b", "Blue": "#0a5ba8", "Yellow": "#f0e442",
         "Diamond": "#a6e6ff"}

GOLD_HI, GOLD, GOLD_LO = "#fff1a8", "#f5c333", "#a8700e"

# Shading goes towards a deep version of the same hue, never towards grey (yellow would turn olive).
SHADOW = {"#ee3e4a": "#4a0012", "#3fc152": "#00331c", "#2f86f0": "#081a5a", "#ffc82e": "#8a3000",
          "#4fd6ee": "#053f66", "#d55e00": "#4a1400", "#35c99b": "#003d33", "#0a5ba8": "#020f33",
          "#f0e442": "#6e5200", "#a6e6ff": "#0a4a70"}


def shade(c, t):
    target = SHADOW.get(c)
    return mix(c, target, min(1.0, t * 1.5)) if target else dark(c, t)


# ---- classic bevelled jewel ----------------------------------------------------------------

O0, O1 = 5.5, 122.5     # outer edge of the bevel facets
I0, I1 = 21.0, 107.0    # the flat face


def classic_body(s, c, edge=None):
    edge = edge or shade(c, 0.55)
    s.add(rect(2, 2, 124, 124, 9, fill=edge))
    top = [(O0, O0), (O1, O0), (I1, I0), (I0, I0)]
    left = [(O0, O0), (I0, I0), (I0, I1), (O0, O1)]
    right = [(O1, O0), (O1, O1), (I1, I1), (I1, I0)]
    bottom = [(O0, O1), (I0, I1), (I1, I1), (O1, O1)]
    s.add(poly(top, fill=s.lin([(0, light(c, 0.62)), (1, light(c, 0.36))])))
    s.add(poly(left, fill=s.lin([(0, light(c, 0.34)), (1, light(c, 0.12))], 0, 0, 1, 0)))
    s.add(poly(right, fill=s.lin([(0, shade(c, 0.08)), (1, shade(c, 0.24))], 0, 0, 1, 0)))
    s.add(poly(bottom, fill=s.lin([(0, shade(c, 0.22)), (1, shade(c, 0.38))])))
    # Face: lit from the top left.
    s.add(rect(I0, I0, I1 - I0, I1 - I0, 3,
               fill=s.lin([(0, light(c, 0.26)), (0.55, c), (1, shade(c, 0.1))], 0, 0, 1, 1)))
    s.add(rect(I0, I0, I1 - I0, I1 - I0, 3, fill="none", stroke=shade(c, 0.3), stroke_width=1.2,
               stroke_opacity=0.55))


def classic_gloss(s):
    s.add(path(f"M{I0 + 3},{I0 + 3} H{I1 - 3} V{I0 + 30} Q64,{I0 + 46} {I0 + 3},{I0 + 36} Z",
               fill=s.lin([(0, "#ffffff", 0.7), (1, "#ffffff", 0.12)])))
    s.add(path(f"M{I1 - 4},{I1 - 22} V{I1 - 4} H{I1 - 22} Q{I1 - 6},{I1 - 8} {I1 - 4},{I1 - 22} Z",
               fill="#ffffff", fill_opacity=0.22))
    # Corner glint on the top facet and the face.
    s.add(path("M10,9 H44 L40,13 H13 Z", fill="#ffffff", fill_opacity=0.75))
    s.add(path("M9,10 V40 L13,36 V13 Z", fill="#ffffff", fill_opacity=0.45))
    s.add(circle(I0 + 9, I0 + 9, 4.2, fill="#ffffff", fill_opacity=0.9))


def classic_block(s, c):
    classic_body(s, c)
    classic_gloss(s)


def gem_cut(s, cx, cy, r, c, outline=None, outline_w=0.0):
    """Brilliant-cut gem seen from the side: crown trapezoid over a pavilion point."""
    w = r
    top, girdle, tip = cy - r * 0.62, cy - r * 0.12, cy + r * 0.9
    crown = [(cx - w * 0.56, top), (cx + w * 0.56, top), (cx + w, girdle), (cx - w, girdle)]
    body = [(cx - w * 0.56, top), (cx + w * 0.56, top), (cx + w, girdle), (cx, tip), (cx - w, girdle)]
    if outline:
        s.add(poly(body, fill=outline, stroke=outline, stroke_width=outline_w, stroke_linejoin="round"))
    # Pavilion facets.
    s.add(poly([(cx - w, girdle), (cx - w * 0.3, girdle), (cx, tip)], fill=light(c, 0.2)))
    s.add(poly([(cx - w * 0.3, girdle), (cx + w * 0.3, girdle), (cx, tip)], fill=c))
    s.add(poly([(cx + w * 0.3, girdle), (cx + w, girdle), (cx, tip)], fill=dark(c, 0.22)))
    # Crown facets.
    s.add(poly(crown, fill=light(c, 0.55)))
    s.add(poly([(cx - w * 0.56, top), (cx - w * 0.2, top), (cx - w * 0.3, girdle), (cx - w, girdle)],
               fill=light(c, 0.78)))
    s.add(poly([(cx + w * 0.2, top), (cx + w * 0.56, top), (cx + w, girdle), (cx + w * 0.3, girdle)],
               fill=light(c, 0.3)))
    s.add(poly([(cx - w * 0.2, top), (cx + w * 0.2, top), (cx + w * 0.3, girdle), (cx - w * 0.3, girdle)],
               fill=light(c, 0.92)))
    s.add(poly([(cx - w * 0.5, top + r * 0.08), (cx - w * 0.28, top + r * 0.08), (cx - w * 0.5, girdle - r * 0.06)],
               fill="#ffffff", fill_opacity=0.9))


def classic_diamond(s):
    c = CLASSIC["Diamond"]
    classic_body(s, c, edge="#0f5f7e")
    # Table cut on the face: four facets round a bright centre.
    m = 64
    a, b = I0 + 4, I1 - 4
    s.add(poly([(a, a), (b, a), (m, m)], fill=light(c, 0.7)))
    s.add(poly([(b, a), (b, b), (m, m)], fill=light(c, 0.25)))
    s.add(poly([(a, b), (b, b), (m, m)], fill=dark(c, 0.05)))
    s.add(poly([(a, a), (a, b), (m, m)], fill=light(c, 0.5)))
    s.add(poly([(m, m - 26), (m + 26, m), (m, m + 26), (m - 26, m)], fill=light(c, 0.9),
               stroke="#ffffff", stroke_width=1.5))
    s.add(poly([(m, m - 26), (m + 26, m), (m, m)], fill="#ffffff", fill_opacity=0.7))
    s.add(path(sparkle_path(94, 32, 13), fill="#ffffff"))
    s.add(path("M10,9 H44 L40,13 H13 Z", fill="#ffffff", fill_opacity=0.85))
    s.add(circle(I0 + 8, I0 + 8, 3.6, fill="#ffffff"))


# ---- candy ---------------------------------------------------------------------------------

CANDY_LIP = {"#ff6f8e": "#c83a5c", "#5ad892": "#23a068", "#63a9ff": "#3a72d0", "#ffd64a": "#e0972a",
             "#8fe9fb": "#3aa8c8"}


def candy_block(s, c, mark=None):
    lip = CANDY_LIP.get(c, dark(c, 0.3))
    s.add(rect(3, 5, 122, 121, 34, fill=lip))
    s.add(rect(3, 3, 122, 114, 34,
               fill=s.rad([(0, light(c, 0.55)), (0.55, light(c, 0.12)), (1, dark(c, 0.06))], 0.38, 0.3, 0.8)))
    # Translucent glow near the lower edge, as in boiled sugar.
    s.add(path("M22,96 Q64,112 106,96 Q104,110 90,112 H38 Q24,110 22,96 Z", fill="#ffffff", fill_opacity=0.22))
    if mark:
        mark(s)
    s.add(path("M21,64 Q18,24 58,19", fill="none", stroke="#ffffff", stroke_width=11, stroke_linecap="round",
               stroke_opacity=0.9))
    s.add(circle(76, 19, 5.5, fill="#ffffff", fill_opacity=0.9))
    s.add(circle(100, 92, 4, fill="#ffffff", fill_opacity=0.35))


def candy_diamond(s):
    c = CANDY["Diamond"]

    def mark(s2):
        s2.add(poly([(64, 30), (94, 60), (64, 92), (34, 60)], fill="#ffffff", fill_opacity=0.92,
                    stroke=dark(c, 0.25), stroke_width=3, stroke_linejoin="round"))
        s2.add(poly([(64, 30), (94, 60), (64, 60)], fill=light(c, 0.4)))
    candy_block(s, c, mark)


# ---- neon ----------------------------------------------------------------------------------

def neon_block(s, c, inner=None):
    s.add(rect(2, 2, 124, 124, 16, fill=s.lin([(0, "#1a1c3f"), (1, "#08091a")])))
    s.add(rect(11, 11, 106, 106, 11, fill=s.rad([(0, c, 0.18), (0.7, c, 0.3), (1, c, 0.5)])))
    for w, op in ((16, 0.09), (11, 0.16), (7, 0.3), (4.5, 0.6)):
        s.add(rect(11, 11, 106, 106, 11, fill="none", stroke=c, stroke_width=w, stroke_opacity=op))
    s.add(rect(11, 11, 106, 106, 11, fill="none", stroke=light(c, 0.25), stroke_width=3))
    s.add(rect(11, 11, 106, 106, 11, fill="none", stroke=light(c, 0.8), stroke_width=1.1, stroke_opacity=0.9))
    if inner:
        inner(s)
    else:
        s.add(rect(40, 40, 48, 48, 7, fill=c, fill_opacity=0.28))
        for w, op in ((7, 0.2), (3.5, 0.45)):
            s.add(rect(40, 40, 48, 48, 7, fill="none", stroke=c, stroke_width=w, stroke_opacity=op))
        s.add(rect(40, 40, 48, 48, 7, fill="none", stroke=light(c, 0.35), stroke_width=1.6, stroke_opacity=0.9))
    # Glass reflection.
    s.add(path("M6,40 Q6,6 40,6 H72 L6,72 Z", fill="#ffffff", fill_opacity=0.07))


def neon_diamond(s):
    c = NEON["Diamond"]

    def inner(s2):
        d = [(64, 34), (92, 60), (64, 94), (36, 60)]
        for w, op in ((8, 0.15), (4, 0.4)):
            s2.add(poly(d, fill="none", stroke=c, stroke_width=w, stroke_opacity=op, stroke_linejoin="round"))
        s2.add(poly(d, fill=c, fill_opacity=0.18, stroke="#ffffff", stroke_width=2, stroke_linejoin="round"))
        s2.add(path("M36,60 H92 M50,47 L64,94 L78,47", fill="none", stroke="#ffffff", stroke_width=1.4,
                    stroke_opacity=0.8))
    neon_block(s, c, inner)


# ---- clear marks ---------------------------------------------------------------------------

def mark_shape(s, color_name, c):
    """A big white symbol with a dark rim, readable on every hue."""
    rim = dark(c, 0.6)

    def both(fn):
        fn(fill=rim, stroke=rim, stroke_width=9, stroke_linejoin="round")
        fn(fill="#ffffff", stroke=None)

    if color_name == "Red":
        both(lambda **k: s.add(circle(64, 64, 25, **k)))
    elif color_name == "Green":
        both(lambda **k: s.add(poly([(64, 36), (93, 87), (35, 87)], **k)))
    elif color_name == "Blue":
        both(lambda **k: s.add(rect(40, 40, 48, 48, 3, **k)))
    elif color_name == "Yellow":
        both(lambda **k: s.add(poly(star_points(64, 66, 31, 13), **k)))
    else:
        both(lambda **k: s.add(poly([(64, 32), (94, 64), (64, 96), (34, 64)], **k)))


def marks_block(s, name):
    c = MARKS[name]
    classic_body(s, c)
    s.add(path(f"M{I0 + 3},{I0 + 3} H{I1 - 3} V{I0 + 26} Q64,{I0 + 40} {I0 + 3},{I0 + 30} Z",
               fill=s.lin([(0, "#ffffff", 0.4), (1, "#ffffff", 0.04)])))
    mark_shape(s, name, c)
    s.add(path("M10,9 H44 L40,13 H13 Z", fill="#ffffff", fill_opacity=0.7))


# ---- upgrades ------------------------------------------------------------------------------

def engraved_rim(s, c, gold=False):
    x0, x1 = 13.0, 115.0
    if gold:
        s.add(rect(x0, x0, x1 - x0, x1 - x0, 5, fill="none", stroke=dark(GOLD_LO, 0.35), stroke_width=6.5))
        s.add(rect(x0, x0, x1 - x0, x1 - x0, 5, fill="none",
                   stroke=s.lin([(0, GOLD_HI), (0.5, GOLD), (1, GOLD_LO)], 0, 0, 1, 1), stroke_width=4.2))
        s.add(rect(x0 - 1, x0 - 1, x1 - x0, x1 - x0, 5, fill="none", stroke="#ffffff", stroke_width=0.9,
                   stroke_opacity=0.7))
    else:
        s.add(rect(x0, x0, x1 - x0, x1 - x0, 5, fill="none", stroke=dark(c, 0.5), stroke_width=2.4,
                   stroke_opacity=0.85))
        s.add(rect(x0 + 1.6, x0 + 1.6, x1 - x0 - 1.6, x1 - x0 - 1.6, 4, fill="none", stroke=light(c, 0.65),
                   stroke_width=1.2, stroke_opacity=0.8))
    stud = GOLD if gold else light(c, 0.55)
    for x, y in ((x0, x0), (x1, x0), (x0, x1), (x1, x1)):
        s.add(circle(x, y, 4.6, fill=dark(GOLD_LO if gold else c, 0.4)))
        s.add(circle(x, y, 3.4, fill=stud))
        s.add(circle(x - 1, y - 1, 1.3, fill="#ffffff", fill_opacity=0.9))


def inset_gem(s, c, gold=False):
    ring_dark = dark(GOLD_LO, 0.3) if gold else dark(c, 0.5)
    s.add(circle(64, 66, 22, fill=ring_dark, fill_opacity=0.55))
    if gold:
        s.add(circle(64, 64, 20.5, fill=s.lin([(0, GOLD_HI), (0.5, GOLD), (1, GOLD_LO)], 0, 0, 1, 1)))
    else:
        s.add(circle(64, 64, 20.5, fill=s.lin([(0, light(c, 0.5)), (1, dark(c, 0.35))], 0, 0, 1, 1)))
    s.add(circle(64, 64, 16.5, fill=dark(c, 0.45)))
    # Round brilliant seen from above: eight facets round an octagonal table.
    pts = [(64 + 15.5 * math.cos(math.radians(22.5 + 45 * i)), 64 + 15.5 * math.sin(math.radians(22.5 + 45 * i)))
           for i in range(8)]
    tab = [(64 + 8 * math.cos(math.radians(22.5 + 45 * i)), 64 + 8 * math.sin(math.radians(22.5 + 45 * i)))
           for i in range(8)]
    shades = [0.1, -0.15, -0.3, -0.2, 0.0, 0.35, 0.6, 0.45]
    gem_c = light(c, 0.2)
    for i in range(8):
        t = shades[i]
        col = light(gem_c, t) if t >= 0 else dark(gem_c, -t)
        s.add(poly([pts[i], pts[(i + 1) % 8], tab[(i + 1) % 8], tab[i]], fill=col))
    s.add(poly(tab, fill=light(gem_c, 0.55)))
    s.add(poly([tab[4], tab[5], tab[6], tab[7]], fill="#ffffff", fill_opacity=0.55))
    s.add(circle(58.5, 58, 2.6, fill="#ffffff"))


def upgrade_block(s, name, level):
    c = CLASSIC[name]
    gold = level >= 3
    classic_body(s, c, edge=dark(GOLD_LO, 0.25) if gold else None)
    if gold:
        # Gold frame hugging the outside of the block.
        s.add(path(rrect_path(2, 2, 124, 124, 9) + " " + rrect_path(5.5, 5.5, 117, 117, 5),
                   fill=s.lin([(0, GOLD_HI), (0.45, GOLD), (1, GOLD_LO)], 0, 0, 1, 1), fill_rule="evenodd"))
    classic_gloss(s)
    engraved_rim(s, c, gold)
    if level >= 2:
        inset_gem(s, c, gold)
    if level >= 3:
        s.add(path(sparkle_path(100, 28, 15), fill="#ffffff", fill_opacity=0.35))
        s.add(path(sparkle_path(100, 28, 11), fill="#ffffff"))
        s.add(path(sparkle_path(30, 99, 7), fill="#ffffff", fill_opacity=0.9))
        s.add(circle(90, 40, 2, fill="#ffffff"))


# ---- files ---------------------------------------------------------------------------------

SKINS = {
    100: ("classic", lambda s, n: classic_diamond(s) if n == "Diamond" else classic_block(s, CLASSIC[n])),
    101: ("candy", lambda s, n: candy_diamond(s) if n == "Diamond" else candy_block(s, CANDY[n])),
    102: ("neon", lambda s, n: neon_diamond(s) if n == "Diamond" else neon_block(s, NEON[n])),
    103: ("marks", lambda s, n: marks_block(s, n)),
}


def build():
    written = []
    for sid, (_, draw) in SKINS.items():
        for name in COLORS:
            s = Svg(128, 128, prefix=f"b{sid}{name[0].lower()}")
            draw(s, name)
            written.append(s.save(f"BlockSkins/{sid}/{name}.svg"))
        p = Svg(128, 128, prefix=f"p{sid}")
        for i, name in enumerate(COLORS[:4]):
            x, y = (i % 2) * 64, (i // 2) * 64
            p.open(f"translate({x},{y}) scale(0.5)")
            draw(p, name)
            p.close()
        written.append(p.save(f"BlockSkins/{sid}/preview.svg"))
    for name in COLORS[:4]:
        for level in (1, 2, 3):
            s = Svg(128, 128, prefix=f"u{name[0].lower()}{level}")
            upgrade_block(s, name, level)
            written.append(s.save(f"BlockSkins/Upgrades/{name}_{level}.svg"))
    return written


if __name__ == "__main__":
    for w in build():
        print(w)
