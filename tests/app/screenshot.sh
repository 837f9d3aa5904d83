#!/bin/sh
# Runs a command that must write a PNG of the given size.
# usage: screenshot.sh FILE.png WIDTH HEIGHT COMMAND [ARG ...]
file="$1"
width="$2"
height="$3"
shift 3
rm -f "$file"
"$@" || { echo "the command failed"; exit 1; }
[ -s "$file" ] || { echo "no $file was written"; exit 1; }
signature=$(od -An -tx1 -N8 "$file" | tr -d ' \n')
[ "$signature" = "89504e470d0a1a0a" ] || { echo "$file is no PNG"; exit 1; }
set -- $(od -An -tu1 -j16 -N8 "$file")
w=$(( ($1 << 24) | ($2 << 16) | ($3 << 8) | $4 ))
h=$(( ($5 << 24) | ($6 << 16) | ($7 << 8) | $8 ))
[ "$w" -eq "$width" ] && [ "$h" -eq "$height" ] || { echo "$file is ${w}x${h}, not ${width}x${height}"; exit 1; }
