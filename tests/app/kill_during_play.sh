#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments of play and checks that no
# progress it acknowledged is lost and that the next start is sound.
#
#   kill_during_play.sh GAME [ROUNDS] [SEED]
#
# Each round starts the game on one data folder, kept from round to round,
# as a QA console session that plays levels through the game's own code:
# the gameplay scene is loaded (it starts the level "SelectedLevel" names),
# the level is completed, the completion's wait runs out (that unlocks and
# selects the next level), and "prefs" reads the store back. Every answer
# the game gave before the kill is acknowledged progress: after the kill,
# "unlockLevels" and "SelectedLevel" must hold at least what the last
# complete "prefs" answer showed, no store may have been moved aside as
# broken, and the game must start and play.
set -euo pipefail
game=$1
rounds=${2:-10}
RANDOM=${3:-1}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen

fail() {
  echo "round $round: $*" >&2
  exit 1
}
# The integer `key` of a "prefs" answer.
value() { sed -n "s/.*\"$1\":\(-\{0,1\}[0-9][0-9]*\).*/\1/p" <<<"$2"; }

acknowledged=0
for round in $(seq "$rounds"); do
  coproc GAME { exec "$game" --headless --console --data-dir "$data" 2>/dev/null; }
  pid=$GAME_PID
  in=${GAME[1]}
  out=${GAME[0]}
  # One command and its answer; false once the game is gone.
  ask() { { echo "$1" >&"$in" && read -r answer <&"$out"; } 2>/dev/null; }
  ask "pref int unlockLevels 0" && ask "pref int SelectedLevel 0" && ask prefs || fail "the game did not start"
  acked=$answer
  # The kill comes from outside, at any moment of the next 0.4 s (three
  # levels take about 0.3 s).
  (sleep "0.$(printf %03d $((RANDOM % 400)))" && kill -9 "$pid") 2>/dev/null &
  killer=$!
  for level in 1 2 3; do
    ask "load Gameplay" && ask "frames 5" && ask "call GameManager#GameManager OnLevelComplete [0]" &&
      ask "step 1" && ask prefs || break
    [[ $answer == *'"prefs":{'* ]] && acked=$answer && acknowledged=$((acknowledged + 1))
  done
  wait "$killer" || true
  { wait "$pid"; } 2>/dev/null || true

  after=$(printf 'prefs\nquit\n' | "$game" --headless --console --data-dir "$data" 2>"$data/start.log") ||
    fail "the game did not start again: $(tail -3 "$data/start.log")"
  for key in unlockLevels SelectedLevel; do
    [ "$(value $key "$after")" -ge "$(value $key "$acked")" ] ||
      fail "$key went back: acknowledged $(value $key "$acked"), found $(value $key "$after")"
  done
  if ls "$data" | grep -q broken; then fail "a store was moved aside: $(ls "$data")"; fi
  "$game" --headless --frames 30 --data-dir "$data" >/dev/null 2>&1 || fail "the game does not play after the kill"
done
echo "$rounds kills, $acknowledged completed levels acknowledged, none lost"
