#!/usr/bin/env bash
# Two players on the keyboard at 640 x 480: player 2 holds W (thrust, [Controls2]) from the end of
# the countdown until the red vehicle meets the barrier and on through the round screen. The key's
# repeats are no press: the round screen stays while W is held, however long, and goes on to the
# next round only at a fresh press once W is let go.
# Arguments: the game folder (executable and data) and the source folder.
set -euo pipefail
source "$(dirname "$0")/lib/game.bash"
source "$(dirname "$0")/lib/split.bash"
e2e_init "$@"
held=""
e2e_before_cleanup() { if [ -n "$held" ]; then xdotool keyup "$held" 2>/dev/null || true; fi; }
press() {
  xdotool key --clearmodifiers "$1"
}

start_game '[Display]\nMODE=0\n[Game]\nTIME=0.019\n'
find_window
xdotool windowfocus --sync "$window" 2>/dev/null || true
wait_for 60 "the main menu did not appear" menu_shown
wait_for 30 "\"Play\" is not selected in the main menu" main_row_selected 0
for row in 1 2 3; do
  press Down
  wait_for 30 "Down did not select the main menu's row $row" main_row_selected "$row"
done
press Return
wait_for 60 "no split screen after \"Two players\"" split_shown
wait_for 60 "the countdown did not end (no vehicle in player 1's view)" vehicles_shown

# Player 2's W thrusts the red vehicle on until a vehicle meets the barrier: the round screen.
held=w
xdotool keydown w
wait_for 120 "no round screen while player 2 held W" round_screen_up
# W still held: its repeats come all along. The screen stays through twenty looks in a row, well
# past the second after which a fresh press would let play go on.
stays=0
still_up() {
  if round_screen_up; then stays=$((stays + 1)); else fail "the round screen gave way to a held key's repeat"; fi
  [ "$stays" -ge 20 ]
}
wait_for 120 "the round screen did not stay" still_up
xdotool keyup w
held=""
round_screen_up || fail "the round screen gave way when W was let go"
# A fresh press lets the next round start.
wait_for 60 "no play scene after a fresh press on the round screen" back_to_play_after press space
xdotool key --clearmodifiers alt+F4
wait_for_exit "Alt+F4 did not end the game"
[ "$status" = 0 ] || fail "exit status $status after Alt+F4, not 0"
echo "PASS: a held key is no press on the round screen"
