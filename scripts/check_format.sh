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
differ=0
changed=0
for f in "${files[@]}"; do
  if ! diff -q "$f" <("$format" --style=file "$f") >/dev/null; then
    differ=$((differ + 1))
    echo "$f"
    if [ $count -eq 1 ]; then
      changed=$((changed + $(diff "$f" <("$format" --style=file "$f") | grep -c '^[<>]' || true)))
    fi
  fi
done
echo "check_format: ${differ} of ${#files[@]} files differ from .clang-format" >&2
if [ $count -eq 1 ]; then echo "check_format: ${changed} lines would change" >&2; fi
[ "$differ" -eq 0 ]
