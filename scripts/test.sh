#!/usr/bin/env bash
# Builds and runs every test: once in Release, once in Debug with the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
python3 scripts/check_includes.py
bash scripts/check_format.sh >/dev/null
jobs=$(nproc)
for preset in release debug-asan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
# The readers of outside files under the fuzzer, a quarter of a minute each (built by debug-asan above).
echo "== fuzz"
bash scripts/fuzz.sh 15
# clang-tidy on the .cpp files the last commits changed, with the release preset's compile commands.
bash scripts/check_tidy.sh
