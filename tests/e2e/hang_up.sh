#!/usr/bin/env bash
# The real game full-screen in a display mode of its own (a 640 x 480 mode added to a 1024 x 768
# virtual screen), ended by a signal: a hang-up (its terminal closed) and SIGTERM end it as a close
# does, with status 0, the desktop's mode back and the settings file as it was; a game started to
# ignore hang-ups (nohup) goes on.
# Arguments: the game folder (executable and data) and the source folder.
set -euo pipefail
source "$(dirname "$0")/lib/game.bash"

start_own_display 1024x768
e2e_init "$@"

# The virtual screen offers only its own size until told of another mode.
output=$(xrandr | awk '/ connected/ {print $1; exit}')
xrandr --newmode quorvane640 23.75 640 664 720 800 480 483 487 500 -hsync +vsync
xrandr --addmode "$output" quorvane640
screen_size() { xdpyinfo | awk '/dimensions:/ {print $2}'; }
screen_is() { [ "$(screen_size)" = "$1" ]; }
screen_is 1024x768 || fail "the screen does not start at 1024x768: $(screen_size)"

settings="[Display]\nX=640\nY=480\nBit=32\nMODE=1\n"
# Starts the game full-screen at 640 x 480, with the hang-up signal as $1 sets it for the game
# (default or ignore, whatever the test's own parent left it), and waits for the mode to change.
start_in_mode() {
  printf "$settings" >"$work/quorvane.INI"
  cp "$work/quorvane.INI" "$work/settings.before"
  run_game_in "$work" env "--$1-signal=HUP" ./quorvane
  find_window
  wait_for 60 "the display did not change to 640x480 ($(screen_size))" screen_is 640x480
  wait_for 60 "the main menu did not show" menu_shown
}

for signal in HUP TERM; do
  start_in_mode default
  kill -s "$signal" "$game_pid"
  wait_for_exit "SIG$signal did not end the game"
  [ "$status" = 0 ] || fail "SIG$signal: exit status $status, not 0"
  screen_is 1024x768 || fail "SIG$signal left the display at $(screen_size)"
  cmp -s "$work/quorvane.INI" "$work/settings.before" || fail "SIG$signal changed the settings file"
  ! ls "$work"/.quorvane.INI.* >/dev/null 2>&1 || fail "SIG$signal left $(ls -a "$work" | grep '^\.quorvane')"
  echo "SIG$signal: status 0, the display back at 1024x768"
done

# Started to ignore hang-ups: the game goes on. Alt+Enter after the hang-up shows that it took
# events since (its window, MODE=0 written, the display's mode back); SIGTERM then ends it.
start_in_mode ignore
kill -s HUP "$game_pid"
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers alt+Return
mode_written() { grep -qx "MODE=0" "$work/quorvane.INI"; }
wait_for 60 "after the ignored hang-up Alt+Enter did not write MODE=0" mode_written
alive
screen_is 1024x768 || fail "the window after Alt+Enter left the display at $(screen_size)"
kill -s TERM "$game_pid"
wait_for_exit "SIGTERM did not end the game"
[ "$status" = 0 ] || fail "SIGTERM after the ignored hang-up: exit status $status, not 0"

echo "PASS: hang_up"
