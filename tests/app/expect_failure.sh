#!/bin/sh
# Runs a command that must fail (non-zero exit) and print the given text.
# usage: expect_failure.sh TEXT COMMAND [ARG ...]
text="$1"
shift
out=$("$@" 2>&1)
rc=$?
printf '%s\n' "$out"
[ "$rc" -ne 0 ] || { echo "expected a non-zero exit, got 0"; exit 1; }
printf '%s' "$out" | grep -qF -- "$text" || { echo "expected output with: $text"; exit 1; }
