#!/usr/bin/python3
"""Draws the balance simulator's figures as PNG.

    build/release/brightfold-sim --mode both --games 1000 --out /tmp/sim
    tools/sim/plots.py /tmp/sim docs/simulator

reads arcade_games.csv and level_stages.csv (whichever the run wrote) and writes
arcade_scores.png, arcade_survival.png, level_win_share.png and level_difficulty.png.

    tools/sim/plots.py --curve BEFORE_DIR AFTER_DIR docs/simulator

draws level_curve.png: the win share per stage of two Level runs (say, the table before and
after a tuning) against the designed curve's bounds, with each band of five's mean.
Uses Debian's matplotlib (python3-matplotlib, see scripts/deps.sh), hence /usr/bin/python3.
"""
import csv
import json
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

SIZE = (8, 4.5)
DPI = 110
SCORE_COLOUR = "#3b7dd8"
COLLECT_COLOUR = "#e0a030"
BOMB_EDGE = "#b03030"


def read_csv(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


def settings(folder, name):
    path = os.path.join(folder, name)
    if not os.path.exists(path):
        return ""
    s = json.load(open(path))["settings"]
    return f"bot {s['bot']}, seed {s['seed']}"


def save(fig, out, name):
    fig.tight_layout()
    fig.savefig(os.path.join(out, name), dpi=DPI)
    plt.close(fig)
    print(os.path.join(out, name))


def arcade_plots(games, out, note):
    scores = sorted(int(g["score"]) for g in games)
    n = len(scores)
    median, p90 = scores[n // 2], scores[min(n - 1, int(0.9 * n))]
    fig, ax = plt.subplots(figsize=SIZE)
    ax.hist(scores, bins=40, color=SCORE_COLOUR, edgecolor="white")
    ax.axvline(median, color="#333333", linestyle="--", linewidth=1, label=f"median {median}")
    ax.axvline(p90, color="#333333", linestyle=":", linewidth=1.5, label=f"90th percentile {p90}")
    ax.axvline(1000, color=BOMB_EDGE, linewidth=1.5, label="time bombs from 1000")
    ax.set_xlim(0, max(scores) * 1.05)
    ax.legend(loc="upper right", fontsize=9)
    ax.set_xlabel("final score")
    ax.set_ylabel("games")
    ax.set_title(f"Arcade: final score of {n} games ({note})")
    save(fig, out, "arcade_scores.png")

    turns = sorted(int(g["turns"]) for g in games)
    bomb = sorted(int(g["turns"]) for g in games if g["end"] == "time_bomb")
    longest = turns[-1]
    xs = list(range(0, longest + 2))
    alive, lost_bomb = [], []
    i = j = 0
    for t in xs:
        while i < n and turns[i] <= t:
            i += 1
        while j < len(bomb) and bomb[j] <= t:
            j += 1
        alive.append(100.0 * (n - i) / n)
        lost_bomb.append(100.0 * j / n)
    fig, ax = plt.subplots(figsize=SIZE)
    ax.plot(xs, alive, color=SCORE_COLOUR, linewidth=2, label="still playing")
    ax.plot(xs, lost_bomb, color=BOMB_EDGE, linewidth=1.5, linestyle="--", label="lost to a time bomb")
    ax.set_xlim(0, longest + 1)
    ax.set_ylim(0, 100)
    ax.set_xlabel("turns (pieces placed)")
    ax.set_ylabel("% of games")
    ax.grid(alpha=0.3)
    ax.legend(loc="center right")
    ax.set_title(f"Arcade: survival over turns, {n} games ({note})")
    save(fig, out, "arcade_survival.png")


def level_plots(stages, out, note):
    ids = [int(s["stage"]) for s in stages]
    share = [100 * float(s["win_share"]) for s in stages]
    colours = [SCORE_COLOUR if s["objective"] == "score" else COLLECT_COLOUR for s in stages]
    edges = [BOMB_EDGE if int(s["lose_condition"]) & 2 else "none" for s in stages]
    fig, ax = plt.subplots(figsize=SIZE)
    ax.bar(ids, share, color=colours, edgecolor=edges, linewidth=1.5)
    ax.set_xlim(0.3, max(ids) + 0.7)
    ax.set_ylim(0, 105)
    ax.set_xticks([i for i in ids if i == 1 or i % 5 == 0])
    ax.set_xlabel("stage")
    ax.set_ylabel("games won (%)")
    ax.grid(axis="y", alpha=0.3)
    handles = [plt.Rectangle((0, 0), 1, 1, color=SCORE_COLOUR), plt.Rectangle((0, 0), 1, 1, color=COLLECT_COLOUR),
               plt.Rectangle((0, 0), 1, 1, facecolor="white", edgecolor=BOMB_EDGE, linewidth=1.5)]
    ax.legend(handles, ["score target", "collect colours", "time bombs"], loc="lower left", fontsize=9)
    ax.set_title(f"Level: share of games won per stage, {stages[0]['games']} games each ({note})")
    save(fig, out, "level_win_share.png")

    lost = [100 - v for v in share]
    median = [float(s["median_turns_to_win"]) for s in stages]
    difficult = [int(s["difficult"]) for s in stages]
    fig, ax = plt.subplots(figsize=SIZE)
    for i, d in zip(ids, difficult):
        if d > 0:
            ax.axvspan(i - 0.5, i + 0.5, color="#000000", alpha=0.05 * d, linewidth=0)
    ax.plot(ids, lost, color=BOMB_EDGE, marker="o", markersize=3, linewidth=1.5, label="games lost (%)")
    ax.set_ylim(0, 100)
    ax.set_xlim(0.5, max(ids) + 0.5)
    ax.set_xlabel("stage (shading: the stage's difficulty 1 or 2)")
    ax.set_ylabel("games lost (%)", color=BOMB_EDGE)
    ax2 = ax.twinx()
    ax2.plot(ids, median, color=SCORE_COLOUR, marker="s", markersize=3, linewidth=1.5, label="median turns to win")
    ax2.set_ylabel("median turns to win", color=SCORE_COLOUR)
    ax2.set_ylim(0, max(median + [1]) * 1.1)
    ax.grid(alpha=0.3)
    lines = ax.get_legend_handles_labels()
    lines2 = ax2.get_legend_handles_labels()
    ax.legend(lines[0] + lines2[0], lines[1] + lines2[1], loc="upper left", fontsize=9)
    ax.set_title(f"Level: difficulty curve over the stages ({note})")
    save(fig, out, "level_difficulty.png")


# The designed curve's bounds (sim/curve.cpp).
EASY_START, FLOOR, LAST_BAND_TOP = 90, 25, 45


def curve_plot(before, after, out):
    fig, ax = plt.subplots(figsize=(9, 4.8))
    ax.axhspan(0, FLOOR, color=BOMB_EDGE, alpha=0.08, linewidth=0)
    ax.axhline(EASY_START, xmin=0, xmax=5.5 / 51, color="#333333", linewidth=1, linestyle=":")
    ax.fill_between([45.5, 50.5], FLOOR, LAST_BAND_TOP, color=COLLECT_COLOUR, alpha=0.15, linewidth=0)
    for rows, colour, label in ((before, "#999999", "before"), (after, SCORE_COLOUR, "designed")):
        ids = [int(r["stage"]) for r in rows]
        share = [100 * float(r["win_share"]) for r in rows]
        ax.plot(ids, share, color=colour, marker="o", markersize=3.5, linewidth=1.5, label=f"{label}: win share")
        for first in range(1, len(ids) + 1, 5):
            band = share[first - 1:first + 4]
            ax.hlines(sum(band) / len(band), first - 0.4, first + len(band) - 0.6, color=colour, linewidth=3, alpha=0.5)
        peaks = [i for i in ids if i % 10 == 0]
        ax.scatter(peaks, [share[i - 1] for i in peaks], s=60, facecolors="none", edgecolors=colour, linewidths=1.5)
    ax.set_xlim(0.5, 50.5)
    ax.set_ylim(0, 102)
    ax.set_xticks([1] + list(range(5, 51, 5)))
    ax.set_xlabel("stage (bars: each band of five's mean; circles: the peaks)")
    ax.set_ylabel("games won (%)")
    ax.grid(alpha=0.3)
    ax.legend(loc="lower left", fontsize=9)
    ax.set_title(f"Level curve, {after[0]['games']} games a stage, human bot: before and as designed")
    save(fig, out, "level_curve.png")


def main(argv):
    if len(argv) == 5 and argv[1] == "--curve":
        os.makedirs(argv[4], exist_ok=True)
        curve_plot(*(read_csv(os.path.join(d, "level_stages.csv")) for d in argv[2:4]), argv[4])
        return 0
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    folder, out = argv[1], argv[2]
    os.makedirs(out, exist_ok=True)
    drew = False
    for table, summary, draw in (("arcade_games.csv", "arcade.json", arcade_plots),
                                 ("level_stages.csv", "level.json", level_plots)):
        path = os.path.join(folder, table)
        rows = read_csv(path) if os.path.exists(path) else []
        if rows:
            draw(rows, out, settings(folder, summary))
            drew = True
    if not drew:
        print(f"plots.py: no arcade_games.csv or level_stages.csv with rows in {folder}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
