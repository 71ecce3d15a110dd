#!/usr/bin/env bash
# The real game with a device and a FIFO in place of data files it can live without: the model is
# /dev/urandom and the menu beep a FIFO. Each is refused in one line on standard error, the menus
# answer, and Alt+F4 ends the game with status 0.
# Arguments: the game folder (executable and data) and the source folder.
set -euo pipefail
source "$(dirname "$0")/lib/game.bash"
e2e_init "$@"

rm "$work/Data/Vehical.model" "$work/Mbeep.wav"
ln -s /dev/urandom "$work/Data/Vehical.model"
mkfifo "$work/Mbeep.wav"

start_game '[Display]\nMODE=0\n'
find_window
xdotool windowfocus --sync "$window" 2>/dev/null || true
wait_for 60 "the main menu did not appear" menu_shown

# Up and down in the main menu until the beep has been tried.
beep_line='quorvane: cannot play sound file "Mbeep.wav" (not a regular file); going on without it'
for _ in $(seq 1 40); do
  grep -qxF "$beep_line" "$work/stderr" && break
  alive
  xdotool keydown Down; sleep 0.1; xdotool keyup Down; sleep 0.15
  xdotool keydown Up; sleep 0.1; xdotool keyup Up; sleep 0.15
done
grep -qxF "$beep_line" "$work/stderr" || fail "no line about the menu beep"
[ "$(grep -cF Mbeep.wav "$work/stderr")" = 1 ] || fail "the menu beep is reported more than once"
grep -qxF "quorvane: model: cannot open Data/Vehical.model: not a regular file" "$work/stderr" \
  || fail "no line about the model"

xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers alt+F4
wait_for_exit "Alt+F4 did not end the game"
[ "$status" = 0 ] || fail "exit status $status after Alt+F4, not 0"
[ "$(wc -l <"$work/stderr")" = 2 ] || fail "more than one line per refused file"

echo "PASS: hostile data"
