#!/usr/bin/env python3
"""Writes content/Data/LevelStages.json: the 50 Level stages, designed along a curve.

Each stage is one line of STAGES: what it asks (a score, or blocks of some colours), whether time
bombs come, its starting board (drawn from the small shape language of BOARDS, with time bombs
laid on it: "floor+b4" four bombs, "floor+i3" three iced ones, "floor+b4i1" both) and the dials its difficulty may be
set by: the boards, spawn patterns, bomb difficulties and targets it may take. GOALS is the share
of games the simulator's human player (brightfold-sim's defaults) should win on each stage; the
curve and its reasons are in docs/level.md.

    python3 tools/levels/make_stages.py           # the table from the choices in stage_choices.json
    python3 tools/levels/make_stages.py --tune    # choose again with the simulator, then write both
    python3 tools/levels/make_stages.py --tune --only 20,24   # those stages only

--tune plays every candidate of every stage with build/release/brightfold-sim (--sim PATH for
another), 500 games a stage with seed 1 as `brightfold-sim --check-curve` does, keeps each stage's
candidate whose win share is nearest its goal, then narrows the target between the two nearest
candidates for stages still off by more than --tolerance. It refuses a full row or column and a
Collect colour the pattern never deals, and ends with `brightfold-sim --check-curve` on the table
it wrote.
"""

import argparse
import csv
import itertools
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
CONTENT = os.path.join(ROOT, "content")
CHOICES = os.path.join(HERE, "stage_choices.json")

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

# Where a board's time bombs go, in this order: spread over the board, no two in one row or
# column, so that neither a line nor one cross thunder takes two.
BOMB_CELLS = [(2, 7), (7, 2), (4, 4), (8, 6), (1, 1), (5, 8), (6, 5), (3, 3), (9, 9)]

CELL = {".": "00", "R": "11", "G": "12", "B": "13", "Y": "14", "r": "111", "g": "121", "b": "131", "y": "141", "*": "25",
        "@": "31", "%": "311"}


def board_rows(board):
    """The rows of a board: a name of BOARDS, then after "+" its time bombs on BOMB_CELLS in
    order: bN for N bombs, iN for N iced ones ("floor+b4i1": four bombs, then one iced)."""
    name, _, bombs = board.partition("+")
    rows = [list(r) for r in BOARDS[name]]
    cells = iter(BOMB_CELLS)
    for mark, count in re.findall(r"([bi])(\d+)", bombs):
        for _ in range(int(count)):
            x, y = next(cells)
            rows[y][x] = {"b": "@", "i": "%"}[mark]
    return ["".join(r) for r in rows]


def board_text(board):
    rows = board_rows(board)
    assert len(rows) == 10 and all(len(r) == 10 for r in rows), board
    for y in range(10):
        assert "." in rows[y], f"{board}: row {y} is full"
    for x in range(10):
        assert any(rows[y][x] == "." for y in range(10)), f"{board}: column {x} is full"
    return "" if board == "empty" else ",\n".join(" ".join(CELL[c] for c in row) for row in rows)


S, C = 0, 1          # objectives
NONE, BOMBS = 0, 2   # lose conditions


def stage(objective, lose, boards, patterns, difficulties, targets, colours=None):
    """A stage's design: what it asks and the dials its difficulty may be set by. A Collect
    stage's target is the count of each colour of `colours` (Red, Green, Blue, Yellow) marked 1."""
    return {"objective": objective, "lose": lose, "boards": boards, "patterns": patterns,
            "difficulties": difficulties, "targets": targets, "colours": colours}


