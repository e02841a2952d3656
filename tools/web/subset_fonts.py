#!/usr/bin/python3
"""The fonts of the browser build, cut to what the game draws (Debian's fonttools):
    tools/web/subset_fonts.py TABLE PACKED_DIR LATE_DIR [EXTRA_TEXT]

PACKED_DIR gets what every start needs: the three Comfortaa faces and DejaVu Sans holding only the
letters Comfortaa lacks (Latin, Greek, Cyrillic, punctuation and common symbols a player may type).
LATE_DIR gets the Noto Sans CJK faces (regular and bold) holding exactly the letters of the
Japanese and Korean texts of the localisation table TABLE, plus EXTRA_TEXT (the language list's
own names) and plain ASCII; the page fetches them only when one of those languages is chosen. Hinting is dropped
everywhere: the phone draws the text large and FreeType's own hinter does the rest."""
import json
import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont

COMFORTAA = Path("/usr/share/fonts/truetype/comfortaa")
DEJAVU = Path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
NOTO_CJK = Path("/usr/share/fonts/opentype/noto")
# What DejaVu Sans may stand in for: letters and signs a player types or a text may use.
STAND_IN_RANGES = [(0x20, 0x24F), (0x300, 0x36F), (0x370, 0x3FF), (0x400, 0x52F), (0x1E00, 0x1EFF),
                   (0x2000, 0x206F), (0x20A0, 0x20CF), (0x2100, 0x214F), (0x2190, 0x21FF), (0x2200, 0x22FF),
                   (0x25A0, 0x25FF), (0x2600, 0x26FF)]


def write_subset(source, codepoints, out, font_number=0):
    options = subset.Options()
    options.hinting = False
    options.font_number = font_number
    options.drop_tables += ["FFTM"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    font = subset.load_font(str(source), options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(codepoints))
    subsetter.subset(font)
    out.parent.mkdir(parents=True, exist_ok=True)
    subset.save_font(font, str(out), options)


def cmap(path):
    return set(TTFont(str(path), lazy=True).getBestCmap())


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    table, packed, late = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])
    extra = sys.argv[4] if len(sys.argv) == 5 else ""

    faces = [COMFORTAA / f"Comfortaa-{w}.ttf" for w in ("Regular", "Bold", "Light")]
    for face in faces:
        write_subset(face, cmap(face), packed / face.name)
    # A letter missing from any Comfortaa face is set in DejaVu.
    in_every_face = set.intersection(*(cmap(f) for f in faces))
    wanted = {cp for lo, hi in STAND_IN_RANGES for cp in range(lo, hi + 1)}
    write_subset(DEJAVU, (cmap(DEJAVU) & wanted) - in_every_face, packed / DEJAVU.name)

    texts = json.loads(table.read_text(encoding="utf-8"))
    # With the Latin letters and digits too, a Japanese or Korean run is set in one face, as on
    # the desktop with the whole font.
    letters = set(range(0x20, 0x7F)) | {ord(c) for c in extra}
    letters |= {ord(c) for entry in texts for key in ("japanese", "korean") for c in entry.get(key, "")}
    for weight in ("Regular", "Bold"):
        write_subset(NOTO_CJK / f"NotoSansCJK-{weight}.ttc", letters, late / f"NotoSansCJK-{weight}.otf")


if __name__ == "__main__":
    main()
