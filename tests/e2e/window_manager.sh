#!/usr/bin/env bash
# The real game under a window manager (openbox) on a 1024x768 screen of its own: a window larger
# than the screen fits it with its frame, title bar included; Alt+Enter from full-screen and back,
# several times, gives that window again, writes MODE and nothing else; a window resized through
# the window manager shows the page centred in its new size.
# Arguments: the game folder (executable and data) and the source folder.
set -euo pipefail
source "$(dirname "$0")/lib/game.bash"

start_own_display 1024x768
e2e_init "$@"
screen_w=1024
screen_h=768

# The window manager, in a process group of its own that the clean-up ends with the games'.
(exec setsid openbox --config-file /etc/xdg/openbox/rc.xml) >/dev/null 2>&1 &
game_groups+=("$!")
wm_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
deadline=$((SECONDS + 60))
until wm_runs; do
  [ "$SECONDS" -lt "$deadline" ] || fail "openbox did not start"
  sleep 0.2
done

# The frame the window manager put round the game's window: "left right top bottom".
frame_extents() {
  xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | awk -F' = ' '/=/ {gsub(",", "", $2); print $2}'
}

# The window as a player sees it: framed, the frame and its title bar inside the screen, and of the
# proportions of the chosen size (4:3). Read afresh each time: the window manager acts late.
window_fits() {
  local left right top bottom x y w h
  read -r left right top bottom < <(frame_extents) || return 1
  [ -n "${bottom:-}" ] && [ $((left + right + top + bottom)) -gt 0 ] || return 1
  read -r x y w h < <(xwininfo -id "$window" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
    /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print x, y, w, h}')
  fit="client ${w}x$h at $x,$y, frame $left $right $top $bottom"
  [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] && [ $((x + w + right)) -le "$screen_w" ] &&
    [ $((y + h + bottom)) -le "$screen_h" ] && near "$((w * 1000 / h))" 1333 8 && [ "$w" -gt $((screen_w * 8 / 10)) ]
}
# Waits up to a minute for the window to fit; fails naming what it was and where.
wait_until_fits() {
  local deadline=$((SECONDS + 60))
  until window_fits; do
    alive
    [ "$SECONDS" -lt "$deadline" ] || fail "$1: the window does not fit the screen with its frame ($fit)"
    sleep 0.25
  done
  echo "$1: $fit"
}
near() { awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN {d = a - b; if (d < 0) d = -d; exit !(d <= t)}'; }
covers_screen() {
  [ "$(window_size) $(window_corner)" = "${screen_w}x$screen_h 0,0" ] &&
    xprop -id "$window" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN
}
mode_is() { grep -qx "MODE=$1" "$work/quorvane.INI"; }

# 1600 x 1200 in a window on a 1024 x 768 screen: the largest 4:3 window that fits with its frame.
start_game "[Display]\nX=1600\nY=1200\nBit=32\nMODE=0\n"
find_window
fit=""
wait_until_fits "1600 x 1200 in a window"
xdotool key --clearmodifiers alt+F4
wait_for_exit "Alt+F4 did not end the game"

# Full-screen at the desktop's size, then Alt+Enter three times there and back: each window fits
# with its title bar on the screen, each full-screen covers it, and only MODE changes in the file.
start_game "; the player's own note\n[Display]\nX=1024\nY=768\nBit=32\nMODE=1\n[Game]\nCAMERA=1\n"
find_window
wait_for 60 "the first start does not cover the screen ($(window_size) at $(window_corner))" covers_screen
wait_for 60 "the main menu did not show" menu_shown
for round in 1 2 3; do
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers alt+Return
  wait_for 60 "Alt+Enter $round did not write MODE=0" mode_is 0
  wait_until_fits "Alt+Enter $round"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers alt+Return
  wait_for 60 "Alt+Enter $round back did not write MODE=1" mode_is 1
  wait_for 60 "Alt+Enter $round back does not cover the screen ($(window_size) at $(window_corner))" covers_screen
done
printf "; the player's own note\n[Display]\nX=1024\nY=768\nBit=32\nMODE=1\n[Game]\nCAMERA=1\n" >"$work/expected.INI"
cmp -s "$work/quorvane.INI" "$work/expected.INI" || fail "the settings file holds more than MODE's change: $(cat "$work/quorvane.INI")"

# In a window once more, resized through the window manager: the view follows, the menu's title
# across the page, centred in the new size.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers alt+Return
wait_for 60 "Alt+Enter did not write MODE=0" mode_is 0
wait_until_fits "Alt+Enter before the resize"
xdotool windowsize "$window" 700 300
resized() { [ "$(window_size)" = 700x300 ]; }
wait_for 60 "the window manager did not resize the window to 700x300 ($(window_size))" resized
title_box=""
# The idle menu may have started its demo meanwhile: a key leaves it for the menu.
title_centred() {
  window_shot resized
  # The lit box of the page's top third: the menu's title picture, on a 4:3 page of 400 x 300 centred.
  title_box=$(convert "$work/resized.png" -crop 700x100+0+0 +repage -colorspace gray -threshold 20% -format "%@" info:)
  local bw bx
  bw=$(echo "$title_box" | awk -F'[x+]' '{print $1}')
  bx=$(echo "$title_box" | awk -F'[x+]' '{print $3}')
  [ "$bw" -gt 200 ] && [ "$bw" -le 404 ] && near $((bx * 2 + bw)) 700 6 && return 0
  xdotool key Escape
  return 1
}
wait_for 60 "after the resize to 700x300 the page is not centred in it (lit $title_box)" title_centred

xdotool key --clearmodifiers alt+F4
wait_for_exit "Alt+F4 did not end the game"
[ "$status" = 0 ] || fail "exit status $status after Alt+F4, not 0"

echo "PASS: window_manager"
