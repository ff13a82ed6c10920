#!/usr/bin/env bash
# Installs what Quorvane needs on Debian 12 (once), then configures and builds it.
# Usage: scripts/setup.sh [build-dir [target...]]   (default: build, every target)
#        scripts/setup.sh --packages-only              (install, build nothing)
# Extra packages for a caller (e.g. the package check): QUORVANE_EXTRA_PACKAGES="a b".
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake make pkg-config
          qt6-base-dev qt6-base-dev-tools qt6-base-private-dev qt6-qpa-plugins libgl-dev
          qt6-svg-dev
          nlohmann-json3-dev libssl-dev qtkeychain-qt6-dev libcurl4-openssl-dev
          # the fake provider compresses its answers; the benchmark's floor parses with simdjson
          zlib1g-dev libzstd-dev libbrotli-dev libsimdjson-dev
          xvfb xauth fonts-noto-cjk
          # the translations: lupdate and lrelease, and Qt's own words in Chinese
          qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
          # the number tests run under a decimal comma too
          locales
          # the keyring tests run a private Secret Service
          dbus-daemon dbus-bin gnome-keyring libsecret-tools)
read -r -a extra <<<"${QUORVANE_EXTRA_PACKAGES:-}"
packages+=("${extra[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if ! locale -a 2>/dev/null | grep -qx 'de_DE.utf8'; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

[ "${1:-}" = "--packages-only" ] && exit 0
build="${1:-build}"
shift || true
targets=()
for t in "$@"; do targets+=(--target "$t"); done
launcher=()
if command -v ccache >/dev/null; then
  # Relative paths, so a clone in another folder still finds its objects.
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
