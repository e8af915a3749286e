#!/usr/bin/env bash
# Draws the program icon (resource 101) from the login frame's moon-and-sword art, so that the
# icon and the skin stay one look. Run after tools/make-skin-images.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
frame="$root/ui/skin/imgs/main1.png"
out="$root/app/res/ZQGame.png"
gold='#d4a64a'
night='#0b1e3a'

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

convert "$frame" -crop 240x240+1088+180 +repage -resize 112x112 "$work/art.png"
convert -size 128x128 xc:none -fill "$night" -draw 'roundrectangle 4,4 123,123 24,24' \
  "$work/art.png" -gravity center -compose over -composite \
  \( -size 128x128 xc:none -fill white -draw 'roundrectangle 7,7 120,120 21,21' \) \
  -compose DstIn -composite \
  \( -size 128x128 xc:none -fill none -stroke "$gold" -strokewidth 6 \
     -draw 'roundrectangle 4,4 123,123 24,24' \) -compose over -composite \
  -strip -define png:compression-level=9 "$out"
echo "wrote $out"
