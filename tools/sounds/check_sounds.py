#!/usr/bin/env python3
"""Checks the encoded sounds with sox: length, peak, RMS, DC, start, end and loop seams.

    python3 tools/sounds/check_sounds.py

Prints one line per file and exits non-zero if anything looks wrong.
"""

import array
import math
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
SOUNDS = ROOT / "content" / "Sounds"

PEAK_RANGE = {"Bgm": (-8.0, -4.5), "Sfx": (-5.5, -1.5)}
SIZE_LIMIT = {"Bgm": 600 * 1024, "Sfx": 40 * 1024}
LEAD_LIMIT = 0.005          # seconds before an effect must be audible
JOIN_WINDOW = 0.05          # seconds either side of the loop point


def sox_stat(inputs, effects=()):
    """Runs `sox INPUTS -n EFFECTS stat stats` and returns the reported values by name."""
    res = subprocess.run(["sox", *inputs, "-n", *effects, "stat", "stats"],
                         capture_output=True, text=True)
    if res.returncode:
        raise RuntimeError(res.stderr.strip())
    values = {}
    for line in res.stderr.splitlines():
        m = re.match(r"^([A-Za-z][A-Za-z .()]*?)(?::\s*|\s{2,})(-?[\d.]+|-?inf)", line)
        if m:
            values.setdefault(m.group(1).strip(), float(m.group(2)))
    return values


def decode(path):
    """Samples as floats, interleaved, plus the channel count."""
    info = subprocess.run(["soxi", "-c", str(path)], capture_output=True, text=True, check=True)
    raw = subprocess.run(["sox", str(path), "-t", "s16", "-"], capture_output=True, check=True).stdout
    pcm = array.array("h")
    pcm.frombytes(raw)
    if sys.byteorder == "big":
        pcm.byteswap()
    return [s / 32768.0 for s in pcm], int(info.stdout)


def db(x):
    return 20.0 * math.log10(x) if x > 0 else -math.inf


def check_effect(samples, peak, problems):
    lead = next((i for i, s in enumerate(samples) if abs(s) >= peak * 0.01), len(samples))
    if lead / 44100.0 > LEAD_LIMIT:
        problems.append("starts %.1f ms late" % (lead / 44.1))
    if abs(samples[-1]) > 0.003:
        problems.append("does not fade to silence (last sample %.4f)" % samples[-1])
    return "lead %.1f ms" % (lead / 44.1)


def check_loop(path, samples, channels, duration, problems):
    notes = []
    for c in range(channels):
        ch = samples[c::channels]
        # a click is a kink: compare the curvature across the seam with the music's own
        bends = sorted(abs(ch[i + 1] - 2.0 * ch[i] + ch[i - 1]) for i in range(1, len(ch) - 1))
        typical = bends[int(len(bends) * 0.999)]
        seam = max(abs(ch[0] - 2.0 * ch[-1] + ch[-2]), abs(ch[1] - 2.0 * ch[0] + ch[-1]))
        if seam > typical:
            problems.append("loop seam kink %.4f on channel %d (99.9%% of the file stays below %.4f)"
                            % (seam, c + 1, typical))
        notes.append("%.4f/%.4f<%.4f" % (abs(ch[0] - ch[-1]), seam, typical))
    # the same file twice in a row: the seam must not stand out from the music
    whole = sox_stat([str(path)])
    join = sox_stat([str(path), str(path)],
                    ["trim", "%.4f" % (duration - JOIN_WINDOW), "%.4f" % (2 * JOIN_WINDOW)])
    if join["Maximum delta"] > whole["Maximum delta"]:
        problems.append("loop join max delta %.4f above the file's %.4f"
                        % (join["Maximum delta"], whole["Maximum delta"]))
    ten_ms = int(0.01 * 44100) * channels
    head = math.sqrt(sum(s * s for s in samples[:ten_ms]) / ten_ms)
    tail = math.sqrt(sum(s * s for s in samples[-ten_ms:]) / ten_ms)
    return "seam step/kink %s, join delta %.4f (file %.4f), first/last 10 ms %.1f/%.1f dB" % (
        " ".join(notes), join["Maximum delta"], whole["Maximum delta"], db(head), db(tail))


def main():
    files = sorted(p for p in SOUNDS.glob("*/*.ogg"))
    if not files:
        sys.exit("no sounds under %s; run make_sounds.py first" % SOUNDS)
    failed = False
    for path in files:
        folder = path.parent.name
        stats = sox_stat([str(path)])
        samples, channels = decode(path)
        duration = len(samples) / channels / 44100.0
        peak = max(abs(s) for s in samples)
        problems = []
        low, high = PEAK_RANGE[folder]
        if not low <= stats["Pk lev dB"] <= high:
            problems.append("peak %.2f dB outside %.1f..%.1f" % (stats["Pk lev dB"], low, high))
        if stats["RMS lev dB"] < -40.0:
            problems.append("nearly silent (RMS %.1f dB)" % stats["RMS lev dB"])
        if abs(stats["DC offset"]) > 0.002:
            problems.append("DC offset %.4f" % stats["DC offset"])
        if stats.get("Pk count", 0) > 2 and stats["Pk lev dB"] > -0.1:
            problems.append("clips")
        if path.stat().st_size > SIZE_LIMIT[folder]:
            problems.append("file is %.0f KB" % (path.stat().st_size / 1024.0))
        if folder == "Sfx":
            extra = check_effect(samples, peak, problems)
        else:
            extra = check_loop(path, samples, channels, duration, problems)
        print("%-22s %6.3f s  peak %6.2f dB  RMS %6.2f dB  DC %+.5f  %5.1f KB  %s%s" % (
            path.name, duration, stats["Pk lev dB"], stats["RMS lev dB"], stats["DC offset"],
            path.stat().st_size / 1024.0, extra, "" if not problems else "\n    !! " + "; ".join(problems)))
        failed |= bool(problems)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
