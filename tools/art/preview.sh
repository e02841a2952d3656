#!/usr/bin/env bash
# Builds the SVG checker and renders every SVG under content/ the way the game draws it:
# single PNGs at 64 and 160 px plus labelled contact sheets, all in /tmp/art-preview/.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="${ART_PREVIEW_DIR:-/tmp/art-preview}"
bin="$out/svg_preview"
mkdir -p "$out"
g++ -std=c++20 -O1 -Wall -o "$bin" "$here/svg_preview.cpp" $(pkg-config --cflags --libs sdl2 SDL2_image SDL2_ttf)

cd "$root/content"
mapfile -t files < <(find BlockSkins Sprites -name '*.svg' 2>/dev/null | sort)
status=0
for f in "${files[@]}"; do
    stem="${f%.svg}"
    mkdir -p "$out/$(dirname "$f")"
    for size in 64 160; do
        "$bin" render "$size" "$out/${stem}_${size}.png" "$f" || status=1
    done
done

# One sheet per folder, at both sizes and on the board colour; skins also on light.
while IFS= read -r dir; do
    mapfile -t group < <(find "$dir" -maxdepth 1 -name '*.svg' | sort)
    [ "${#group[@]}" -gt 0 ] || continue
    name="$(echo "$dir" | tr '/' '_')"
    "$bin" sheet 64 10 dark "$out/sheet_${name}_64.png" "${group[@]}" || status=1
    "$bin" sheet 160 6 dark "$out/sheet_${name}_160.png" "${group[@]}" || status=1
    "$bin" sheet 160 6 light "$out/sheet_${name}_160_light.png" "${group[@]}" || status=1
done < <(find BlockSkins Sprites -type d 2>/dev/null | sort)

echo "previews in $out (${#files[@]} files)"
exit $status
