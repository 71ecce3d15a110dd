#!/usr/bin/env bash
# The real game full-screen: in the display's own mode it covers the screen and Alt+F4 ends it with
# status 0; at a mode the display lacks, the question about the lowest mode shows as a page of the
# game: the pad's A takes Yes, and where the display lacks the lowest mode too the game shows itself
# full-screen on the desktop as it is; the pad's B is No, and the refusal's OK ends the game.
# Arguments: the game folder (executable and data) and the source folder.
set -euo pipefail
source "$(dirname "$0")/lib/game.bash"

# A display of our own with no font a message box could use: the question is a page drawn in the
# game's own font, and no box of SDL's can stand in for it unseen.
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

# A mode the display lacks: the question is a page of the game, which a pad answers. The game is
# its test build, with a virtual pad moved by the lines written to a FIFO.
use_test_pad_build
mkfifo "$work/pad"
exec 3<>"$work/pad"
pad() { echo "$*" >&3; }
export QUORVANE_TEST_PAD="$work/pad"
lacking="[Display]\nX=$((screen_width - 1))\nY=$((screen_height - 1))\nBit=32\nMODE=1\n"

# The pad's A takes Yes. This display lacks the lowest mode too (it offers only its own size), so the
# game covers it in the desktop's mode instead of ending with "Reported Error : NO DISPLAY.".
start_game "$lacking"
find_window
# SDL gives a pad's presses to the window that has the keyboard focus.
xdotool windowfocus --sync "$window" 2>/dev/null || true
wait_for 60 "no question about the lowest mode on the screen" question_shown
# Held until the page has gone: the pad is read once a frame, and a press let go within one is none.
pad button a 1
not_question() { ! question_shown; }
wait_for 60 "the question stayed after the pad's A" not_question
pad button a 0
covers_screen() { [ "$(window_size) $(window_corner)" = "${screen_width}x$screen_height 0,0" ]; }
wait_for 60 "after Yes the window is not the ${screen_width}x${screen_height} screen" covers_screen
! grep -qF "Reported Error" "$work/stderr" || fail "the fall-back reported an error: $(grep -F 'Reported Error' "$work/stderr")"
alive
xdotool key --clearmodifiers alt+F4
wait_for_exit "Alt+F4 did not end the game after the fall-back"
[ "$status" = 0 ] || fail "exit status $status after Alt+F4, not 0"
grep -qF "MODE=1" "$work/quorvane.INI" || fail "the settings file lost MODE=1"

# The pad's B is No; the refusal's page follows and Enter on the keyboard takes its OK. At start,
# the game then ends with status 1 and leaves the settings as they were.
start_game "$lacking"
find_window
# SDL gives a pad's presses to the window that has the keyboard focus.
xdotool windowfocus --sync "$window" 2>/dev/null || true
wait_for 60 "no question about the lowest mode on the screen" question_shown
pad button b 1
wait_for 60 "no refusal after the pad's B" refusal_shown
pad button b 0
alive
xdotool key Return
wait_for_exit "the game did not end after the refusal"
[ "$status" = 1 ] || fail "exit status $status after the refusal at start, not 1"
[ "$(cat "$work/quorvane.INI")" = "$(printf "$lacking")" ] || fail "the refusal changed the settings file"

echo "PASS: window_fullscreen"
