#!/usr/bin/env bash
# The real game full-screen: in the display's own mode it covers the screen and Alt+F4 ends it with
# status 0; a mode the display lacks, where no message box can be shown, counts as Yes to the lowest
# mode, and where the display lacks that too the game shows itself full-screen on the desktop as it is.
# Arguments: the game folder (executable and data) and the source folder.
set -euo pipefail
source "$(dirname "$0")/lib/game.bash"

# A display of our own with no font a message box could use, so that the refused mode's question
# has one outcome wherever the test runs: the question on standard error, counted as Yes.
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

# A mode the display lacks: the question cannot be shown, goes to standard error and counts as Yes;
# this display lacks the lowest mode too (it offers only its own size), so the game covers it in the
# desktop's mode instead of ending with "Reported Error : NO DISPLAY.".
start_game "[Display]\nX=$((screen_width - 1))\nY=$((screen_height - 1))\nBit=32\nMODE=1\n"
asked() {
  grep -qF "Quorvane: This Display mode is not supported would you like to set the mode to the lowest setting?" \
    "$work/stderr"
}
wait_for 60 "the question about the lowest mode was not asked" asked
find_window
covers_screen() { [ "$(window_size) $(window_corner)" = "${screen_width}x$screen_height 0,0" ]; }
wait_for 60 "after the fall-back the window is not the ${screen_width}x${screen_height} screen" covers_screen
! grep -qF "Reported Error" "$work/stderr" || fail "the fall-back reported an error: $(grep -F 'Reported Error' "$work/stderr")"
alive
xdotool key --clearmodifiers alt+F4
wait_for_exit "Alt+F4 did not end the game after the fall-back"
[ "$status" = 0 ] || fail "exit status $status after Alt+F4, not 0"
grep -qF "MODE=1" "$work/quorvane.INI" || fail "the settings file lost MODE=1"

echo "PASS: window_fullscreen"
