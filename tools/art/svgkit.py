"""Small helpers for writing SVG that nanosvg (SDL2_image) draws correctly.

Only presentation attributes, gradients in <defs>, plain shapes and transforms: no text, filters,
masks, clip paths, patterns or CSS. Shadows and glows are layered translucent shapes.
"""

import os

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")


def f(v):
    """Compact number for attributes."""
    if isinstance(v, float):
        s = f"{v:.2f}".rstrip("0").rstrip(".")
        return s if s not in ("-0", "") else "0"
    return str(v)


# ---- colours -------------------------------------------------------------------------------

def rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def hexc(t):
    return "#" + "".join(f"{max(0, min(255, int(round(v)))):02x}" for v in t)


def mix(a, b, t):
    """Blend colour a towards b by t (0..1)."""
    ra, rb = rgb(a), rgb(b)
    return hexc(tuple(x + (y - x) * t for x, y in zip(ra, rb)))


def light(c, t):
    return mix(c, "#ffffff", t)


def dark(c, t):
    return mix(c, "#000000", t)


# ---- document ------------------------------------------------------------------------------

class Svg:
    def __init__(self, w, h, vw=None, vh=None, prefix="g"):
        self.w, self.h = w, h
        self.vw, self.vh = (vw if vw is not None else w), (vh if vh is not None else h)
        self.defs = []
        self.body = []
        self.prefix = prefix
        self.n = 0

    def _id(self, kind):
        self.n += 1
        return f"{self.prefix}{kind}{self.n}"

    @staticmethod
    def _stops(stops):
        out = []
        for s in stops:
            off, col = s[0], s[1]
            op = s[2] if len(s) > 2 else 1
            a = f' stop-opacity="{f(op)}"' if op != 1 else ""
            out.append(f'<stop offset="{f(off)}" stop-color="{col}"{a}/>')
        return "".join(out)

    @staticmethod
    def _c(v, user):
        # nanosvg reads bare numbers as user units even in objectBoundingBox mode; percentages work.
        return f(v) if user else f"{f(float(v) * 100)}%"

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1, user=False, transform=None):
        gid = self._id("l")
        c = lambda v: self._c(v, user)  # noqa: E731
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        tr = f' gradientTransform="{transform}"' if transform else ""
        self.defs.append(
            f'<linearGradient id="{gid}" x1="{c(x1)}" y1="{c(y1)}" x2="{c(x2)}" y2="{c(y2)}"{units}{tr}>'
            f'{self._stops(stops)}</linearGradient>')
        return f"url(#{gid})"

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, user=False, transform=None):
        gid = self._id("r")
        c = lambda v: self._c(v, user)  # noqa: E731
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        tr = f' gradientTransform="{transform}"' if transform else ""
        self.defs.append(
            f'<radialGradient id="{gid}" cx="{c(cx)}" cy="{c(cy)}" r="{c(r)}"{units}{tr}>'
            f'{self._stops(stops)}</radialGradient>')
        return f"url(#{gid})"

    def add(self, s):
        self.body.append(s)

    def open(self, transform=None, opacity=None):
        a = ""
        if transform:
            a += f' transform="{transform}"'
        if opacity is not None:
            a += f' opacity="{f(opacity)}"'
        self.body.append(f"<g{a}>")

    def close(self):
        self.body.append("</g>")

    def text(self):
        d = "".join(self.defs)
        b = "\n".join(self.body)
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{f(self.w)}" height="{f(self.h)}" '
                f'viewBox="0 0 {f(self.vw)} {f(self.vh)}">\n<defs>{d}</defs>\n{b}\n</svg>\n')

    def save(self, rel):
        path = os.path.join(CONTENT, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as fh:
            fh.write(self.text())
        return rel


# ---- shapes (strings) ----------------------------------------------------------------------

def attrs(kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        out.append(f'{k.rstrip("_").replace("_", "-")}="{f(v)}"')
    return " ".join(out)


def rect(x, y, w, h, r=0, **kw):
    rr = f' rx="{f(r)}" ry="{f(r)}"' if r else ""
    return f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}"{rr} {attrs(kw)}/>'


def circle(cx, cy, r, **kw):
    return f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" {attrs(kw)}/>'


def ellipse(cx, cy, rx, ry, **kw):
    return f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" {attrs(kw)}/>'


def path(d, **kw):
    return f'<path d="{d}" {attrs(kw)}/>'


def poly(pts, **kw):
    p = " ".join(f"{f(x)},{f(y)}" for x, y in pts)
    return f'<polygon points="{p}" {attrs(kw)}/>'


def polyline(pts, **kw):
    p = " ".join(f"{f(x)},{f(y)}" for x, y in pts)
    return f'<polyline points="{p}" {attrs(kw)}/>'


def line(x1, y1, x2, y2, **kw):
    return f'<line x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}" {attrs(kw)}/>'


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    import math
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def sparkle_path(cx, cy, r, w=None):
    """Four-point sparkle with concave sides, as a path."""
    w = w if w is not None else r * 0.22
    return (f"M{f(cx)},{f(cy - r)} Q{f(cx + w)},{f(cy - w)} {f(cx + r)},{f(cy)} "
            f"Q{f(cx + w)},{f(cy + w)} {f(cx)},{f(cy + r)} Q{f(cx - w)},{f(cy + w)} {f(cx - r)},{f(cy)} "
            f"Q{f(cx - w)},{f(cy - w)} {f(cx)},{f(cy - r)} Z")


def rrect_path(x, y, w, h, r):
    """Rounded rectangle as a path (handy for evenodd rings)."""
    return (f"M{f(x + r)},{f(y)} H{f(x + w - r)} Q{f(x + w)},{f(y)} {f(x + w)},{f(y + r)} "
            f"V{f(y + h - r)} Q{f(x + w)},{f(y + h)} {f(x + w - r)},{f(y + h)} H{f(x + r)} "
            f"Q{f(x)},{f(y + h)} {f(x)},{f(y + h - r)} V{f(y + r)} Q{f(x)},{f(y)} {f(x + r)},{f(y)} Z")


def soft_shadow(svg, shape_fn, layers=4, color="#000000", opacity=0.28, grow=2.0, dy=4.0):
    """Fake blur: the same shape grown a little per layer at low opacity."""
    for i in range(layers, 0, -1):
        svg.add(shape_fn(grow * i, dy, opacity / layers * 1.3))


def arc_path(cx, cy, r, a0, a1):
    """Arc from angle a0 to a1 in degrees (screen coordinates, clockwise when a1 > a0)."""
    import math
    x0, y0 = cx + r * math.cos(math.radians(a0)), cy + r * math.sin(math.radians(a0))
    x1, y1 = cx + r * math.cos(math.radians(a1)), cy + r * math.sin(math.radians(a1))
    large = 1 if abs(a1 - a0) > 180 else 0
    sweep = 1 if a1 > a0 else 0
    return f"M{f(x0)},{f(y0)} A{f(r)},{f(r)} 0 {large} {sweep} {f(x1)},{f(y1)}"


def arrow_head(cx, cy, r, a, size, clockwise=True):
    """Triangle at angle a on a circle, pointing along the direction of travel."""
    import math
    t = math.radians(a)
    px, py = cx + r * math.cos(t), cy + r * math.sin(t)
    # Unit tangent (direction of travel) and unit normal (outwards).
    sgn = 1 if clockwise else -1
    tx, ty = -math.sin(t) * sgn, math.cos(t) * sgn
    nx, ny = math.cos(t), math.sin(t)
    tip = (px + tx * size * 1.6, py + ty * size * 1.6)
    a1 = (px + nx * size - tx * size * 0.05, py + ny * size - ty * size * 0.05)
    a2 = (px - nx * size - tx * size * 0.05, py - ny * size - ty * size * 0.05)
    return [a1, tip, a2]
