"""A chunky friendly capital alphabet as SVG paths, and a banner renderer for lettered art.

Glyphs sit on a 100-unit cap height with (0, 0) at the top left; holes are evenodd sub-paths.
Only the letters the game's banners use are drawn.
"""

import math

from svgkit import dark, f, light

GLYPHS = {
    "A": (92, "M0,100 L30,0 H62 L92,100 H62 L57,82 H35 L30,100 Z M40,62 H52 L46,38 Z"),
    "B": (96, "M0,0 H56 C84,0 92,14 92,28 C92,38 86,45 78,48 C90,52 96,62 96,72 C96,90 84,100 58,100 H0 Z "
              "M28,20 H52 C60,20 63,24 63,30 C63,36 60,39 52,39 H28 Z "
              "M28,58 H55 C63,58 66,62 66,69 C66,76 63,80 55,80 H28 Z"),
    "C": (88, "M88,30 C80,10 66,0 50,0 C20,0 0,22 0,50 C0,78 20,100 50,100 C66,100 80,90 88,70 L62,60 "
              "C58,70 55,74 50,74 C38,74 30,64 30,50 C30,36 38,26 50,26 C55,26 58,30 62,40 Z"),
    "D": (96, "M0,0 H48 C78,0 96,20 96,50 C96,80 78,100 48,100 H0 Z "
              "M30,24 H46 C60,24 66,34 66,50 C66,66 60,76 46,76 H30 Z"),
    "E": (82, "M0,0 H82 V24 H30 V38 H74 V62 H30 V76 H82 V100 H0 Z"),
    "F": (82, "M0,0 H82 V24 H30 V40 H74 V64 H30 V100 H0 Z"),
    "G": (94, "M90,30 C82,10 66,0 50,0 C20,0 0,22 0,50 C0,78 20,100 50,100 C76,100 94,84 94,58 V44 H50 V64 H64 "
              "C62,70 57,74 50,74 C38,74 30,64 30,50 C30,36 38,26 50,26 C56,26 60,30 64,38 Z"),
    "H": (92, "M0,0 H30 V36 H62 V0 H92 V100 H62 V62 H30 V100 H0 Z"),
    "I": (30, "M0,0 H30 V100 H0 Z"),
    "L": (78, "M0,0 H30 V74 H78 V100 H0 Z"),
    "M": (110, "M0,100 V0 H30 L55,40 L80,0 H110 V100 H82 V48 L60,80 H50 L28,48 V100 Z"),
    "N": (94, "M0,100 V0 H28 L66,56 V0 H94 V100 H66 L28,44 V100 Z"),
    "O": (100, "M50,0 C80,0 100,22 100,50 C100,78 80,100 50,100 C20,100 0,78 0,50 C0,22 20,0 50,0 Z "
               "M50,26 C38,26 31,36 31,50 C31,64 38,74 50,74 C62,74 69,64 69,50 C69,36 62,26 50,26 Z"),
    "P": (94, "M0,0 H56 C80,0 94,14 94,34 C94,54 80,68 56,68 H30 V100 H0 Z "
              "M30,24 H52 C60,24 64,28 64,34 C64,40 60,44 52,44 H30 Z"),
    "R": (96, "M0,0 H56 C80,0 94,14 94,33 C94,46 88,56 76,62 L96,100 H64 L48,66 H30 V100 H0 Z "
              "M30,24 H52 C60,24 64,28 64,33 C64,38 60,43 52,43 H30 Z"),
    "T": (88, "M0,0 H88 V26 H59 V100 H29 V26 H0 Z"),
    "V": (96, "M0,0 H31 L48,64 L65,0 H96 L64,100 H32 Z"),
    "Z": (90, "M2,0 H88 V22 L38,76 H90 V100 H0 V78 L50,24 H2 Z"),
    "K": (94, "M0,0 H30 V38 L60,0 H94 L57,46 L96,100 H60 L30,58 V100 H0 Z"),
    "U": (92, "M0,0 H30 V58 C30,70 36,76 46,76 C56,76 62,70 62,58 V0 H92 V60 C92,86 74,100 46,100 "
              "C18,100 0,86 0,60 Z"),
    "S": (88, "M84,24 C76,8 62,0 44,0 C18,0 4,14 4,32 C4,52 20,58 42,63 C54,66 58,69 58,74 C58,79 53,82 45,82 "
              "C35,82 28,77 24,68 L0,80 C8,94 24,100 45,100 C72,100 88,88 88,68 C88,48 72,42 50,37 "
              "C37,34 33,31 33,27 C33,22 38,18 45,18 C53,18 58,22 62,30 Z"),
    "X": (98, "M2,0 H36 L49,28 L62,0 H96 L66,50 L98,100 H64 L49,72 L34,100 H0 L32,50 Z"),
    "Y": (92, "M0,0 H32 L46,34 L60,0 H92 L61,58 V100 H31 V58 Z"),
    "!": (34, "M2,0 H32 L27,68 H7 Z M4,76 H30 V100 H4 Z"),
    " ": (40, ""),
}


# Vietnamese marks above a capital, as sub-paths over the glyph's centre c; they keep a gap
# above the cap line wide enough for the banner's outline.
def _stroke(x, bottom, lean):
    """A slanted stroke of the acute or grave: foot centred on x, `lean` +1 right, -1 left."""
    return (f"M{x - 12 * lean},{bottom} L{x + 6 * lean},{bottom - 28} H{x + 30 * lean} "
            f"L{x + 8 * lean},{bottom} Z")


