#!/usr/bin/env bash
# Builds the libFuzzer targets (the "fuzz" preset: clang with AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each one on its seed corpus for a bounded time. A crash, a sanitizer report, a leak or a hang stops
# the script with the failing input saved in build/fuzz/findings/<target>/.
#
#   bash scripts/fuzz.sh                 # every target for 15 s (CI)
#   bash scripts/fuzz.sh 600 scene       # one target for 10 minutes
#   FUZZ_RUNS=1000000 bash scripts/fuzz.sh 0 controller   # a fixed number of runs instead of a time
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-15}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(scene controller input_script secured_value); fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${FUZZ_BUILD_JOBS:-$(nproc)}"

for target in "${targets[@]}"; do
  work="build/fuzz/corpus/$target"      # inputs the fuzzer finds; the committed seeds stay as they are
  findings="build/fuzz/findings/$target"
  mkdir -p "$work" "$findings"
  limit=(-max_total_time="$seconds")
  if [ -n "${FUZZ_RUNS:-}" ]; then limit=(-runs="$FUZZ_RUNS"); fi
  echo "== fuzz_$target"
  ./build/fuzz/fuzz/fuzz_"$target" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 -max_len=262144 \
    -artifact_prefix="$findings/" -print_final_stats=1 "$work" "fuzz/corpus/$target"
done