STAGES = [
    # 1-5: the first steps; stage 1 is the lesson's game and stays as it expects.
    stage(S, NONE, ["empty"], [1], [0], [150]),
    stage(S, NONE, ["floor"], [2], [0], [200, 250]),
    stage(C, NONE, ["floor"], [3], [0], [8, 12], [0, 0, 1, 0]),
    stage(S, NONE, ["pillars"], [4], [0], [300, 350]),
    stage(C, NONE, ["steps"], [5], [0], [10, 14], [0, 1, 0, 1]),
    # 6-10: a time bomb on the board, ice and diamonds; the tenth: bombs keep coming.
    stage(S, NONE, ["island+b1", "island+b2"], [6], [0, 1], [250, 350, 450]),
    stage(C, NONE, ["cross+b1", "cross+b2"], [7], [0, 1], [30, 45, 60], [0, 0, 0, 1]),
    stage(C, NONE, ["icefloor+b1", "icefloor+b2", "icefloor+b3"], [8], [0, 1], [10, 14], [0, 1, 1, 0]),
    stage(S, NONE, ["gems+b2", "gems+b3", "gems+b4"], [9, 19], [0, 1], [350, 500]),
    stage(S, BOMBS, ["floor+b5", "floor+b6", "floor+b3i1"], [10], [0, 1], [150, 250]),
    # 11-15: a breather, then more bombs and bigger pieces.
    stage(C, NONE, ["heart", "heart+b1"], [11], [0], [30, 45], [1, 0, 0, 0]),
    stage(S, BOMBS, ["frame+b3", "frame+b4", "frame+b5"], [12], [1, 2], [300, 450]),
    stage(C, NONE, ["iceisland+b3", "iceisland+b4", "iceisland+i1", "iceisland+i2"], [13], [1, 2], [14, 20], [0, 1, 0, 1]),
    stage(S, BOMBS, ["corners+b3", "corners+b4", "corners+b5"], [14], [1, 2], [300, 500]),
    stage(S, NONE, ["diagonal+b4", "diagonal+b5", "diagonal+i2", "diagonal+i3"], [15, 31], [1], [400, 600]),
    # 16-20: three colours, bombs at difficulty 1; the twentieth: iced bombs and turned pieces.
    stage(C, BOMBS, ["towers+b3", "towers+b4", "towers+i1", "towers+i2"], [16], [1], [10, 16, 22], [1, 1, 1, 0]),
    stage(S, BOMBS, ["iceframe+b4", "iceframe+b5", "iceframe+b3i1"], [17], [0, 1], [300, 500]),
    stage(C, BOMBS, ["frame+b3", "frame+b4", "frame+i1"], [18], [1], [20, 30], [0, 0, 1, 0]),
    stage(S, NONE, ["mixed+b4", "mixed+b5", "mixed+i2"], [19, 40], [1], [400, 600]),
    stage(S, BOMBS, ["icecross+b5", "icecross+b6", "icecross+b3i1", "icecross+b4i1"], [20, 52], [2], [300, 450, 600]),
    # 21-25: a breather; bombs at difficulty 2, ice and longer collections.
    stage(C, NONE, ["checker+b4", "checker+b5", "checker+b3i1"], [21], [1, 2], [12, 18], [1, 1, 0, 1]),
    stage(S, BOMBS, ["floor+b4", "floor+b5", "floor+b2i1"], [22, 51], [2], [300, 500]),
    stage(S, NONE, ["icecross+b5", "icecross+b6", "icecross+b3i1"], [23, 43], [1, 2], [400, 600]),
    stage(C, BOMBS, ["towers+b5", "towers+b6", "towers+b3i1"], [24, 52], [2], [14, 20, 26], [0, 1, 1, 0]),
    stage(S, BOMBS, ["gems+b4", "gems+b5", "gems+b2i1"], [25, 52], [2], [300, 500]),
    # 26-30: icier pieces and longer games; the thirtieth: a cross of iced blocks and bombs.
    stage(S, BOMBS, ["corners+b4", "corners+b5", "corners+b2i1"], [26, 52], [2], [400, 700]),
    stage(C, BOMBS, ["mixed+b4", "mixed+b5", "mixed+b3i1"], [27, 53], [2], [14, 18, 22], [1, 1, 1, 1]),
    stage(S, BOMBS, ["island+b4", "island+b5", "island+b2i1"], [28, 52], [2], [300, 600]),
    stage(S, NONE, ["heart+b5", "heart+b6", "heart+b4i1"], [29, 54], [2], [500, 800]),
    stage(C, BOMBS, ["icecross+b5", "icecross+b3i1", "icecross+b4i1"], [30, 53], [2], [40, 60, 80], [0, 0, 0, 1]),
    # 31-35: a breather; long games against bombs coming on iced blocks.
    stage(S, BOMBS, ["pillars+b3", "pillars+b4", "pillars+b2i1"], [31, 52], [2], [400, 700]),
    stage(S, BOMBS, ["diagonal+b4", "diagonal+b5", "diagonal+b3i1"], [32, 53], [2], [300, 600, 900]),
    stage(C, BOMBS, ["iceframe+b4", "iceframe+b5", "iceframe+b2i1"], [33, 53], [2], [12, 18, 24], [1, 0, 1, 0]),
    stage(S, BOMBS, ["towers+b4", "towers+b5", "towers+b3i1"], [34, 53], [2], [300, 600, 900]),
    stage(S, BOMBS, ["checker+b4", "checker+b5", "checker+b3i1"], [35, 54], [2], [300, 600, 900]),
    # 36-40: the iciest pieces; 38 a long game with no bombs coming; the fortieth: an island of iced bombs.
    stage(C, BOMBS, ["icefloor+b4", "icefloor+b5", "icefloor+b3i1"], [36, 54], [2], [10, 15, 20], [1, 1, 0, 1]),
    stage(S, BOMBS, ["frame+b4", "frame+b5", "frame+b3i1"], [37, 54], [2], [300, 600, 900]),
    stage(S, NONE, ["mixed+b4", "mixed+b5", "mixed+b3i1"], [38, 54], [2], [900, 1200, 1500, 1800]),
    stage(C, BOMBS, ["cross+b5", "cross+b3i1", "cross+b4i1"], [39, 55], [2], [24, 32, 40], [0, 1, 0, 1]),
    stage(S, BOMBS, ["iceisland+b5", "iceisland+b3i1", "iceisland+b4i1"], [40, 55], [2], [600, 900, 1200]),
    # 41-45: a breather; colours and long icy games.
    stage(S, BOMBS, ["steps+b3", "steps+b4", "steps+b2i1"], [41, 54], [2], [300, 600, 900]),
    stage(C, BOMBS, ["corners+b4", "corners+b5", "corners+b3i1"], [42, 55], [2], [8, 12, 16], [1, 1, 1, 1]),
    stage(S, BOMBS, ["steps+b4", "steps+b5", "steps+b3i1"], [43, 55], [2], [600, 900, 1200]),
    stage(S, BOMBS, ["icecross+b4", "icecross+b5", "icecross+b3i1"], [44, 55], [2], [600, 900, 1200]),
    stage(C, BOMBS, ["towers+b4", "towers+b5", "towers+b3i1"], [45, 55], [2], [12, 18, 24], [1, 0, 1, 0]),
    # 46-50: the last band; 47 a long game with no bombs coming; the fiftieth: everything at once.
    stage(S, BOMBS, ["pillars+b4", "pillars+b5", "pillars+b3i1"], [46, 55], [2], [600, 900, 1200]),
    stage(S, NONE, ["iceframe+b4", "iceframe+b5", "iceframe+b3i1"], [47, 55], [2], [1200, 1500, 1800, 2100]),
    stage(C, BOMBS, ["gems+b4", "gems+b5", "gems+b3i1"], [48, 55], [2], [8, 12, 16], [1, 1, 1, 1]),
    stage(S, BOMBS, ["diagonal+b4", "diagonal+b5", "diagonal+b3i1"], [49, 55], [2], [600, 900, 1200]),
    stage(S, BOMBS, ["mixed+b4", "mixed+b5", "mixed+b3i1", "mixed+b4i1"], [50, 55], [2], [900, 1200, 1500]),
]

