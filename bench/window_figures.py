#!/usr/bin/env python3
"""Whole-process figures of the real game in a 450 x 800 window under Xvfb with SDL's software
renderer: start-up to the first frame, idle CPU on Home and on a still game screen, RSS on the
game screen, CPU per frame while a piece is dragged over the board, the longest frame of the
session, and the longest frame from dropping a piece that clears six lines (a game prepared by a
headless script and continued from Home) to the end of its sweep. Prints min / median / max over
the runs.

    bench/window_figures.py [--binary build/release/brightfold] [--runs 5]

Needs Xvfb and xdotool (scripts/deps.sh). The game writes one line per frame to $BF_FRAME_LOG:
the frame's start (monotonic seconds), its wall time and its process CPU time in milliseconds.
"""
import argparse
import json
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT = 450, 800
# The tutorial ids of content/Tutorials/Tutorials.json.
with open(os.path.join(os.path.dirname(__file__), "..", "content", "Tutorials", "Tutorials.json")) as f:
    TUTORIALS = [t["id"] or t["name"] for t in json.load(f)["tutorials"]]
# Where things are on the 450 x 800 window, as fractions of its size.
ARCADE_BUTTON = (0.50, 0.825)
FIRST_HELD_PIECE = (0.17, 0.84)
BOARD_CENTRE = (0.50, 0.47)
CONTINUE_BUTTON = (0.50, 0.5625)
AD_CLOSE_BUTTON = (0.90, 0.056)
MIDDLE_HELD_PIECE = (0.50, 0.8375)
CELL_5_5 = (0.544, 0.4625)
# The prepared game: rows and columns 4 to 6 full but for their 3 x 3 crossing, a block in the
# corner cell, and a 3 x 3 square held in the middle slot.
SIX_LINES_BOARD = ",\n".join(
    " ".join("00" if (x, y) == (0, 0) else ("11" if (4 <= x <= 6) != (4 <= y <= 6) else "00") for x in range(10))
    for y in range(10))
PREPARE_SCRIPT = [{"tutorial": "seen"}, {"open": "Main"}, {"advance": 5}, {"tap": {"object": "ArcadeButton"}}, {"advance": 1},
                  {"board": SIX_LINES_BOARD}, {"deal": [1, 11, 16]}, {"advance": 1},
                  {"drag": {"slot": 0, "cell": [0, 0]}}, {"advance": 1}, {"expect": {"board.0.0.type": 1}}]
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def idle_cpu_percent(pid, seconds):
    c0, t0 = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return 100 * (cpu_seconds(pid) - c0) / (time.monotonic() - t0)


def read_frames(path):
    frames = []
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 3:
                frames.append(tuple(float(p) for p in parts))
    return frames


