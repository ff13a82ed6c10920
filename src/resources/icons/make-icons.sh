#!/bin/sh
# Renders the PNG icons and the Windows .ico from quorvane.svg (needs
# librsvg2-bin and imagemagick). The results are kept in the repository.
set -eu
cd "$(dirname "$0")"
for s in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$s" -h "$s" quorvane.svg -o "quorvane-$s.png"
done
convert quorvane-16.png quorvane-24.png quorvane-32.png quorvane-48.png quorvane-128.png \
        quorvane-256.png ../quorvane.ico
rm quorvane-24.png