# The designed win share of each stage (docs/level.md, "The curve"): bands of five each harder
# than the one before, every tenth stage a peak, the stage after it a breather.
GOALS = [
    0.99, 0.98, 0.98, 0.97, 0.96,
    0.95, 0.94, 0.93, 0.92, 0.78,
    0.94, 0.83, 0.82, 0.81, 0.80,
    0.82, 0.81, 0.80, 0.79, 0.63,
    0.90, 0.72, 0.70, 0.66, 0.64,
    0.70, 0.68, 0.66, 0.64, 0.50,
    0.70, 0.58, 0.56, 0.54, 0.52,
    0.58, 0.56, 0.54, 0.52, 0.38,
    0.70, 0.43, 0.42, 0.41, 0.40,
    0.41, 0.40, 0.40, 0.39, 0.30,
]


def pattern_colours():
    """The colours each level spawn pattern deals, by pattern id."""
    pieces = {p["id"]: p["color"] for p in json.load(open(os.path.join(CONTENT, "ReferenceBlock.json")))["pieceList"]}
    patterns = json.load(open(os.path.join(CONTENT, "Data", "PieceSpawnPatternLevels.json")))
    return {p["id"]: {pieces[i] for i in p["availablePieces"]} for p in patterns}


def candidates(design):
    """Every (board, pattern, difficulty, target) a stage may take, easiest targets first."""
    return [{"board": b, "pattern": p, "difficult": d, "target": t}
            for b, p, d, t in itertools.product(design["boards"], design["patterns"], design["difficulties"], design["targets"])]


