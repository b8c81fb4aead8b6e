#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each one on its seed corpus for a bounded time. They are built in the
# debug-asan preset (clang with AddressSanitizer and UndefinedBehaviorSanitizer), beside its tests, so after
# scripts/test.sh's builds nothing is compiled again; FUZZ_PRESET=fuzz builds them alone, optimised, for long
# runs. A crash, a sanitizer report, a leak or a hang stops the script with the failing input saved in
# build/fuzz/findings/<target>/.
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

preset=${FUZZ_PRESET:-debug-asan}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target fuzz_all -j "${FUZZ_BUILD_JOBS:-$(nproc)}"

for target in "${targets[@]}"; do
  work="build/fuzz/corpus/$target"      # inputs the fuzzer finds; the committed seeds stay as they are
  findings="build/fuzz/findings/$target"
  mkdir -p "$work" "$findings"
  limit=(-max_total_time="$seconds")
  if [ -n "${FUZZ_RUNS:-}" ]; then limit=(-runs="$FUZZ_RUNS"); fi
  echo "== fuzz_$target"
  ./build/"$preset"/fuzz/fuzz_"$target" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 -max_len=262144 \
    -artifact_prefix="$findings/" -print_final_stats=1 "$work" "fuzz/corpus/$target"
done
