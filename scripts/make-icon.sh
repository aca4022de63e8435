#!/usr/bin/env bash
# Makes app/kavel.ico (the tray's icon resource) from app/kavel-icon.svg with
# Debian's librsvg2-bin and icoutils: six 32-bit images of 256, 128, 64, 48,
# 32 and 16 pixels, the three largest as PNG (as Windows takes any size
# since Vista; a bitmap of 128 pixels alone is 66 KB of the program), the
# others as bitmaps. The .ico is committed, so a build needs neither tool;
# run this after changing the drawing.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 256 128 64 48 32 16; do
  rsvg-convert -w "$size" -h "$size" -o "$work/$size.png" app/kavel-icon.svg
done
icotool --create --output=app/kavel.ico --raw="$work/256.png" --raw="$work/128.png" --raw="$work/64.png" \
  "$work"/{48,32,16}.png
icotool --list app/kavel.ico
