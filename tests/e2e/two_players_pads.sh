#!/usr/bin/env bash
# Two players with two virtual pads of the test build (QUORVANE_TEST_PAD, the first pad: player 2's;
# QUORVANE_TEST_PAD2, the second: player 1's): "Two players" chosen with the d-pad, each stick
# turning its own player's view alone, player 2's trigger driving the red vehicle into the barrier,
# the round screen, a button for the next round, Start on player 1's pad back to the main menu and
# "Exit". No key or mouse event is sent.
# Arguments: the game folder (executable and data) and the source folder.
set -euo pipefail
source "$(dirname "$0")/lib/game.bash"
source "$(dirname "$0")/lib/split.bash"
e2e_init "$@"
use_test_pad_build
e2e_before_cleanup() {
  if [ -n "${KEEP_SHOTS:-}" ]; then cp "$work"/*.png "$work/stderr" "$KEEP_SHOTS"/ 2>/dev/null || true; fi
}

source "$(dirname "$0")/lib/pads.bash"

export QUORVANE_TEST_PAD="$work/pad1" QUORVANE_TEST_PAD2="$work/pad2"
start_game '[Display]\nMODE=0\n[Game]\nTIME=0.019\n'
find_window
# SDL gives the pads' presses to the window that has the keyboard focus.
xdotool windowfocus --sync "$window" 2>/dev/null || true
wait_for 60 "the main menu did not appear" menu_shown
wait_for 30 "\"Play\" is not selected in the main menu" main_row_selected 0
push pad1 dpdown
wait_for 30 "the d-pad did not select \"Options\"" main_row_selected 1
push pad2 dpdown
wait_for 30 "the second pad's d-pad did not select \"More options\"" main_row_selected 2
push pad2 dpdown
wait_for 30 "the second pad's d-pad did not select \"Two players\"" main_row_selected 3
push pad1 a

wait_for 60 "no split screen after \"Two players\"" split_shown
wait_for 60 "the countdown did not end (no vehicle in player 1's view)" vehicles_shown

# The first pad's stick turns player 2's view (the bottom one) alone: half a second at full
# deflection, a quarter turn at the default rate, facing away from player 1.
window_shot before_first
pad1 axis leftx 32767
sleep 0.5
pad1 axis leftx 0
sleep 0.5
window_shot after_first
only_half_turned before_first after_first bottom || fail "the first pad did not turn player 2's view alone"

# The second pad's stick turns player 1's view (the top one) alone.
pad2 axis leftx -32767
sleep 0.5
pad2 axis leftx 0
sleep 0.5
window_shot after_second
only_half_turned after_first after_second top || fail "the second pad did not turn player 1's view alone"

# Player 2's right trigger drives the red vehicle on into the barrier: the round screen.
pad1 axis righttrigger 32767
wait_for 120 "no round screen after player 2's trigger" round_screen_up
pad1 axis righttrigger 0
grep -q "Quorvane test pad: rumble [1-9]" "$work/stderr" || fail "the pads did not rumble at the barrier"

# A button of player 1's pad starts the next round.
wait_for 60 "no play scene after X on the round screen" back_to_play_after push pad2 x

# Start on player 1's pad leaves for the main menu; two rows down from "Two players", after "Network", is "Exit".
push pad2 start
wait_for 60 "Start did not leave play for the main menu" menu_shown
wait_for 30 "the main menu does not keep \"Two players\" selected" main_row_selected 3
push pad1 dpdown
wait_for 30 "the d-pad did not select \"Network\"" main_row_selected 4
push pad1 dpdown
wait_for 30 "the d-pad did not select \"Exit\"" main_row_selected 5
push pad1 a
wait_for_exit "A on \"Exit\" did not end the game"
[ "$status" = 0 ] || fail "exit status $status after \"Exit\", not 0"
echo "PASS: two players with two pads"
