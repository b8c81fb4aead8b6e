#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over our sources with the compile commands of a build folder and fails on a
# finding. Every file takes a few seconds, so CI checks the files the last commits changed:
#   scripts/check_tidy.sh                 .cpp files changed since origin/main, or in the last 10 commits when
#                                         there is nothing new against it (a fresh clone: CI)
#   scripts/check_tidy.sh --all           every .cpp file of ours (about 15 minutes on two cores)
#   scripts/check_tidy.sh FILE...         just those files
# The compile commands come from build/tidy, the release preset configured (not built) without unity files or
# precompiled headers, so that every source file has its own plain command; IRONKEEP_TIDY_BUILD names another
# configured build folder instead.
set -euo pipefail
cd "$(dirname "$0")/.."
tidy=$(command -v clang-tidy-14 || command -v clang-tidy)
if [ -n "${IRONKEEP_TIDY_BUILD:-}" ]; then
  build=$IRONKEEP_TIDY_BUILD
else
  build=build/tidy
  cmake --preset release -B "$build" -DIRONKEEP_PCH=OFF -DIRONKEEP_UNITY=OFF >/dev/null
fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "check_tidy: no $build/compile_commands.json; configure the build first" >&2
  exit 2
fi
ours='^(engine|foundation|gamecore|presentation|characters|production|combat|game|staging|app)/.*\.cpp$'
if [ "${1:-}" = "--all" ]; then
  mapfile -t files < <(git ls-files '*.cpp' | grep -E "$ours")
elif [ $# -gt 0 ]; then
  files=("$@")
else
  # Since origin/main when this checkout has commits of its own; in a fresh clone (CI) the last 10 commits.
  base=$(git merge-base HEAD origin/main 2>/dev/null || true)
  if [ -z "$base" ] || [ "$base" = "$(git rev-parse HEAD)" ]; then
    base=$(git rev-parse "HEAD~10" 2>/dev/null || git rev-list --max-parents=0 HEAD)
  fi
  mapfile -t files < <(git diff --name-only --diff-filter=d "$base" -- '*.cpp' | grep -E "$ours" || true)
fi
if [ ${#files[@]} -eq 0 ]; then
  echo "check_tidy: no files to check"
  exit 0
fi
echo "check_tidy: ${#files[@]} files" >&2
jobs=${IRONKEEP_TIDY_JOBS:-$(nproc)}
printf '%s\n' "${files[@]}" | xargs -P "$jobs" -n 4 "$tidy" -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option 2>/dev/null > "$build/tidy.log" || status=$?
grep -E 'warning:|error:' "$build/tidy.log" || true
count=$(grep -cE '(warning|error):' "$build/tidy.log" || true)
echo "check_tidy: ${count} findings in ${#files[@]} files" >&2
[ "${status:-0}" -eq 0 ] && [ "$count" -eq 0 ]
