#!/usr/bin/env python3
"""Writes the web build's site folder (scripts/web):
    tools/web/write_site.py GAME_BUILD_DIR SITE_DIR

- the game (brightfold.js, .wasm, .data), the page, the manifest and the icons;
- the late content (GAME_BUILD_DIR/late: the sounds, the CJK faces) under content/, listed in the
  page by folder, smallest file first, so the most sounds arrive soonest;
- the service worker with this build's version (a hash of every file) and the files it keeps for
  offline play: everything but the CJK faces, which only a Japanese or Korean player fetches (the
  worker keeps them once fetched);
- beside every file that compresses, a brotli (.br) and a gzip (.gz) copy, for a server to send
  as they are (tools/web/serve.py does; docs/web.md says how to serve them elsewhere)."""
import gzip
import hashlib
import json
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
GAME_FILES = ["brightfold.js", "brightfold.wasm", "brightfold.data"]
# Late content fetched only on request, not kept for offline play in advance.
ON_REQUEST = ["Fonts"]
COMPRESSIBLE = {".js", ".wasm", ".data", ".html", ".webmanifest", ".json", ".ttf", ".otf", ".svg"}


def late_listing(content):
    listing = {}
    for folder in sorted(p for p in content.iterdir() if p.is_dir()):
        files = sorted((f for f in folder.rglob("*") if f.is_file()), key=lambda f: (f.stat().st_size, f.as_posix()))
        listing[folder.name] = [f.relative_to(content).as_posix() for f in files]
    return listing


def precompress(site):
    for path in sorted(p for p in site.rglob("*") if p.is_file() and p.suffix in COMPRESSIBLE):
        data = path.read_bytes()
        brotli = subprocess.run(["brotli", "-q", "11", "-c", str(path)], check=True, capture_output=True).stdout
        gz = gzip.compress(data, 9, mtime=0)
        for suffix, packed in ((".br", brotli), (".gz", gz)):
            if len(packed) < len(data):
                path.with_name(path.name + suffix).write_bytes(packed)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    game, site = Path(sys.argv[1]), Path(sys.argv[2])
    if site.exists():
        shutil.rmtree(site)
    site.mkdir(parents=True)
    for name in GAME_FILES:
        shutil.copy2(game / name, site / name)
    shutil.copy2(ROOT / "web/manifest.webmanifest", site)
    shutil.copytree(game / "late", site / "content")
    subprocess.run([sys.executable, str(ROOT / "tools/web/make_icons.py"), str(site)], check=True)

    listing = late_listing(site / "content")
    page = (ROOT / "web/index.html").read_text(encoding="utf-8")
    (site / "index.html").write_text(page.replace("@LATE_CONTENT@", json.dumps(listing, ensure_ascii=False)), encoding="utf-8")

    files = sorted(p.relative_to(site).as_posix() for p in site.rglob("*") if p.is_file())
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (site / name).read_bytes())
    version = digest.hexdigest()[:16]
    kept = ["./"] + [f for f in files if not any(f.startswith(f"content/{folder}/") for folder in ON_REQUEST)]
    worker = (ROOT / "web/sw.js").read_text(encoding="utf-8")
    worker = worker.replace("@VERSION@", version).replace("@FILES@", json.dumps(kept, ensure_ascii=False))
    (site / "sw.js").write_text(worker, encoding="utf-8")

    precompress(site)
    print(f"== web: site in {site} (version {version}) ==")


if __name__ == "__main__":
    main()
