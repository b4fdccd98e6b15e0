#!/usr/bin/env bash
# Renders the application icon's SVG into the PNG sizes of the hicolor theme
# (committed beside it). Needs rsvg-convert (Debian: librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
id=example.tesserama.Tesserama
for size in 16 24 32 48 64 128 256 512; do
    rsvg-convert -w "$size" -h "$size" "$id.svg" -o "$id-$size.png"
done
