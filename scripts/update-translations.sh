#!/usr/bin/env bash
# Brings translations/quorvane_en.ts up to date with the texts in src/: new
# texts are added unfinished, texts gone from the code are dropped.
# Usage: scripts/update-translations.sh [ts-file]   (default: translations/quorvane_en.ts)
# LUPDATE names the tool when it is not where Qt says its tools are.
#
# No source locations are kept: a line number in the file would change with
# every edit of the code above it, and each such change would be a diff of the
# translations that translates nothing. The context (the class) and the text
# itself are what a translator needs; Linguist finds the text in the code.
set -euo pipefail
cd "$(dirname "$0")/.."
ts="${1:-translations/quorvane_en.ts}"
lupdate="${LUPDATE:-}"
if [ -z "$lupdate" ]; then
  bins="$(qtpaths6 --query QT_HOST_BINS 2>/dev/null || true)"
  lupdate="${bins:+$bins/}lupdate"
fi
"$lupdate" -silent -no-obsolete -locations none -source-language zh_CN -target-language en \
  -I src src -ts "$ts"
