"""Writes content/Data/LevelStages.json: the 50 Level stages, from the table below.

Each stage is one line of STAGES: objective, target(s), lose condition, difficulty, spawn pattern
and a starting board drawn from the small shape language of BOARDS. Edit the table and run
    python3 tools/levels/make_stages.py
then `level_stages_test` (tests/level) checks every stage is still winnable by the bot.
"""

import json
import os

# Board shapes, 10 rows of 10 cells: '.' empty, R G B Y coloured blocks, lower case iced,
# '*' a diamond block.
BOARDS = {
    "empty": ["." * 10] * 10,
    "floor": [".........."] * 7 + ["RR.GG.BB.Y", "R.GG.BB.YY", "RR.G.BB.YY"],
    "pillars": ["..........", "B........B", "B........B", "B........B", "B...**...B",
                "B........B", "B........B", "B........B", "Y........Y", "YY......YY"],
    "steps": ["..........", "..........", "..........", "..........", "G.........",
              "GG........", "GGB.......", "GGBB......", "GGBBR.....", "GGBBRR...."],
    "island": ["..........", "..........", "..........", "...RRRR...", "...R**R...",
               "...R**R...", "...RRRR...", "..........", "..........", ".........."],
    "cross": ["....YY....", "....YY....", "....YY....", "....YY....", "YYYY..YYYY",
              "YYYY..YYYY", "....YY....", "....YY....", "....YY....", "....YY...."],
    "icefloor": [".........."] * 6 + ["..........", "rr.gg.bb.y", "r.gg.bb.yy", "rr.g.bb.yy"],
    "gems": ["*........*", "..........", "..........", "...G..G...", "..........",
             "..........", "...G..G...", "..........", "..........", "*........*"],
    "checker": ["..........", ".R.G.B.Y..", "..........", ".G.B.Y.R..", "..........",
                ".B.Y.R.G..", "..........", ".Y.R.G.B..", "..........", ".........."],
    "heart": ["..........", ".RR...RR..", "RRRR.RRRR.", "RRRR*RRRR.", "RRRRRRRRR.",
              ".RRRRRRR..", "..RRRRR...", "...RRR....", "....R.....", ".........."],
    "frame": ["BBBB.BBBBB", "B........B", "B........B", "B........B", "..........",
              "B........B", "B........B", "B........B", "B........B", "BBBBB.BBBB"],
    "iceisland": ["..........", "..........", "..........", "...gggg...", "...g**g...",
                  "...g**g...", "...gggg...", "..........", "..........", ".........."],
    "corners": ["YY......RR", "Y........R", "..........", "..........", "....**....",
                "....**....", "..........", "..........", "G........B", "GG......BB"],
    "diagonal": ["R.........", ".R........", "..G.......", "...G......", "....B.....",
                 ".....B....", "......Y...", ".......Y..", "........R.", ".........R"],
    "iceframe": ["bbbb.bbbbb", "b........b", "b........b", "..........", "....**....",
                 "....**....", "..........", "b........b", "b........b", "bbbbb.bbbb"],
    "towers": ["..........", "..........", "..........", "R..G..B..Y", "R..G..B..Y",
               "R..G..B..Y", "RR.GG.BB.Y", "RR.GG.BB.Y", "RR.GG.BB.Y", "RR.GG.BB.."],
    "icecross": ["....yy....", "....yy....", "....YY....", "....YY....", "yyYY..YYyy",
                 "yyYY..YYyy", "....YY....", "....YY....", "....yy....", "....yy...."],
    "mixed": ["..........", "..rr..bb..", "..r*..*b..", "..........", "GG......YY",
              "GG......YY", "..........", "..b*..*r..", "..bb..rr..", ".........."],
}

CELL = {".": "00", "R": "11", "G": "12", "B": "13", "Y": "14", "r": "111", "g": "121", "b": "131", "y": "141", "*": "25"}


def board_text(name):
    rows = BOARDS[name]
    assert len(rows) == 10 and all(len(r) == 10 for r in rows), name
    for y in range(10):
        assert "." in rows[y], f"{name}: row {y} is full"
    for x in range(10):
        assert any(rows[y][x] == "." for y in range(10)), f"{name}: column {x} is full"
    return "" if name == "empty" else ",\n".join(" ".join(CELL[c] for c in row) for row in rows)


S, C = 0, 1          # objectives
NONE, BOMBS = 0, 2   # lose conditions

