#!/usr/bin/env bash
# The game played with a game controller alone: its test build, whose switch QUORVANE_TEST_PAD
# attaches a virtual pad and moves it by the lines written to a FIFO (see HACKING.md). From the title, A on
# "Play", the countdown, the stick turning the vehicle round, the trigger thrusting it into the
# barrier (the pad rumbles there), the round screen, X for the next round, the pad pulled out and
# plugged in again, Start back to the main menu, and the d-pad and A on "Exit". No key or mouse event
# is sent.
# Arguments: the game folder (executable and data) and the source folder.
set -euo pipefail
source "$(dirname "$0")/lib/game.bash"
e2e_init "$@"
use_test_pad_build
e2e_before_cleanup() {
  if [ -n "${KEEP_SHOTS:-}" ]; then cp "$work"/*.png "$work/stderr" "$KEEP_SHOTS"/ 2>/dev/null || true; fi
}

mkfifo "$work/pad"
# Held open for writing and reading, so that neither end waits for the other.
exec 3<>"$work/pad"
pad() { echo "$*" >&3; }
# A button held for a moment, as a player presses it.
push() {
  pad button "$1" 1
  sleep 0.15
  pad button "$1" 0
  sleep 0.2
}

shot() { import -window root -crop "$(window_size)+0+0" "$work/$1.png"; }
# The share of a region's pixels whose channel (G by default) is above 30 %; the region is given as
# fractions of the shot: left top width height.
lit() {
  local size w h
  size=$(identify -format "%w %h" "$work/$1.png")
  w=${size% *}
  h=${size#* }
  local geometry
  geometry=$(awk -v W="$w" -v H="$h" -v x="$2" -v y="$3" -v cw="$4" -v ch="$5" \
    'BEGIN {printf "%dx%d+%d+%d", cw * W, ch * H, x * W, y * H}')
  convert "$work/$1.png" -crop "$geometry" +repage -channel "${6:-G}" -separate -threshold 30% \
    -format "%[fx:mean]" info:
}
above() { awk -v a="$1" -v b="$2" 'BEGIN {exit !(a > b)}'; }
# The main menu: the blue name at the top right (the play scene's sky is black there, also while it
# fades) and the green items in the middle.
menu_shows() { above "$(lit "$1" 0.55 0.02 0.4 0.18 B)" 0.05 && above "$(lit "$1" 0.35 0.4 0.3 0.35)" 0.01; }
wait_for_menu() {
  for _ in $(seq 1 60); do
    alive
    shot menu
    menu_shows menu && return 0
    sleep 0.5
  done
  fail "$1"
}
round_screen() { above "$(lit "$1" 0.05 0.19 0.9 0.02)" 0.03 && ! above "$(lit "$1" 0 0.6 0.25 0.15)" 0.001; }

export QUORVANE_TEST_PAD="$work/pad"
start_game '[Display]\nMODE=0\n[Game]\nTIME=0.019\n'
find_window
# SDL gives the pads' presses to the window that has the keyboard focus.
xdotool windowfocus --sync "$window" 2>/dev/null || true
wait_for_menu "no main menu after the title"

# A on "Play": the menu fades out, the arena fades in and counts down.
push a
sleep 4
shot intro
above "$(lit intro 0 0.5 1 0.5)" 0.003 || fail "no green arena after A on \"Play\""
sleep 6  # the countdown is 300 ticks of 1/64 s
shot chase
above "$(lit chase 0 0.5 1 0.5)" 0.01 || fail "no green floor under the chase camera"

# The stick fully over for a second turns the vehicle about round, to face the near barrier.
pad axis leftx 32767
sleep 1
pad axis leftx 0
sleep 0.3
shot steered
if [ "$(compare -metric AE "$work/chase.png" "$work/steered.png" null: 2>&1 || true)" = 0 ]; then
  fail "the stick did not turn the view"
fi

# The right trigger thrusts for a while; let go, the vehicle glides on into the barrier.
pad axis righttrigger 32767
sleep 3
pad axis righttrigger 0
found=""
for _ in $(seq 1 60); do
  sleep 0.5
  alive
  shot now
  if round_screen now; then
    found=1
    break
  fi
done
[ -n "$found" ] || fail "no round screen after thrusting towards the barrier"
# Turned round, the player meets the barrier; on a machine too busy to have ended the countdown in
# time, the stick turned nothing and the player bumps the Computer first. Either shakes the pad.
grep -q "test pad: rumble [1-9]" "$work/stderr" || fail "the pad did not rumble in a round that ended at the barrier"

# X on the round screen starts the next round.
push x
sleep 1
shot next
above "$(lit next 0 0.5 1 0.5)" 0.01 || fail "no play scene after X on the round screen"
round_screen next && fail "still the round screen after X"

# Pulled out while the trigger is held: the game goes on; plugged in again, the pad plays at once.
pad axis righttrigger 32767
sleep 0.5
pad detach
sleep 0.5
alive
pad attach
sleep 0.5

# Start leaves play for the main menu; down five times to "Exit" and A ends the game.
push start
wait_for_menu "Start did not leave play for the main menu"
push dpdown
push dpdown
push dpdown
push dpdown
push dpdown
push a
wait_for_exit "the d-pad and A on \"Exit\" did not end the game"
[ "$status" = 0 ] || fail "exit status $status after \"Exit\", not 0"
echo "PASS: gamepad"
