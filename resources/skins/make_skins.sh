#!/usr/bin/env bash
# Draws every skin bitmap and icon of the control library (Merrow.dll) and the tray
# icons of the shell, so no picture is kept in the repository. Needs ImageMagick's
# `convert` and the IPA Gothic fonts (scripts/install-deps.sh installs both).
#   make_skins.sh <output folder>
# Writes <id>.bmp (24-bit, uncompressed, 40-byte header: what windres and LoadBitmap
# take) and <id>.ico (16 x 16 and 32 x 32) into the folder.
#
# One palette for the whole product: dark slate chassis, teal accent, warm gold for
# captions, the LCD green of the toolbar's time text, red only for "on air" and quit.
# Faces of a push button: normal (slate), hover (teal rim, teal glyph), pressed (sunk,
# glyph one pixel down-right), disabled (flat, dim glyph).
#
# Bitmaps (id: what, width x height)
#  Toolbar (dialog 2007), client bottom B, right R
#   2010 idle picture in the black preview area      280x96
#   2017 / 2019 / 2018 bottom band: left end, tile, right end  150x87, 8x87, 150x87
#   2020 preview frame top (18 high), 2021 left (16 wide), 2022 right (15 wide); stretched
#   2024 on-air lamp lit, 2025 lamp off              64x20
#   play/pause 3018 (50x50): play face 2037 normal, 2038 pressed, 2039 disabled, 2040 hover;
#                            pause face (checked) 2041, 2042, 2043, 2044
#   stop 3017 (50x50): 2045 normal, 2046 pressed, 2047 hover, 2048 disabled
#   column at (130, B-71), 18x20 each: wizard 3026 2049-2052, settings 3019 2053-2056,
#                            capture selection 3020 2057-2060 (normal, pressed, disabled, hover)
#   row at (R-140, B-27), 36x20 each: preview 3022 2023 normal, 2026 pressed, 2027 hover,
#                            2028 disabled; hide 3025 2030 normal, 2029 pressed, 2031 hover,
#                            2032 disabled; quit 3021 2033 normal, 2034 pressed, 2035 hover,
#                            2036 disabled
#   2061 / 2062 / 2063 seek band (LCD panel) left 20x38, tile 8x38, right 19x38
#   seek slider (11 high): caps 2064 / 2065 4x11, channel 2066 8x11, thumb 2067 9x11,
#                            fill 2069 8x2
#   2068 engraved name plate under the stop button   40x16
#  Setup wizard (dialog 2001)
#   2070 frame 698x435; 2071 page background 658x358 (pages 2002-2004), 2121 the same with
#   a content panel (pages 2005, 2006)
#   90x24: back 2072 normal, 2073 pressed, 2074 hover; next 2075-2077; close 2078-2080;
#          OK 2124 normal, 2122 pressed, 2123 hover; cancel 2127 normal, 2125 pressed, 2126 hover
#   2081-2083 title-bar close "x" (normal, pressed, hover) 38x24
#   2084 picture frame 224x183 (the picture sits inside it at +5,+4)
#   group buttons 396x78 (normal, selected, hover): desktop 2099-2101, movie file 2102-2104,
#          10 fps 2085-2087, 24 fps 2088-2090, 30 fps 2091-2093, whole screen 2114-2116,
#          region 2111-2113, window 2108-2110
#   pictures 214x175: 2097 desktop, 2098 movie file, 2107 whole screen, 2106 region,
#          2105 window, 2094-2096 10 / 24 / 30 fps (not drawn by the quality page, which
#          plays its clip instead; kept so the range is whole)
#   2117 / 2118 / 2119 "..." file button (normal, pressed, hover) 40x22
#  Version dialog (2009): 2011 logo 300x100, 2128 emblem 78x78
# Icons: 2003 the library's window icon; 128 the shell's application icon, 129 on air
# and 130 idle (the shell's tray).
set -euo pipefail

out=${1:?usage: make_skins.sh <output folder>}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fonts=/usr/share/fonts/opentype/ipafont-gothic
JP=$fonts/ipag.ttf    # IPA Gothic: every Japanese label
LAT=$fonts/ipagp.ttf  # its proportional face for Latin wordmarks and English labels
WORDS=$JP             # the face of a picture's words: Japanese, or $LAT for the English twins
for f in "$JP" "$LAT"; do
  [ -r "$f" ] || { echo "make_skins: missing font $f (package fonts-ipafont-gothic)" >&2; exit 1; }
done

# Palette.
CH='#1F262E'; CH_HI='#2B343E'; CH_LO='#12171C'; TITLE='#171D23'; BODY='#252E38'
TEAL='#19B3A6'; TEAL_HI='#5FE0D3'; TEAL_LO='#0E7C73'; TEAL_DEEP='#0B3B37'
INK='#E6EDF2'; MUTED='#9AA7B3'; DIM='#56616B'
LCD='#0A120F'; LCD_GREEN='#2ED408'; GOLD='#E7BF7E'; RED='#F0453A'
SCREEN_TOP='#1C4456'; SCREEN_BOT='#0F2430'

