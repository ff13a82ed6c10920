#!/usr/bin/env bash
# Builds the libFuzzer targets in fuzz/ (clang, with ASan and UBSan) and runs each
# for a bounded time on a copy of its seed corpus. Any crash, leak-free abort or
# failed property stops CI; the summary lists the executions of every target.
# Usage: scripts/ci-fuzz.sh [seconds-per-target] [build-dir]   (defaults: 30, build-san)
# The build directory may be the one scripts/ci-sanitize.sh made: same configuration.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
build="${2:-build-san}"

# clang and libFuzzer's runtime (libclang_rt.fuzzer) on top of what the program needs.
QUORVANE_EXTRA_PACKAGES="clang libclang-rt-14-dev" scripts/setup.sh --packages-only

launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# -O1 with line tables only: sanitizer reports keep their file and line, and the
# build takes half the time of an optimised one with full debug information.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" \
  -DCMAKE_CXX_COMPILER=clang++ -DQUORVANE_SANITIZE=address,undefined -DQUORVANE_FUZZ=ON \
  "${launcher[@]}" >/dev/null
targets=()
for t in readkinds envelope oslist details settings options serveranswer; do targets+=(--target "fuzz_$t"); done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"

export ASAN_OPTIONS="detect_leaks=0:allocator_may_return_null=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen
summary=()
for target in readkinds envelope oslist details settings options serveranswer; do
  work="$(mktemp -d)"
  log="$build/fuzz_$target.log"
  # New inputs go to the scratch folder; the committed seeds are only read.
  if ! "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 \
       -max_len=65536 -print_final_stats=1 "$work" "fuzz/corpus/$target" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz_$target failed; the input is in $(grep -o 'crash-[0-9a-f]*\|leak-[0-9a-f]*\|timeout-[0-9a-f]*\|oom-[0-9a-f]*' "$log" | head -1)"
    exit 1
  fi
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')"
  summary+=("fuzz_$target: $runs executions in ${seconds}s")
  rm -rf "$work"
done
printf '%s\n' "${summary[@]}"
