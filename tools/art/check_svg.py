"""Checks every SVG under content/ against what nanosvg (SDL2_image) can draw, and the file contract.

Exit status 1 with one line per problem, naming the file."""

import os
import re
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svgkit import CONTENT  # noqa: E402

FORBIDDEN = {"text", "tspan", "filter", "mask", "clipPath", "pattern", "use", "symbol", "style", "image",
             "foreignObject"}
SKIN_FILES = {"Red.svg", "Green.svg", "Blue.svg", "Yellow.svg", "Diamond.svg", "preview.svg"}
NS = "{http://www.w3.org/2000/svg}"


def check_file(path, rel):
    problems = []
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        return [f"{rel}: not well-formed XML ({e})"]
    if root.tag != NS + "svg":
        problems.append(f"{rel}: root element is not <svg>")
    for a in ("viewBox", "width", "height"):
        if not root.get(a):
            problems.append(f"{rel}: missing {a}")
    defined, order = {}, []
    for el in root.iter():
        tag = el.tag.replace(NS, "")
        if tag in FORBIDDEN:
            problems.append(f"{rel}: <{tag}> is not drawn by nanosvg")
        if el.get("style") is not None:
            problems.append(f"{rel}: style attribute on <{tag}>; use presentation attributes")
        eid = el.get("id")
        if eid:
            if eid in defined:
                problems.append(f"{rel}: duplicate id {eid}")
            defined[eid] = len(order)
        order.append(el)
        if tag in ("linearGradient", "radialGradient") and el.get("gradientUnits") != "userSpaceOnUse":
            for a in ("x1", "y1", "x2", "y2", "cx", "cy", "r"):
                v = el.get(a)
                if v is not None and not v.endswith("%"):
                    problems.append(f"{rel}: {eid} {a}={v}: bounding-box gradients need percentages in nanosvg")
        for a in ("fill", "stroke"):
            v = el.get(a) or ""
            m = re.match(r"url\(#([^)]+)\)", v)
            if m and (m.group(1) not in defined or defined[m.group(1)] > len(order)):
                problems.append(f"{rel}: {a} refers to #{m.group(1)} which is not defined before use")
            if v.startswith("rgba") or re.fullmatch(r"#[0-9a-fA-F]{8}", v):
                problems.append(f"{rel}: {a}={v}: colour with alpha; use {a}-opacity")
    if rel.startswith("BlockSkins/") and root.get("viewBox") != "0 0 128 128":
        problems.append(f"{rel}: block art must use viewBox 0 0 128 128")
    return problems


def main():
    problems = []
    count = 0
    for base, _, files in os.walk(CONTENT):
        for name in sorted(files):
            if name.endswith(".svg"):
                path = os.path.join(base, name)
                rel = os.path.relpath(path, CONTENT)
                count += 1
                problems += check_file(path, rel)
    skins = os.path.join(CONTENT, "BlockSkins")
    if os.path.isdir(skins):
        for d in sorted(os.listdir(skins)):
            if d.isdigit():
                have = {f for f in os.listdir(os.path.join(skins, d)) if f.endswith(".svg")}
                if have != SKIN_FILES:
                    problems.append(f"BlockSkins/{d}: has {sorted(have)}, expected {sorted(SKIN_FILES)}")
    for p in problems:
        print(p)
    print(f"checked {count} SVG files, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