def record(index, design, choice):
    values = [choice["target"]] if design["objective"] == S else [choice["target"] * w for w in design["colours"]]
    return {"id": index + 1, "objective_id": design["objective"], "objective_values": values, "lose_condition": design["lose"],
            "difficult": choice["difficult"], "board": board_text(choice["board"]), "piece_pattern_id": choice["pattern"],
            "custom_available_pieces": [], "version": 1, "board_width": 10, "board_height": 10}


def check_design(colours):
    assert len(STAGES) == 50 and len(GOALS) == 50
    for i, design in enumerate(STAGES):
        for choice in candidates(design):
            board_text(choice["board"])
            if design["objective"] == C:
                for k, w in enumerate(design["colours"]):
                    assert w == 0 or k + 1 in colours[choice["pattern"]], \
                        f"stage {i + 1}: pattern {choice['pattern']} deals no colour {k + 1}"


def table_text(records):
    return "[\n" + ",\n".join("  " + json.dumps(s) for s in records) + "\n]\n"


def write_table(choices, path=os.path.join(CONTENT, "Data", "LevelStages.json")):
    with open(path, "w") as f:
        f.write(table_text([record(i, STAGES[i], choices[i]) for i in range(len(STAGES))]))
    return path


# ---- Tuning with the simulator ------------------------------------------------------------------

class Simulator:
    """Plays stage tables with brightfold-sim in a content folder of their own."""

    def __init__(self, binary, jobs, games, seed, flawless_games):
        self.binary, self.jobs, self.games, self.seed, self.flawless_games = binary, jobs, games, seed, flawless_games
        self.folder = tempfile.mkdtemp(prefix="bf-stages-")
        self.content = os.path.join(self.folder, "content")
        os.makedirs(os.path.join(self.content, "Data"))
        for entry in os.listdir(CONTENT):
            if entry != "Data":
                os.symlink(os.path.join(CONTENT, entry), os.path.join(self.content, entry))
        for entry in os.listdir(os.path.join(CONTENT, "Data")):
            if entry != "LevelStages.json":
                os.symlink(os.path.join(CONTENT, "Data", entry), os.path.join(self.content, "Data", entry))

    def play(self, choices, games, extra=()):
        """The simulator's row of level_stages.csv for each stage of the table `choices` makes."""
        write_table(choices, os.path.join(self.content, "Data", "LevelStages.json"))
        out = os.path.join(self.folder, "out")
        command = ["nice", self.binary, "--mode", "level", "--games", str(games), "--seed", str(self.seed),
                   "--jobs", str(self.jobs), "--content", self.content, "--out", out, *extra]
        done = subprocess.run(command, capture_output=True, text=True)
        if done.returncode != 0:
            sys.exit(f"make_stages.py: {' '.join(command)} failed:\n{done.stderr}")
        with open(os.path.join(out, "level_stages.csv"), newline="") as f:
            return list(csv.DictReader(f))

    def close(self):
        shutil.rmtree(self.folder, ignore_errors=True)


# A stage must be won without a mistake or the second chance's video this often: by the bot of
# LevelStagesTest.EveryStageIsWonByTheBotForOneOfTwentySeeds, and by a player who would rather
# not watch one.
FLAWLESS_LEAST = 0.2
FLAWLESS = ("--mistake-rate", "0", "--second-chance-rate", "0")


def play_rounds(sim, lists):
    """Plays every stage's list of candidates, one table per round; each candidate gets its win
    share and median turns to win, and its win share played without a mistake or the second
    chance ("flawless")."""
    rounds = max(len(c) for c in lists)
    base = [c[0] if c else candidates(d)[0] for c, d in zip(lists, STAGES)]
    for r in range(rounds):
        # A stage with no candidate left this round asks for next to nothing: its games end at once.
        choices = [c[r] if r < len(c) else dict(b, target=1) for c, b in zip(lists, base)]
        rows = sim.play(choices, sim.games)
        flawless = sim.play(choices, sim.flawless_games, FLAWLESS)
        for i, (row, clean) in enumerate(zip(rows, flawless)):
            if r < len(lists[i]):
                lists[i][r]["share"] = float(row["win_share"])
                lists[i][r]["turns"] = float(row["median_turns_to_win"])
                lists[i][r]["flawless"] = float(clean["win_share"])
        print(f"  round {r + 1} of {rounds} played", file=sys.stderr)


