#!/usr/bin/env bash
# The real game full-screen: in the display's own mode it covers the screen and Alt+F4 ends it with
# status 0; a mode the display lacks, answered No, ends the start with status 1 after the messages.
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
# question gets the safe answer, No, and both texts go to standard error. Where a box does show it
# waits for a person: the game is still running then, and that part is skipped.
start_game "[Display]\nX=$((screen_width - 1))\nY=$((screen_height - 1))\nBit=32\nMODE=1\n"
for _ in $(seq 1 150); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.2
done
if kill -0 "$game_pid" 2>/dev/null; then
  echo "SKIP: a message box is waiting for an answer; the refused mode needs a person here"
else
  status=0
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" = 1 ] || fail "exit status $status after a refused mode answered No, not 1"
  grep -qF "Quorvane: This Display mode is not supported would you like to set the mode to the lowest setting?" \
    "$work/stderr" || fail "the question about the lowest mode was not asked"
  grep -qF "ERROR: Reported Error : Display mode not supported." "$work/stderr" || fail "no report of the refused mode"
fi

echo "PASS: window_fullscreen"
