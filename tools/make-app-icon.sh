#!/usr/bin/env bash
# Draws the program icon (resource 101, 128 pixels) and the desktop's icon sizes from the login
# frame's moon-and-sword art, so that the icons and the skin stay one look. Run after
# tools/make-skin-images.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
frame="$root/ui/skin/imgs/main1.png"
gold='#d4a64a'
night='#0b1e3a'

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# draw <size> <file>: the 128-pixel drawing with every length scaled to the size; the art is
# cut from the frame afresh for each size, never scaled up from a smaller icon.
draw() {
  local size=$1 out=$2
  s() { awk -v v="$1" -v n="$size" 'BEGIN { printf "%d", v * n / 128 + 0.5 }'; }
  local art inset far inner_far corner inner_corner inner stroke
  art=$(s 112); inset=$(s 4); far=$((size - 1 - inset)); corner=$(s 24)
  inner=$(s 7); inner_far=$((size - 1 - inner)); inner_corner=$(s 21); stroke=$(s 6)
  [ "$stroke" -ge 1 ] || stroke=1
  convert "$frame" -crop 240x240+1088+180 +repage -resize "${art}x${art}" "$work/art.png"
  convert -size "${size}x${size}" xc:none -fill "$night" \
    -draw "roundrectangle $inset,$inset $far,$far $corner,$corner" \
    "$work/art.png" -gravity center -compose over -composite \
    \( -size "${size}x${size}" xc:none -fill white \
       -draw "roundrectangle $inner,$inner $inner_far,$inner_far $inner_corner,$inner_corner" \) \
    -compose DstIn -composite \
    \( -size "${size}x${size}" xc:none -fill none -stroke "$gold" -strokewidth "$stroke" \
       -draw "roundrectangle $inset,$inset $far,$far $corner,$corner" \) -compose over -composite \
    -strip -define png:compression-level=9 "$out"
  echo "wrote $out"
}

draw 128 "$root/app/res/ZQGame.png"
# The hicolor theme's sizes; 128 is resource 101 itself (packaging/CMakeLists.txt).
mkdir -p "$root/packaging/icons"
for size in 16 24 32 48 64 256; do
  draw "$size" "$root/packaging/icons/$size.png"
done
