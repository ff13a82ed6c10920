#!/usr/bin/env bash
# Builds the program and its tests with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (and libFuzzer's coverage, so scripts/ci-fuzz.sh can
# reuse the same build for its targets), and runs the whole test suite once.
# Usage: scripts/ci-sanitize.sh [build-dir]   (default: build-san)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-san}"
. scripts/sanitizer-build.sh
configure_sanitizer_build "$build"
cmake --build "$build" -j"$(nproc)"

# Leaks are not checked: Qt and the font and TLS libraries keep process-long
# caches that LeakSanitizer reports. Every other finding fails the run.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
cd "$build"
ctest --output-on-failure --timeout 600 -j"$(nproc)"
