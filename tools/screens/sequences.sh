#!/usr/bin/env bash
# The README's animation strips: level 1 at 540 x 960, a few frames apart, cut around the character: the hero
# walking, digging and pushing the cart (the production chain script), an enemy climbing the tower wall and
# punching the hero (a saved game past the tutorial, so the waves come). Written to docs/sequence_hero.jpg and
# docs/sequence_enemy.jpg with ImageMagick.
#   bash tools/screens/sequences.sh [build folder]
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
bin="${1:-$repo/build/release}/app/ironkeep"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$repo"
export LP_NUM_THREADS="${LP_NUM_THREADS:-4}"
chain=tests/production/scripts/production_chain.jsonl

shot() { # out frames data-folder [script]
  local input=()
  [ -n "${4:-}" ] && input=(--input "$4")
  rm -rf "$work/data"
  cp -r "$3" "$work/data"
  xvfb-run -a -s "-screen 0 1600x2100x24" "$bin" play --screenshot "$1" --frames "$2" "${input[@]}" \
    --data-dir "$work/data" >/dev/null 2>&1
}

# strip name crop data-folder script frame...: one row of cut-outs, each labelled with its frame
strip() {
  local name="$1" crop="$2" data="$3" script="$4"
  shift 4
  local tiles=()
  for f in "$@"; do
    shot "$work/full.png" "$f" "$data" "$script"
    convert "$work/full.png" -crop "$crop" +repage -scale 200% "$work/${name}_$(printf %05d "$f").png"
    tiles+=("$work/${name}_$(printf %05d "$f").png")
  done
  montage "${tiles[@]}" -tile "${#tiles[@]}x1" -geometry +2+2 -background '#202020' "$work/row_$name.png"
}

mkdir -p "$work/fresh" "$work/waves"
for s in 0 1 2 3 4 5 6 7 8; do "$bin" prefs --data-dir "$work/waves" set Tutorial$s true --type bool >/dev/null; done

hero=170x200+185+420
strip walk "$hero" "$work/fresh" "$chain" 40 46 52 58 64
strip dig "$hero" "$work/fresh" "$chain" 200 208 216 224 232
strip push "$hero" "$work/fresh" "$chain" 620 635 650 665 680
montage "$work"/row_walk.png "$work"/row_dig.png "$work"/row_push.png -tile 1x3 -geometry +0+4 \
  -background '#202020' docs/sequence_hero.jpg

strip climb 200x220+260+540 "$work/waves" "" 240 280 320 360 400
strip punch "$hero" "$work/waves" "" 748 756 764 772 780
montage "$work"/row_climb.png "$work"/row_punch.png -tile 1x2 -geometry +0+4 -background '#202020' \
  docs/sequence_enemy.jpg
echo "sequences: docs/sequence_hero.jpg docs/sequence_enemy.jpg"
