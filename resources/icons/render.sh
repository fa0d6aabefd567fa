#!/usr/bin/env bash
# Renders the button pictures from their drawings (NAME.svg) into the PNGs the program loads:
# NAME.png at 18 pixels and NAME@2x.png at 36 for screens of twice the density; the program's
# own picture also at the sizes a desktop shows a window's icon. Drawn once here, so that no
# start-up parses a drawing. Needs rsvg-convert (Debian's librsvg2-bin).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
for svg in *.svg; do
  name=${svg%.svg}
  [[ $name == vellumar ]] && continue
  rsvg-convert -w 18 -h 18 "$svg" -o "$name.png"
  rsvg-convert -w 36 -h 36 "$svg" -o "$name@2x.png"
done
for size in 16 32 48; do
  rsvg-convert -w $size -h $size vellumar.svg -o "vellumar-$size.png"
done
