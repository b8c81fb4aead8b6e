#!/usr/bin/env bash
# Fails when a C++ file of ours differs from what .clang-format makes of it; lists those files.
#   scripts/check_format.sh            every tracked .h/.cpp
#   scripts/check_format.sh FILE...    just those files
#   scripts/check_format.sh --count    also print how many lines clang-format would change
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format)
count=0
if [ "${1:-}" = "--count" ]; then count=1; shift; fi
if [ $# -gt 0 ]; then files=("$@"); else mapfile -t files < <(git ls-files '*.h' '*.cpp'); fi
for f in "${files[@]}"; do
  if [ ! -r "$f" ]; then echo "check_format: cannot read $f" >&2; exit 2; fi
done
# clang-format checks a batch of files per process, on every core; a file that differs shows up as
# "FILE:LINE:COL: error: code should be clang-formatted".
violation='^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*'
mapfile -t differing < <(printf '%s\0' "${files[@]}" |
  xargs -0 -P "$(nproc)" -n 40 "$format" --style=file --dry-run --Werror 2>&1 | sed -n "s/$violation/\\1/p" | sort -u)
differ=${#differing[@]}
changed=0
for f in "${differing[@]}"; do
  echo "$f"
  if [ $count -eq 1 ]; then
    changed=$((changed + $(diff "$f" <("$format" --style=file "$f") | grep -c '^[<>]' || true)))
  fi
done
echo "check_format: ${differ} of ${#files[@]} files differ from .clang-format" >&2
if [ $count -eq 1 ]; then echo "check_format: ${changed} lines would change" >&2; fi
[ "$differ" -eq 0 ]
