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

shot() { import -window root -crop "$(window_size)+0+0" "$work/$1.png"; }
# The share of a region's pixels whose green is above 30 %; the region is given as fractions of the
# shot: left top width height.
lit() {
  local size w h
  size=$(identify -format "%w %h" "$work/$1.png")
  w=${size% *}
  h=${size#* }
  local geometry
  geometry=$(awk -v W="$w" -v H="$h" -v x="$2" -v y="$3" -v cw="$4" -v ch="$5" \
    'BEGIN {printf "%dx%d+%d+%d", cw * W, ch * H, x * W, y * H}')
  convert "$work/$1.png" -crop "$geometry" +repage -channel G -separate -threshold 30% \
    -format "%[fx:mean]" info:
}
above() { awk -v a="$1" -v b="$2" 'BEGIN {exit !(a > b)}'; }

start_game '; a player comment\n[Display]\nMODE=0\n[Game]\nTIME=0.019\n'
find_window
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 3  # title fade, then the menu fades in

# The options round trip: "Options", up to the resolution, one step right, down to "Back".
press Down
press Return
sleep 2
alive
press Up
press Right
for _ in 1 2 3 4; do press Down; done
press Return
sleep 2
find_window
[ "$(window_size)" = 800x600 ] || fail "after Back the window is $(window_size), not 800x600"
ini=$(tr -d '\r' <"$work/quorvane.INI")
for line in "; a player comment" "MODE=0" "TIME=0.019" "X=800" "Y=600" "Bit=16" "CAMERA=0" "SOUND=1"; do
  grep -qxF "$line" <<<"$ini" || fail "settings file lacks '$line': $ini"
done
[ "$(grep -c '=' <<<"$ini")" = 7 ] || fail "settings file holds other keys: $ini"

# "Play": the menu fades out, the arena fades in and builds itself up during the countdown.
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 1.5
press Return
sleep 4
shot intro
above "$(lit intro 0 0.5 1 0.5)" 0.003 || fail "no green arena during the countdown"
sleep 5  # the countdown is 300 ticks of 1/64 s
shot chase
above "$(lit chase 0 0.5 1 0.5)" 0.01 || fail "no green floor under the chase camera"

# Mouse steering turns the view.
xdotool mousemove_relative -- 300 0
sleep 0.5
xdotool mousemove_relative -- 300 0
sleep 0.5
shot steered
if [ "$(compare -metric AE "$work/chase.png" "$work/steered.png" null: 2>&1 || true)" = 0 ]; then
  fail "steering with the mouse did not change the view"
fi

# Turn round with the arrow key, then thrust until a vehicle leaves the arena.
xdotool keydown Right
sleep 3
xdotool keyup Right
xdotool mousedown 1
round_screen=""
for _ in $(seq 1 60); do
  sleep 0.5
  alive
  shot now
  # The round screen: two full-width lines under the names, black where the floor was.
  if above "$(lit now 0.05 0.19 0.9 0.02)" 0.03 && ! above "$(lit now 0 0.6 0.25 0.15)" 0.001; then
    round_screen=1
    break
  fi
done
xdotool mouseup 1
[ -n "$round_screen" ] || fail "no round screen after thrusting towards the barrier"

# Any key starts the next round; Escape leaves for the main menu; "Exit" ends the game.
sleep 1
press space
sleep 1
shot next
above "$(lit next 0 0.5 1 0.5)" 0.01 || fail "no play scene after a key on the round screen"
press Escape
sleep 3
press Down
press Down
press Return
wait_for_exit "\"Exit\" did not end the game"
[ "$status" = 0 ] || fail "exit status $status after \"Exit\", not 0"
echo "PASS: play"
