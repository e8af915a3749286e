#!/usr/bin/env bash
# Draws every image of the skins (ui/skin/imgs/*.png and the message box's images) from
# scratch with ImageMagick 6: the same fonts give the same bytes on every run. Each image is
# drawn twice: "name.png" at one pixel per point and "name@2x.png" at two, which the kit takes
# on a screen at scale 2 (the same drawing at twice the resolution, not the small one enlarged).
#
#   tools/make-skin-images.sh            all images
#   tools/make-skin-images.sh login main all images of the named windows (login, main, msg)
#
# The look: night azure panels, gold rims and lettering, mountains, clouds and a sword.
# The coordinates below follow the layouts in ui/skin/*.xml; change both together. They and
# the sizes in the comments are in points: each function multiplies them by the scale S.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
skin=$root/ui/skin
art=$root/tools/skin-art
out=$skin/imgs

command -v convert >/dev/null || { echo "make-skin-images: ImageMagick's convert is missing" >&2; exit 1; }

# One thread: the same pixels on every machine, whatever its number of cores.
export MAGICK_THREAD_LIMIT=1
export LC_ALL=C

# --- fonts -----------------------------------------------------------------------------------
# font <file name under /usr/share/fonts> <fontconfig pattern>
font() {
  local f
  f=$(find /usr/share/fonts -name "$1" -print -quit 2>/dev/null || true)
  if [ -z "$f" ] && command -v fc-match >/dev/null; then
    f=$(fc-match -f '%{file}' "$2" 2>/dev/null || true)
  fi
  if [ -z "$f" ] || [ ! -r "$f" ]; then
    echo "make-skin-images: no font for '$2' (install fonts-noto-cjk)" >&2
    exit 1
  fi
  printf '%s\n' "$f"
}
SERIF_BOLD=$(font NotoSerifCJK-Bold.ttc 'Noto Serif CJK SC:style=Bold')

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Writes an 8-bit RGBA PNG (whatever its colours, so that every image loads the same way)
# without time stamps or other metadata, with zlib's best compression.
save() { # save <convert arguments...> <output>
  local n=$# last=${!#}
  convert "${@:1:n-1}" +repage -depth 8 -strip -define png:compression-level=9 \
    -define png:exclude-chunks=date,time,tEXt,zTXt,iTXt "PNG32:$last"
}

# Pixels per point of the images being drawn (1, then 2); set by the run below.
S=1
# What each -draw starts with so that its point coordinates land on the scale's pixels.
SC=''
# at_scale <1|2>: sets S and SC.
at_scale() { S=$1; if [ "$S" = 1 ]; then SC=''; else SC="scale $S,$S "; fi; }
# The file an image of the current scale goes to: img <path without .png>
img() { if [ "$S" = 1 ]; then printf '%s.png' "$1"; else printf '%s@%sx.png' "$1" "$S"; fi; }
# A filled rectangle of whole points, first and last included: rx <x0> <y0> <x1> <y1>
rx() { printf 'rectangle %d,%d %d,%d' $(($1 * S)) $(($2 * S)) $((($3 + 1) * S - 1)) $((($4 + 1) * S - 1)); }
# A length in points times the scale, for decimals: sc <number>
sc() { awk -v v="$1" -v s="$S" 'BEGIN { printf "%g", v * s }'; }

# Gold used all over: light, middle, deep.
GOLD_HI='#fff2c2'
GOLD='#e0b25a'
GOLD_LO='#9a6a22'

# --- shared helpers --------------------------------------------------------------------------
# Deterministic pseudo-random points: dots <seed> <count> <x0> <y0> <x1> <y1> <rmin> <rmax>
# prints "circle x,y x+r,y" primitives for -draw.
dots() {
  awk -v s="$1" -v n="$2" -v x0="$3" -v y0="$4" -v x1="$5" -v y1="$6" -v r0="$7" -v r1="$8" '
    function rnd() { s = (s * 1103515245 + 12345) % 2147483648; return s / 2147483648 }
    BEGIN { for (i = 0; i < n; i++) { x = x0 + rnd() * (x1 - x0); y = y0 + rnd() * (y1 - y0); r = r0 + rnd() * (r1 - r0)
            printf "circle %.1f,%.1f %.1f,%.1f ", x, y, x + r, y } }'
}

# A ridge of peaks as a polygon: ridge <seed> <peaks> <base> <hmin> <hmax> <wmin> <wmax> <x0> <x1> <bottom>
ridge() {
  awk -v seed="$1" -v n="$2" -v base="$3" -v hmin="$4" -v hmax="$5" -v wmin="$6" -v wmax="$7" \
      -v x0="$8" -v x1="$9" -v bottom="${10}" -f "$art/peaks.awk"
}

