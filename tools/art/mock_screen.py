"""Composes a mock game screen from the committed SVGs, for judging the art together.

Writes /tmp/art-preview/mock_game.svg and mock_home.svg; preview.sh renders them."""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svgkit import CONTENT  # noqa: E402

OUT = os.environ.get("ART_PREVIEW_DIR", "/tmp/art-preview")


class Mock:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs, self.body, self.seen = [], [], set()

    def place(self, rel, x, y, w, h, opacity=None):
        text = open(os.path.join(CONTENT, rel)).read()
        vb = [float(v) for v in re.search(r'viewBox="([^"]+)"', text).group(1).split()]
        if rel not in self.seen:
            self.seen.add(rel)
            self.defs.append(re.search(r"<defs>(.*?)</defs>", text, re.S).group(1))
        body = re.search(r"</defs>(.*)</svg>", text, re.S).group(1)
        op = f' opacity="{opacity}"' if opacity is not None else ""
        self.body.append(f'<g transform="translate({x:.2f},{y:.2f}) scale({w / vb[2]:.5f},{h / vb[3]:.5f})"{op}>'
                         f"{body}</g>")

    def save(self, name):
        with open(os.path.join(OUT, name), "w") as fh:
            fh.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                     f'viewBox="0 0 {self.w} {self.h}"><defs>{"".join(self.defs)}</defs>'
                     f'{"".join(self.body)}</svg>')


def game(skin=100):
    m = Mock(540, 960)
    m.place("Sprites/UI/background.svg", 0, 0, 540, 960)
    m.place("Sprites/UI/pause.svg", 14, 20, 56, 56)
    m.place("Sprites/UI/trophy.svg", 200, 24, 30, 30)
    m.place("Sprites/UI/diamond.svg", 430, 30, 26, 26)
    bx, by, cell = 30, 120, 48
    side = cell * 10 * 1.094
    m.place("Sprites/Board/board_frame.svg", bx - (side - cell * 10) / 2, by - (side - cell * 10) / 2, side, side)
    layout = [
        "..........",
        ".RR....Y..",
        ".R....YY..",
        "......Y...",
        "GGGGGGGGG.",
        "..B....D..",
        "..BB..IRR.",
        "...B...R..",
        "Y..T....BB",
        "YYY.....BB",
    ]
    colours = {"R": "Red", "G": "Green", "B": "Blue", "Y": "Yellow", "D": "Diamond"}
    for y, row in enumerate(layout):
        for x, ch in enumerate(row):
            px, py = bx + x * cell, by + y * cell
            m.place("Sprites/Board/tile.svg", px, py, cell, cell)
    for y, row in enumerate(layout):
        for x, ch in enumerate(row):
            px, py = bx + x * cell, by + y * cell
            if y == 4 and ch != ".":
                g = cell * 1.25
                m.place("Sprites/Board/glow.svg", px - (g - cell) / 2, py - (g - cell) / 2, g, g)
    for y, row in enumerate(layout):
        for x, ch in enumerate(row):
            px, py = bx + x * cell, by + y * cell
            if ch in colours:
                m.place(f"BlockSkins/{100 if ch == 'D' else skin}/{colours[ch]}.svg", px, py, cell, cell)
                if ch == "D":
                    m.place("Sprites/Board/gem_overlay.svg", px, py, cell, cell)
            elif ch == "I":
                m.place(f"BlockSkins/{skin}/Blue.svg", px, py, cell, cell)
                m.place("Sprites/Board/ice.svg", px, py, cell, cell)
            elif ch == "T":
                m.place("Sprites/Board/timebomb.svg", px, py, cell, cell)
    # Ghost of the lifted piece where the row would complete.
    m.place(f"BlockSkins/{skin}/Green.svg", bx + 9 * cell, by + 4 * cell, cell, cell, opacity=0.5)
    for gx, gy in ((4, 7), (5, 7), (4, 8), (5, 8), (6, 8)):
        m.place("Sprites/Board/bomb_marker.svg", bx + gx * cell, by + gy * cell, cell, cell)
    # Held pieces.
    small = 30
    pieces = [(60, [(0, 0), (1, 0), (2, 0)], "Red"), (230, [(0, 0), (0, 1), (1, 1)], "Yellow"),
              (400, [(0, 0), (1, 0), (0, 1), (1, 1)], "Blue")]
    for x0, cells, col in pieces:
        for cx, cy in cells:
            m.place(f"BlockSkins/{skin}/{col}.svg", x0 + cx * small, 650 + cy * small, small, small)
    m.place("Sprites/Board/rotate_icon.svg", 300, 640, 28, 28)
    for i, icon in enumerate(("bomb", "cross_thunder", "rotate", "refresh")):
        x = 40 + i * 125
        if i == 0:
            m.place("Sprites/Boosters/slot_glow.svg", x - 14, 770 - 14, 108, 108)
        m.place("Sprites/Boosters/slot.svg", x, 770, 80, 80)
        m.place(f"Sprites/Boosters/{icon}.svg", x + 10, 780, 60, 60)
        m.place("Sprites/UI/progress_track.svg", x, 858, 80, 14)
        m.place("Sprites/UI/progress_fill.svg", x, 858, 20 + i * 14, 14)
    m.place("Sprites/UI/compliment_2.svg", 120, 260, 300, 100)
    m.place("Sprites/Boosters/energy_ball.svg", 250, 720, 20, 20)
    m.save(f"mock_game_{skin}.svg")


