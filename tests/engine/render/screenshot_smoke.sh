#!/bin/sh
# screenshot_smoke.sh IRONKEEP PNG_CHECK SCENE OUT.png: plays the scene for 30 frames under xvfb-run, writes a
# screenshot and checks it. Exit 77 tells CTest the test was skipped.
set -u
ironkeep=$1 check=$2 scene=$3 out=$4
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed: skipped"
  exit 77
fi
rm -f "$out"
xvfb-run -a "$ironkeep" play --scene "$scene" --screenshot "$out" --frames 30 || {
  echo "ironkeep play failed with exit code $?"
  exit 1
}
exec "$check" "$out"
