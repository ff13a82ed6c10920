#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs the whole test suite once under them.
# Usage: scripts/ci-sanitize.sh [build-dir]   (default: build-asan)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-asan}"
scripts/setup.sh --packages-only

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_SANITIZE=address,undefined \
  "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"

# Leaks are not checked: Qt and the font and TLS libraries keep process-long
# caches that LeakSanitizer reports. Every other finding fails the run.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
cd "$build"
ctest --output-on-failure --timeout 600 -j"$(nproc)"