class Xvfb:
    def __enter__(self):
        for n in range(90, 140):
            if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
                self.display = f":{n}"
                break
        self.proc = subprocess.Popen(["Xvfb", self.display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait()


def xdotool(display, *args):
    return subprocess.run(["xdotool", *args], env={**os.environ, "DISPLAY": display}, capture_output=True,
                          text=True, check=False).stdout.strip()


def at(point):
    return [str(int(point[0] * WIDTH)), str(int(point[1] * HEIGHT))]


def prepare_six_line_game(binary, folder):
    """The user folder of a game in progress whose next drop clears six lines."""
    script = os.path.join(folder, "prepare.jsonl")
    with open(script, "w") as f:
        f.write("\n".join(json.dumps(line) for line in PREPARE_SCRIPT) + "\n")
    user = os.path.join(folder, "six-lines")
    subprocess.run([binary, "--headless", "--script", script, "--user-data", user, "--seed", "7"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return user


class Game:
    """The real game in a window on the display, writing its frame log."""

    def __init__(self, binary, display, tmp, user):
        self.log = os.path.join(tmp, "frames.log")
        self.display = display
        env = {**os.environ, "DISPLAY": display, "SDL_RENDER_DRIVER": "software", "BF_FRAME_LOG": self.log,
               "SDL_AUDIODRIVER": "dummy"}
        self.start = time.monotonic()
        self.proc = subprocess.Popen([binary, "--user-data", user, "--seed", "7"], env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        while not (os.path.exists(self.log) and read_frames(self.log)):
            if self.proc.poll() is not None or time.monotonic() - self.start > 20:
                self.close()
                raise RuntimeError("the game drew no frame")
            time.sleep(0.005)
        self.window = xdotool(display, "search", "--sync", "--pid", str(self.proc.pid)).split("\n")[0]

    def mouse(self, *args):
        xdotool(self.display, "mousemove", "--window", self.window, *args)

    def frames(self):
        return read_frames(self.log)

    def close(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


def six_line_clear_run(binary, display, prepared):
    """The longest frame from the drop that clears six lines to two seconds after it."""
    with tempfile.TemporaryDirectory() as tmp:
        user = os.path.join(tmp, "user")
        shutil.copytree(prepared, user)
        game = Game(binary, display, tmp, user)
        try:
            # An opening ad, Continue, the ad before a continued game, then the game screen.
            for point, wait in ((AD_CLOSE_BUTTON, 5), (CONTINUE_BUTTON, 3), (AD_CLOSE_BUTTON, 5)):
                time.sleep(wait)
                game.mouse(*at(point), "click", "1")
            time.sleep(3)
            game.mouse(*at(MIDDLE_HELD_PIECE), "mousedown", "1")
            steps = 20
            for i in range(1, steps + 1):
                t = i / steps
                point = (MIDDLE_HELD_PIECE[0] + (CELL_5_5[0] - MIDDLE_HELD_PIECE[0]) * t,
                         MIDDLE_HELD_PIECE[1] + (CELL_5_5[1] - MIDDLE_HELD_PIECE[1]) * t)
                game.mouse(*at(point))
                time.sleep(1 / 60)
            time.sleep(0.3)
            drop = time.monotonic()
            xdotool(display, "mouseup", "1")
            time.sleep(2.5)
            after = [wall for begin, wall, cpu in game.frames() if drop - 0.05 <= begin <= drop + 2]
        finally:
            game.close()
    if len(after) < 10:
        raise RuntimeError("the six-line clear drew too few frames: the scripted taps missed")
    return max(after)


def one_run(binary, display, prepared):
    figures = {}
    with tempfile.TemporaryDirectory() as tmp:
        # A player past the first-game lesson: the game measured is an ordinary one.
        os.makedirs(os.path.join(tmp, "user"))
        with open(os.path.join(tmp, "user", "prefs.json"), "w") as prefs:
            json.dump({"TUTORIAL_PROGRESS": json.dumps({"finishedTutorials": {t: 1 for t in TUTORIALS}})}, prefs)
        game = Game(binary, display, tmp, os.path.join(tmp, "user"))
        start, window = game.start, game.window
        try:
            first = game.frames()[0]
            figures["start-up to first frame (ms)"] = (first[0] - start) * 1e3 + first[1]
            time.sleep(9)  # Home has popped in and the play button has done breathing
            figures["idle CPU, Home (%)"] = idle_cpu_percent(game.proc.pid, 3)
            xdotool(display, "mousemove", "--window", window, *at(ARCADE_BUTTON), "click", "1")
            time.sleep(4)
            figures["idle CPU, game screen (%)"] = idle_cpu_percent(game.proc.pid, 3)
            figures["RSS, game screen (MB)"] = rss_mb(game.proc.pid)
            # Drag the first held piece round the board for three seconds.
            xdotool(display, "mousemove", "--window", window, *at(FIRST_HELD_PIECE), "mousedown", "1")
            drag_start = time.monotonic()
            step = 0
            while time.monotonic() - drag_start < 3:
                angle = step * 0.1
                point = (BOARD_CENTRE[0] + 0.25 * math.cos(angle), BOARD_CENTRE[1] + 0.15 * math.sin(angle))
                xdotool(display, "mousemove", "--window", window, *at(point))
                step += 1
                time.sleep(1 / 60)
            drag_end = time.monotonic()
            xdotool(display, "mouseup", "1")
            time.sleep(1)
            frames = game.frames()
            dragged = [cpu for begin, wall, cpu in frames if drag_start + 0.3 <= begin <= drag_end]
            figures["CPU per frame while dragging (ms)"] = statistics.median(dragged) if dragged else float("nan")
            figures["longest frame after the first second (ms)"] = max(wall for begin, wall, cpu in frames if begin > start + 1)
        finally:
            game.close()
    figures["longest frame, six-line clear (ms)"] = six_line_clear_run(binary, display, prepared)
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--binary", default=os.path.join(here, "..", "build", "release", "brightfold"))
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    runs = []
    with Xvfb() as x, tempfile.TemporaryDirectory() as tmp:
        prepared = prepare_six_line_game(args.binary, tmp)
        for i in range(args.runs):
            runs.append(one_run(args.binary, x.display, prepared))
            print(f"run {i + 1}: " + ", ".join(f"{k} {v:.1f}" for k, v in runs[-1].items()), file=sys.stderr)
    print(f"{'figure':45} {'min':>9} {'median':>9} {'max':>9}")
    for key in runs[0]:
        values = [r[key] for r in runs]
        print(f"{key:45} {min(values):9.1f} {statistics.median(values):9.1f} {max(values):9.1f}")


if __name__ == "__main__":
    main()
