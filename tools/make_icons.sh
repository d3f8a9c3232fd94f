#!/usr/bin/env bash
# Draws the two 16 x 16 palette icons of the components into library/resources (ImageMagick).
# The PNG files are committed; run this only to redraw them.
#   TOrvanePlayer.png     a video screen in a dark frame with a play triangle
#   TOrvaneMediaList.png  a play list: three lines, the first with a play triangle
set -euo pipefail
dir=${1:-"$(dirname "$0")/../library/resources"}
# -strip and a fixed date keep the files byte-identical from run to run.
im() { convert +antialias "$@" -strip -define png:exclude-chunks=date,time PNG32:"$out"; }

out="$dir/TOrvanePlayer.png"
im -size 16x16 xc:none \
  -fill '#3c3c46' -draw 'roundrectangle 0,1 15,14 2,2' \
  -fill '#0b1a33' -draw 'rectangle 2,3 13,11' \
  -fill '#1f4f8f' -draw 'rectangle 2,9 13,11' \
  -fill '#ff9a1a' -draw 'polygon 6,4 6,10 9,7' \
  -fill '#9a9aa6' -draw 'rectangle 3,13 12,13'

out="$dir/TOrvaneMediaList.png"
im -size 16x16 xc:none \
  -fill '#f4f4f0' -stroke '#5a5a64' -draw 'rectangle 1,0 14,15' -stroke none \
  -fill '#ff9a1a' -draw 'polygon 3,2 3,6 5,4' \
  -fill '#1f4f8f' -draw 'rectangle 8,3 12,4' \
  -fill '#1f4f8f' -draw 'rectangle 3,8 12,9' \
  -fill '#1f4f8f' -draw 'rectangle 3,12 12,13'
echo "icons in $dir"
