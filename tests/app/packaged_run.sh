#!/bin/sh
# Plays the game from a copy of the packaged resource folder alone, as a
# phone's package holds it: the splash into the menu, then the gameplay scene.
# Every shipped notice must be there and say something.
# usage: packaged_run.sh PACKAGE_DIR COMMAND [ARG ...]   (COMMAND runs hushaby)
package="$1"
shift
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cp -R "$package" "$work/package" || { echo "no package at $package"; exit 1; }
index="$work/package/resources/licences/README.txt"
[ -s "$index" ] || { echo "the package has no resources/licences/README.txt"; exit 1; }
for notice in $(sed -n 's/^\([^:]*\.txt\): .*/\1/p' "$index"); do
  [ -s "$work/package/resources/licences/$notice" ] || { echo "resources/licences/$notice is missing or empty"; exit 1; }
done
links=$(find "$work/package" -type l)
[ -z "$links" ] || { echo "the package holds links: $links"; exit 1; }
"$@" --headless --package "$work/package" --frames 600 --data-dir "$work/data" ||
  { echo "the start scene did not play from the package"; exit 1; }
"$@" --headless --package "$work/package" --scene Gameplay --frames 300 --data-dir "$work/data" ||
  { echo "the gameplay scene did not play from the package"; exit 1; }
