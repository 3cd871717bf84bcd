#!/bin/sh
# Renders the icon's PNG sizes from quillmark.svg, which is the artwork's
# source; run after changing it (needs rsvg-convert: apt-get install librsvg2-bin).
set -eu
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" quillmark.svg --output "quillmark-$size.png"
done