# Points along curves, for "polyline": quadratic qpts x0 y0 cx cy x1 y1; cubic cpts x0 y0
# c1x c1y c2x c2y x1 y1; circular arc apts cx cy r from-degrees to-degrees (y grows down).
# Open curves are stroked with round joins: ImageMagick 6's mitred joins of many short
# segments leave a stray chord across the curve.
qpts() {
  awk -v a="$*" 'BEGIN { split(a, v, " "); for (i = 0; i <= 24; i++) { t = i / 24; u = 1 - t
    printf "%.2f,%.2f ", u*u*v[1] + 2*u*t*v[3] + t*t*v[5], u*u*v[2] + 2*u*t*v[4] + t*t*v[6] } }'
}
cpts() {
  awk -v a="$*" 'BEGIN { split(a, v, " "); for (i = 0; i <= 32; i++) { t = i / 32; u = 1 - t
    printf "%.2f,%.2f ", u*u*u*v[1] + 3*u*u*t*v[3] + 3*u*t*t*v[5] + t*t*t*v[7], u*u*u*v[2] + 3*u*u*t*v[4] + 3*u*t*t*v[6] + t*t*t*v[8] } }'
}
apts() {
  awk -v a="$*" 'BEGIN { split(a, v, " "); n = 32; for (i = 0; i <= n; i++) { g = (v[4] + (v[5] - v[4]) * i / n) * 3.14159265 / 180
    printf "%.2f,%.2f ", v[1] + v[3] * cos(g), v[2] + v[3] * sin(g) } }'
}

# A soft round glow: soft <w> <h> <colour> <opacity> <output>
soft() {
  convert -size 400x400 radial-gradient:white-black -resize "${1}x${2}!" -evaluate multiply "$4" \
    -background "$3" -alpha shape "$5"
}

# A metallic gold fill, W x H, bright at the top, a dark band below the middle, warm again at
# the foot: gold_fill <w> <h> <output>
gold_fill() {
  local w=$1 h=$2 a b c
  a=$(( h * 45 / 100 )); b=$(( h * 25 / 100 )); c=$(( h - a - b ))
  convert \( -size "${w}x${a}" gradient:"#fff8dc-#f3c65e" \) \
          \( -size "${w}x${b}" gradient:"#f3c65e-#a86c1a" \) \
          \( -size "${w}x${c}" gradient:"#a86c1a-#f0cf7e" \) -append +repage "$3"
}

# Gives a white-on-black mask a colour: tint <mask> <colour> <output>
tint() { convert "$1" -background "$2" -alpha shape "$3"; }

# Paints a white-on-black mask with the gold fill: gild <mask> <output>
gild() {
  local w h
  w=$(identify -format %w "$1"); h=$(identify -format %h "$1")
  gold_fill "$w" "$h" "$tmp/gild.png"
  convert "$tmp/gild.png" "$1" -alpha off -compose CopyOpacity -composite "$2"
}

# The game's name in gold: title_art <pointsize> <output>; a transparent image, the glow included.
title_art() {
  local d=$tmp/title; mkdir -p "$d"
  local ps=$1 pad=$(( $1 / 2 ))
  # Letters drawn a little apart and leaning forward, like a brush stroke's run.
  convert -background black -fill white -font "$SERIF_BOLD" -pointsize "$ps" -kerning $(( ps / 12 )) \
    label:'苍岚剑途' -bordercolor black -border $pad -distort AffineProjection '1,0,-0.12,1,0,0' \
    +repage "$d/mask.png"
  local w h
  w=$(identify -format %w "$d/mask.png"); h=$(identify -format %h "$d/mask.png")
  # Metal: the gold fill, shaded by a bevel of the letters.
  gold_fill "$w" "$h" "$d/fill.png"
  convert "$d/mask.png" -blur 0x$((2 * S)) -shade 135x40 -auto-level -level 20%,100% "$d/bevel.png"
  convert "$d/fill.png" "$d/bevel.png" -compose Overlay -composite \
    "$d/mask.png" -alpha off -compose CopyOpacity -composite "$d/metal.png"
  # A dark rim, then a warm glow wide around it.
  convert "$d/mask.png" -morphology Dilate Disk:$(( ps / 30 + 1 )) "$d/rim.png"
  tint "$d/rim.png" '#2a1604' "$d/rim-c.png"
  convert "$d/mask.png" -morphology Dilate Disk:$(( ps / 16 )) -blur 0x$(( ps / 9 )) -evaluate multiply 0.8 \
    -background '#ffc861' -alpha shape "$d/glow.png"
  convert "$d/glow.png" "$d/rim-c.png" -composite "$d/metal.png" -composite "$2"
}

# A cloud of round puffs on a flat foot, with a gold rim and curled lines inside, like the
# clouds carved on old bronze: cloud <w> <h> <output> <puff "x,y,r"...>; a transparent w x h
# image whose foot is 3 px above its lower edge.
cloud() {
  local w=$1 h=$2 o=$3; shift 3
  local d=$tmp/cloud; mkdir -p "$d"
  local prims="" curls="" p x y r
  for p in "$@"; do
    IFS=, read -r x y r <<<"$p"
    prims+="circle $x,$y $((x + r)),$y "
    # a curl in the upper half of each puff: an arc turning into itself
    curls+="polyline $(apts "$x" $((y + r / 10)) $((r * 6 / 10)) 180 360) $(apts $((x + r * 3 / 10)) $((y + r / 10)) $((r * 3 / 10)) 0 180) "
  done
  local sz=$((w * S))x$((h * S))
  convert -size "$sz" xc:black -fill white -draw "${SC}$prims" -fill black -draw "${SC}rectangle 0,$((h - 3)) $w,$h" "$d/mask.png"
  convert "$d/mask.png" -morphology EdgeIn Disk:"$(sc 1.6)" "$d/edge.png"
  convert -size "$sz" xc:black -fill none -stroke white -strokewidth 1.6 -draw "${SC}stroke-linejoin round $curls" \
    "$d/mask.png" -compose Multiply -composite "$d/curl.png"
  convert -size "$sz" gradient:'#eef6ff-#6f97bf' "$d/mask.png" -alpha off -compose CopyOpacity -composite \
    \( "$d/edge.png" -background "$GOLD" -alpha shape \) -compose Over -composite \
    \( "$d/curl.png" -evaluate multiply 0.7 -background "$GOLD_LO" -alpha shape \) -composite "$o"
}

