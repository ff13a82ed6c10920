#!/bin/sh
# The command line must answer where no window can open (ssh, a console, CI):
# --help and --version exit 0, a mistyped option or a bad value exits 2 with a
# clear message.
# Usage: cli-without-display.sh /path/to/quorvane
set -u
exe="$1"
fail=0
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

# No display of any kind; should the program reach for one, it fails loudly.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_SESSION_TYPE=tty \
      "$exe" "$@" >"$out" 2>"$err" </dev/null
}

check() {  # name expected-rc actual-rc file pattern
  if [ "$3" -ne "$2" ]; then
    echo "FAIL $1: exit $3, expected $2"; cat "$out" "$err"; fail=1
  elif ! grep -q -- "$5" "$4"; then
    echo "FAIL $1: no '$5' in the output"; cat "$out" "$err"; fail=1
  else
    echo "ok   $1"
  fi
}

run --help;           check "--help" 0 $? "$out" "--config"
run --version;        check "--version" 0 $? "$out" "Quorvane [0-9]"
run --no-such-option; check "bad option" 2 $? "$err" "Unknown option 'no-such-option'"
run stray-argument;   check "stray argument" 2 $? "$err" "unexpected argument 'stray-argument'"
run --api-base-url http://127.0.0.1/api_v2.php
                      check "bad option value" 2 $? "$err" "needs an https URL"
run --language fr;     check "bad language" 2 $? "$err" "fr"
run --language en --version
                      check "--language en" 0 $? "$out" "Quorvane [0-9]"
exit $fail
