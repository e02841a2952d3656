#!/usr/bin/env python3
"""Whole-process figures of the real game in a 450 x 800 window under Xvfb with SDL's software
renderer: start-up to the first frame, idle CPU on Home and on a still game screen, RSS on the
game screen, CPU per frame while a piece is dragged over the board, and the longest frame of the
session. Prints min / median / max over the runs.

    bench/window_figures.py [--binary build/release/brightfold] [--runs 5]

Needs Xvfb and xdotool (scripts/deps.sh). The game writes one line per frame to $BF_FRAME_LOG:
the frame's start (monotonic seconds), its wall time and its process CPU time in milliseconds.
"""
import argparse
import json
import math
import os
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


def one_run(binary, display):
    figures = {}
    with tempfile.TemporaryDirectory() as tmp:
        log = os.path.join(tmp, "frames.log")
        env = {**os.environ, "DISPLAY": display, "SDL_RENDER_DRIVER": "software", "BF_FRAME_LOG": log,
               "SDL_AUDIODRIVER": "dummy"}
        # A player past the first-game lesson: the game measured is an ordinary one.
        os.makedirs(os.path.join(tmp, "user"))
        with open(os.path.join(tmp, "user", "prefs.json"), "w") as prefs:
            json.dump({"TUTORIAL_PROGRESS": json.dumps({"finishedTutorials": {t: 1 for t in TUTORIALS}})}, prefs)
        start = time.monotonic()
        game = subprocess.Popen([binary, "--user-data", os.path.join(tmp, "user"), "--seed", "7"], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            while not (os.path.exists(log) and read_frames(log)):
                if game.poll() is not None or time.monotonic() - start > 20:
                    raise RuntimeError("the game drew no frame")
                time.sleep(0.005)
            figures["start-up to first frame (ms)"] = (read_frames(log)[0][0] - start) * 1e3 + read_frames(log)[0][1]
            window = xdotool(display, "search", "--sync", "--pid", str(game.pid)).split("\n")[0]

            def at(point):
                return [str(int(point[0] * WIDTH)), str(int(point[1] * HEIGHT))]

            time.sleep(9)  # Home has popped in and the play button has done breathing
            figures["idle CPU, Home (%)"] = idle_cpu_percent(game.pid, 3)
            xdotool(display, "mousemove", "--window", window, *at(ARCADE_BUTTON), "click", "1")
            time.sleep(4)
            figures["idle CPU, game screen (%)"] = idle_cpu_percent(game.pid, 3)
            figures["RSS, game screen (MB)"] = rss_mb(game.pid)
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
            frames = read_frames(log)
            dragged = [cpu for begin, wall, cpu in frames if drag_start + 0.3 <= begin <= drag_end]
            figures["CPU per frame while dragging (ms)"] = statistics.median(dragged) if dragged else float("nan")
            figures["longest frame after the first second (ms)"] = max(wall for begin, wall, cpu in frames if begin > start + 1)
        finally:
            game.terminate()
            game.wait(timeout=10)
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--binary", default=os.path.join(here, "..", "build", "release", "brightfold"))
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    runs = []
    with Xvfb() as x:
        for i in range(args.runs):
            runs.append(one_run(args.binary, x.display))
            print(f"run {i + 1}: " + ", ".join(f"{k} {v:.1f}" for k, v in runs[-1].items()), file=sys.stderr)
    print(f"{'figure':45} {'min':>9} {'median':>9} {'max':>9}")
    for key in runs[0]:
        values = [r[key] for r in runs]
        print(f"{key:45} {min(values):9.1f} {statistics.median(values):9.1f} {max(values):9.1f}")


if __name__ == "__main__":
    main()
