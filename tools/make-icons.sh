#!/usr/bin/env bash
# Renders the program's icon from its SVG into the PNG sizes the desktop
# icon theme and the window icon use. Run it after changing the SVG and
# commit the PNGs with it (needs rsvg-convert from librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../resources/icons"
for size in 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" --keep-aspect-ratio \
        --output "de.quellborn.bibliothek-$size.png" de.quellborn.bibliothek.svg
done