# A straight sword, point down, with a red tassel: sword <output>; 140 x 500, the hilt's top
# at y 8, the guard at y 96..118, the point at y 486, the blade's axis at x 60.
sword() {
  local d=$tmp/sword; mkdir -p "$d"
  local c=60 sz=$((140 * S))x$((500 * S))
  # Blade: light on the left face, shadowed on the right, a bright ridge down the middle.
  convert -size $sz xc:black -fill white -draw "${SC}polygon $((c-11)),112 $((c+11)),112 $((c+9)),440 $c,486 $((c-9)),440" "$d/blade.png"
  convert -size $sz xc:black -fill white -draw "${SC}rectangle 0,0 $c,500" "$d/left.png"
  convert -size $sz gradient:'#f4fbff-#9ec3e4' \
    \( -size $sz gradient:'#a9c6e0-#4f7397' \) "$d/left.png" -alpha off -compose Over -composite \
    -stroke '#ffffffdd' -strokewidth 1.2 -draw "${SC}line $c,118 $c,478" \
    "$d/blade.png" -alpha off -compose CopyOpacity -composite "$d/blade-c.png"
  convert "$d/blade.png" -morphology Dilate Disk:$((2 * S)) -blur 0x$((7 * S)) -evaluate multiply 0.7 \
    -background '#8fd0ff' -alpha shape "$d/blade-glow.png"
  # Hilt: pommel, a grip bound in gold cord, a guard with upturned wings.
  local wraps="" y
  for (( y = 34; y < 94; y += 8 )); do wraps+="line $((c-6)),$y $((c+6)),$((y+5)) "; done
  convert -size $sz xc:black -fill white \
    -draw "${SC}polygon $c,6 $((c+11)),20 $c,34 $((c-11)),20" \
    -draw "${SC}rectangle $((c-6)),32 $((c+6)),98" \
    -draw "${SC}path 'M $((c-40)),92 Q $((c-20)),106 $c,98 Q $((c+20)),106 $((c+40)),92 L $((c+32)),110 Q $((c+16)),116 $c,122 Q $((c-16)),116 $((c-32)),110 Z'" \
    "$d/hilt.png"
  gold_fill $((140 * S)) $((126 * S)) "$d/hilt-g.png"
  convert "$d/hilt-g.png" -background '#a86c1a' -extent $sz "$d/hilt.png" -alpha off -compose CopyOpacity -composite "$d/hilt-c.png"
  convert "$d/hilt-c.png" -fill '#2b1a0a' -draw "${SC}rectangle $((c-5)),35 $((c+5)),96" \
    -stroke "$GOLD" -strokewidth 1.6 -draw "${SC}$wraps" \
    -fill '#1d3550' -stroke "$GOLD_HI" -strokewidth 1 -draw "${SC}circle $c,20 $c,15" \
    -fill '#57c4ff' -stroke none -draw "${SC}circle $c,108 $c,104" "$d/hilt-d.png"
  # Tassel: a cord from the pommel, a knot, a fringe swinging to the right.
  local fringe=""
  for (( y = -6; y <= 6; y += 2 )); do fringe+="polyline $(qpts $((c+34+y/2)) 72 $((c+40+y)) 100 $((c+44+y*2)) 132) "; done
  convert -size $sz xc:none -fill none -stroke '#b3261e' -strokewidth 2.4 \
    -draw "${SC}stroke-linejoin round polyline $(cpts $c 34 $((c+16)) 40 $((c+34)) 44 $((c+34)) 62)" \
    -fill '#c9342a' -stroke '#7e140f' -strokewidth 1 -draw "${SC}circle $((c+34)),66 $((c+34)),60" \
    -fill none -stroke '#c9342a' -strokewidth 1.4 -draw "${SC}stroke-linejoin round $fringe" \
    -fill "$GOLD" -stroke none -draw "${SC}rectangle $((c+30)),71 $((c+38)),75" "$d/tassel.png"
  convert "$d/blade-glow.png" "$d/blade-c.png" -composite "$d/hilt-d.png" -composite "$d/tassel.png" -composite "$1"
}

# A corner ornament for the top-left corner of a frame, 96 x 96: a double bracket with
# rounded corners and a jewel at each end. Flop and flip it for the other corners.
corner_ornament() {
  convert -size $((96 * S))x$((96 * S)) xc:black -fill none -stroke white -strokewidth 2 \
    -draw "${SC}stroke-linejoin round polyline 16,88 $(qpts 16 46 16 16 46 16) 88,16" \
    -strokewidth 1.4 -draw "${SC}stroke-linejoin round polyline 24,70 $(apts 44 44 20 180 270) 70,24" \
    -stroke none -fill white -draw "${SC}polygon 88,12 93,16 88,20 83,16" -draw "${SC}polygon 12,88 16,83 20,88 16,93" \
    "$tmp/corner-mask.png"
  gild "$tmp/corner-mask.png" "$1"
}

