#!/usr/bin/env bash
# quorvane-cli list against a plain curl download of the same answer, at a large
# account on the demo provider (loopback): the median of several runs each, and
# the peak resident memory of the last run of each.
# Usage: bench/cli-list.sh [build-dir [servers [runs]]]   (default: build 100000 5)
set -euo pipefail
build="${1:-build}"
servers="${2:-100000}"
runs="${3:-5}"
cli="$build/src/cli/quorvane-cli"
provider="$build/tools/demo-provider/quorvane-demo-provider"
work=$(mktemp -d)
"$provider" --servers "$servers" --ready-file "$work/ready" >/dev/null 2>&1 &
provider_pid=$!
trap 'kill "$provider_pid" 2>/dev/null; wait "$provider_pid" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/ready" ] && break; sleep 0.1; done
url=$(sed -n 1p "$work/ready")
ca=$(sed -n 2p "$work/ready")
printf '%s\n%s\n' demo demo | "$cli" --config "$work/config.ini" account set 2>/dev/null

# Seconds (wall) and peak resident KiB of one run, output thrown away.
measure() {
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>&1
  cat "$work/time"
}
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

declare -A label=(
  [curl]="curl download"
  [curlz]="curl download, compressed"
  [table]="quorvane-cli list"
  [json]="quorvane-cli list --json"
  [csv]="quorvane-cli list --csv"
)
for what in curl curlz table json csv; do
  : >"$work/$what"
  for _ in $(seq "$runs"); do
    case $what in
      curl) measure curl -sS --fail --cacert "$ca" -o /dev/null \
              "$url?usr=demo&pwd=demo&act=getallsvrinfo&seccode=bench0001" ;;
      curlz) measure curl -sS --fail --compressed --cacert "$ca" -o /dev/null \
              "$url?usr=demo&pwd=demo&act=getallsvrinfo&seccode=bench0001" ;;
      table) measure "$cli" --config "$work/config.ini" --api-base-url "$url" --api-ca-file "$ca" list ;;
      *) measure "$cli" --config "$work/config.ini" --api-base-url "$url" --api-ca-file "$ca" list "--$what" ;;
    esac >>"$work/$what"
  done
  printf '%-26s median %6.2f s   peak %7d KiB\n' "${label[$what]}" \
    "$(cut -d' ' -f1 "$work/$what" | median)" "$(tail -1 "$work/$what" | cut -d' ' -f2)"
done
