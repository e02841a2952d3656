"""Writes every generated SVG under content/. Run from anywhere: python3 tools/art/generate.py"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import gen_blocks  # noqa: E402
import gen_board  # noqa: E402
import gen_boosters  # noqa: E402
import gen_ui  # noqa: E402

MODULES = [gen_blocks, gen_board, gen_boosters, gen_ui]

if __name__ == "__main__":
    total = 0
    for m in MODULES:
        total += len(m.build())
    print(f"wrote {total} files")
