#!/usr/bin/env bash
# Renders the PNG sizes of the program icon from jxc.svg (rsvg-convert, Debian librsvg2-bin).
# Run after changing the SVG and commit the PNGs with it.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" jxc.svg -o "jxc-$size.png"
done