# Cranes far off: small gliding strokes. birds <x,y,size ...> prints -draw primitives.
birds() {
  local p x y z out=""
  for p in "$@"; do
    IFS=, read -r x y z <<<"$p"
    out+="polyline $(qpts $((x - z)) $((y - z / 3)) $((x - z / 2)) $((y - z / 2)) "$x" "$y") "
    out+="polyline $(qpts "$x" "$y" $((x + z / 2)) $((y - z / 2)) $((x + z)) $((y - z / 3))) "
  done
  printf '%s' "$out"
}

# --- login window ----------------------------------------------------------------------------
# login.xml places, on the 1496 x 775 window:
#   title row    y 150..189: frame_minbtn x 1280..1319, frame_closebtn x 1319..1358 (39 x 39)
#   link row     y 189..229: four 142 x 40 buttons from x 375, 24 px apart (375, 541, 707, 873)
#   browserwnd   x 360..1024, y 259..671 (664 x 412): the login page, drawn over a plain field
LW=1496 LH=775
PX0=330 PY0=128 PX1=1390 PY1=712 PR=22      # the panel
BX0=360 BY0=259 BX1=1024 BY1=671            # the browser area (right and bottom exclusive)

# The panel: its shape, its shadow and halo, the night sky with the moon, the peaks.
login_panel() {
  local d=$tmp/login; mkdir -p "$d"
  local sz=$((LW * S))x$((LH * S))

  # Panel shape, its shadow on the desktop and a faint azure halo.
  convert -size $sz xc:black -fill white -draw "${SC}roundrectangle $PX0,$PY0 $((PX1-1)),$((PY1-1)) $PR,$PR" "$d/pmask.png"
  convert -size $sz xc:black -fill white -draw "${SC}roundrectangle $PX0,$((PY0+10)) $((PX1-1)),$((PY1+9)) $PR,$PR" \
    -blur 0x$((16 * S)) -evaluate multiply 0.65 -background '#02060c' -alpha shape "$d/shadow.png"
  convert "$d/pmask.png" -morphology Dilate Disk:$((3 * S)) -blur 0x$((10 * S)) -evaluate multiply 0.45 \
    -background '#3f93d8' -alpha shape "$d/halo.png"

  # The night inside the panel: sky gradient, a glow behind the title, stars, the moon.
  soft $((1200 * S)) $((560 * S)) '#3271ab' 0.75 "$d/glow1.png"
  soft $((560 * S)) $((560 * S)) '#4a8cc4' 0.6 "$d/glow2.png"
  soft $((300 * S)) $((300 * S)) '#fff1cc' 0.6 "$d/glow3.png"
  convert -size $((164 * S))x$((164 * S)) radial-gradient:'#fffdf6-#e2d6b8' \
    -fill '#d9ccaa80' -draw "${SC}circle 58,62 58,44 circle 100,96 100,84 circle 70,112 70,104 circle 112,54 112,48" \
    -blur 0x$((3 * S)) \
    \( -size $((164 * S))x$((164 * S)) xc:black -fill white -draw "${SC}circle 81.5,81.5 81.5,0.5" \) -alpha off -compose CopyOpacity -composite \
    "$d/disc.png"
  convert -size $sz gradient:'#16365a-#060f1a' \
    "$d/glow1.png" -geometry +$((92 * S))-$((150 * S)) -composite \
    "$d/glow2.png" -geometry +$((928 * S))+$((18 * S)) -composite \
    -fill '#cfe6ff' -draw "${SC}$(dots 11 70 $PX0 $PY0 $PX1 460 0.5 1.4)" \
    -fill '#ffe9b0' -draw "${SC}$(dots 29 18 $PX0 $PY0 $PX1 420 0.8 1.8)" \
    "$d/glow3.png" -geometry +$((1058 * S))+$((148 * S)) -composite \
    "$d/disc.png" -geometry +$((1126 * S))+$((216 * S)) -composite \
    "$d/sky.png"

  # Three ridges of peaks with mist between them.
  local far mid near
  far=$(ridge 7 14 600 60 250 18 46 $PX0 $PX1 $LH)
  mid=$(ridge 23 12 652 30 170 16 40 $PX0 $PX1 $LH)
  near=$(ridge 41 16 706 14 90 14 34 $PX0 $PX1 $LH)
  convert -size $sz xc:none \
    -fill '#21476ecc' -draw "${SC}polygon $far" \
    \( -size $((LW * S))x$((120 * S)) gradient:'#9cc7ee00-#9cc7ee60' \) -geometry +0+$((560 * S)) -composite \
    -fill '#122c47f0' -draw "${SC}polygon $mid" \
    \( -size $((LW * S))x$((90 * S)) gradient:'#9cc7ee00-#9cc7ee40' \) -geometry +0+$((620 * S)) -composite \
    -fill '#07131f' -draw "${SC}polygon $near" \
    "$d/hills.png"

  convert "$d/sky.png" "$d/hills.png" -composite \
    "$d/pmask.png" -alpha off -compose CopyOpacity -composite "$d/panel.png"
}

