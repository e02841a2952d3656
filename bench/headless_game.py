#!/usr/bin/env python3
"""A long headless game through the script runner: turns per CPU second of the whole process.

Each turn sets the bottom row half full, deals a bar of five, drags it into the gap with the
player's own press, moves and release (the runner's drag: the deal's settling, then nine frames)
and runs a tenth of a second more: the row's sweep ends, its score is added and the turn ends
with its save, while its effects still fly, as when a quick player plays on. All at 60 frames a
second of virtual time, on an Arcade game past the first-game lesson. Prints min / median /
max over the runs of turns per CPU second (user and system time of the game's process, its
writer thread included), the CPU time, the peak RSS and how much the analytics log grew.

    bench/headless_game.py [--binary build/release/brightfold] [--turns 10000] [--runs 5]
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

BOTTOM_ROW_HALF_FULL = ",\n".join(" ".join("11" if y == 9 and x >= 5 else "00" for x in range(10)) for y in range(10))
OPENING = [{"tutorial": "seen"}, {"open": "Main"}, {"advance": 5}, {"tap": {"object": "ArcadeButton"}}, {"advance": 1},
           {"expect": {"screens.0": "GameBlock"}}]
TURN = [{"board": BOTTOM_ROW_HALF_FULL}, {"deal": [8]}, {"drag": {"slot": 0, "cell": [0, 9]}}, {"advance": 0.1}]
# One point a block and ten for the line.
POINTS_PER_TURN = 15


def write_script(path, turns):
    lines = OPENING + TURN * turns + [{"expect": {"score": POINTS_PER_TURN * turns, "screens.0": "GameBlock"}}]
    with open(path, "w") as f:
        f.write("\n".join(json.dumps(line) for line in lines) + "\n")


def file_size(path):
    return os.path.getsize(path) if os.path.exists(path) else 0


def one_run(binary, script, turns):
    with tempfile.TemporaryDirectory() as user:
        start = time.monotonic()
        proc = subprocess.Popen([binary, "--headless", "--script", script, "--user-data", user, "--seed", "7"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.monotonic() - start
        errors = proc.stderr.read()
        proc.returncode = os.waitstatus_to_exitcode(status)
        if proc.returncode != 0:
            raise RuntimeError(f"the game stopped with exit code {proc.returncode}: {errors.strip()[-500:]}")
        cpu = usage.ru_utime + usage.ru_stime
        analytics = file_size(os.path.join(user, "analytics.jsonl")) + file_size(os.path.join(user, "analytics.1.jsonl"))
        return {"turns per CPU second": turns / cpu, "CPU seconds": cpu, "system seconds": usage.ru_stime,
                "wall seconds": wall, "peak RSS (MB)": usage.ru_maxrss / 1024, "analytics log (KB)": analytics / 1024}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--binary", default=os.path.join(here, "..", "build", "release", "brightfold"))
    parser.add_argument("--turns", type=int, default=10000)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    runs, loads = [], []
    with tempfile.TemporaryDirectory() as tmp:
        script = os.path.join(tmp, "long_game.jsonl")
        write_script(script, args.turns)
        for i in range(args.runs):
            loads.append(os.getloadavg()[0])
            runs.append(one_run(args.binary, script, args.turns))
            print(f"run {i + 1}: " + ", ".join(f"{k} {v:.1f}" for k, v in runs[-1].items()), file=sys.stderr)
    loads.append(os.getloadavg()[0])
    print(f"{args.turns} turns; load average (1 min) over the runs: {min(loads):.1f} / {statistics.median(loads):.1f} / "
          f"{max(loads):.1f} on {os.cpu_count()} cores")
    print(f"{'figure':30} {'min':>10} {'median':>10} {'max':>10}")
    for key in runs[0]:
        values = [r[key] for r in runs]
        print(f"{key:30} {min(values):10.1f} {statistics.median(values):10.1f} {max(values):10.1f}")


if __name__ == "__main__":
    main()
