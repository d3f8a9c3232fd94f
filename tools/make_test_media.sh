#!/usr/bin/env bash
# Makes the test media with ffmpeg into a directory (default: ./_testFiles). Files that
# already exist are kept. Nothing here is committed; every build or test run can remake it.
#   test.ts          MPEG-2 video + MP2 sound in an MPEG transport stream, 12 s, moving test pattern
#   Maximize.mp4     H.264 + AAC in MP4, 12 s
#   short1..3.ts     2 s clips of distinct solid colours (red, green, blue) for play-list tests
#   dark.ts          8 s of dark grey, the ground on which the logo and marquee tests look
#   broken.ts        bytes that no demuxer opens
set -euo pipefail
dir=${1:-_testFiles}
mkdir -p "$dir"
ff() { ffmpeg -hide_banner -loglevel error -nostdin -y "$@"; }
make() { local out=$1; shift; [ -s "$dir/$out" ] || { ff "$@" "$dir/$out.part.${out##*.}" && mv "$dir/$out.part.${out##*.}" "$dir/$out"; }; }

make test.ts -f lavfi -i testsrc=size=640x360:rate=25:duration=12 \
  -f lavfi -i sine=frequency=440:duration=12 \
  -c:v mpeg2video -b:v 2M -g 12 -c:a mp2 -b:a 128k -f mpegts
make Maximize.mp4 -f lavfi -i testsrc2=size=640x360:rate=25:duration=12 \
  -f lavfi -i sine=frequency=660:duration=12 \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -g 25 -c:a aac -b:a 96k -movflags +faststart -f mp4
i=1
for colour in red green blue; do
  make short$i.ts -f lavfi -i color=c=$colour:size=320x240:rate=25:duration=2 \
    -f lavfi -i sine=frequency=$((300 + 100 * i)):duration=2 \
    -c:v mpeg2video -b:v 1M -g 10 -c:a mp2 -b:a 96k -f mpegts
  i=$((i + 1))
done
make dark.ts -f lavfi -i color=c=0x202020:size=640x360:rate=25:duration=8 \
  -f lavfi -i sine=frequency=500:duration=8 \
  -c:v mpeg2video -b:v 1M -g 12 -c:a mp2 -b:a 96k -f mpegts
[ -s "$dir/broken.ts" ] || head -c 4096 /dev/zero | tr '\0' 'x' > "$dir/broken.ts"
echo "test media in $dir"
