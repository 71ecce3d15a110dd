#!/usr/bin/env bash
# Two players on one keyboard and mouse, with no pad: "Two players" on the main menu, the split
# screen with its divider, player 2's keys (A, D, W) turning and driving only the bottom view and
# player 1's mouse only the top one, two rounds as player 2 drives at player 1 (the two start facing
# each other) after each round's countdown, the round screens, Escape back to the main menu and
# "Exit".
# Arguments: the game folder (executable and data) and the source folder.
set -euo pipefail
source "$(dirname "$0")/lib/game.bash"
source "$(dirname "$0")/lib/split.bash"
e2e_init "$@"
e2e_before_cleanup() {
  xdotool keyup a keyup w 2>/dev/null || true
  if [ -n "${KEEP_SHOTS:-}" ]; then cp "$work"/*.png "$KEEP_SHOTS"/ 2>/dev/null || true; fi
}

press() {
  xdotool keydown "$1"
  sleep 0.1
  xdotool keyup "$1"
  sleep 0.15
}

start_game '[Display]\nMODE=0\n[Game]\nTIME=0.019\n'
find_window
xdotool windowfocus --sync "$window" 2>/dev/null || true
wait_for 60 "the main menu did not appear" menu_shown
wait_for 30 "\"Play\" is not selected in the main menu" main_row_selected 0
press Down
wait_for 30 "Down did not select \"Options\"" main_row_selected 1
press Down
wait_for 30 "Down did not select \"More options\"" main_row_selected 2
press Down
wait_for 30 "Down did not select \"Two players\"" main_row_selected 3
press Return

# The split screen: one view above the other on this 4:3 window, the divider between them.
wait_for 60 "no split screen after \"Two players\"" split_shown
wait_for 60 "the countdown did not end (no vehicle in player 1's view)" vehicles_shown

# Player 2's A turns the bottom view only.
window_shot before_a
xdotool keydown a
sleep 1
xdotool keyup a
sleep 0.5
window_shot after_a
only_half_turned before_a after_a bottom || fail "A did not turn player 2's view alone"

# Player 1's mouse turns the top view only.
xdotool mousemove_relative -- 400 0
sleep 0.5
window_shot after_mouse
only_half_turned after_a after_mouse top || fail "the mouse did not turn player 1's view alone"

# Player 2 turns back with D (as far as A turned it) and drives on with W at player 1: one of the
# two ends at the barrier. The next round the same, once its countdown has run out (nothing moves
# before "GO!" between two players).
xdotool keydown d
sleep 1
xdotool keyup d
for round in 1 2; do
  wait_for 60 "round $round: the countdown did not end (no vehicle in player 1's view)" vehicles_shown
  xdotool keydown w
  sleep 4
  xdotool keyup w
  wait_for 120 "round $round: no round screen after player 2 thrust towards the barrier" round_screen_up
  # Any key leads on; one given while the page still fades in may be taken by it, so once more.
  wait_for 60 "round $round: no play scene after a key on the round screen" back_to_play_after press space
done

press Escape
wait_for 60 "Escape did not lead back to the main menu" menu_shown
wait_for 30 "the main menu does not keep \"Two players\" selected" main_row_selected 3
press Down
wait_for 30 "Down did not select \"Network\"" main_row_selected 4
press Down
wait_for 30 "Down did not select \"Exit\"" main_row_selected 5
press Return
wait_for_exit "\"Exit\" did not end the game"
[ "$status" = 0 ] || fail "exit status $status after \"Exit\", not 0"
echo "PASS: two players on the keyboard"
