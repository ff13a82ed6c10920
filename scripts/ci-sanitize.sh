#!/usr/bin/env bash
# Builds the program and its tests with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (and libFuzzer's coverage, so scripts/ci-fuzz.sh can
# reuse the same build for its targets), and runs the whole test suite once.
# Usage: scripts/ci-sanitize.sh [build-dir]   (default: build-san)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-san}"
# clang and libFuzzer's runtime (libclang_rt.fuzzer) on top of what the program needs.
QUORVANE_EXTRA_PACKAGES="clang libclang-rt-14-dev" scripts/setup.sh --packages-only

launcher=()
if command -v ccache >/dev/null; then
  # Relative paths, so a clone in another folder still finds its objects.
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# -O1 with line tables only: sanitizer reports keep their file and line, and the
# build takes half the time of an optimised one with full debug information.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" \
  -DCMAKE_CXX_COMPILER=clang++ -DQUORVANE_SANITIZE=address,undefined -DQUORVANE_FUZZ=ON \
  "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"

# Leaks are not checked: Qt and the font and TLS libraries keep process-long
# caches that LeakSanitizer reports. Every other finding fails the run.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
cd "$build"
ctest --output-on-failure --timeout 600 -j"$(nproc)"