def _acute(c):
    return _stroke(c, -20, 1)


def _grave(c):
    return _stroke(c, -20, -1)


def _circumflex(c):
    return f"M{c - 28},-16 L{c - 9},-38 H{c + 9} L{c + 28},-16 H{c + 9} L{c},-25 L{c - 9},-16 Z"


# Beside a circumflex (Ế): to its right and higher, clear of its arm.
def _acute_beside(c):
    return _stroke(c + 40, -26, 1)


# Over a breve (Ắ): stacked above it.
def _acute_over(c):
    return _stroke(c + 2, -50, 1)


def _breve(c):
    return f"M{c - 28},-40 C{c - 26},-14 {c + 26},-14 {c + 28},-40 H{c + 12} C{c + 9},-30 {c - 9},-30 {c - 12},-40 Z"


def _dot_below(c):
    return f"M{c - 12},114 H{c + 12} V136 H{c - 12} Z"


def _marked(base, marks):
    width, d = GLYPHS[base]
    return width, d + " " + " ".join(mark(width / 2) for mark in marks)


GLYPHS["À"] = _marked("A", [_grave])
GLYPHS["Ú"] = _marked("U", [_acute])
# The acute of Ế sits at the circumflex's right, as Vietnamese writes it.
GLYPHS["Ế"] = _marked("E", [_circumflex, _acute_beside])
GLYPHS["Ố"] = _marked("O", [_circumflex, _acute_beside])
GLYPHS["Ấ"] = _marked("A", [_circumflex, _acute_beside])
GLYPHS["Ắ"] = _marked("A", [_breve, _acute_over])
GLYPHS["Ệ"] = _marked("E", [_circumflex, _dot_below])

SPACING = 8


def word_width(text, spacing=SPACING):
    ws = [GLYPHS[ch][0] for ch in text]
    return sum(ws) + spacing * (len(ws) - 1)


def layout(text, cx, top, height, spacing=SPACING, arch=0.0, tilt=0.0):
    """Places each glyph: returns (char, transform) with the word centred on cx.

    arch lifts the middle of the word (in glyph units), tilt rocks letters alternately (degrees)."""
    k = height / 100.0
    total = word_width(text, spacing) * k
    x = cx - total / 2
    out = []
    n = len(text)
    for i, ch in enumerate(text):
        w = GLYPHS[ch][0] * k
        t = (x + w / 2 - (cx - total / 2)) / total if total else 0.5
        lift = arch * (1 - (2 * t - 1) ** 2) * k
        # Slope of the arch gives each letter a gentle lean along the curve.
        rot = math.degrees(math.atan(4 * arch * k * (2 * t - 1) / total)) if arch else 0.0
        rot += tilt * (1 if i % 2 == 0 else -1) if tilt and n > 1 else 0.0
        tr = (f"translate({f(x + w / 2)},{f(top - lift + height / 2)}) rotate({f(rot)}) "
              f"scale({f(k)}) translate({f(-GLYPHS[ch][0] / 2)},-50)")
        out.append((ch, tr))
        x += w + spacing * k
    return out


def banner_text(s, placed, colours, outline="#1d1246", outline_w=16, depth=9, extrude=None, shadow=0.0):
    """Draws placed glyphs as glossy sticker letters: drop shadow, extrusion, outline, two-tone fill.

    colours: one base colour, or a list cycled per letter."""
    extrude = extrude or dark(outline, 0.35)
    if isinstance(colours, str):
        colours = [colours]
    glyphs = [(ch, tr) for ch, tr in placed if GLYPHS[ch][1]]

    def layer(dy, attrs_for):
        for i, (ch, tr) in enumerate(glyphs):
            s.add(f'<path transform="translate(0,{f(dy)}) {tr}" d="{GLYPHS[ch][1]}" fill-rule="evenodd" '
                  f'{attrs_for(i)}/>')

    if shadow:
        # Overlapping translucent strokes darken where letters meet: keep it off for tight words.
        layer(depth + 7, lambda i: f'fill="#000000" fill-opacity="{f(shadow)}" stroke="#000000" '
                                   f'stroke-opacity="{f(shadow)}" stroke-width="{f(outline_w + 6)}" '
                                   f'stroke-linejoin="round"')
    layer(depth, lambda i: f'fill="{extrude}" stroke="{extrude}" stroke-width="{f(outline_w)}" '
                           f'stroke-linejoin="round"')
    layer(0, lambda i: f'fill="{outline}" stroke="{outline}" stroke-width="{f(outline_w)}" '
                       f'stroke-linejoin="round"')
    grads = {}
    for c in set(colours):
        # Two-tone gloss: a bright upper half with a crisp edge over the deeper lower half.
        grads[c] = s.lin([(0, light(c, 0.55)), (0.47, light(c, 0.25)), (0.5, c), (1, dark(c, 0.22))],
                         0, 0, 0, 100, user=True)
    layer(0, lambda i: f'fill="{grads[colours[i % len(colours)]]}"')
    # A thin light rim inside the top edge of each letter.
    layer(0, lambda i: f'fill="none" stroke="#ffffff" stroke-opacity="0.35" stroke-width="3" '
                       f'stroke-linejoin="round"')