# save_bmp <id> <convert input and operations...>: flattens and writes a true 24-bit BMP.
save_bmp() {
  local id=$1; shift
  convert "$@" -background black -alpha remove -alpha off -type TrueColor "BMP3:$out/$id.bmp"
}

# Float helper for MVG coordinates.
calc() { awk "BEGIN { printf \"%.2f\", $1 }"; }

# ---------------------------------------------------------------- push-button faces
# face_colours <state>: sets top bot rim glyph dx for normal / pressed / hover / disabled.
face_colours() {
  dx=0
  case $1 in
    normal)   top='#3B4653'; bot='#2A323C'; rim='#4B5866'; glyph=$INK ;;
    hover)    top='#44515F'; bot='#303A45'; rim=$TEAL;     glyph=$TEAL_HI ;;
    pressed)  top='#151A20'; bot='#222931'; rim=$TEAL_LO;  glyph=$TEAL; dx=1 ;;
    disabled) top='#272E36'; bot='#242B33'; rim='#30383F'; glyph=$DIM ;;
    on)       top='#13665F'; bot='#0D4A45'; rim=$TEAL;     glyph='#FFFFFF' ;;
    on_hover) top='#178076'; bot='#0F5751'; rim=$TEAL_HI;  glyph='#FFFFFF' ;;
    on_pressed) top='#0A3532'; bot='#0E4944'; rim=$TEAL;   glyph=$TEAL_HI; dx=1 ;;
    on_disabled) top='#1D3533'; bot='#1A2F2D'; rim='#27403D'; glyph='#4E6B68' ;;
    primary)  top='#1AA396'; bot='#0F7E74'; rim='#3CC9BC'; glyph='#FFFFFF' ;;
    primary_hover) top='#22BFB1'; bot='#12958A'; rim=$TEAL_HI; glyph='#FFFFFF' ;;
    primary_pressed) top='#0B5F58'; bot='#0F786F'; rim=$TEAL; glyph='#D8FFFA'; dx=1 ;;
    danger_hover) top='#D2473C'; bot='#A8322A'; rim='#F07A70'; glyph='#FFFFFF' ;;
    danger_pressed) top='#7E2620'; bot='#9A3028'; rim='#C0392B'; glyph='#F6CFCB'; dx=1 ;;
    *) echo "make_skins: unknown face $1" >&2; exit 1 ;;
  esac
}

# plate <w> <h> <bg> <shape: round:R | circle> <state> <file>: the face without glyph.
plate() {
  local w=$1 h=$2 bg=$3 shape=$4 state=$5 file=$6 mask rimdraw
  face_colours "$state"
  if [ "$shape" = circle ]; then
    local c; c=$(calc "($w-1)/2")
    mask="circle $c,$c $c,0.6"
    rimdraw="circle $c,$c $c,1.1"
  else
    local r=${shape#round:}
    mask="roundrectangle 0,0 $((w - 1)),$((h - 1)) $r,$r"
    rimdraw="roundrectangle 0,0 $((w - 1)),$((h - 1)) $r,$r"
  fi
  convert -size "${w}x$h" "xc:$bg" \( -size "${w}x$h" "gradient:$top-$bot" \) \
    \( -size "${w}x$h" xc:black -fill white -draw "$mask" \) -composite \
    -fill none -stroke "$rim" -strokewidth 1 -draw "$rimdraw" "$file"
}

# button <id> <w> <h> <bg> <shape> <state> <glyph MVG>: glyph MVG uses the word GLYPH for
# its colour and FACE for the face's middle colour (holes in a glyph).
button() {
  local id=$1 w=$2 h=$3 bg=$4 shape=$5 state=$6 mvg=$7
  plate "$w" "$h" "$bg" "$shape" "$state" "$tmp/plate.png"
  mvg=${mvg//GLYPH/$glyph}
  mvg=${mvg//FACE/$bot}
  save_bmp "$id" "$tmp/plate.png" -draw "translate $dx,$dx $mvg"
}

# text_button <id> <w> <h> <bg> <state> <label> [chevron left|right]
text_button() {
  local id=$1 w=$2 h=$3 bg=$4 state=$5 label=$6 chevron=${7:-} shift=0 cy
  plate "$w" "$h" "$bg" round:4 "$state" "$tmp/plate.png"
  cy=$((h / 2))
  local extra=()
  case $chevron in
    left)  extra=(-stroke "$glyph" -strokewidth 1.6 -fill none
                  -draw "translate $dx,$dx polyline 17,$((cy - 4)) 13,$cy 17,$((cy + 4))"); shift=4 ;;
    right) extra=(-stroke "$glyph" -strokewidth 1.6 -fill none
                  -draw "translate $dx,$dx polyline $((w - 18)),$((cy - 4)) $((w - 14)),$cy $((w - 18)),$((cy + 4))"); shift=-4 ;;
  esac
  save_bmp "$id" "$tmp/plate.png" "${extra[@]}" -stroke none -fill "$glyph" -font "$WORDS" -pointsize 13 \
    -gravity center -annotate "+$((shift + dx))+$((dx + 1))" "$label"
}

# ---------------------------------------------------------------- emblem (camera lens)
emblem_mvg() {  # cx cy r
  local cx=$1 cy=$2 r=$3
  awk -v cx="$cx" -v cy="$cy" -v r="$r" -v t="$TEAL" -v tl="$TEAL_LO" -v lo="$CH_LO" -v d="$TEAL_DEEP" 'BEGIN {
    printf "fill %s circle %.2f,%.2f %.2f,%.2f ", tl, cx, cy, cx + r, cy
    printf "fill %s circle %.2f,%.2f %.2f,%.2f ", lo, cx, cy, cx + r * 0.74, cy
    printf "fill %s circle %.2f,%.2f %.2f,%.2f ", t, cx, cy, cx + r * 0.50, cy
    printf "fill %s circle %.2f,%.2f %.2f,%.2f ", d, cx, cy, cx + r * 0.24, cy
    printf "fill #FFFFFFB0 circle %.2f,%.2f %.2f,%.2f ", cx - r * 0.2, cy - r * 0.2, cx - r * 0.2 + r * 0.09, cy - r * 0.2
  }'
}

