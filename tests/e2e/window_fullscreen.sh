#!/usr/bin/env bash
# The real game full-screen: in the display's own mode it covers the screen and Alt+F4 ends it with
# status 0; a mode the display lacks, where no message box can be shown, counts as Yes to the lowest
# mode, and where the display lacks that too the game shows itself full-screen on the desktop as it is.
# Arguments: the game folder (executable and data) and the source folder.
set -euo pipefail
source "$(dirname "$0")/lib/game.bash"
e2e_init "$@"

read -r screen_width screen_height < <(xdpyinfo | awk '/dimensions:/ {split($2, s, "x"); print s[1], s[2]}')

# The display's own size is a mode it offers.
start_game "[Display]\nX=$screen_width\nY=$screen_height\nBit=32\nMODE=1\n"
find_window
[ "$(window_size) $(window_corner)" = "${screen_width}x$screen_height 0,0" ] ||
  fail "full-screen window is $(window_size) at ($(window_corner)) on a ${screen_width}x${screen_height} screen"

sleep 1
kill -0 "$game_pid" 2>/dev/null || fail "the game ended on its own"
xdotool key --clearmodifiers alt+F4
wait_for_exit "Alt+F4 did not end the game"
[ "$status" = 0 ] || fail "exit status $status after Alt+F4, not 0"

# A mode the display lacks. Where no message box can be shown (as on a bare virtual display) the
# question goes to standard error and counts as Yes; a display that lacks the lowest mode too (a
# virtual one offers only its own size) gets the game full-screen on the desktop as it is, without
# "Reported Error : NO DISPLAY.". Where a box does show it waits for a person: then the game's window
# is not full-screen yet, and that part is skipped.
start_game "[Display]\nX=$((screen_width - 1))\nY=$((screen_height - 1))\nBit=32\nMODE=1\n"
find_window
for _ in $(seq 1 50); do
  [ "$(window_size) $(window_corner)" = "${screen_width}x$screen_height 0,0" ] && break
  sleep 0.2
done
if ! grep -qF "Quorvane: This Display mode is not supported would you like to set the mode to the lowest setting?" \
  "$work/stderr"; then
  echo "SKIP: a message box is waiting for an answer; the refused mode needs a person here"
else
  [ "$(window_size) $(window_corner)" = "${screen_width}x$screen_height 0,0" ] ||
    fail "after the fall-back the window is $(window_size) at ($(window_corner)), not the ${screen_width}x${screen_height} screen"
  grep -qF "NO DISPLAY" "$work/stderr" && fail "the fall-back still ended with NO DISPLAY"
  sleep 1
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended after the fall-back"
  xdotool key --clearmodifiers alt+F4
  wait_for_exit "Alt+F4 did not end the game after the fall-back"
  [ "$status" = 0 ] || fail "exit status $status after Alt+F4, not 0"
  grep -qF "MODE=1" "$work/quorvane.INI" || fail "the settings file lost MODE=1"
fi

echo "PASS: window_fullscreen"