# (objective, values, lose condition, difficulty, spawn pattern, board)
STAGES = [
    (S, [150], NONE, 0, 1, "empty"),
    (S, [250], NONE, 0, 2, "floor"),
    (C, [0, 0, 8, 0], NONE, 0, 3, "floor"),
    (S, [350], NONE, 0, 4, "pillars"),
    (C, [0, 10, 0, 6], NONE, 0, 5, "steps"),
    (S, [400], NONE, 0, 6, "island"),
    (S, [500], NONE, 0, 7, "cross"),
    (C, [0, 10, 10, 0], NONE, 0, 8, "icefloor"),
    (S, [450], NONE, 0, 9, "gems"),
    (S, [600], NONE, 0, 10, "checker"),
    (C, [45, 0, 0, 0], NONE, 0, 11, "heart"),
    (S, [650], NONE, 0, 12, "frame"),
    (C, [0, 18, 0, 18], NONE, 0, 13, "iceisland"),
    (S, [700], NONE, 0, 14, "corners"),
    (S, [600], NONE, 0, 15, "diagonal"),
    (C, [16, 16, 16, 0], NONE, 1, 16, "towers"),
    (S, [800], NONE, 1, 17, "iceframe"),
    (C, [0, 0, 40, 0], NONE, 1, 18, "frame"),
    (S, [850], NONE, 1, 19, "mixed"),
    (S, [750], NONE, 1, 20, "steps"),
    (C, [18, 18, 0, 18], NONE, 1, 21, "checker"),
    (S, [300], BOMBS, 1, 22, "floor"),
    (S, [900], NONE, 1, 23, "icecross"),
    (C, [0, 20, 20, 0], BOMBS, 1, 24, "towers"),
    (S, [350], BOMBS, 1, 25, "gems"),
    (S, [1000], NONE, 1, 26, "corners"),
    (C, [12, 12, 12, 12], NONE, 1, 27, "mixed"),
    (S, [400], BOMBS, 1, 28, "island"),
    (S, [950], NONE, 1, 29, "heart"),
    (C, [0, 0, 0, 30], BOMBS, 1, 30, "icecross"),
    (S, [1100], NONE, 1, 31, "pillars"),
    (S, [450], BOMBS, 1, 32, "diagonal"),
    (C, [16, 0, 16, 0], BOMBS, 1, 33, "iceframe"),
    (S, [1200], NONE, 1, 34, "towers"),
    (S, [400], BOMBS, 2, 35, "checker"),
    (C, [14, 14, 0, 14], BOMBS, 2, 36, "icefloor"),
    (S, [450], BOMBS, 2, 37, "frame"),
    (S, [1300], NONE, 2, 38, "mixed"),
    (C, [0, 20, 0, 20], BOMBS, 2, 39, "cross"),
    (S, [420], BOMBS, 2, 40, "iceisland"),
    (S, [450], BOMBS, 2, 41, "steps"),
    (C, [15, 15, 15, 15], BOMBS, 2, 42, "corners"),
    (S, [850], NONE, 2, 43, "steps"),
    (S, [550], BOMBS, 2, 44, "icecross"),
    (C, [24, 0, 24, 0], BOMBS, 2, 45, "towers"),
    (S, [600], BOMBS, 2, 46, "pillars"),
    (S, [380], BOMBS, 2, 47, "iceframe"),
    (C, [12, 12, 12, 12], BOMBS, 2, 42, "gems"),
    (S, [650], BOMBS, 2, 49, "diagonal"),
    (S, [700], BOMBS, 2, 50, "gems"),
]


def pattern_colours(root):
    """The colours each level spawn pattern deals, by pattern id."""
    pieces = {p["id"]: p["color"] for p in json.load(open(os.path.join(root, "ReferenceBlock.json")))["pieceList"]}
    patterns = json.load(open(os.path.join(root, "Data", "PieceSpawnPatternLevels.json")))
    return {p["id"]: {pieces[i] for i in p["availablePieces"]} for p in patterns}


def main():
    assert len(STAGES) == 50
    content = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
    colours = pattern_colours(content)
    for i, (objective, values, _, _, pattern, _) in enumerate(STAGES):
        if objective == C:
            for k, v in enumerate(values):
                assert v == 0 or k + 1 in colours[pattern], f"stage {i + 1}: pattern {pattern} deals no colour {k + 1}"
    out = []
    for i, (objective, values, lose, difficult, pattern, board) in enumerate(STAGES):
        out.append({"id": i + 1, "objective_id": objective, "objective_values": values, "lose_condition": lose,
                    "difficult": difficult, "board": board_text(board), "piece_pattern_id": pattern,
                    "custom_available_pieces": [], "version": 1, "board_width": 10, "board_height": 10})
    path = os.path.join(content, "Data", "LevelStages.json")
    with open(path, "w") as f:
        f.write("[\n" + ",\n".join("  " + json.dumps(s) for s in out) + "\n]\n")
    print(f"wrote {len(out)} stages to {os.path.normpath(path)}")


if __name__ == "__main__":
    main()
