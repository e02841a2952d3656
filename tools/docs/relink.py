#!/usr/bin/env python3
"""Moves the docs' links into the code to the lines their code is on now.

A link [`Name`](../FILE#LN "CODE") names the code its line holds (DocsAnchorsTest checks it).
When a change moves that code, this rewrites LN to the line holding CODE nearest the old one.
A link whose code is nowhere in its file is left as it is and named, for a person to mend.
Usage: tools/docs/relink.py   (from anywhere; rewrites docs/*.md in place, prints what moved)
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
LINK = re.compile(r'\[`([^`]+)`\]\(\.\./([^)#\s]+)#L([0-9]+) "([^"]+)"\)')


def main() -> int:
    sources: dict[str, list[str]] = {}
    lost = 0
    for doc in sorted((ROOT / "docs").glob("*.md")):
        text = doc.read_text(encoding="utf-8")

        def relink(m: re.Match) -> str:
            nonlocal lost
            shown, file, line, code = m.group(1), m.group(2), int(m.group(3)), m.group(4)
            if file not in sources:
                path = ROOT / file
                sources[file] = path.read_text(encoding="utf-8").splitlines() if path.is_file() else []
            lines = sources[file]
            if 1 <= line <= len(lines) and code in lines[line - 1]:
                return m.group(0)
            holding = [n + 1 for n, l in enumerate(lines) if code in l]
            if not holding:
                lost += 1
                print(f"{doc.name}: `{shown}`: \"{code}\" is nowhere in {file}: mend it by hand")
                return m.group(0)
            new = min(holding, key=lambda n: abs(n - line))
            print(f"{doc.name}: `{shown}`: {file}:{line} -> {new}")
            return f'[`{shown}`](../{file}#L{new} "{code}")'

        new_text = LINK.sub(relink, text)
        if new_text != text:
            doc.write_text(new_text, encoding="utf-8")
    return 1 if lost else 0


if __name__ == "__main__":
    sys.exit(main())
