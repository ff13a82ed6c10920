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

. scripts/sanitizer-build.sh
configure_sanitizer_build "$build"
names=(readkinds serverstream oslist details settings options serveranswer)
targets=()
for t in "${names[@]}"; do targets+=(--target "fuzz_$t"); done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"

export ASAN_OPTIONS="detect_leaks=0:allocator_may_return_null=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen
summary=()
build="$(cd "$build" && pwd)"
corpus="$PWD/fuzz/corpus"
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
for target in "${names[@]}"; do
  work="$(mktemp -d)"
  mkdir "$work/new"
  log="$build/fuzz_$target.log"
  # New inputs go to the scratch folder and findings (crash-, slow-unit-, ...) to
  # the build folder; the fuzzer runs in the scratch folder, so nothing it writes
  # can land in the work tree. The committed seeds are only read.
  if ! (cd "$work" && "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 \
       -max_len=65536 -print_final_stats=1 -artifact_prefix="$artifacts/${target}-" \
       "$work/new" "$corpus/$target") >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz_$target failed; the input is in $(grep -o "$artifacts/[^ ]*" "$log" | head -1)"
    exit 1
  fi
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')"
  summary+=("fuzz_$target: $runs executions in ${seconds}s")
  rm -rf "$work"
done
printf '%s\n' "${summary[@]}"
