#!/usr/bin/env bash
# Play waits when the window is left, under a window manager (openbox) on a screen of its own:
# another window taking the focus during the countdown leaves for the main menu, and "Play"
# resumes; the window minimised in play leaves for the menu too; with PAUSE=0 the countdown goes
# on while another window has the focus.
# Arguments: the game folder (executable and data) and the source folder.
set -euo pipefail
source "$(dirname "$0")/lib/game.bash"

start_own_display 1024x768
e2e_init "$@"

(exec setsid openbox --config-file /etc/xdg/openbox/rc.xml) >/dev/null 2>&1 &
game_groups+=("$!")
wm_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
deadline=$((SECONDS + 60))
until wm_runs; do
  [ "$SECONDS" -lt "$deadline" ] || fail "openbox did not start"
  sleep 0.2
done

# Another window to give the focus to, away from the game's, in a group the clean-up ends.
(exec setsid xmessage -geometry +760+640 -title elsewhere "elsewhere") >/dev/null 2>&1 &
other_pid=$!
game_groups+=("$other_pid")
other=""
other_found() { other=$(xdotool search --onlyvisible --name '^elsewhere$' 2>/dev/null | head -n 1) && [ -n "$other" ]; }
deadline=$((SECONDS + 60))
until other_found; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the other window did not appear"
  sleep 0.2
done

focus_game() { xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true; }
focus_other() { xdotool windowactivate --sync "$other" 2>/dev/null || xdotool windowfocus --sync "$other" 2>/dev/null || true; }
# The countdown is over: the chase camera shows the Player's vehicle.
chase_view() { chase_shown; }
minimised() { xwininfo -id "$window" | grep -q 'Map State: IsUnMapped'; }

start_game '[Display]\nMODE=0\n[Game]\nTIME=0.019\n'
find_window
focus_game
wait_for 60 "the main menu did not appear" menu_shown
xdotool key Return
wait_for 60 "no green arena during the countdown" arena_shown 0.003
focus_other
wait_for 60 "the focus given to another window during the countdown did not lead to the main menu" menu_shown

# "Play" resumes: the countdown goes on to the chase camera.
focus_game
wait_for 30 "\"Play\" is not selected in the main menu" main_row_selected 0
xdotool key Return
wait_for 60 "\"Play\" did not resume the round" chase_view

# Minimised in play: back on the main menu when the window comes back.
xdotool windowminimize --sync "$window" 2>/dev/null || xdotool windowminimize "$window"
wait_for 60 "the window was not minimised" minimised
# The window manager may take the activation before it has finished the minimising: asked again
# until the window is back.
back_on_menu() {
  if minimised; then focus_game; fi
  menu_shown
}
wait_for 60 "the window minimised in play did not come back on the main menu" back_on_menu
wait_for 30 "\"Play\" is not selected in the main menu" main_row_selected 0
xdotool key Return
wait_for 60 "\"Play\" did not resume the round after the minimising" chase_view
xdotool key --clearmodifiers alt+F4
wait_for_exit "Alt+F4 did not end the game"
[ "$status" = 0 ] || fail "exit status $status after Alt+F4, not 0"

# PAUSE=0: the countdown goes on to the chase camera while the other window has the focus.
start_game '[Display]\nMODE=0\n[Game]\nTIME=0.019\nPAUSE=0\n'
find_window
focus_game
wait_for 60 "the main menu did not appear with PAUSE=0" menu_shown
xdotool key Return
wait_for 60 "no green arena during the countdown with PAUSE=0" arena_shown 0.003
focus_other
wait_for 60 "with PAUSE=0 the countdown did not go on while the focus was elsewhere" chase_view
menu_shown && fail "with PAUSE=0 leaving the window led to the main menu"
focus_game
xdotool key --clearmodifiers alt+F4
wait_for_exit "Alt+F4 did not end the game"
[ "$status" = 0 ] || fail "exit status $status after Alt+F4, not 0"
echo "PASS: window_leave"
