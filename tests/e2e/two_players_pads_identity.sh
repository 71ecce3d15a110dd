#!/usr/bin/env bash
# Two players at 1920 x 1080 (side by side: player 1's view on the left, player 2's on the right)
# with two virtual pads of the test build: QUORVANE_TEST_PAD, plugged in first, is player 2's;
# QUORVANE_TEST_PAD2 player 1's. Player 2's pad is pulled out mid-round and plugged in again (SDL
# gives it a new instance number): each stick still turns its own player's view alone, as before.
# No key or mouse event is sent but the Alt+F4 that ends it.
# Arguments: the game folder (executable and data) and the source folder.
set -euo pipefail
source "$(dirname "$0")/lib/game.bash"
e2e_init "$@"
start_own_display 1920x1080
use_test_pad_build
e2e_before_cleanup() {
  if [ -n "${KEEP_SHOTS:-}" ]; then cp "$work"/*.png "$work/stderr" "$KEEP_SHOTS"/ 2>/dev/null || true; fi
}

source "$(dirname "$0")/lib/pads.bash"

# The floor in the outer thirds of one view's lower part (left or right), where only the arena's
# grid lines are (the vehicles and their glow keep to the middle, the corner texts to the top),
# made black and white below the lines' dimmest: it moves when that view's camera turns.
view_floor() {
  local shot=$1 view=$2 out=$3 size w h
  size=$(identify -format "%w %h" "$work/$shot.png")
  w=${size% *}
  h=${size#* }
  local half=$((w / 2)) side=$((w / 6)) top=$((h * 60 / 100)) band=$((h * 40 / 100)) x0=0
  [ "$view" = right ] && x0=$half
  convert "$work/$shot.png" \( +clone -crop "${side}x${band}+${x0}+${top}" +repage \) \
    \( -clone 0 -crop "${side}x${band}+$((x0 + half - side))+${top}" +repage \) -delete 0 +append \
    -channel G -separate +channel -threshold 12% "$work/$out.png"
}
floor_change() {
  view_floor "$1" "$3" floor-a
  view_floor "$2" "$3" floor-b
  compare -metric AE "$work/floor-a.png" "$work/floor-b.png" null: 2>&1 || true
}
# The view $3 turned between shots $1 and $2, and the other did not.
only_view_turned() {
  local moved=$3 still=left changed unchanged
  [ "$moved" = left ] && still=right
  changed=$(floor_change "$1" "$2" "$moved")
  unchanged=$(floor_change "$1" "$2" "$still")
  echo "floor pixels changed: $moved $changed, $still $unchanged"
  # The lines of a still view may flicker at their dimmest, far less than a turned view's move.
  [ "${changed%%.*}" -gt 500 ] && [ $((${unchanged%%.*} * 5)) -lt "${changed%%.*}" ]
}
# Both views show the arena's floor, with the divider lit between them.
split_shown() {
  window_shot split && above "$(shot_lit split G 0.4985 0 0.003 1)" 0.5 &&
    above "$(shot_lit split G 0 0.6 0.45 0.35)" 0.003 && above "$(shot_lit split G 0.55 0.6 0.45 0.35)" 0.003
}
# After the countdown the red vehicle stands ahead of player 1, in the left view.
vehicles_shown() {
  window_shot vehicles &&
    above "$(convert "$work/vehicles.png" -crop "49%x100%+0+0" +repage -fx "r > 0.3 && g < 0.15 ? 1 : 0" -format "%[fx:mean]" info:)" 0.0002
}
# A stick at full deflection, between two shots of the views at rest; the view named turned alone.
# The floor is compared black and white below its dimmest, so its pulse does not count as a turn.
turn_alone() {
  local pad=$1 value=$2 view=$3 name=$4
  wait_for 60 "the views did not come to rest before a turn" at_rest "$name-before"
  # Held until the view is seen turning: the pad is read once a frame, and a stick let go within
  # the frame that took it would turn nothing.
  "$pad" axis leftx "$value"
  wait_for 60 "the stick did not turn the $view view" view_moved "$name-before" "$view"
  "$pad" axis leftx 0
  wait_for 60 "the views did not come to rest after a turn" at_rest "$name-after"
  only_view_turned "$name-before" "$name-after" "$view"
}
view_moved() { window_shot moving && [ "$(floor_change "$1" moving "$2")" -gt 500 ]; }
# Shot $1 shows both floors as a shot taken just before it did: whatever turned has been drawn to
# its end, however late the frames come.
at_rest() {
  window_shot "$1-first"
  window_shot "$1"
  [ "$(floor_change "$1-first" "$1" left)" -lt 50 ] && [ "$(floor_change "$1-first" "$1" right)" -lt 50 ]
}

export QUORVANE_TEST_PAD="$work/pad1" QUORVANE_TEST_PAD2="$work/pad2"
start_game '[Display]\nX=1920\nY=1080\nMODE=0\n[Game]\nTIME=0.019\n'
find_window
xdotool windowfocus --sync "$window" 2>/dev/null || true
[ "$(window_size)" = 1920x1080 ] || fail "the window is $(window_size), not 1920x1080"
wait_for 60 "the main menu did not appear" menu_shown
wait_for 30 "\"Play\" is not selected in the main menu" main_row_selected 0
for row in 1 2 3; do
  push pad1 dpdown
  wait_for 30 "the d-pad did not select the main menu's row $row" main_row_selected "$row"
done
# A held until the menu fades out (a press and release that one slow frame takes together is no
# press), and let go before play, where it thrusts.
pad1 button a 1
menu_gone() { ! menu_shown; }
wait_for 60 "A did not choose \"Two players\"" menu_gone
pad1 button a 0
wait_for 60 "no split screen after \"Two players\"" split_shown
wait_for 60 "the countdown did not end (no vehicle in player 1's view)" vehicles_shown

turn_alone pad1 32767 right first || fail "player 2's pad did not turn player 2's view alone"
turn_alone pad2 -32767 left second || fail "player 1's pad did not turn player 1's view alone"

# Player 2's pad pulled out and plugged in again: SDL numbers it anew, and it is second in SDL's list.
pad1 detach
pad1 attach
turn_alone pad1 32767 right third || fail "player 2's pad, plugged in again, did not turn player 2's view alone"
turn_alone pad2 32767 left fourth || fail "player 1's pad did not turn player 1's view alone after the other came back"
turn_alone pad1 -32767 right fifth || fail "player 2's pad, plugged in again, did not turn player 2's view alone twice"

xdotool key --clearmodifiers alt+F4
wait_for_exit "Alt+F4 did not end the game"
[ "$status" = 0 ] || fail "exit status $status after Alt+F4, not 0"
echo "PASS: two players' pads keep their players when plugged in again"
