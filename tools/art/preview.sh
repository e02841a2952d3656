#!/usr/bin/env bash
# Builds the SVG checker and renders every SVG under content/ the way the game draws it:
# single PNGs at 64 and 160 px plus labelled contact sheets, all in /tmp/art-preview/.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="${ART_PREVIEW_DIR:-/tmp/art-preview}"
bin="$out/svg_preview"
mkdir -p "$out"
status=0
g++ -std=c++20 -O1 -Wall -o "$bin" "$here/svg_preview.cpp" $(pkg-config --cflags --libs sdl2 SDL2_image SDL2_ttf)

python3 "$here/check_svg.py" || status=1

cd "$root/content"
mapfile -t files < <(find BlockSkins Sprites -name '*.svg' 2>/dev/null | sort)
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

# Blocks with their overlays, as the board layers them.
if [ -f Sprites/Board/tile.svg ]; then
    B=BlockSkins/100 S=Sprites/Board
    combos=(
        "cell:$S/tile.svg"
        "glow:$S/tile.svg $S/glow.svg@1.25 $B/Red.svg"
        "ice:$S/tile.svg $B/Blue.svg $S/ice.svg"
        "ice_yellow:$S/tile.svg $B/Yellow.svg $S/ice.svg"
        "gem:$S/tile.svg $B/Diamond.svg $S/gem_overlay.svg"
        "gem_ice:$S/tile.svg $B/Diamond.svg $S/gem_overlay.svg $S/ice.svg"
        "timebomb:$S/tile.svg $S/timebomb.svg"
        "bomb_marker:$S/tile.svg $S/bomb_marker.svg"
        "bomb_marker_block:$S/tile.svg $B/Green.svg $S/bomb_marker.svg"
    )
    for size in 64 160; do
        for c in "${combos[@]}"; do
            # shellcheck disable=SC2086
            "$bin" stack "$size" "$out/stack_${c%%:*}_${size}.png" ${c#*:} || status=1
        done
    done
    "$bin" sheet 96 10 dark "$out/sheet_stacks_64.png" "$out"/stack_*_64.png || status=1
    "$bin" sheet 240 5 dark "$out/sheet_stacks_160.png" "$out"/stack_*_160.png || status=1
fi

# Whole mock screens: the art as a player meets it.
ART_PREVIEW_DIR="$out" python3 "$here/mock_screen.py"
for m in "$out"/mock_*.svg; do
    "$bin" render 960 "${m%.svg}.png" "$m" || status=1
done

echo "previews in $out (${#files[@]} files)"
exit $status
