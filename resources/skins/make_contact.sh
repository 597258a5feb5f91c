#!/usr/bin/env bash
# Contact sheet of the skins for a reviewer: every bitmap and icon with its id and size
# (pieces up to 60 pixels shown three times enlarged, buttons up to 100 x 30 twice,
# pictures wider than 400 pixels halved), then the toolbar and a wizard page put
# together as the dialogs lay them out.
#   make_contact.sh <skins folder> <output.png>
set -euo pipefail

src=${1:?usage: make_contact.sh <skins folder> <output.png>}
dst=${2:?usage: make_contact.sh <skins folder> <output.png>}
font=/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Three sections of equal cells: small pieces (enlarged), buttons and pictures, big pictures.
small=(); buttons=(); medium=(); large=()
while read -r f; do
  name=$(basename "$f"); id=${name%.*}
  if [ "${name##*.}" = ico ]; then
    convert \( "${f}[0]" -filter point -resize 300% \) \( "${f}[1]" -filter point -resize 300% \) \
      -background '#808890' -gravity center +append -set label "$id.ico 16, 32" "$tmp/$id-ico.png"
    small+=("$tmp/$id-ico.png")
    continue
  fi
  size=$(identify -format '%wx%h' "$f")
  w=${size%x*}; h=${size#*x}
  if [ "$w" -le 60 ] && [ "$h" -le 60 ]; then
    convert "$f" -filter point -resize 300% -set label "$id  $size (x3)" "$tmp/$id.png"; small+=("$tmp/$id.png")
  elif [ "$w" -le 100 ] && [ "$h" -le 30 ]; then
    convert "$f" -filter point -resize 200% -set label "$id  $size (shown x2)" "$tmp/$id.png"; buttons+=("$tmp/$id.png")
  elif [ "$w" -gt 400 ]; then
    convert "$f" -resize 50% -set label "$id  $size (shown 1/2)" "$tmp/$id.png"; large+=("$tmp/$id.png")
  else
    convert "$f" -set label "$id  $size" "$tmp/$id.png"; medium+=("$tmp/$id.png")
  fi
done < <(printf '%s\n' "$src"/*.bmp "$src"/*.ico | sort -V)
sheet() {  # <output> <columns> <cell> <files...>
  local o=$1 cols=$2 cell=$3; shift 3
  montage "$@" -font "$font" -pointsize 13 -background '#808890' -fill black \
    -tile "${cols}x" -geometry "$cell+6+6" "$o"
}
sheet "$tmp/small.png" 10 '160x160>' "${small[@]}"
sheet "$tmp/buttons.png" 8 '200x60>' "${buttons[@]}"
sheet "$tmp/medium.png" 4 '400x183>' "${medium[@]}"
sheet "$tmp/large.png" 4 '350x220>' "${large[@]}"
convert "$tmp/small.png" "$tmp/buttons.png" "$tmp/medium.png" "$tmp/large.png" -background '#808890' -gravity NorthWest -append "$tmp/sheet.png"

# The toolbar at 568 x 290 (its template size in pixels) with the layout's positions.
W=568; H=290; B=$H; R=$W
b() { echo "$src/$1.bmp"; }
convert -size ${W}x$H xc:blue \
  "$(b 2017)" -geometry +0+$((B - 87)) -composite \
  \( "$(b 2019)" -write mpr:tile +delete -size $((W - 300))x87 tile:mpr:tile \) -geometry +150+$((B - 87)) -composite \
  "$(b 2018)" -geometry +$((R - 150))+$((B - 87)) -composite \
  "$(b 2068)" -geometry +89+$((B - 16)) -composite \
  "$(b 2024)" -geometry +$(((W - 64) / 2))+$((B - 30)) -composite \
  \( "$(b 2021)" -resize "16x$((H - 87))!" \) -geometry +0+0 -composite \
  \( "$(b 2022)" -resize "15x$((H - 87))!" \) -geometry +$((R - 15))+0 -composite \
  \( "$(b 2020)" -resize "$((R - 15))x18!" \) -geometry +16+0 -composite \
  -fill black -draw "rectangle 16,18 $((W - 16)),$((H - 88))" \
  "$(b 2010)" -geometry +$(((W - 280) / 2))+$((18 + (H - 105 - 96) / 2)) -composite \
  "$(b 2061)" -geometry +149+$((B - 71)) -composite \
  \( "$(b 2062)" -write mpr:seek +delete -size $((R - 20 - 149 - 39))x38 tile:mpr:seek \) -geometry +169+$((B - 71)) -composite \
  "$(b 2063)" -geometry +$((R - 39))+$((B - 71)) -composite \
  "$(b 2064)" -geometry +169+$((H - 58)) -composite \
  \( "$(b 2066)" -write mpr:ch +delete -size $((R - 208 - 8))x11 tile:mpr:ch \) -geometry +173+$((H - 58)) -composite \
  "$(b 2065)" -geometry +$((169 + R - 208 - 4))+$((H - 58)) -composite \
  \( "$(b 2069)" -write mpr:fill +delete -size 120x2 tile:mpr:fill \) -geometry +170+$((H - 54)) -composite \
  "$(b 2067)" -geometry +286+$((H - 58)) -composite \
  "$(b 2041)" -geometry +20+$((B - 70)) -composite \
  "$(b 2045)" -geometry +77+$((B - 70)) -composite \
  "$(b 2049)" -geometry +130+$((B - 71)) -composite \
  "$(b 2056)" -geometry +130+$((B - 48)) -composite \
  "$(b 2057)" -geometry +130+$((B - 25)) -composite \
  "$(b 2023)" -geometry +$((R - 140))+$((B - 27)) -composite \
  "$(b 2030)" -geometry +$((R - 97))+$((B - 27)) -composite \
  "$(b 2035)" -geometry +$((R - 54))+$((B - 27)) -composite \
  -font "$font" -pointsize 9 -fill '#2ED408' -annotate +$((169))+$((H - 38)) 'movie.avi' \
  -gravity NorthEast -annotate +32+$((H - 47)) '00:01:05/00:03:20' -gravity NorthWest \
  "$tmp/toolbar.png"

# A wizard page inside the frame: page 2004 with the region choice selected.
convert "$(b 2070)" \
  "$(b 2071)" -geometry +20+37 -composite \
  "$(b 2114)" -geometry +37+105 -composite \
  "$(b 2112)" -geometry +37+193 -composite \
  "$(b 2110)" -geometry +37+283 -composite \
  "$(b 2084)" -geometry +449+124 -composite \
  "$(b 2106)" -geometry +454+128 -composite \
  "$(b 2074)" -geometry +146+406 -composite \
  "$(b 2075)" -geometry +304+406 -composite \
  "$(b 2078)" -geometry +462+406 -composite \
  "$(b 2081)" -geometry +654+3 -composite \
  -font /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf -pointsize 20 -fill '#88613F' \
  -annotate +36+78 'キャプチャー方法を選択してください。' \
  -pointsize 12 -fill '#C3B1A1' -gravity North -annotate +0+89 'デスクトップ領域(100, 100, 400, 400)をキャプチャします。' \
  -gravity NorthWest -fill '#E7BF7E' -annotate +490+316 '領域指定してキャプチャーします' \
  "$tmp/wizard.png"

convert "$tmp/sheet.png" -background '#808890' -gravity center \
  \( "$tmp/toolbar.png" "$tmp/wizard.png" -bordercolor '#808890' -border 12 -gravity North -background '#808890' +append \) -append +repage -depth 8 "$dst"
echo "make_contact: $dst"
