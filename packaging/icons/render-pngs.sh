#!/bin/sh
# Renders the icon's PNG sizes from quillmark.svg, which is the artwork's
# source, and the Windows icon file from them; run after changing it (needs
# rsvg-convert and icotool: apt-get install librsvg2-bin icoutils). The
# largest sizes go into the icon file as PNG, as Windows takes them.
set -eu
cd "$(dirname "$0")"
for size in 16 20 24 32 40 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" quillmark.svg --output "quillmark-$size.png"
done
icotool -c -o quillmark.ico quillmark-16.png quillmark-20.png quillmark-24.png quillmark-32.png quillmark-40.png quillmark-48.png \
    quillmark-64.png -r quillmark-128.png -r quillmark-256.png
