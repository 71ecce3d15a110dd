#!/usr/bin/env bash
# Quick taps: `xdotool key` sends a key's press and release in one batch, so both reach the game
# before its next frame. Five taps of Down and one of Return on the main menu choose "Exit".
# Arguments: the game folder (executable and data) and the source folder.
set -euo pipefail
source "$(dirname "$0")/lib/game.bash"
e2e_init "$@"

start_game '[Display]\nMODE=0\n'
find_window
xdotool windowfocus --sync "$window" 2>/dev/null || true
# The title's picture comes first; the menu's name across the top shows the menu itself.
wait_for 60 "the main menu did not appear" menu_shown
wait_for 30 "\"Play\" is not selected in the main menu" main_row_selected 0

# Each tap is taken by a frame of its own: the selection has moved before the next tap is sent.
xdotool key Down
wait_for 30 "a tap of Down did not select \"Options\"" main_row_selected 1
xdotool key Down
wait_for 30 "a second tap of Down did not select \"More options\"" main_row_selected 2
xdotool key Down
wait_for 30 "a third tap of Down did not select \"Two players\"" main_row_selected 3
xdotool key Down
wait_for 30 "a fourth tap of Down did not select \"Network\"" main_row_selected 4
xdotool key Down
wait_for 30 "a fifth tap of Down did not select \"Exit\"" main_row_selected 5
xdotool key Return
wait_for_exit "six taps (Down five times, Return) did not choose \"Exit\""
[ "$status" = 0 ] || fail "exit status $status after \"Exit\", not 0"
echo "PASS: key_tap"
