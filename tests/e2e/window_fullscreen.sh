#!/usr/bin/env bash
# The real game full-screen: in the display's own mode it covers the screen and Alt+F4 ends it with
# status 0; a mode the display lacks, answered No, ends the start with status 1 after the messages.
# Arguments: the game folder (executable and data) and the source folder.
set -euo pipefail
source "$(dirname "$0")/lib/game.bash"

# A display of our own with no font a message box could use, so that the refused mode's question
# has one outcome wherever the test runs: the safe answer, No, with both texts on standard error.
# On a display with core fonts SDL shows its box instead, in a process of its own, and it waits
# for a person.
start_own_display 1024x768 "built-in fonts"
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

# A mode the display lacks: the question cannot be shown, gets the safe answer, No, and both texts go
# to standard error.
start_game "[Display]\nX=$((screen_width - 1))\nY=$((screen_height - 1))\nBit=32\nMODE=1\n"
for _ in $(seq 1 600); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "the game still runs a minute after asking about a refused mode"
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" = 1 ] || fail "exit status $status after a refused mode answered No, not 1"
grep -qF "Quorvane: This Display mode is not supported would you like to set the mode to the lowest setting?" \
  "$work/stderr" || fail "the question about the lowest mode was not asked"
grep -qF "ERROR: Reported Error : Display mode not supported." "$work/stderr" || fail "no report of the refused mode"

echo "PASS: window_fullscreen"
