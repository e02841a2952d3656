#!/usr/bin/env python3
"""Whole-process figures of the real game in a window under Xvfb with SDL's software renderer, at
several window sizes in one run: start-up to the first frame, idle CPU and RSS on Home and on a
still game screen, the longest frame while the game screen opens, CPU per frame while a piece is
dragged over the board (median and 95th percentile), and the longest frame from dropping a piece
that clears six lines (a game prepared by a headless script and continued from Home) to the end
of its sweep. Prints min / median / max over the runs for each size, with the machine's load.

    bench/window_figures.py [--binary build/release/brightfold] [--runs 5] [--sizes 450x800,1080x1920,1080x2340]
                            [--json FILE]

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

DEFAULT_SIZES = "450x800,1080x1920,1080x2340"
# The tutorial ids of content/Tutorials/Tutorials.json.
with open(os.path.join(os.path.dirname(__file__), "..", "content", "Tutorials", "Tutorials.json")) as f:
    TUTORIALS = [t["id"] or t["name"] for t in json.load(f)["tutorials"]]
# Where things are, as fractions of the window, on the two screen shapes measured: 9 : 16 and
# 9 : 19.5. The layout keeps the width, so x is the same on both; the board sits higher on the
# taller shape and the hold slots nearer the middle.
PLACES = {
    "9:16": {"arcade": (0.50, 0.825), "first_held": (0.17, 0.84), "board_centre": (0.50, 0.47),
             "continue": (0.50, 0.5625), "ad_close": (0.90, 0.056), "middle_held": (0.50, 0.8375),
             "cell_5_5": (0.544, 0.4625)},
    "9:19.5": {"arcade": (0.50, 0.773), "first_held": (0.17, 0.774), "board_centre": (0.50, 0.447),
               "continue": (0.50, 0.555), "ad_close": (0.90, 0.045), "middle_held": (0.50, 0.774),
               "cell_5_5": (0.544, 0.440)},
}
# The prepared game: rows and columns 4 to 6 full but for their 3 x 3 crossing, a block in the
# corner cell, and a 3 x 3 square held in the middle slot.
SIX_LINES_BOARD = ",\n".join(
    " ".join("00" if (x, y) == (0, 0) else ("11" if (4 <= x <= 6) != (4 <= y <= 6) else "00") for x in range(10))
    for y in range(10))
PREPARE_SCRIPT = [{"tutorial": "seen"}, {"open": "Main"}, {"advance": 5}, {"tap": {"object": "ArcadeButton"}}, {"advance": 1},
                  {"board": SIX_LINES_BOARD}, {"deal": [1, 11, 16]}, {"advance": 1},
                  {"drag": {"slot": 0, "cell": [0, 0]}}, {"advance": 1}, {"expect": {"board.0.0.type": 1}}]
TICKS = os.sysconf("SC_CLK_TCK")


class Shape:
    """A window size and where its buttons are."""

    def __init__(self, text):
        self.width, self.height = (int(v) for v in text.split("x"))
        aspect = self.height / self.width
        self.places = PLACES["9:16" if abs(aspect - 16 / 9) < abs(aspect - 19.5 / 9) else "9:19.5"]
        # The board is as wide on every shape, so an ellipse of the same size on it is this much
        # less of a taller window's height.
        self.height_scale = (16 / 9) * self.width / self.height

    def __str__(self):
        return f"{self.width}x{self.height}"

    def at(self, name_or_point):
        point = self.places[name_or_point] if isinstance(name_or_point, str) else name_or_point
        return [str(int(point[0] * self.width)), str(int(point[1] * self.height))]


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    raise RuntimeError(f"no VmRSS for process {pid}")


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


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(math.ceil(p / 100 * len(ordered))) - 1)]


class Xvfb:
    def __enter__(self):
        for n in range(90, 140):
            if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
                self.display = f":{n}"
                break
        # Tall enough for a 1080 x 2340 window.
        self.proc = subprocess.Popen(["Xvfb", self.display, "-screen", "0", "1280x2400x24", "-nolisten", "tcp"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait()


def xdotool(display, *args):
    return subprocess.run(["xdotool", *args], env={**os.environ, "DISPLAY": display}, capture_output=True,
                          text=True, check=False).stdout.strip()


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
    """The real game in a window of the shape's size on the display, writing its frame log."""

    def __init__(self, binary, display, shape, tmp, user):
        self.log = os.path.join(tmp, "frames.log")
        self.display = display
        self.shape = shape
        env = {**os.environ, "DISPLAY": display, "SDL_RENDER_DRIVER": "software", "BF_FRAME_LOG": self.log,
               "SDL_AUDIODRIVER": "dummy"}
        self.start = time.monotonic()
        self.proc = subprocess.Popen([binary, "--user-data", user, "--seed", "7", "--window", str(shape)], env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        while not (os.path.exists(self.log) and read_frames(self.log)):
            if self.proc.poll() is not None or time.monotonic() - self.start > 20:
                self.close()
                raise RuntimeError("the game drew no frame")
            time.sleep(0.005)
        self.window = xdotool(display, "search", "--sync", "--pid", str(self.proc.pid)).split("\n")[0]
        geometry = xdotool(display, "getwindowgeometry", self.window)
        if f"{shape.width}x{shape.height}" not in geometry:
            self.close()
            raise RuntimeError(f"the window is not {shape}: {geometry}")

    def mouse(self, *args):
        xdotool(self.display, "mousemove", "--window", self.window, *args)

    def click(self, place):
        self.mouse(*self.shape.at(place), "click", "1")

    def frames(self):
        return read_frames(self.log)

    def close(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


def six_line_clear_run(binary, display, shape, prepared):
    """The longest frame from the drop that clears six lines to two seconds after it."""
    with tempfile.TemporaryDirectory() as tmp:
        user = os.path.join(tmp, "user")
        shutil.copytree(prepared, user)
        game = Game(binary, display, shape, tmp, user)
        try:
            # An opening ad, Continue, the ad before a continued game, then the game screen.
            for place, wait in (("ad_close", 5), ("continue", 3), ("ad_close", 5)):
                time.sleep(wait)
                game.click(place)
            time.sleep(3)
            start, end = shape.places["middle_held"], shape.places["cell_5_5"]
            game.mouse(*shape.at(start), "mousedown", "1")
            steps = 20
            for i in range(1, steps + 1):
                t = i / steps
                game.mouse(*shape.at((start[0] + (end[0] - start[0]) * t, start[1] + (end[1] - start[1]) * t)))
                time.sleep(1 / 60)
            time.sleep(0.3)
            drop = time.monotonic()
            xdotool(display, "mouseup", "1")
            time.sleep(2.5)
            after = [wall for begin, wall, cpu in game.frames() if drop - 0.05 <= begin <= drop + 2]
        finally:
            game.close()
        score = arcade_score(user)
    # 9 blocks and six lines at once: 9 + 21 x 10 points over the prepared game's one.
    if score < 200 or len(after) < 10:
        raise RuntimeError(f"the six-line clear did not happen (score {score}, {len(after)} frames): the scripted taps missed")
    return max(after)


def arcade_score(user):
    with open(os.path.join(user, "prefs.json")) as f:
        profile = json.loads(json.load(f)["USER_DATA"])
    return profile["save_games"]["2"]["score"]


def one_run(binary, display, shape, prepared):
    figures = {}
    with tempfile.TemporaryDirectory() as tmp:
        # A player past the first-game lesson: the game measured is an ordinary one.
        os.makedirs(os.path.join(tmp, "user"))
        with open(os.path.join(tmp, "user", "prefs.json"), "w") as prefs:
            json.dump({"TUTORIAL_PROGRESS": json.dumps({"finishedTutorials": {t: 1 for t in TUTORIALS}})}, prefs)
        game = Game(binary, display, shape, tmp, os.path.join(tmp, "user"))
        try:
            first = game.frames()[0]
            figures["start-up to first frame (ms)"] = (first[0] - game.start) * 1e3 + first[1]
            time.sleep(9)  # Home has popped in and the play button has done breathing
            figures["idle CPU, Home (%)"] = idle_cpu_percent(game.proc.pid, 3)
            figures["RSS, Home (MB)"] = rss_mb(game.proc.pid)
            opened = time.monotonic()
            game.click("arcade")
            time.sleep(4)
            figures["longest frame, game screen opening (ms)"] = max(
                wall for begin, wall, cpu in game.frames() if opened - 0.05 <= begin <= opened + 2)
            figures["idle CPU, game screen (%)"] = idle_cpu_percent(game.proc.pid, 3)
            figures["RSS, game screen (MB)"] = rss_mb(game.proc.pid)
            # Drag the first held piece round the board for three seconds.
            game.mouse(*shape.at("first_held"), "mousedown", "1")
            drag_start = time.monotonic()
            step = 0
            centre = shape.places["board_centre"]
            while time.monotonic() - drag_start < 3:
                angle = step * 0.1
                game.mouse(*shape.at((centre[0] + 0.25 * math.cos(angle),
                                      centre[1] + 0.15 * shape.height_scale * math.sin(angle))))
                step += 1
                time.sleep(1 / 60)
            drag_end = time.monotonic()
            xdotool(display, "mouseup", "1")
            time.sleep(1)
            dragged = [cpu for begin, wall, cpu in game.frames() if drag_start + 0.3 <= begin <= drag_end]
            if len(dragged) < 30:
                raise RuntimeError(f"the drag drew {len(dragged)} frames: the piece was not taken")
            figures["CPU per frame while dragging (ms)"] = statistics.median(dragged)
            figures["CPU per frame while dragging, p95 (ms)"] = percentile(dragged, 95)
            figures["RSS after the drag (MB)"] = rss_mb(game.proc.pid)
        finally:
            game.close()
    # The clear is reached through timed taps, which a busy machine can outrun: try again then.
    for attempt in range(3):
        try:
            figures["longest frame, six-line clear (ms)"] = six_line_clear_run(binary, display, shape, prepared)
            break
        except RuntimeError as e:
            if attempt == 2:
                raise
            print(f"{shape}: {e}; again", file=sys.stderr)
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--binary", default=os.path.join(here, "..", "build", "release", "brightfold"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--sizes", default=DEFAULT_SIZES, help="window sizes, WxH separated by commas")
    parser.add_argument("--json", help="also write every run's figures to this file")
    args = parser.parse_args()
    shapes = [Shape(s) for s in args.sizes.split(",")]
    runs = {str(s): [] for s in shapes}
    loads = []
    with Xvfb() as x, tempfile.TemporaryDirectory() as tmp:
        prepared = prepare_six_line_game(args.binary, tmp)
        # The sizes take turns, so a busy spell of the machine falls on all of them alike.
        for i in range(args.runs):
            for shape in shapes:
                loads.append(os.getloadavg()[0])
                runs[str(shape)].append(one_run(args.binary, x.display, shape, prepared))
                print(f"{shape} run {i + 1}: " + ", ".join(f"{k} {v:.1f}" for k, v in runs[str(shape)][-1].items()),
                      file=sys.stderr)
    loads.append(os.getloadavg()[0])
    print(f"load average (1 min) over the runs: {min(loads):.1f} / {statistics.median(loads):.1f} / {max(loads):.1f}"
          f" on {os.cpu_count()} cores")
    for shape in shapes:
        print(f"\n{shape}")
        print(f"{'figure':45} {'min':>9} {'median':>9} {'max':>9}")
        results = runs[str(shape)]
        for key in results[0]:
            values = [r[key] for r in results]
            print(f"{key:45} {min(values):9.1f} {statistics.median(values):9.1f} {max(values):9.1f}")
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"load": loads, "runs": runs}, f, indent=1)


if __name__ == "__main__":
    main()
