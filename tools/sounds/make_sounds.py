#!/usr/bin/env python3
"""Rebuilds every music loop and sound effect of the game into content/Sounds/.

    python3 tools/sounds/make_sounds.py            # everything
    python3 tools/sounds/make_sounds.py Boom lose  # just these

Each sound is synthesised to a 16-bit 44.1 kHz WAV and encoded to OGG Vorbis
with sox. Every random choice is seeded, and sox runs with -R, so the same
code gives the same files.
"""

import argparse
import concurrent.futures
import pathlib
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import dsp      # noqa: E402
import effects  # noqa: E402
import music    # noqa: E402

ROOT = HERE.parent.parent
SOUNDS = ROOT / "content" / "Sounds"

# Vorbis quality: effects are mono and short, so quality 5 costs little;
# the stereo loops use 4 to stay well under the download budget.
QUALITY = {"Bgm": 4, "Sfx": 5}


def catalogue():
    """name -> (folder, renderer) for every sound the game plays."""
    table = {name: ("Bgm", music.render, song) for name, song in music.LOOPS.items()}
    table.update({name: ("Sfx", effects.render, r) for name, r in effects.EFFECTS.items()})
    return table


def build(name, workdir):
    folder, renderer, recipe = catalogue()[name]
    channels = renderer(recipe)
    wav = pathlib.Path(workdir) / (name + ".wav")
    dsp.write_wav(wav, channels)
    out = SOUNDS / folder / (name + ".ogg")
    out.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run(["sox", "-R", "-V1", str(wav), "-C", str(QUALITY[folder]), str(out)], check=True)
    return name, folder, len(channels[0]) / dsp.SR, out.stat().st_size


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("names", nargs="*", help="sounds to rebuild (default: all)")
    parser.add_argument("-j", "--jobs", type=int, default=0, help="parallel workers")
    args = parser.parse_args(argv)

    if shutil.which("sox") is None:
        sys.exit("sox is not installed (apt-get install sox libsox-fmt-all)")
    table = catalogue()
    unknown = [n for n in args.names if n not in table]
    if unknown:
        sys.exit("unknown sound(s): %s\nknown: %s" % (", ".join(unknown), ", ".join(sorted(table))))
    names = args.names or list(table)

    (SOUNDS / "Voice").mkdir(parents=True, exist_ok=True)
    (SOUNDS / "Voice" / ".gitkeep").touch()

    with tempfile.TemporaryDirectory() as work:
        with concurrent.futures.ProcessPoolExecutor(max_workers=args.jobs or None) as pool:
            jobs = [pool.submit(build, n, work) for n in names]
            for job in concurrent.futures.as_completed(jobs):
                name, folder, seconds, size = job.result()
                print("%-4s %-18s %6.2f s %7.1f KB" % (folder, name, seconds, size / 1024.0))


if __name__ == "__main__":
    main()
