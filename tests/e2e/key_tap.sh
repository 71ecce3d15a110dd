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
sleep 3  # the title fades, then the menu

for key in Down Down Return; do
  alive
  xdotool key "$key"
  sleep 0.3
done
wait_for_exit "three taps (Down, Down, Return) did not choose \"Exit\""
[ "$status" = 0 ] || fail "exit status $status after \"Exit\", not 0"
echo "PASS: key_tap"