def home():
    m = Mock(540, 960)
    m.place("Sprites/UI/background.svg", 0, 0, 540, 960)
    m.place("Sprites/UI/title.svg", 20, 120, 500, 180)
    m.place("Sprites/UI/settings.svg", 460, 20, 60, 60)
    m.place("Sprites/UI/diamond.svg", 24, 30, 34, 34)
    m.place("Sprites/UI/button_primary.svg", 120, 420, 300, 120)
    m.place("Sprites/UI/play.svg", 150, 442, 64, 64)
    m.place("Sprites/UI/button_secondary.svg", 120, 560, 300, 120)
    m.place("Sprites/UI/star.svg", 150, 584, 60, 60)
    m.place("Sprites/UI/button_blue.svg", 120, 700, 300, 120)
    m.place("Sprites/UI/shop.svg", 150, 724, 64, 64)
    m.place("Sprites/UI/button_grey.svg", 160, 840, 220, 80)
    m.place("Sprites/UI/lock.svg", 180, 852, 50, 50)
    m.save("mock_home.svg")


def dialog():
    m = Mock(540, 960)
    m.place("Sprites/UI/background.svg", 0, 0, 540, 960)
    m.place("Sprites/UI/panel.svg", 60, 260, 420, 420)
    m.place("Sprites/UI/game_over.svg", 110, 150, 320, 180)
    m.place("Sprites/UI/close.svg", 440, 250, 56, 56)
    m.place("Sprites/UI/trophy.svg", 130, 380, 70, 70)
    m.place("Sprites/UI/crown.svg", 340, 380, 70, 70)
    m.place("Sprites/UI/slider_track.svg", 110, 480, 320, 40)
    m.place("Sprites/UI/slider_fill.svg", 110, 480, 200, 40)
    m.place("Sprites/UI/slider_knob.svg", 285, 475, 50, 50)
    m.place("Sprites/UI/toggle_on.svg", 110, 540, 100, 50)
    m.place("Sprites/UI/toggle_off.svg", 330, 540, 100, 50)
    m.place("Sprites/UI/button_primary.svg", 130, 600, 280, 100)
    m.place("Sprites/UI/check.svg", 160, 615, 56, 56)
    m.place("Sprites/UI/bubble.svg", 60, 760, 300, 150)
    m.place("Sprites/UI/hand.svg", 380, 780, 110, 110)
    m.save("mock_dialog.svg")


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for skin in (100, 101, 102, 103):
        game(skin)
    home()
    dialog()
