#!/usr/bin/env bash
# The real game in a window: its client area and title, Alt+F4 ends it with status 0 and leaves the
# settings file alone; with no display at all it ends with status 1 and says why.
# Arguments: the game folder (executable and data) and the source folder.
set -euo pipefail
source "$(dirname "$0")/lib/game.bash"
e2e_init "$@"

# Windowed at the default 640 by 480.
start_game '; windowed for the test\r\n[Display]\r\nMODE=0\r\n'
cp "$work/quorvane.INI" "$work/settings.before"
find_window

[ "$(window_size)" = 640x480 ] || fail "client area is $(window_size), not 640x480"
[ "$(xdotool getwindowname "$window")" = "Quorvane" ] || fail "title is not Quorvane"
# Without a window manager the client area stands exactly at the top-left corner.
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  [ "$(window_corner)" = 0,0 ] || fail "window stands at ($(window_corner)), not (0, 0)"
fi

# Let the title fade run a moment, then close the way a player does.
sleep 1
kill -0 "$game_pid" 2>/dev/null || fail "the game ended on its own"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers alt+F4
wait_for_exit "Alt+F4 did not end the game"
[ "$status" = 0 ] || fail "exit status $status after Alt+F4, not 0"
cmp -s "$work/quorvane.INI" "$work/settings.before" || fail "the settings file changed without the options being applied"

# No display at all: status 1 and one clear line.
status=0
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY timeout -s KILL 30 ./quorvane) >"$work/stdout" 2>"$work/stderr" || status=$?
[ "$status" = 1 ] || fail "exit status $status without a display, not 1"
grep -q "Quorvane: no display available" "$work/stderr" || fail "no message about the missing display"

echo "PASS: window"
