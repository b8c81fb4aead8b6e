#!/usr/bin/env bash
# The README's contact sheet: level 1 at 540 x 960 under scripted input (first frame, digging, riding, at the
# machine, at the gun tray, behind T1 with the hero's silhouette, the staircase unbuilt and built), each from a
# fresh saved-progress folder, put together into docs/contact_sheet.jpg with ImageMagick.
#   bash tools/screens/contact_sheet.sh [build folder]
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
bin="${1:-$repo/build/release}/app/ironkeep"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$repo"
shot() { # name frames script
  local input=()
  [ -n "$3" ] && input=(--input "$3")
  xvfb-run -a -s "-screen 0 1600x2100x24" "$bin" play --screenshot "$work/$1.png" --frames "$2" "${input[@]}" \
    --data-dir "$work/data_$1" 2>/dev/null
}
chain=tests/production/scripts/production_chain.jsonl
shot 1_first 30 ""
shot 2_digging 200 $chain
shot 3_riding 560 $chain
shot 4_machine 850 $chain
shot 5_gun_tray 1240 $chain
shot 6_behind_t1 640 tools/screens/behind_t1.jsonl
for name in 7_stairs_unbuilt 8_stairs_built; do
  for s in 0 1 2 3 4 5 6 7 8; do "$bin" prefs --data-dir "$work/data_$name" set Tutorial$s true --type bool >/dev/null; done
done
"$bin" prefs --data-dir "$work/data_8_stairs_built" set CurrentIron 200 --type int >/dev/null
shot 7_stairs_unbuilt 580 tests/production/scripts/buy_stairs.jsonl
shot 8_stairs_built 860 tests/production/scripts/buy_stairs.jsonl
mkdir -p docs
montage "$work"/[1-8]_*.png -tile 4x2 -geometry 270x480+4+4 -background '#202020' docs/contact_sheet.jpg
echo "contact_sheet: docs/contact_sheet.jpg"
