#!/usr/bin/env bash
# Builds the Debian package as it ships (Release, Debian's hardening flags,
# stripped) and checks it the way Debian and the desktops do: lintian, then
# desktop-file-validate and appstreamcli on the files unpacked from it. Any
# error or warning fails the check.
# Usage: scripts/check-package.sh [build-dir]   (default: build-package)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-package}"

QUORVANE_EXTRA_PACKAGES="lintian desktop-file-utils appstream dpkg-dev file" \
  scripts/setup.sh --packages-only

export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DQUORVANE_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/quorvane_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/quorvane_*_"$(dpkg --print-architecture)".deb)
echo "== $deb ($(du -k "$deb" | cut -f1) KiB)"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
fail=0

echo "== lintian"
# As root (CI) lintian only remarks that it would rather not; it checks all the same.
lintian --fail-on error,warning --display-info "$deb" || fail=1

echo "== dependencies the library scan cannot see"
# libcurl and OpenSSL are opened at the first request, Qt's translations when
# the window starts: nothing links them, so the package must name them itself.
depends=$(dpkg-deb -f "$deb" Depends)
for p in libcurl4 libssl3 qt6-translations-l10n; do
  grep -qE "(^|, )$p( |,|\$)" <<<"$depends" || { echo "Depends lacks $p: $depends"; fail=1; }
done

echo "== desktop-file-validate"
for f in "$root"/usr/share/applications/*.desktop; do
  out=$(desktop-file-validate "$f" 2>&1) || fail=1
  [ -z "$out" ] || { echo "$out"; fail=1; }
done

echo "== appstreamcli validate --no-net"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml || fail=1

if [ "$fail" -ne 0 ]; then
  echo "package check FAILED"
  exit 1
fi
echo "package check passed"