# imgs/main1.png: the panel with its rims and ornaments, the field under the login page, the
# title above, the sword beside, the clouds; transparent round about.
login_background() {
  login_panel
  local d=$tmp/login sz=$((LW * S))x$((LH * S))
  # Gold rims: the panel's edge and a hair line inside it.
  convert -size $sz xc:black -fill none -stroke white \
    -strokewidth 2.5 -draw "${SC}roundrectangle $((PX0+3)),$((PY0+3)) $((PX1-4)),$((PY1-4)) $((PR-3)),$((PR-3))" \
    -strokewidth 1 -draw "${SC}roundrectangle $((PX0+9)),$((PY0+9)) $((PX1-10)),$((PY1-10)) $((PR-9)),$((PR-9))" \
    "$d/rim.png"
  gild "$d/rim.png" "$d/rim-c.png"
  corner_ornament "$d/corner.png"
  convert "$d/corner.png" -flop "$d/corner-tr.png"
  convert "$d/corner.png" -flip "$d/corner-bl.png"
  convert "$d/corner.png" -flip -flop "$d/corner-br.png"

  # The field under the login page, framed in gold with bracketed corners.
  local f0x=$((BX0-3)) f0y=$((BY0-3)) f1x=$((BX1+2)) f1y=$((BY1+2))
  convert -size $sz xc:none \
    -fill '#050d17' -draw "$(rx $BX0 $BY0 $((BX1-1)) $((BY1-1)))" \
    -fill none -stroke '#6b5225' -strokewidth 1 -draw "${SC}rectangle $((BX0-1)).5,$((BY0-1)).5 $BX1.5,$BY1.5" \
    -stroke "$GOLD" -strokewidth 1 -draw "${SC}rectangle $f0x.5,$f0y.5 $f1x.5,$f1y.5" \
    -stroke "$GOLD_HI" -strokewidth 3 \
    -draw "${SC}polyline $f0x,$((f0y+22)) $f0x,$f0y $((f0x+22)),$f0y" \
    -draw "${SC}polyline $((f1x-22)),$f0y $f1x,$f0y $f1x,$((f0y+22))" \
    -draw "${SC}polyline $f0x,$((f1y-22)) $f0x,$f1y $((f0x+22)),$f1y" \
    -draw "${SC}polyline $((f1x-22)),$f1y $f1x,$f1y $f1x,$((f1y-22))" \
    "$d/field.png"

  # A rule under the link row, fading at both ends, a jewel in the middle.
  local ry=243 rc=$(( (BX0 + BX1) / 2 ))
  convert -size 1x320 gradient:black-white -rotate 90 \( +clone -flop \) +append -scale $((640 * S))x$((9 * S))! "$d/rule-a.png"
  convert -size $((640 * S))x$((9 * S)) xc:none -fill "$GOLD" -draw "$(rx 0 4 639 4)" \
    "$d/rule-a.png" -compose DstIn -composite \
    -compose Over -fill "$GOLD_HI" -stroke "$GOLD_LO" -strokewidth 1 -draw "${SC}polygon 312,4 320,0 328,4 320,8" "$d/rule.png"

  # Clouds spilling over the panel's edges and drifting by the title.
  # (the bottom-left one rises only left of the login page and stays below it)
  cloud 380 145 "$d/cloud-bl.png" 62,65,40 100,65,52 180,103,40 250,115,36 40,95,34 316,124,32 140,120,30 286,136,24
  cloud 200 125 "$d/cloud-br.png" 60,90,36 110,70,44 160,90,34 180,110,20 30,112,24
  cloud 262 96 "$d/cloud-tr.png" 50,62,32 104,48,42 160,60,34 214,70,26 130,72,26
  cloud 222 80 "$d/cloud-tl.png" 40,56,26 88,42,36 140,52,30 186,60,22 96,62,22
  sword "$d/sword.png"
  title_art $((112 * S)) "$d/title.png"
  local tw th
  tw=$(identify -format %w "$d/title.png"); th=$(identify -format %h "$d/title.png")

  convert -size $sz xc:none "$d/shadow.png" -composite "$d/halo.png" -composite \
    "$d/panel.png" -composite "$d/rim-c.png" -composite \
    "$d/corner.png" -geometry +$((PX0 * S))+$((PY0 * S)) -composite \
    "$d/corner-tr.png" -geometry +$(((PX1-96) * S))+$((PY0 * S)) -composite \
    "$d/corner-bl.png" -geometry +$((PX0 * S))+$(((PY1-96) * S)) -composite \
    "$d/corner-br.png" -geometry +$(((PX1-96) * S))+$(((PY1-96) * S)) -composite \
    "$d/field.png" -geometry +0+0 -composite \
    "$d/rule.png" -geometry +$(((rc-320) * S))+$(((ry-4) * S)) -composite \
    -fill none -stroke '#0a1826' -strokewidth 1.5 -draw "${SC}stroke-linejoin round $(birds 1098,236,10 1120,222,7 1078,258,6 1300,250,5)" -stroke none \
    "$d/sword.png" -geometry +$(((1207-60) * S))+$((176 * S)) -composite \
    "$d/cloud-tl.png" -geometry +$(((rc-420) * S))+$((40 * S)) -composite \
    "$d/cloud-tr.png" -geometry +$(((PX1-200) * S))+$((46 * S)) -composite \
    "$d/title.png" -geometry +$((rc * S - tw / 2))+$((78 * S - th / 2)) -composite \
    "$d/cloud-bl.png" -geometry +$((200 * S))+$((628 * S)) -composite \
    "$d/cloud-br.png" -geometry +$(((PX1-104) * S))+$(((LH-128) * S)) -composite \
    "$d/main1.png"
  save "$d/main1.png" "$(img "$out/main1")"
}

