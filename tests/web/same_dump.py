#!/usr/bin/env python3
"""Runs a headless scenario in the desktop game and in the web build under node and checks that
both end with the same state dump. What the wall clock decides (times of day, countdowns from
now) and the user data folder's path differ between any two runs and are left out, and so are
the sections of the designer's tools, which only the desktop build has.
    tests/web/same_dump.py DESKTOP_BINARY NODE_JS SCRIPT"""
import json
import subprocess
import sys
import tempfile
from pathlib import Path

WALL_CLOCK_KEYS = {"timestamp", "now", "inSeconds"}
DESKTOP_TOOLS = {"editor"}


def run(command, folder):
    done = subprocess.run(command + ["--user-data", str(folder), "--seed", "1"], capture_output=True, text=True, timeout=600)
    if done.returncode != 0:
        sys.exit(f"{command[0]} failed ({done.returncode}):\n{done.stderr[-3000:]}")
    return json.loads(done.stdout.replace(str(folder), "USER_DATA"))


def strip(value):
    if isinstance(value, dict):
        return {k: strip(v) for k, v in value.items() if k not in WALL_CLOCK_KEYS}
    if isinstance(value, list):
        return [strip(v) for v in value]
    return value


def differences(a, b, where=""):
    if type(a) is not type(b) or not isinstance(a, (dict, list)):
        if a != b:
            yield f"{where or '.'}: desktop {json.dumps(a)[:80]}, web {json.dumps(b)[:80]}"
        return
    keys = sorted(set(a) | set(b)) if isinstance(a, dict) else range(max(len(a), len(b)))
    for k in keys:
        missing = object()
        x = a.get(k, missing) if isinstance(a, dict) else (a[k] if k < len(a) else missing)
        y = b.get(k, missing) if isinstance(b, dict) else (b[k] if k < len(b) else missing)
        if x is missing or y is missing:
            yield f"{where}.{k}: only in the {'web' if x is missing else 'desktop'} dump"
        else:
            yield from differences(x, y, f"{where}.{k}")


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    desktop, node_js, script = sys.argv[1:]
    with tempfile.TemporaryDirectory() as tmp:
        args = ["--headless", "--script", script, "--content", "content"]
        native = {k: v for k, v in strip(run([desktop] + args, Path(tmp) / "desktop")).items() if k not in DESKTOP_TOOLS}
        web = strip(run(["node", "--no-experimental-fetch", node_js] + args, Path(tmp) / "web"))
    found = list(differences(native, web))
    for line in found[:20]:
        print(line)
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