# ---------------------------------------------------------------- toolbar
toolbar() {
  # Bottom band: shadow line, teal accent under the preview, highlight, chassis.
  local band="fill $CH_LO rectangle 0,0 WX,0 fill $TEAL_LO rectangle 0,1 WX,1 fill $CH_HI rectangle 0,2 WX,2 fill $CH_LO rectangle 0,86 WX,86"
  save_bmp 2019 -size 8x87 "xc:$CH" -draw "${band//WX/7}"
  save_bmp 2017 -size 150x87 "xc:$CH" -draw "${band//WX/149}"
  # Right end: a resize grip in the corner.
  local grip="" gx gy
  for gx in 0 1 2; do for gy in 0 1 2; do
    [ $((gx + gy)) -ge 2 ] && grip+="rectangle $((139 + gx * 3)),$((75 + gy * 3)) $((140 + gx * 3)),$((76 + gy * 3)) "
  done; done
  save_bmp 2018 -size 150x87 "xc:$CH" -draw "${band//WX/149}" -fill '#3A4652' -draw "$grip"

  # Preview frame pieces are stretched by the toolbar: keep them uniform along the stretch.
  save_bmp 2020 -size 32x18 "xc:$CH"
  save_bmp 2021 -size 16x32 "xc:$CH"
  save_bmp 2022 -size 15x32 "xc:$CH"

  # Idle picture in the black preview area.
  save_bmp 2010 -size 280x96 xc:black -draw "$(emblem_mvg 44 48 30)" \
    -font "$LAT" -fill '#7D8A96' -pointsize 22 -annotate +86+47 'Halvik VirtualCam' \
    -fill '#4B5866' -pointsize 12 -annotate +87+66 'Pavoluna'

  # On-air lamp.
  save_bmp 2024 -size 64x20 "xc:$CH" \
    \( -size 64x20 gradient:'#FF6A58-#C41E15' \) \( -size 64x20 xc:black -fill white -draw 'roundrectangle 0,0 63,19 9,9' \) -composite \
    -fill none -stroke '#FF9C8E' -draw 'roundrectangle 0,0 63,19 9,9' \
    -stroke none -fill '#FFFFFF' -draw 'circle 11,10 14,10' -font "$LAT" -pointsize 11 -stroke '#FFFFFF' -strokewidth 0.4 \
    -annotate +20+14 'ON AIR'
  save_bmp 2025 -size 64x20 "xc:$CH" \
    \( -size 64x20 gradient:'#2C2326-#221B1E' \) \( -size 64x20 xc:black -fill white -draw 'roundrectangle 0,0 63,19 9,9' \) -composite \
    -fill none -stroke '#3C3034' -draw 'roundrectangle 0,0 63,19 9,9' \
    -stroke none -fill '#4A3135' -draw 'circle 11,10 14,10' -font "$LAT" -pointsize 11 -fill '#5E4A4E' -stroke '#5E4A4E' -strokewidth 0.4 \
    -annotate +20+14 'ON AIR'

  # Play / pause and stop: round 50 x 50 buttons.
  local play='fill GLYPH polygon 20,15 20,35 36,25'
  local pause='fill GLYPH roundrectangle 17,16 22,34 1,1 roundrectangle 28,16 33,34 1,1'
  local stop='fill GLYPH roundrectangle 17,17 32,32 2,2'
  set_faces() {  # <glyph> <shape> <w> <h> <id normal> <id pressed> <id disabled> <id hover> [danger]
    local g=$1 shape=$2 w=$3 h=$4 hover=hover pressed=pressed
    [ "${9:-}" = danger ] && { hover=danger_hover; pressed=danger_pressed; }
    button "$5" "$w" "$h" "$CH" "$shape" normal "$g"
    button "$6" "$w" "$h" "$CH" "$shape" "$pressed" "$g"
    button "$7" "$w" "$h" "$CH" "$shape" disabled "$g"
    button "$8" "$w" "$h" "$CH" "$shape" "$hover" "$g"
  }
  set_faces "$play" circle 50 50 2037 2038 2039 2040
  button 2041 50 50 "$CH" circle on "$pause"
  button 2042 50 50 "$CH" circle on_pressed "$pause"
  button 2043 50 50 "$CH" circle on_disabled "$pause"
  button 2044 50 50 "$CH" circle on_hover "$pause"
  set_faces "$stop" circle 50 50 2045 2046 2048 2047

  # Column of small buttons: wizard (wand), settings (gear), capture selection (target).
  local wand='stroke GLYPH stroke-width 2 line 4,16 10,10 stroke none fill GLYPH polygon 12,2 13.2,5.6 16.8,6.8 13.2,8 12,11.6 10.8,8 7.2,6.8 10.8,5.6'
  local gear='stroke GLYPH stroke-width 2.6 line 9,3 9,17 line 2,10 16,10 line 4,5 14,15 line 14,5 4,15 stroke none fill GLYPH circle 9,10 9,15 fill FACE circle 9,10 9,12'
  local target='fill none stroke GLYPH stroke-width 1.5 circle 9,10 9,15 line 9,2 9,6 line 9,14 9,18 line 1,10 5,10 line 13,10 17,10 stroke none fill GLYPH circle 9,10 9,11.3'
  set_faces "$wand" round:3 18 20 2049 2050 2051 2052
  set_faces "$gear" round:3 18 20 2053 2054 2055 2056
  set_faces "$target" round:3 18 20 2057 2058 2059 2060

  # Row: preview toggle (monitor), hide toolbar (bar), quit (power, red when touched).
  local monitor='fill none stroke GLYPH stroke-width 1.5 roundrectangle 11,4 25,13 1,1 stroke none fill GLYPH rectangle 17,14 19,16 rectangle 14,16 22,17'
  local hide='fill GLYPH roundrectangle 12,12 24,14 1,1'
  local power='fill none stroke GLYPH stroke-width 1.7 arc 12,4 24,16 -55,235 line 18,2 18,9'
  set_faces "$monitor" round:4 36 20 2023 2026 2028 2027
  set_faces "$hide" round:4 36 20 2030 2029 2032 2031
  set_faces "$power" round:4 36 20 2033 2034 2036 2035 danger

  # Seek band: a recessed LCD panel (dark top edge, light bottom edge); the seek bar and
  # the time text sit inside it. The caps are drawn on a wider canvas and cut.
  local panel="fill #34404A roundrectangle 0,1 40,37 5,5 fill #080B0D roundrectangle 0,0 40,36 5,5 fill $LCD roundrectangle 1,1 40,36 4,4"
  save_bmp 2062 -size 8x38 "xc:$LCD" -fill '#080B0D' -draw 'rectangle 0,0 7,0' -fill '#34404A' -draw 'rectangle 0,37 7,37'
  save_bmp 2061 -size 20x38 "xc:$CH" -draw "$panel"
  convert -size 19x38 "xc:$CH" -draw "$panel" -flop "$tmp/r.png"
  save_bmp 2063 "$tmp/r.png"

  # Seek slider: groove on the LCD, green fill, light thumb; 11 high.
  local groove="fill #2A3F36 rectangle 0,3 7,3 rectangle 0,6 7,6 fill #1B2C25 rectangle 0,4 7,5"
  save_bmp 2066 -size 8x11 "xc:$LCD" -draw "$groove"
  save_bmp 2064 -size 4x11 "xc:$LCD" -fill '#2A3F36' -draw 'rectangle 1,3 3,3 rectangle 1,6 3,6 rectangle 0,4 0,5' -fill '#1B2C25' -draw 'rectangle 1,4 3,5'
  convert "$out/2064.bmp" -flop "$tmp/c.png"; save_bmp 2065 "$tmp/c.png"
  save_bmp 2069 -size 8x2 "xc:$LCD_GREEN" -fill '#22A006' -draw 'rectangle 0,1 7,1'
  save_bmp 2067 -size 9x11 "xc:$LCD" -fill '#D5E0DA' -stroke '#8FA39A' -draw 'roundrectangle 1,0 7,10 2,2' \
    -stroke none -fill "$LCD_GREEN" -draw 'rectangle 4,3 4,7'

  # Name plate: engraved lettering, under the stop button and well clear of the button
  # column that starts one pixel right of the plate (the lettering ends 6 pixels before it).
  save_bmp 2068 -size 40x16 "xc:$CH" -font "$LAT" -pointsize 9 -gravity west \
    -fill "$CH_LO" -annotate +1+0 'HALVIK' -fill '#4B5866' -annotate +1+1 'HALVIK'
}

