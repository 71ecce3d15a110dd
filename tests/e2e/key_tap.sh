#!/usr/bin/env bash
# Quick taps: `xdotool key` sends a key's press and release in one batch, so both reach the game
# before its next frame. Two taps of Down and one of Return on the main menu choose "Exit".
# Arguments: the game folder (executable and data) and the source folder.
set -euo pipefail
source "$(dirname "$0")/lib/game.bash"
e2e_init "$@"

start_game '[Display]\nMODE=0\n'
find_window
xdotool windowfocus --sync "$window" 2>/dev/null || true
wait_for 60 "the main menu did not appear at full brightness" menu_settled

# Each tap is taken by a frame of its own: the highlight has moved (the window changed) before the
# next tap is sent.
tap_taken() {
  window_shot after_tap
  [ "$(compare -metric AE "$work/before_tap.png" "$work/after_tap.png" null: 2>&1 || true)" != 0 ]
}
for key in Down Down; do
  window_shot before_tap
  xdotool key "$key"
  wait_for 30 "the menu did not answer a tap of $key" tap_taken
done
xdotool key Return
wait_for_exit "three taps (Down, Down, Return) did not choose \"Exit\""
[ "$status" = 0 ] || fail "exit status $status after \"Exit\", not 0"
echo "PASS: key_tap"
