#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments of play and checks that no
# progress it acknowledged is lost and that the next start is sound.
#
#   kill_during_play.sh [--autoplay] GAME [ROUNDS] [SEED]
#
# Every round plays on one data folder, kept from round to round, and is
# killed at a random moment. What the game showed before the kill is
# acknowledged progress:
# - by default a QA console session plays levels through the game's own
#   code: the gameplay scene is loaded (it starts the level "SelectedLevel"
#   names), the level is completed, the completion's wait runs out (that
#   unlocks and selects the next level) and "prefs" reads the store back;
#   the last complete "prefs" answer is acknowledged;
# - with --autoplay the game plays itself (--autoplay --headless, a seed a
#   round) from the splash through the menu and the levels; a level N that
#   it started (the event LevelNStart) acknowledges the completion before
#   it: "unlockLevels" and "SelectedLevel" at least N - 1.
# After the kill, "unlockLevels" and "SelectedLevel" must hold at least what
# the round acknowledged (with --autoplay "unlockLevels" what any round did),
# no store may have been moved aside as broken, and the game must start and
# play.
set -euo pipefail
mode=console
if [ "${1:-}" = "--autoplay" ]; then mode=autoplay; shift; fi
game=$1
rounds=${2:-10}
RANDOM=${3:-1}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen
# A kill can land between two commands of a console round: the next write
# to the game's input must fail (and end the round), not stop this script
# with SIGPIPE.
trap '' PIPE

fail() {
  echo "round $round: $*" >&2
  exit 1
}
# The integer `key` of a "prefs" answer.
value() { sed -n "s/.*\"$1\":\(-\{0,1\}[0-9][0-9]*\).*/\1/p" <<<"$2"; }
# A moment of the `ms` milliseconds after `from` (0), as sleep takes it.
moment() {
  local at=$(((RANDOM * 32768 + RANDOM) % $1 + ${2:-0}))
  printf '%d.%03d' $((at / 1000)) $((at % 1000))
}

# A console session completing three levels, killed within the time a whole
# session took (`run_ms`; never when it is not known yet). Sets unlock and
# selected.
console_round() {
  coproc GAME { exec "$game" --headless --console --data-dir "$data" 2>/dev/null; }
  local pid=$GAME_PID in=${GAME[1]} out=${GAME[0]} answer=
  # One command and its answer; false once the game is gone.
  ask() { { echo "$1" >&"$in" && read -r answer <&"$out"; } 2>/dev/null; }
  ask "pref int unlockLevels 0" && ask "pref int SelectedLevel 0" && ask prefs || fail "the game did not start"
  local acked=$answer
  local killer=
  if [ -n "$run_ms" ]; then
    (sleep "$(moment "$run_ms")" && kill -9 "$pid") 2>/dev/null &
    killer=$!
  fi
  for _ in 1 2 3; do
    ask "load Gameplay" && ask "frames 5" && ask "call GameManager#GameManager OnLevelComplete [0]" &&
      ask "step 1" && ask prefs || break
    [[ $answer == *'"prefs":{'* ]] && acked=$answer && completed=$((completed + 1))
  done
  [ -n "$killer" ] && { wait "$killer" || true; }
  kill -9 "$pid" 2>/dev/null || true
  { wait "$pid"; } 2>/dev/null || true
  unlock=$(value unlockLevels "$acked")
  selected=$(value SelectedLevel "$acked")
}

# The game playing itself, killed between the start of level 1 and the end
# of the run, as round 0 timed them (`play_ms`, `run_ms`). Sets unlock and
# selected.
autoplay_round() {
  stdbuf -oL "$game" --autoplay --headless --seed "$round" --data-dir "$data" >"$data/play.txt" 2>/dev/null &
  local pid=$!
  sleep "$(moment $((run_ms - play_ms)) "$play_ms")"
  kill -9 "$pid" 2>/dev/null || true
  { wait "$pid"; } 2>/dev/null || true
  local started
  started=$(sed -n 's/.* event  Level\([1-4]\)Start.*/\1/p' "$data/play.txt" | tail -1)
  selected=$((${started:-1} - 1))
  completed=$((completed + selected))
  unlock=$((selected > unlock ? selected : unlock))
}

completed=0
unlock=0
selected=0
# Round 0 is not killed: it times a whole run (and with --autoplay the start
# of level 1), within which the kills fall.
round=0
run_ms=
started=$(date +%s%N)
if [ $mode = autoplay ]; then
  stdbuf -oL "$game" --autoplay --headless --seed 0 --data-dir "$data" >"$data/play.txt" 2>/dev/null &
  pid=$!
  play_ms=
  while kill -0 "$pid" 2>/dev/null; do
    [ -z "$play_ms" ] && grep -q "Level1Start" "$data/play.txt" && play_ms=$((($(date +%s%N) - started) / 1000000))
    sleep 0.02
  done
  wait "$pid" || fail "autoplay does not finish"
  [ -n "$play_ms" ] || fail "autoplay never started level 1"
  grep -q "Level4Start" "$data/play.txt" && unlock=3
else
  console_round
  [ "$selected" = 3 ] || fail "the session did not complete three levels"
fi
run_ms=$((($(date +%s%N) - started) / 1000000))
completed=0
for round in $(seq "$rounds"); do
  ${mode}_round
  after=$(printf 'prefs\nquit\n' | "$game" --headless --console --data-dir "$data" 2>"$data/start.log") ||
    fail "the game did not start again: $(tail -3 "$data/start.log")"
  found_unlock=$(value unlockLevels "$after")
  found_selected=$(value SelectedLevel "$after")
  [ "$found_unlock" -ge "$unlock" ] || fail "unlockLevels went back: acknowledged $unlock, found $found_unlock"
  # Completing the last level selects the first again.
  [ "$found_selected" -ge "$selected" ] || { [ "$selected" = 3 ] && [ "$found_selected" = 0 ] && [ "$found_unlock" -ge 4 ]; } ||
    fail "SelectedLevel went back: acknowledged $selected, found $found_selected"
  if ls "$data" | grep -q broken; then fail "a store was moved aside: $(ls "$data")"; fi
  "$game" --headless --frames 30 --data-dir "$data" >/dev/null 2>&1 || fail "the game does not play after the kill"
done
echo "$rounds kills ($mode), $completed completed levels acknowledged, none lost"