# ---------------------------------------------------------------- wizard frame
# frame_words <shift> <title> <back> <close> <cancel> <next>: the wizard frame and its
# worded buttons, at their ids plus <shift>, in the face $WORDS.
frame_words() {
  local n=$1 title=$2 back=$3 close=$4 cancel=$5 next=$6
  save_bmp $((2070 + n)) -size 698x435 "xc:$CH" \
    -fill "$TITLE" -draw 'rectangle 0,0 697,33' -fill "$TEAL" -draw 'rectangle 0,34 697,34' \
    -fill "$CH_HI" -draw 'rectangle 0,35 697,35' \
    -draw "$(emblem_mvg 22 17 10)" \
    -font "$WORDS" -pointsize 15 -fill "$INK" -annotate +40+23 "$title" \
    -font "$LAT" -pointsize 12 -fill "$DIM" -gravity NorthEast -annotate +56+11 'Pavoluna' -gravity NorthWest \
    -fill none -stroke "$CH_LO" -draw 'rectangle 19,36 678,395' \
    -stroke '#0E1215' -draw 'rectangle 0,0 697,434'

  local s
  for s in normal pressed hover; do
    local id_back id_close id_cancel
    case $s in normal) id_back=2072; id_close=2078; id_cancel=2127 ;;
               pressed) id_back=2073; id_close=2079; id_cancel=2125 ;;
               hover) id_back=2074; id_close=2080; id_cancel=2126 ;; esac
    text_button $((id_back + n)) 90 24 "$CH" "$s" "$back" left
    text_button $((id_close + n)) 90 24 "$CH" "$s" "$close"
    text_button $((id_cancel + n)) 90 24 "$CH" "$s" "$cancel"
  done
  text_button $((2075 + n)) 90 24 "$CH" primary "$next" right
  text_button $((2076 + n)) 90 24 "$CH" primary_pressed "$next" right
  text_button $((2077 + n)) 90 24 "$CH" primary_hover "$next" right
}

