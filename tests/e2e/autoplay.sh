#!/bin/sh
# The game binary plays itself from a fresh install to the end of level 4 and
# exits 0, printing a line per task and per analytics event.
# usage: autoplay.sh HUSHABY [ARG ...]
set -u
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
out=$("$@" --headless --autoplay --data-dir "$data" 2>&1)
rc=$?
printf '%s\n' "$out" | grep -v '^\[' | tail -20
[ "$rc" -eq 0 ] || { echo "autoplay exited $rc"; exit 1; }
for line in "task   Find and pick the Torch" "task   Settle baby on bed." "event  Level4End" "done   level 4 complete"; do
  printf '%s' "$out" | grep -qF -- "$line" || { echo "expected a line with: $line"; exit 1; }
done
