#!/usr/bin/env bash
# The X server dies under the game, once in the main menu and once in play: the game must end at
# once (not hang, not spin) with status 1 and one line on standard error. Each run gets an X server
# of its own, since this test kills it.
# Arguments: the game folder (executable and data) and the source folder.
set -euo pipefail
source "$(dirname "$0")/lib/game.bash"

start_own_display 1024x768
e2e_init "$@"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Kills the display and checks how the game ends: within ten seconds (a second is the aim; the rest
# is slack for a loaded machine, where a hang would last for ever), status 1, one line on standard
# error.
expect_end_on_lost_display() {
  local where=$1
  alive
  local start
  start=$(now_ms)
  kill_own_display
  for _ in $(seq 1 200); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.05
  done
  local took=$(($(now_ms) - start))
  if kill -0 "$game_pid" 2>/dev/null; then
    fail "the game was still running ${took} ms after its display died ($where)"
  fi
  status=0
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" = 1 ] || fail "exit status $status after the display died ($where), not 1"
  [ "$(wc -l <"$work/stderr")" = 1 ] || fail "standard error holds $(wc -l <"$work/stderr") lines, not one ($where)"
  grep -q "display" "$work/stderr" || fail "the line on standard error does not name the display ($where)"
  echo "ended ${took} ms after the display died ($where): $(cat "$work/stderr")"
}

# In the main menu.
start_game '[Display]\nMODE=0\n'
find_window
wait_for 60 "the main menu did not appear" menu_shown
expect_end_on_lost_display "main menu"

# In play: "Play" is the first item; the countdown runs.
start_own_display 1024x768
start_game '[Display]\nMODE=0\n'
find_window
xdotool windowfocus --sync "$window" 2>/dev/null || true
wait_for 60 "the main menu did not appear" menu_shown
xdotool keydown Return
sleep 0.1
xdotool keyup Return
# The menu fades out, the arena fades in and builds itself up.
wait_for 60 "no arena after \"Play\"" arena_shown 0.003
expect_end_on_lost_display "play"

echo "PASS: display_loss"