wizard_frame() {
  frame_words 0 'キャプチャ設定' '戻る' '閉じる' 'キャンセル' '次へ'
  text_button 2124 90 24 "$CH" primary 'OK'
  text_button 2122 90 24 "$CH" primary_pressed 'OK'
  text_button 2123 90 24 "$CH" primary_hover 'OK'

  # Title-bar close: bare cross until touched, then red.
  local cross='fill none stroke GLYPH stroke-width 1.6 line 14,7 24,17 line 24,7 14,17'
  convert -size 38x24 "xc:$TITLE" -fill none -stroke "$MUTED" -strokewidth 1.6 -draw 'line 14,7 24,17 line 24,7 14,17' "$tmp/x.png"
  save_bmp 2081 "$tmp/x.png"
  button 2082 38 24 "$TITLE" round:4 danger_pressed "$cross"
  button 2083 38 24 "$TITLE" round:4 danger_hover "$cross"
}

# ---------------------------------------------------------------- wizard pages
page_base() {  # <file>
  convert -size 658x358 "xc:$BODY" \
    \( -size 658x48 gradient:'#F5F0E7-#E7DFD0' \) -geometry +0+0 -composite \
    -fill "$TEAL" -draw 'rectangle 0,48 657,49 rectangle 6,26 9,42' "$1"
}