# --- login buttons -----------------------------------------------------------------------------
# A link button, 142 x 40: a tablet with pointed ends, gold rim, gold words; the pushed state
# is darker, its rim dimmer, its words sunk a pixel: link_button <words> <normal out> <pushed out>
link_button() {
  local d=$tmp/link; mkdir -p "$d"
  local shape="polygon 12,1 129,1 140,20 129,38 12,38 1,20"
  local inner="polygon 14,5 127,5 135,20 127,34 14,34 6,20"
  # masks drawn four times as large and averaged down
  local big=(-size $((568 * S))x$((160 * S)) xc:black) small=(-filter Box -resize 25%) k=$((4 * S))
  local W=$((142 * S)) H=$((40 * S))
  convert "${big[@]}" -fill white -draw "scale $k,$k $shape" "${small[@]}" "$d/shape.png"
  convert "${big[@]}" -fill none -stroke white -strokewidth 1.5 -draw "scale $k,$k $shape" "${small[@]}" "$d/rim.png"
  convert "${big[@]}" -fill none -stroke white -strokewidth 1 -draw "scale $k,$k $inner" "${small[@]}" "$d/inner.png"
  convert "${big[@]}" -fill white -font "$SERIF_BOLD" -pointsize $((80 * S)) -gravity center -annotate +0+0 "$1" \
    -draw "scale $k,$k polygon 25,20 29,16 33,20 29,24 polygon 109,20 113,16 117,20 113,24" "${small[@]}" "$d/text.png"
  gild "$d/text.png" "$d/text-g.png"
  gild "$d/rim.png" "$d/rim-g.png"
  local state fill rim inner_op text_dy text_dim
  for state in n d; do
    if [ $state = n ]; then fill="#24567f-#0c2239" rim=1 inner_op=0.55 text_dy=0 text_dim=1
    else fill="#081828-#12345a" rim=0.6 inner_op=0.3 text_dy=1 text_dim=0.78; fi
    convert -size ${W}x$H gradient:"$fill" \
      \( -size ${W}x$H xc:none -fill '#ffffff22' -draw "$(rx 0 6 142 7)" \) -composite \
      "$d/shape.png" -alpha off -compose CopyOpacity -composite "$d/body.png"
    if [ $state = d ]; then # a shadow along the top edge: the button sits lower
      convert "$d/body.png" \( -size ${W}x$((8 * S)) gradient:'#000000a0-#00000000' -background none -extent ${W}x$H \) \
        -compose Atop -composite "$d/body.png"
    fi
    convert "$d/body.png" \
      \( "$d/inner.png" -evaluate multiply $inner_op -background "$GOLD" -alpha shape \) -compose Over -composite \
      \( "$d/text.png" -morphology Dilate Disk:"$S" -geometry +0+$(((text_dy + 1) * S)) -background '#000000' -alpha shape \) -composite \
      \( "$d/text-g.png" -channel RGB -evaluate multiply $text_dim +channel \) -geometry +0+$((text_dy * S)) -composite \
      \( "$d/rim-g.png" -channel A -evaluate multiply $rim +channel \) -geometry +0+0 -composite \
      "$d/btn-$state.png"
  done
  save "$d/btn-n.png" "$2"
  save "$d/btn-d.png" "$3"
}

# A round button with a glyph, 39 x 39: round_button <glyph primitives> <normal out> <pushed out>
round_button() {
  local d=$tmp/round; mkdir -p "$d"
  local state fill ring glyph dy
  for state in n d; do
    if [ $state = n ]; then fill="#2a6192-#0b1f35" ring="$GOLD" glyph="$GOLD_HI" dy=0
    else fill="#06121f-#163d63" ring="$GOLD_LO" glyph="#d9b870" dy=1; fi
    local k=$((4 * S)) z=$((156 * S))
    convert -size ${z}x$z radial-gradient:"$fill" \
      \( -size ${z}x$z xc:black -fill white -draw "circle $((78 * S)),$((78 * S)) $((78 * S)),$((16 * S))" \) -alpha off -compose CopyOpacity -composite \
      -compose Over -fill none -stroke "$ring" -strokewidth 1.6 -draw "scale $k,$k circle 19.5,19.5 19.5,4.6" \
      -stroke '#00000080' -strokewidth 1 -draw "scale $k,$k circle 19.5,19.5 19.5,1.8" \
      -stroke "$glyph" -strokewidth 2.4 -draw "scale $k,$k translate 0,$dy $1" \
      -filter Box -resize 25% "$d/$state.png"
  done
  save "$d/n.png" "$2"
  save "$d/d.png" "$3"
}