# A hundred turns more weigh as much as 0.025 off the goal: of two stages about as near, the shorter.
TURN_COST = 0.025 / 100


def nearest(options, goal):
    fair = [c for c in options if c["flawless"] >= FLAWLESS_LEAST] or options
    return min(fair, key=lambda c: abs(c["share"] - goal) + TURN_COST * c["turns"])


def narrowed(best, options, goal):
    """Targets between the best candidate's and the nearest one on the goal's other side, with
    the best's other dials."""
    same = [c for c in options if all(c[k] == best[k] for k in ("board", "pattern", "difficult"))]
    other = [c for c in same if (c["share"] - goal) * (best["share"] - goal) < 0]
    if not other:
        return []
    partner = min(other, key=lambda c: abs(c["share"] - goal))
    low, high = sorted((best["target"], partner["target"]))
    step = max(1, (high - low) // 4)
    return [dict(best, target=t) for t in range(low + step, high, step) if t not in (low, high)][:3]


def tune(args):
    sim = Simulator(args.sim, args.jobs, args.games, args.seed, args.flawless_games)
    kept = json.load(open(CHOICES)) if args.only else []
    try:
        # With --only, the other stages keep their choice (played again for their figures).
        lists = [candidates(d) if not args.only or i + 1 in args.only else [kept[i]] for i, d in enumerate(STAGES)]
        print(f"make_stages.py: {sum(len(c) for c in lists)} candidates, {args.games} games each", file=sys.stderr)
        play_rounds(sim, lists)
        chosen = [nearest(c, g) for c, g in zip(lists, GOALS)]
        for _ in range(args.narrowings):
            finer = [narrowed(b, c, g) if abs(b["share"] - g) > args.tolerance else []
                     for b, c, g in zip(chosen, lists, GOALS)]
            if not any(finer):
                break
            play_rounds(sim, finer)
            for i, f in enumerate(finer):
                lists[i] += f
            chosen = [nearest(c, g) for c, g in zip(lists, GOALS)]
    finally:
        sim.close()
    if args.report:
        with open(args.report, "w") as f:
            json.dump([{"stage": i + 1, "goal": g, "candidates": c} for i, (c, g) in enumerate(zip(lists, GOALS))], f, indent=1)
    return chosen


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tune", action="store_true", help="choose every stage's dials again with the simulator")
    parser.add_argument("--sim", default=os.path.join(ROOT, "build", "release", "brightfold-sim"))
    parser.add_argument("--jobs", type=int, default=5, help="simulator threads (the cores are shared)")
    parser.add_argument("--games", type=int, default=500)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--flawless-games", type=int, default=200, help="games a stage played without mistakes or the second chance")
    parser.add_argument("--tolerance", type=float, default=0.02, help="a stage this near its goal is not narrowed")
    parser.add_argument("--narrowings", type=int, default=3)
    parser.add_argument("--report", help="write every candidate's figures to this JSON file")
    parser.add_argument("--only", type=lambda t: {int(n) for n in t.split(",")}, default=set(),
                        help="choose again only these stages (1,5,10), keeping the others' choices")
    args = parser.parse_args()
    check_design(pattern_colours())
    if args.tune:
        chosen = tune(args)
        with open(CHOICES, "w") as f:
            json.dump([{k: c[k] for k in ("board", "pattern", "difficult", "target", "share", "turns", "flawless")} for c in chosen], f,
                      indent=1)
            f.write("\n")
        for i, (c, g) in enumerate(zip(chosen, GOALS)):
            print(f"stage {i + 1:2}: goal {g:.2f} won {c['share']:.3f} (flawless {c['flawless']:.2f}) in {c['turns']:.0f} turns  "
                  f"{c['board']} pattern {c['pattern']} difficulty {c['difficult']} target {c['target']}")
    chosen = json.load(open(CHOICES))
    assert len(chosen) == len(STAGES), f"{CHOICES} has {len(chosen)} stages"
    path = write_table(chosen)
    print(f"wrote {len(chosen)} stages to {os.path.relpath(path, ROOT)}")
    if args.tune:
        check = subprocess.run(["nice", args.sim, "--check-curve", "--jobs", str(args.jobs), "--content", CONTENT], capture_output=True, text=True)
        print(check.stdout.splitlines()[-1] if check.stdout else check.stderr)
        return check.returncode
    return 0


if __name__ == "__main__":
    sys.exit(main())