# Picture-box drawings, 214 x 175, dark background.
monitor_mvg() {  # the desktop seen on a monitor
  echo "fill #2E3843 stroke #4B5866 stroke-width 1 roundrectangle 27,20 187,128 6,6 stroke none
    fill #3B4653 polygon 96,129 118,129 124,146 90,146 roundrectangle 74,145 140,152 3,3
    fill $SCREEN_BOT rectangle 35,28 179,120 fill $SCREEN_TOP rectangle 35,28 179,70
    fill #0B1820 rectangle 35,113 179,120 fill $TEAL rectangle 38,115 44,118
    fill #C3CDD6 rectangle 48,40 110,90 fill #3B4653 rectangle 48,40 110,46
    fill #D8E1E8 rectangle 96,58 162,104 fill #3B4653 rectangle 96,58 162,64
    fill #9AA7B3 rectangle 102,70 150,72 rectangle 102,76 140,78 rectangle 102,82 146,84"
}
pictures() {
  local bg='#11161B'
  save_bmp 2107 -size 214x175 "xc:$bg" -draw "$(monitor_mvg)" \
    -fill '#19B3A62E' -draw 'rectangle 35,28 179,120' \
    -fill none -stroke "$TEAL" -strokewidth 2 -draw 'stroke-dasharray 6 3 rectangle 33,26 181,122' \
    -stroke none -fill "$TEAL_HI" -draw 'rectangle 30,23 36,29 rectangle 178,23 184,29 rectangle 30,119 36,125 rectangle 178,119 184,125'
  save_bmp 2106 -size 214x175 "xc:$bg" -draw "$(monitor_mvg)" \
    -fill '#19B3A640' -stroke "$TEAL_HI" -strokewidth 2 -draw 'stroke-dasharray 5 3 rectangle 62,46 150,100' \
    -stroke none -fill '#FFFFFF' -draw 'rectangle 59,43 65,49 rectangle 147,43 153,49 rectangle 59,97 65,103 rectangle 147,97 153,103'
  save_bmp 2105 -size 214x175 "xc:$bg" -draw "$(monitor_mvg)" \
    -fill '#11161B90' -draw 'rectangle 35,28 179,120' \
    -fill '#D8E1E8' -draw 'rectangle 96,58 162,104' -fill "$TEAL_LO" -draw 'rectangle 96,58 162,64' \
    -fill '#9AA7B3' -draw 'rectangle 102,70 150,72 rectangle 102,76 140,78 rectangle 102,82 146,84' \
    -fill none -stroke "$TEAL_HI" -strokewidth 2 -draw 'rectangle 94,56 164,106' \
    -stroke '#11161B' -strokewidth 1 -fill '#FFFFFF' -draw 'polygon 140,88 140,106 144,102 147,109 150,108 147,101 152,101'
  # Desktop to camera: the monitor, an arrow and the camera badge.
  save_bmp 2097 -size 214x175 "xc:$bg" -draw "translate 0,8 scale 0.78,0.78 $(monitor_mvg)" \
    -fill "$TEAL" -draw 'polygon 146,72 160,72 160,64 174,80 160,96 160,88 146,88' \
    -fill '#2E3843' -stroke "$TEAL" -strokewidth 1.5 -draw 'roundrectangle 176,62 204,98 6,6' \
    -stroke none -draw "$(emblem_mvg 190 80 10)" \
    -font "$LAT" -pointsize 11 -fill "$MUTED" -annotate +148+128 'VirtualCam'
  # Movie file: a film strip with a play mark.
  local holes="" x
  for x in $(seq 42 16 166); do holes+="roundrectangle $x,44 $((x + 7)),50 1,1 roundrectangle $x,124 $((x + 7)),130 1,1 "; done
  save_bmp 2098 -size 214x175 "xc:$bg" -fill '#2A323C' -draw 'roundrectangle 34,38 180,136 4,4' \
    -fill "$bg" -draw "$holes" \
    \( -size 136x64 "gradient:$SCREEN_TOP-$SCREEN_BOT" \) -geometry +39+55 -composite \
    -fill '#2A323C' -draw 'rectangle 84,55 85,118 rectangle 129,55 130,118' \
    -fill "$TEAL" -draw 'circle 107,87 107,104' -fill '#FFFFFF' -draw 'polygon 101,77 101,97 117,87'
  # Frame rates: a ball leaves one ghost per frame; more frames, smoother trail.
  local n id fps
  for n in 10 24 30; do
    case $n in 10) id=2094; fps=4 ;; 24) id=2095; fps=8 ;; 30) id=2096; fps=12 ;; esac
    local ghosts
    ghosts=$(awk -v k="$fps" 'BEGIN { for (i = 0; i < k; i++) { x = 30 + i * (150 / (k - 1)); y = 110 - sin(i / (k - 1) * 3.14159) * 60;
      a = int(40 + 215 * (i + 1) / k); printf "fill #19B3A6%02X circle %.1f,%.1f %.1f,%.1f ", a, x, y, x + 11, y } }')
    save_bmp "$id" -size 214x175 "xc:$bg" -fill '#2A323C' -draw 'rectangle 20,128 194,129' -draw "$ghosts" \
      -font "$LAT" -pointsize 16 -fill "$GOLD" -gravity South -annotate +0+14 "$n fps"
  done
}

# Badge glyphs for the group buttons, drawn in a 48 x 48 box at (14,15).
badge_glyph() {
  case $1 in
    desktop) echo "fill none stroke GLYPH stroke-width 2 roundrectangle 9,11 39,31 2,2 stroke none fill GLYPH rectangle 21,32 27,35 rectangle 16,36 32,38" ;;
    movie) echo "fill none stroke GLYPH stroke-width 2 roundrectangle 8,12 40,36 2,2 stroke none fill GLYPH polygon 20,17 20,31 31,24" ;;
    q1) echo "fill none stroke GLYPH stroke-width 3 polyline 18,14 28,24 18,34" ;;
    q2) echo "fill none stroke GLYPH stroke-width 3 polyline 12,14 22,24 12,34 polyline 24,14 34,24 24,34" ;;
    q3) echo "fill none stroke GLYPH stroke-width 3 polyline 7,14 17,24 7,34 polyline 18,14 28,24 18,34 polyline 29,14 39,24 29,34" ;;
    whole) echo "fill none stroke GLYPH stroke-width 1 rectangle 9,11 39,35 stroke-width 2 polyline 13,20 13,15 18,15 polyline 30,15 35,15 35,20 polyline 13,26 13,31 18,31 polyline 30,31 35,31 35,26" ;;
    region) echo "fill none stroke GLYPH stroke-width 1 rectangle 9,11 39,35 stroke-width 2 stroke-dasharray 4 2 rectangle 16,17 32,29" ;;
    window) echo "fill none stroke GLYPH stroke-width 1 rectangle 9,11 39,35 stroke none fill GLYPH rectangle 15,17 35,20 fill none stroke GLYPH stroke-width 2 rectangle 15,17 35,31" ;;
  esac
}

