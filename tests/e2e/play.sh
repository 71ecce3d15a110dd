#!/usr/bin/env bash
# A player's session with real key and mouse events: the options round trip (window re-created at
# 800 x 600, the five keys written, the rest of the file kept), "Play", the countdown, steering,
# driving out of the arena to the round screen, the next round, Escape and "Exit".
# Arguments: the game folder (executable and data) and the source folder.
set -euo pipefail
source "$(dirname "$0")/lib/game.bash"
e2e_init "$@"
e2e_before_cleanup() {
  xdotool mouseup 1 keyup Right 2>/dev/null || true
  if [ -n "${KEEP_SHOTS:-}" ]; then cp "$work"/*.png "$work/quorvane.INI" "$KEEP_SHOTS"/ 2>/dev/null || true; fi
}

# A key held for a moment, as a person presses it (quick taps have a test of their own, key_tap.sh).
press() {
  xdotool keydown "$1"
  sleep 0.1
  xdotool keyup "$1"
  sleep 0.15
}

shot() { window_shot "$1"; }
lit() { shot_lit "$1" G "${@:2}"; }
# The window re-created at a size: WIDTHxHEIGHT.
window_is() { find_window && [ "$(window_size)" = "$1" ]; }
# The settings file holds a line.
settings_hold() { tr -d '\r' <"$work/quorvane.INI" | grep -qxF "$1"; }
# Steering with the mouse turns the view: a push to the right, then the view differs from the one
# before it (play may still be counting down, where the mouse does nothing yet).
steers() {
  shot before_steer
  xdotool mousemove_relative -- 300 0
  sleep 0.5
  shot steered
  [ "$(compare -metric AE "$work/before_steer.png" "$work/steered.png" null: 2>&1 || true)" != 0 ]
}
# The round screen: two full-width lines under the names, black where the floor was.
round_screen_shown() {
  shot now
  above "$(lit now 0.05 0.19 0.9 0.02)" 0.03 && ! above "$(lit now 0 0.6 0.25 0.15)" 0.001
}

start_game '; a player comment\n[Display]\nMODE=0\n[Game]\nTIME=0.019\n'
find_window
xdotool windowfocus --sync "$window" 2>/dev/null || true
wait_for 60 "the main menu did not appear" menu_shown

# The options round trip: "Options", up to the resolution, one step right, down to "Back". Each key
# waits for the one before to show: keys taken by one frame would act at once, in the game's order.
wait_for 60 "\"Play\" is not selected in the main menu" main_row_selected 0
press Down
wait_for 30 "Down did not select \"Options\"" main_row_selected 1
press Return
wait_for 60 "the options page did not appear" options_shown
press Up
wait_for 30 "Up did not select the resolution" line_selected 12
press Right
for row in 10 8 6 4; do
  press Down
  wait_for 30 "Down did not select the options line at row $row" line_selected "$row"
done
press Return
wait_for 60 "after Back the window did not become 800x600 (it is $(window_size))" window_is 800x600
for line in "; a player comment" "MODE=0" "TIME=0.019" "X=800" "Y=600" "Bit=16" "CAMERA=0" "SOUND=1"; do
  wait_for 30 "settings file lacks '$line': $(tr -d '\r' <"$work/quorvane.INI")" settings_hold "$line"
done
[ "$(grep -c '=' "$work/quorvane.INI")" = 7 ] || fail "settings file holds other keys: $(cat "$work/quorvane.INI")"

# "Play": the menu fades out, the arena fades in and builds itself up during the countdown.
xdotool windowfocus --sync "$window" 2>/dev/null || true
wait_for 60 "the main menu did not come back" menu_shown
wait_for 30 "\"Play\" is not selected in the main menu" main_row_selected 0
press Return
wait_for 60 "no green arena during the countdown" arena_shown 0.003
# The countdown is 300 ticks of 1/64 s; then the chase camera looks along the floor.
wait_for 60 "no green floor under the chase camera" arena_shown 0.01

# Mouse steering turns the view.
wait_for 60 "steering with the mouse did not change the view" steers

# Turn round with the arrow key, then thrust until a vehicle leaves the arena.
xdotool keydown Right
sleep 3
xdotool keyup Right
xdotool mousedown 1
wait_for 120 "no round screen after thrusting towards the barrier" round_screen_shown
xdotool mouseup 1

# Any key starts the next round (a key given while the round screen still fades in may be taken by
# it, so once more after a while); Escape leaves for the main menu; "Exit" ends the game.
next_round() {
  press space
  for _ in $(seq 1 20); do
    arena_shown 0.01 && return 0
    alive
    sleep 0.25
  done
  return 1
}
wait_for 60 "no play scene after a key on the round screen" next_round
press Escape
wait_for 60 "Escape did not lead back to the main menu" menu_shown
wait_for 30 "\"Play\" is not selected in the main menu" main_row_selected 0
press Down
wait_for 30 "Down did not select \"Options\"" main_row_selected 1
press Down
wait_for 30 "Down did not select \"More options\"" main_row_selected 2
press Down
wait_for 30 "Down did not select \"Two players\"" main_row_selected 3
press Down
wait_for 30 "Down did not select \"Network\"" main_row_selected 4
press Down
wait_for 30 "Down did not select \"Exit\"" main_row_selected 5
press Return
wait_for_exit "\"Exit\" did not end the game"
[ "$status" = 0 ] || fail "exit status $status after \"Exit\", not 0"
echo "PASS: play"
