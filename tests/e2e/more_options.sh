#!/usr/bin/env bash
# "More options" as a newcomer uses it: from the main menu with the keys, thrust bound to Q (the
# page waits for the key, then names it), "Back" writes the file with the player's other lines
# kept, a round played with Q thrusting into the barrier; then a restart of the test build with a
# virtual pad, which finds Q bound and binds brake to the pad's X on the page with the pad alone,
# and whose write keeps the Q it read.
# Arguments: the game folder (executable and data) and the source folder.
set -euo pipefail
source "$(dirname "$0")/lib/game.bash"
e2e_init "$@"
e2e_before_cleanup() {
  xdotool keyup q 2>/dev/null || true
  if [ -n "${KEEP_SHOTS:-}" ]; then cp "$work"/*.png "$work/quorvane.INI" "$KEEP_SHOTS"/ 2>/dev/null || true; fi
}

press() {
  xdotool keydown "$1"
  sleep 0.1
  xdotool keyup "$1"
  sleep 0.15
}

# The page's rows are under half the main menu's size, 0.8 text rows apart from 18.6 down; row N's
# letters stand just above 0.07 + 0.04 N of the window's height. The status line under them is at
# N = 20.6.
row_crop() {
  awk -v n="$1" -v w="$window_w" -v h="$window_h" -v x="$window_x" -v y="$window_y" -v cw="${2:-80}" -v cx="${3:-10}" \
    'BEGIN {printf "%dx%d+%d+%d", w * cw / 100, h * 0.03, x + w * cx / 100, y + h * (0.04 + 0.04 * n)}'
}
row_lit() {
  import -window root -crop "$(row_crop "$@")" png:- |
    convert - -channel G -separate +channel -threshold "${4:-60}%" -format "%[fx:mean]" info:
}
# Row N is the selected one: bright, where the others are at half brightness.
row_selected() { above "$(row_lit "$1")" 0.01; }
# The page shows (no blue name at the top, the first row lit), on its first row.
page_shown() { menu_shown && return 1; above "$(row_lit 0 80 10 30)" 0.01; }
# The page waits for a control: the status line asks for it, and the row shows only its name.
capturing() { above "$(row_lit 20.6)" 0.01 && ! above "$(row_lit "$1" 28 10 30)" 0; }
# The row names a list that reaches its left part again: the capture is over.
row_wide() { above "$(row_lit "$1" 28 10 30)" 0.005; }
settings_hold() { tr -d '\r' <"$work/quorvane.INI" | grep -qxF "$1"; }

start_game '; my own note\n[Display]\nMODE=0\n[Game]\nTIME=0.019\n'
find_window
xdotool windowfocus --sync "$window" 2>/dev/null || true
wait_for 60 "the main menu did not appear" menu_shown
wait_for 30 "\"Play\" is not selected in the main menu" main_row_selected 0
press Down
wait_for 30 "Down did not select \"Options\"" main_row_selected 1
press Down
wait_for 30 "Down did not select \"More options\"" main_row_selected 2
press Return
wait_for 60 "the \"More options\" page did not appear" page_shown
wait_for 30 "the page did not open on its first row" row_selected 0
for row in 1 2; do
  press Down
  wait_for 30 "Down did not select the page's row $row" row_selected "$row"
done
press Return
wait_for 30 "Return on \"Thrust\" did not wait for a control" capturing 2
press q
wait_for 30 "Q was not bound to thrust" row_wide 2
# Player 2's heading (row 13) takes no selection.
for row in $(seq 3 12) $(seq 14 19); do
  press Down
  wait_for 30 "Down did not select the page's row $row" row_selected "$row"
done
press Return
wait_for 60 "\"Back\" did not lead to the main menu" menu_shown
for line in "; my own note" "MODE=0" "TIME=0.019" "THRUST=Q, Mouse Left, Pad A, Pad RightTrigger" \
  "BRAKE=Mouse Right, Pad B, Pad LeftTrigger" "EFFECTS=100" "ENGINES=100" "HINTS=1" "PAUSE=1" "CAMERA2=0" \
  "[Controls2]" "THRUST=W, Pad A, Pad RightTrigger"; do
  wait_for 30 "settings file lacks '$line': $(tr -d '\r' <"$work/quorvane.INI")" settings_hold "$line"
done

# "Play" (the page leaves the menu on its first row); once the chase camera looks along the floor,
# turn round with the mouse (1800 pixels are 180 degrees at any frame rate: the vehicle then faces
# the barrier behind it, away from the computer) and hold Q until a vehicle leaves the arena.
wait_for 30 "\"Play\" is not selected in the main menu" main_row_selected 0
press Return
wait_for 60 "no green arena during the countdown" arena_shown 0.003
wait_for 60 "no vehicle under the chase camera after the countdown" chase_shown
for _ in 1 2 3 4 5 6; do
  xdotool mousemove_relative -- 300 0
  sleep 0.1
done
# Q held thrusts on: the round's end shows as the corner's "ROUND 1" changing (the fade to the round
# screen).
corner() { window_shot "$1" && convert "$work/$1.png" -crop 25%x7%+0+0 +repage "$work/$1-corner.png"; }
round_over() {
  corner now
  [ "$(compare -metric AE "$work/first-corner.png" "$work/now-corner.png" null: 2>&1 || true)" != 0 ]
}
corner first
xdotool keydown q
wait_for 120 "the round did not end while thrusting with Q towards the barrier" round_over
xdotool keyup q
xdotool key --clearmodifiers alt+F4
wait_for_exit "Alt+F4 did not end the game"
[ "$status" = 0 ] || fail "exit status $status after Alt+F4, not 0"

# The restart, in the test build with a virtual pad: the page with the pad alone.
use_test_pad_build
mkfifo "$work/pad"
exec 3<>"$work/pad"
pad() { echo "$*" >&3; }
push() {
  pad button "$1" 1
  sleep 0.15
  pad button "$1" 0
  sleep 0.2
}
export QUORVANE_TEST_PAD="$work/pad"
run_game_in "$work" ./quorvane
find_window
xdotool windowfocus --sync "$window" 2>/dev/null || true
wait_for 60 "the main menu did not appear after the restart" menu_shown
wait_for 30 "\"Play\" is not selected in the main menu" main_row_selected 0
push dpdown
wait_for 30 "the d-pad did not select \"Options\"" main_row_selected 1
push dpdown
wait_for 30 "the d-pad did not select \"More options\"" main_row_selected 2
push a
wait_for 60 "A did not open the \"More options\" page" page_shown
wait_for 30 "the page did not open on its first row" row_selected 0
wait_for 30 "after the restart thrust is not bound to Q (the row is not the longer one)" row_wide 2
for row in 1 2 3; do
  push dpdown
  wait_for 30 "the d-pad did not select the page's row $row" row_selected "$row"
done
push a
wait_for 30 "A on \"Brake\" did not wait for a control" capturing 3
push x
wait_for 30 "the pad's X was not bound to brake" row_wide 3
# B goes back from the page, writing it.
push b
wait_for 60 "B did not lead from the page to the main menu" menu_shown
for line in "; my own note" "THRUST=Q, Mouse Left, Pad A, Pad RightTrigger" "BRAKE=Mouse Right, Pad X, Pad B"; do
  wait_for 30 "settings file lacks '$line': $(tr -d '\r' <"$work/quorvane.INI")" settings_hold "$line"
done
xdotool key --clearmodifiers alt+F4
wait_for_exit "Alt+F4 did not end the test build"
[ "$status" = 0 ] || fail "exit status $status after Alt+F4, not 0"
echo "PASS: more_options"
