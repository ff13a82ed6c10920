#!/usr/bin/env bash
# Sets everything up, starts the built-in demo provider on 127.0.0.1 and opens
# Quorvane against it with a throw-away demo account. Without a display it runs
# under Xvfb. Extra arguments go to the demo provider (e.g. --servers 5000).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
# Only what the demo needs, so the window opens as soon as possible.
scripts/setup.sh "$build" quorvane quorvane-demo-provider

work=$(mktemp -d)
provider_pid=""
cleanup() {
  [ -n "$provider_pid" ] && kill "$provider_pid" 2>/dev/null && wait "$provider_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

user=demo
password=$(head -c 12 /dev/urandom | base64 | tr -d '/+=')
"$build/tools/demo-provider/quorvane-demo-provider" --user "$user" --password "$password" \
    --ready-file "$work/ready" "$@" >"$work/provider.log" 2>&1 &
provider_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/ready" ] && [ "$(wc -l <"$work/ready")" -ge 2 ] && break
  sleep 0.1
done
[ -s "$work/ready" ] || { echo "demo provider did not start:"; cat "$work/provider.log"; exit 1; }
url=$(sed -n 1p "$work/ready")
ca=$(sed -n 2p "$work/ready")

# The demo account, stored as the program stores it.
printf '[config]\nusr=%s\npwd=%s\n' "$(printf %s "$user" | base64 -w0)" \
    "$(printf %s "$password" | base64 -w0)" >"$work/config.ini"
chmod 600 "$work/config.ini"

echo "Demo provider at $url — choose 立刻刷新全部 in the list's right-click menu."
args=(--api-base-url "$url" --api-ca-file "$ca" --config "$work/config.ini")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x800x24" "$build/src/quorvane" "${args[@]}"
else
  "$build/src/quorvane" "${args[@]}"
fi
