#!/usr/bin/env bash
# Makes the movie files the tests play, into the folder given (default build/testmedia).
# Every frame carries its number burnt in, so a test can tell which frame arrived.
# Files that exist already are kept.
set -euo pipefail
out=${1:-$(cd "$(dirname "$0")/.." && pwd)/build/testmedia}
mkdir -p "$out"

make() {
  local file=$1; shift
  [ -s "$out/$file" ] && return 0
  ffmpeg -nostdin -loglevel error -y "$@" "$out/$file.tmp.${file##*.}" && mv "$out/$file.tmp.${file##*.}" "$out/$file"
}

counter="drawtext=text='%{frame_num}':fontsize=48:fontcolor=white:x=10:y=10:box=1:boxcolor=black"
video() { echo "testsrc2=size=$1:rate=$2:duration=$3"; }
tone() { echo "sine=frequency=440:sample_rate=44100:duration=$1"; }

# 320x240 at 25 fps, 4 s, MJPEG with PCM sound.
make clip_sound.avi -f lavfi -i "$(video 320x240 25 4)" -f lavfi -i "$(tone 4)" \
  -vf "$counter" -c:v mjpeg -q:v 3 -c:a pcm_s16le -shortest
# Silent 16:9 movie, 30 fps, 10 s: letterboxed into 4:3 destinations.
make wide_silent.avi -f lavfi -i "$(video 640x360 30 10)" -vf "$counter" -c:v mjpeg -q:v 3
# MPEG-1 program stream with MP2 sound, 25 fps, 3 s.
make clip.mpg -f lavfi -i "$(video 320x240 25 3)" -f lavfi -i "$(tone 3)" \
  -vf "$counter" -c:v mpeg1video -b:v 1M -c:a mp2 -shortest -f mpeg
# Windows Media, 3 s.
make clip.wmv -f lavfi -i "$(video 320x240 25 3)" -f lavfi -i "$(tone 3)" \
  -vf "$counter" -c:v wmv2 -b:v 1M -c:a wmav2 -shortest
# Sound only.
make tone.wav -f lavfi -i "$(tone 2)"
# Random bytes under a movie's name.
[ -s "$out/noise.avi" ] || head -c 200000 /dev/urandom > "$out/noise.avi"
# The same movie under names the probe judges by extension.
[ -s "$out/clip.MOV" ] || cp "$out/wide_silent.avi" "$out/clip.MOV"
[ -s "$out/clip.mov" ] || cp "$out/wide_silent.avi" "$out/clip.mov"
echo "$out"
