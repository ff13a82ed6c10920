# Sourced by scripts/ci-sanitize.sh and scripts/ci-fuzz.sh: installs clang and
# libFuzzer's runtime, then configures one clang build with ASan, UBSan and
# libFuzzer's coverage in the folder given, so both scripts can share it.
# Run from the top of the source tree.

configure_sanitizer_build() {
  local build="$1"
  # clang and libFuzzer's runtime (libclang_rt.fuzzer) on top of what the program needs.
  QUORVANE_EXTRA_PACKAGES="clang libclang-rt-14-dev" scripts/setup.sh --packages-only

  local launcher=()
  if command -v ccache >/dev/null; then
    # Relative paths, so a clone in another folder still finds its objects. Exported:
    # the compiler calls of the build that follows read them.
    export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  # -O1 with line tables only: sanitizer reports keep their file and line, and the
  # build takes half the time of an optimised one with full debug information.
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" \
    -DCMAKE_CXX_COMPILER=clang++ -DQUORVANE_SANITIZE=address,undefined -DQUORVANE_FUZZ=ON \
    "${launcher[@]}" >/dev/null
}
