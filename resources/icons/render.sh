#!/usr/bin/env bash
# Renders the pictures from their drawings (NAME.svg) into the two sheets the program loads, so
# that a start-up reads one file rather than one per picture, and neither parses a drawing nor
# decodes an image (a sheet is a Netpbm PAM file: a short header, then 8-bit RGBA pixels):
#   pictures.pam     every button picture at 18 pixels, side by side, then the program's own
#                    picture at the sizes a desktop shows a window's icon (16, 32 and 48);
#   pictures@2x.pam  the button pictures at 36 pixels, for screens of twice the density;
#   pictures.txt     "NAME X Y WIDTH HEIGHT" of each picture in pictures.pam (in pictures@2x.pam
#                    at twice those numbers).
# Needs rsvg-convert (Debian's librsvg2-bin) and ImageMagick's convert.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
single=() double=()
x=0
: >"$work/index"
place() {  # place NAME FILE SIZE
  single+=("$2")
  echo "$1 $x 0 $3 $3" >>"$work/index"
  x=$((x + $3))
}
for svg in *.svg; do
  name=${svg%.svg}
  [[ $name == vellumar ]] && continue
  rsvg-convert -w 18 -h 18 "$svg" -o "$work/$name.png"
  rsvg-convert -w 36 -h 36 "$svg" -o "$work/$name@2x.png"
  place "$name" "$work/$name.png" 18
  double+=("$work/$name@2x.png")
done
for size in 16 32 48; do
  rsvg-convert -w $size -h $size vellumar.svg -o "$work/vellumar-$size.png"
  place "vellumar-$size" "$work/vellumar-$size.png" $size
done
sheet() {  # sheet OUT FILE...
  local out=$1
  shift
  /usr/bin/convert -background none "$@" +append -strip -alpha on -depth 8 "PAM:$out"
}
sheet pictures.pam "${single[@]}"
sheet pictures@2x.pam "${double[@]}"
mv "$work/index" pictures.txt
