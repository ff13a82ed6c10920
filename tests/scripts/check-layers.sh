#!/bin/sh
# The floors point one way: the foundation includes nothing above it, the
# exchange with the provider nothing but the foundation, and the command line,
# which runs without widgets, nothing of the window's floor.
# Usage: check-layers.sh /path/to/src
set -u
src="$1"
fail=0

# folder, then the folders it must not include from
while read -r folder forbidden; do
  if [ ! -d "$src/$folder" ]; then
    echo "FAIL no folder src/$folder"
    fail=1
    continue
  fi
  hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($forbidden)/" "$src/$folder")
  if [ -n "$hits" ]; then
    echo "FAIL src/$folder includes a higher floor:"
    echo "$hits"
    fail=1
  fi
done <<'FLOORS'
base api|inventory|operations|app|cli
api inventory|operations|app|cli
cli app
FLOORS

[ "$fail" -eq 0 ] && echo "every floor includes only what is below it"
exit "$fail"