# group_button <id> <state: normal|selected|hover> <badge> <title> [subtitle line...]
group_button() {
  local id=$1 state=$2 badge=$3 title=$4; shift 4
  local top bot rim rimw=1 badge_bg glyph title_c sub_c ring
  case $state in
    normal)   top='#2F3945'; bot='#29323C'; rim='#3E4A57'; badge_bg=$CH; glyph=$MUTED; title_c=$INK; sub_c=$MUTED; ring=$DIM ;;
    hover)    top='#38444F'; bot='#2F3A45'; rim=$TEAL; badge_bg=$CH; glyph=$TEAL_HI; title_c='#FFFFFF'; sub_c='#B8C4CE'; ring=$TEAL ;;
    selected) top='#13625B'; bot='#0D4843'; rim=$TEAL_HI; rimw=2; badge_bg=$TEAL_DEEP; glyph='#FFFFFF'; title_c='#FFFFFF'; sub_c='#BFEFEA'; ring=$TEAL_HI ;;
  esac
  local mark="fill none stroke $ring stroke-width 2 circle 374,39 374,30"
  [ "$state" = selected ] && mark="fill $TEAL stroke $TEAL_HI stroke-width 1 circle 374,39 374,29 fill none stroke #FFFFFF stroke-width 2.4 polyline 369,39 373,43 380,35"
  local g; g=$(badge_glyph "$badge"); g=${g//GLYPH/$glyph}
  local args=(-size 396x78 "xc:$BODY" \( -size 396x78 "gradient:$top-$bot" \)
    \( -size 396x78 xc:black -fill white -draw 'roundrectangle 0,0 395,77 7,7' \) -composite
    -fill none -stroke "$rim" -strokewidth "$rimw" -draw "roundrectangle $(calc "($rimw-1)/2"),$(calc "($rimw-1)/2") $(calc "395-($rimw-1)/2"),$(calc "77-($rimw-1)/2") 7,7"
    -stroke none -fill "$badge_bg" -draw 'roundrectangle 14,15 61,62 8,8'
    -draw "translate 14,15 $g" -draw "$mark" -stroke none -font "$WORDS")
  local ty=$((46 - 8 * $#))
  [ $# -eq 0 ] && ty=47
  args+=(-pointsize 16 -fill "$title_c" -annotate "+76+$ty" "$title")
  local y=$((ty + 20)) line
  for line in "$@"; do
    args+=(-pointsize 12 -fill "$sub_c" -annotate "+77+$y" "$line"); y=$((y + 15))
  done
  save_bmp "$id" "${args[@]}"
}

# group <normal id> <selected id> <hover id> <badge> <title> [subtitles]
group() {
  local n=$1 s=$2 h=$3; shift 3
  group_button "$n" normal "$@"; group_button "$s" selected "$@"; group_button "$h" hover "$@"
}

# choice_words <shift> <14 texts>: the wizard's choice buttons (what to capture, the
# quality, the capture method) at their ids plus <shift>, in the face $WORDS.
choice_words() {
  local n=$1; shift
  group $((2099 + n)) $((2100 + n)) $((2101 + n)) desktop "$1" "$2"
  group $((2102 + n)) $((2103 + n)) $((2104 + n)) movie "$3" "$4"
  group $((2085 + n)) $((2086 + n)) $((2087 + n)) q1 "$5" "$6"
  group $((2088 + n)) $((2089 + n)) $((2090 + n)) q2 "$7" "$8"
  group $((2091 + n)) $((2092 + n)) $((2093 + n)) q3 "$9" "${10}" "${11}"
  group $((2114 + n)) $((2115 + n)) $((2116 + n)) whole "${12}"
  group $((2111 + n)) $((2112 + n)) $((2113 + n)) region "${13}"
  group $((2108 + n)) $((2109 + n)) $((2110 + n)) window "${14}"
}

# The English twins of every worded picture, at its id plus 10000: the library takes the
# twin in an English user interface (control/skin/skin_bitmap.cpp).
english_words() {
  local WORDS=$LAT
  frame_words 10000 'Capture Settings' 'Back' 'Close' 'Cancel' 'Next'
  choice_words 10000 \
    'Desktop' 'Captures the desktop screen' 'Movie file' 'Captures a movie file' \
    'Fairly smooth video [10 fps]' '(Choose this on a slow connection)' \
    'Smooth video [24 fps]' '(Usually choose this one)' \
    'Very smooth video [30 fps]' '(For games, movies and other pictures' 'that move fast)' \
    'Capture the whole screen' 'Capture a region you choose' 'Capture a window you choose'
}

wizard_pages() {
  page_base "$tmp/page.png"
  save_bmp 2071 "$tmp/page.png"
  save_bmp 2121 "$tmp/page.png" -fill '#1D242C' -stroke '#36414C' -draw 'roundrectangle 21,60 636,260 5,5'
  save_bmp 2084 -size 224x183 "xc:$BODY" -fill '#161C22' -stroke '#7A6748' -strokewidth 1 \
    -draw 'roundrectangle 0,0 223,182 6,6' -stroke none -fill '#0B0E11' -draw 'rectangle 4,3 219,179' \
    -fill '#11161B' -draw 'rectangle 5,4 218,178'
  pictures

  choice_words 0 \
    'デスクトップキャプチャ' 'デスクトップ画面をキャプチャします' '動画ファイル' '動画ファイルをキャプチャします' \
    'やや滑らかな映像 [10 fps]' '（通信環境が遅い場合選択してください）' \
    '滑らかな映像 [24 fps]' '（通常はこちらを選択してください）' \
    '非常に滑らかな映像 [30 fps]' '（ゲーム、動画など、動きの早い物を' 'キャプチャーする場合選択してください）' \
    '画面全体をキャプチャする' '領域を指定してキャプチャする' 'ウインドウを選択してキャプチャする'
  local dots='fill GLYPH circle 13,11 14.4,11 circle 20,11 21.4,11 circle 27,11 28.4,11'
  button 2117 40 22 "$BODY" round:4 normal "$dots"
  button 2118 40 22 "$BODY" round:4 pressed "$dots"
  button 2119 40 22 "$BODY" round:4 hover "$dots"
}

# ---------------------------------------------------------------- version dialog
version() {
  save_bmp 2011 \( -size 300x100 gradient:'#26303A-#161C22' \) -fill "$TEAL" -draw 'rectangle 0,96 299,97' \
    -draw "$(emblem_mvg 50 48 32)" -font "$LAT" -pointsize 36 -fill "$INK" -annotate +96+54 'Pavoluna' \
    -pointsize 13 -fill "$TEAL_HI" -annotate +98+76 'Halvik VirtualCam'
  save_bmp 2128 -size 78x78 "xc:$CH" -fill "$CH_HI" -stroke '#3A4652' -draw 'roundrectangle 3,3 74,74 12,12' \
    -stroke none -draw "$(emblem_mvg 38.5 38.5 26)"
}

# ---------------------------------------------------------------- icons
# icon <id> <mvg 32> <mvg 16>: transparent background, both sizes drawn (not scaled).
icon() {
  convert -size 32x32 xc:none -draw "$2" "$tmp/i32.png"
  convert -size 16x16 xc:none -draw "$3" "$tmp/i16.png"
  convert "$tmp/i16.png" "$tmp/i32.png" "$out/$1.ico"
}
icons() {
  icon 2003 "fill $CH roundrectangle 1,1 30,30 7,7 $(emblem_mvg 15.5 15.5 12)" \
    "fill $CH roundrectangle 0,0 15,15 4,4 fill $TEAL_LO circle 7.5,7.5 7.5,1.5 fill $CH_LO circle 7.5,7.5 7.5,3 fill $TEAL circle 7.5,7.5 7.5,5 fill #FFFFFF circle 6.3,6.3 6.3,5.6"
  # Tray: a video camera; on air it is teal with a lit red dot, idle it is grey.
  local cam32='fill BODYC stroke EDGE stroke-width 1 roundrectangle 1.5,9.5 22.5,27.5 3,3 polygon 23,15 31,10 31,27 23,22 stroke none fill LENS circle 12,18.5 12,13.5'
  local cam16='fill BODYC roundrectangle 0,5 11,14 2,2 polygon 11,8 15,5.5 15,13.5 11,11 fill LENS circle 5.5,9.5 5.5,7.2'
  local on32=${cam32//BODYC/$TEAL}; on32=${on32//EDGE/$TEAL_LO}; on32=${on32//LENS/$CH_LO}
  local on16=${cam16//BODYC/$TEAL}; on16=${on16//LENS/$CH_LO}
  icon 129 "$on32 fill #FFFFFF circle 25,6 25,0.5 fill $RED circle 25,6 25,1.5" "$on16 fill #FFFFFF circle 12.5,3.5 12.5,0.2 fill $RED circle 12.5,3.5 12.5,1"
  local off32=${cam32//BODYC/'#8A96A1'}; off32=${off32//EDGE/'#5E6A75'}; off32=${off32//LENS/'#3A444E'}
  local off16=${cam16//BODYC/'#8A96A1'}; off16=${off16//LENS/'#3A444E'}
  icon 130 "$off32" "$off16"
  # Application: the teal camera on the library's dark tile.
  local app32=${cam32//BODYC/$TEAL}; app32=${app32//EDGE/$TEAL_HI}; app32=${app32//LENS/$CH_LO}
  local app16=${cam16//BODYC/$TEAL}; app16=${app16//LENS/$CH_LO}
  icon 128 "fill $CH roundrectangle 0,0 31,31 6,6 $app32" "fill $CH roundrectangle 0,0 15,15 3,3 $app16"
}

toolbar
wizard_frame
wizard_pages
english_words
version
icons
echo "make_skins: wrote $(find "$out" -name "*.bmp" | wc -l) bitmaps and $(find "$out" -name "*.ico" | wc -l) icons into $out"
