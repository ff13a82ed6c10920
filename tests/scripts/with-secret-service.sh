#!/bin/sh
# Runs a command against a real Secret Service of its own: a private D-Bus
# session, a throw-away HOME, and gnome-keyring-daemon with a login keyring
# unlocked by a password made for the run. Nothing of the user's is touched.
# Usage: with-secret-service.sh COMMAND [ARG...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${QUORVANE_TEST_KEYRING:-}" ]; then
  for tool in dbus-run-session gnome-keyring-daemon; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup.sh installs it)"; exit 1; }
  done
  QUORVANE_TEST_KEYRING=1 exec dbus-run-session --config-file="$here/session-bus.conf" -- \
    "$0" "$@"
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/.local/share" \
       XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# No desktop: the keyring library picks the Secret Service, and nothing can
# open a window to ask for a password.
unset DISPLAY WAYLAND_DISPLAY XDG_CURRENT_DESKTOP DESKTOP_SESSION GNOME_KEYRING_CONTROL \
      SSH_AUTH_SOCK || true

head -c 18 /dev/urandom | base64 | tr -d '\n' | \
  gnome-keyring-daemon --unlock --components=secrets >/dev/null
# The daemon takes its bus name in the background; wait until it answers.
i=0
until dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets \
        org.freedesktop.DBus.Properties.Get string:org.freedesktop.Secret.Service \
        string:Collections >/dev/null 2>&1; do
  i=$((i + 1))
  [ "$i" -lt 100 ] || { echo "the Secret Service did not start"; exit 1; }
  sleep 0.05
done
"$@"
