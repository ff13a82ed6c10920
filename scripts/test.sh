#!/usr/bin/env bash
# Sets everything up, builds, and runs the whole test suite (offscreen, no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
scripts/setup.sh "$build"
cd "$build"
ctest --output-on-failure --timeout 300