login_buttons() {
  link_button '官网' "$(img "$out/1_n")" "$(img "$out/1_d")"
  link_button '充值' "$(img "$out/2_n")" "$(img "$out/2_d")"
  link_button '客服' "$(img "$out/3_n")" "$(img "$out/3_d")"
  link_button '论坛' "$(img "$out/4_n")" "$(img "$out/4_d")"
  round_button "line 13,20 26,20" "$(img "$out/6_n")" "$(img "$out/6_d")"
  round_button "line 14,14 25,25 line 25,14 14,25" "$(img "$out/7_n")" "$(img "$out/7_d")"
}

# --- main window -------------------------------------------------------------------------------
# bg.png is drawn as a nine-grid with corner 7,28,7,3: a 28 px title band above a body edged
# 3 px wide (the body's insets in main.xml), the rest covered by the game page.
main_bg() {
  local w=120 h=64
  convert -size $((w * S))x$((h * S)) xc:'#0a1726' \
    \( -size $((w * S))x$((27 * S)) gradient:'#1f4670-#0c2137' \) -geometry +0+0 -composite \
    -fill '#ffffff30' -draw "$(rx 0 1 $((w-1)) 1)" \
    -fill "$GOLD_LO" -draw "$(rx 0 25 $((w-1)) 25)" \
    -fill "$GOLD" -draw "$(rx 0 26 $((w-1)) 26)" \
    -fill '#06101b' -draw "$(rx 0 27 $((w-1)) 27)" \
    -fill '#10263d' -draw "$(rx 0 28 2 $((h-1)))" -draw "$(rx $((w-3)) 28 $((w-1)) $((h-1)))" \
    -draw "$(rx 0 $((h-3)) $((w-1)) $((h-1)))" \
    -fill "$GOLD_LO" -draw "$(rx 2 28 2 $((h-3)))" -draw "$(rx $((w-3)) 28 $((w-3)) $((h-3)))" \
    -draw "$(rx 2 $((h-3)) $((w-3)) $((h-3)))" \
    -fill none -stroke '#04080e' -strokewidth "$S" \
    -draw "rectangle $(sc 0.5),$(sc 0.5) $(sc $((w-1)).5),$(sc $((h-1)).5)" \
    "$tmp/bg.png"
  # A touch of gold in the two upper corners, inside the 7 px that keep their size.
  convert "$tmp/bg.png" -fill "$GOLD" -draw "${SC}polygon 1,1 6,1 1,6" -draw "${SC}polygon $((w-2)),1 $((w-7)),1 $((w-2)),6" \
    "$tmp/bg2.png"
  save "$tmp/bg2.png" "$(img "$out/bg")"
}

# The window's small emblem, 16 x 16: a sword across a gold ring; drawn at 4x and
# reduced, for smooth edges.
main_logo() {
  # the sword lies from lower left to upper right
  local sw="translate 32,32 rotate 45"
  convert -size $((64 * S))x$((64 * S)) xc:none \
    -fill '#123a63' -stroke "$GOLD" -strokewidth 5 -draw "${SC}circle 32,32 32,3" -stroke none \
    -fill '#eef7ff' -draw "${SC}$sw polygon -4,-10 4,-10 4,14 0,24 -4,14" \
    -fill '#8fb6da' -draw "${SC}$sw polygon 0,-10 4,-10 4,14 0,24" \
    -fill "$GOLD_HI" -draw "${SC}$sw roundrectangle -12,-14 12,-9 2,2" -draw "${SC}$sw rectangle -3,-24 3,-14" \
    -fill '#c9342a' -draw "${SC}$sw circle 0,-25 0,-21" \
    -resize $((16 * S))x$((16 * S)) "$tmp/logo.png"
  save "$tmp/logo.png" "$(img "$out/logo")"
}

# btn.png, 45 x 63: three 21 px plaques (normal, hot, pushed) without words; the buttons draw
# their own text in #FFEFEFEF. Each plaque keeps 2 px clear at the sides so that neighbours
# stand apart; main.xml stretches it with corner 5,5,5,5 for the wider button.
main_btn() {
  local d=$tmp/btn; mkdir -p "$d"
  local s g rim top
  for s in 0 1 2; do
    case $s in
      0) g='#2b6395-#123659' rim="$GOLD" top='#ffffff40' ;;
      1) g='#3f84c0-#1a4b78' rim="$GOLD_HI" top='#ffffff60' ;;
      2) g='#0b2540-#1b4870' rim="$GOLD_LO" top='#00000070' ;;
    esac
    convert -size $((45 * S))x$((21 * S)) gradient:"$g" \
      \( -size $((45 * S))x$((21 * S)) xc:black -fill white -draw "${SC}roundrectangle 2,1 42,19 3,3" \) -alpha off -compose CopyOpacity -composite \
      -compose Over -fill "$top" -draw "$(rx 4 2 40 2)" \
      -fill none -stroke "$rim" -strokewidth 1 -draw "${SC}roundrectangle 2.5,1.5 42.5,19.5 3,3" \
      "$d/$s.png"
  done
  convert "$d/0.png" "$d/1.png" "$d/2.png" -append +repage "$d/btn.png"
  save "$d/btn.png" "$(img "$out/btn")"
}

