#!/usr/bin/env bash
# Draws the interface's resource icons with ImageMagick: iron (a lump of ore with rust veins) and money (a green
# note marked "$"), 96 x 96 PNGs with transparent corners in assets/sprites, each with its *.sprite.json.
#   bash tools/icons/make_icons.sh [output folder]
set -euo pipefail
out="${1:-$(cd "$(dirname "$0")/../.." && pwd)/assets/sprites}"
mkdir -p "$out"
command -v convert >/dev/null || { echo "make_icons: ImageMagick is missing (bash scripts/setup.sh installs it)" >&2; exit 1; }

convert -size 96x96 xc:none \
  -fill '#3b332e' -draw 'polygon 14,58 24,26 50,12 78,22 88,52 72,82 36,86' \
  -fill '#6e625a' -draw 'polygon 20,56 28,30 50,18 74,26 82,50 68,76 38,80' \
  -fill '#e07a2e' -draw 'polygon 34,40 48,32 54,38 40,48' -draw 'polygon 58,54 70,46 72,54 60,62' \
  -fill '#f2a65a' -draw 'polygon 44,62 52,58 54,64 46,68' \
  -strip "$out/icon_iron.png"
printf '{ "texture": "sprites/icon_iron.png" }\n' > "$out/icon_iron.sprite.json"

convert -size 96x96 xc:none \
  -fill '#1f5e2a' -draw 'roundrectangle 6,22 90,74 8,8' \
  -fill '#49b35a' -draw 'roundrectangle 10,26 86,70 6,6' \
  -fill '#1f5e2a' -draw 'circle 48,48 48,34' \
  -fill '#eaffea' -font DejaVu-Sans-Bold -pointsize 30 -gravity center -annotate +0+1 '$' \
  -strip "$out/icon_money.png"
printf '{ "texture": "sprites/icon_money.png" }\n' > "$out/icon_money.sprite.json"
echo "make_icons: icons in $out"