# A title-bar button strip, three states stacked (normal, hot, pushed), each w x 27:
# bar_button <w> <glyph primitives, drawn about the centre> <output> [danger]
# The glyph is light gold on the band; hot lifts a pale field behind it, pushed sinks it.
# With "danger" (the close button) the hot and pushed fields are red and the glyph white.
bar_button() {
  local w=$1 glyph=$2 o=$3 danger=${4:-}
  local d=$tmp/bar; mkdir -p "$d"
  local s bg fg dy cx=$(( $1 / 2 ))
  for s in 0 1 2; do
    case $s in
      0) bg='#00000000' fg='#e6cf95' dy=0 ;;
      1) bg='#8fc4ff33' fg="$GOLD_HI" dy=0 ;;
      2) bg='#00000066' fg='#c9a458' dy=1 ;;
    esac
    if [ -n "$danger" ]; then
      case $s in 1) bg='#c8382a' fg='#ffffff' ;; 2) bg='#8c2219' fg='#f0d6d2' ;; esac
    fi
    # drawn four times as large and averaged down, for smooth diagonals
    convert -size "$((w * 4 * S))x$((108 * S))" xc:"$bg" -fill none -stroke "$fg" -strokewidth 1.5 \
      -draw "stroke-linejoin round scale $((4 * S)),$((4 * S)) translate $cx,$((13 + dy)) $glyph" -filter Box -resize 25% "$d/$s.png"
  done
  convert "$d/0.png" "$d/1.png" "$d/2.png" -append +repage "$d/strip.png"
  save "$d/strip.png" "$o"
}

main_buttons() {
  # hide: a closed eye (the boss key puts the game out of sight)
  bar_button 28 "polyline $(qpts -6 -2 0 5 6 -2) line -4,1 -6,4 line 0,3 0,6 line 4,1 6,4" "$(img "$out/hidebtn")"
  bar_button 28 "line -5,4 5,4" "$(img "$out/minbtn")"
  bar_button 28 "rectangle -5,-5 5,5 line -5,-4 5,-4" "$(img "$out/maxbtn")"
  bar_button 28 "rectangle -5,-2 3,6 polyline -2,-2 -2,-5 6,-5 6,3 3,3" "$(img "$out/restorebtn")"
  bar_button 39 "line -5,-5 5,5 line 5,-5 -5,5" "$(img "$out/closebtn")" danger
}

# --- message box -------------------------------------------------------------------------------
# msg.xml: a white box with an azure bar (#aa1f93e8 over white); the close button, 39 x 20,
# hangs from the bar's top edge; the two buttons are 75 x 30 with grey words (#FF555555)
# drawn by the kit, their images stretched with corner 4,4,4,4.
msg_images() {
  local d=$tmp/msg; mkdir -p "$d" "$skin/sysbtn"
  local s bg fg dy
  for s in normal highlight down; do
    case $s in
      normal)    bg='#00000000' fg='#ffffff' dy=0 ;;
      highlight) bg='#d9453a' fg='#ffffff' dy=0 ;;
      down)      bg='#a8291f' fg='#f3d3cf' dy=1 ;;
    esac
    convert -size $((156 * S))x$((80 * S)) xc:"$bg" -fill none -stroke "$fg" -strokewidth 1.6 \
      -draw "scale $((4 * S)),$((4 * S)) translate 19.5,$((10 + dy)) line -4.5,-4.5 4.5,4.5 line 4.5,-4.5 -4.5,4.5" \
      -filter Box -resize 25% "$d/close-$s.png"
    save "$d/close-$s.png" "$(img "$skin/sysbtn/btn_close_$s")"
  done
  local g rim shade
  for s in normal hover pushed; do
    case $s in
      normal) g='#ffffff-#e6eef6' rim='#a9c3da' shade='' ;;
      hover)  g='#f5fbff-#d3e8fa' rim='#1f93e8' shade='' ;;
      pushed) g='#cfe2f3-#e9f2fa' rim='#1877c2' shade=1 ;;
    esac
    local bw=$((75 * S)) bh=$((30 * S))
    convert -size ${bw}x$bh gradient:"$g" \
      \( -size ${bw}x$bh xc:black -fill white -draw "${SC}roundrectangle 0,0 74,29 4,4" \) -alpha off -compose CopyOpacity -composite \
      -compose Over "$d/b.png"
    if [ -n "$shade" ]; then
      convert "$d/b.png" \( -size ${bw}x$((5 * S)) gradient:'#1f4f7a50-#1f4f7a00' -background none -extent ${bw}x$bh \) \
        -compose Atop -composite "$d/b.png"
    fi
    convert "$d/b.png" -fill none -stroke "$rim" -strokewidth 1 -draw "${SC}roundrectangle 0.5,0.5 74.5,29.5 4,4" \
      -stroke '#e0b25a90' -draw "${SC}line 8,27.5 66,27.5" "$d/btn-$s.png"
    save "$d/btn-$s.png" "$(img "$skin/button_$s")"
  done
}

# --- run ---------------------------------------------------------------------------------------
groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=(login main msg)
for g in "${groups[@]}"; do
  case $g in
    login | main | msg) ;;
    *) echo "make-skin-images: unknown group '$g' (login, main, msg)" >&2; exit 2 ;;
  esac
done
mkdir -p "$out"
for g in "${groups[@]}"; do
  for scale in 1 2; do
    at_scale $scale
    case $g in
      login) login_background; login_buttons ;;
      main)  main_bg; main_logo; main_btn; main_buttons ;;
      msg)   msg_images ;;
    esac
  done
  echo "make-skin-images: $g done"
done
