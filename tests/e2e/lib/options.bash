# Shared by the scripts that apply the options in an installed game (install.sh, deb.sh): recognising
# the main menu and the options page on a 640 x 480 screen that the game covers, and pressing keys.
# Sourced after game.bash; needs $work, $window and $game_pid.

press() {
  xdotool keydown "$1"
  sleep 0.1
  xdotool keyup "$1"
  sleep 0.2
}
# The share of a screen region's pixels whose channel (R, G or B) is above 30 %, in a screenshot of
# the whole 640 x 480 screen that the game covers; the region is WIDTHxHEIGHT+LEFT+TOP in pixels.
lit() {
  import -window root "$work/shot.png"
  convert "$work/shot.png" -crop "$1" +repage -channel "$2" -separate -threshold 30% -format '%[fx:mean]' info:
}
above() { awk -v a="$1" -v b="$2" 'BEGIN {exit !(a > b)}'; }
# The pages are recognised rather than waited for by the clock: on a loaded machine frames come
# slower and the fades, counted in frames, take longer. The main menu has the name across the top;
# the options page has a dark top and the resolution line lit where the menu has nothing.
menu_shown() { above "$(lit 640x58+0+10 B)" 0.05; }
options_shown() { ! above "$(lit 640x58+0+10 B)" 0 && above "$(lit 384x34+128+168 G)" 0.05; }
wait_for_page() {  # wait_for_page PREDICATE WHAT
  for _ in $(seq 1 120); do
    alive
    "$1" && return 0
    sleep 0.25
  done
  fail "$2 did not appear"
}
# From the main menu: "Options", down to the camera, change it, down to "Back", which writes the
# settings file.
apply_camera_change() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  wait_for_page menu_shown "the main menu"
  sleep 0.5
  press Down
  press Return
  wait_for_page options_shown "the options page"
  sleep 0.5
  press Down
  press Right
  press Down
  press Down
  press Return
}
# Waits up to twenty seconds for a file to appear while the game runs.
wait_for_file() {
  for _ in $(seq 1 200); do
    [ -f "$1" ] && return 0
    alive
    sleep 0.1
  done
  fail "$2"
}
close_with_alt_f4() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers alt+F4
  wait_for_exit "Alt+F4 did not end the game"
  [ "$status" = 0 ] || fail "exit status $status after Alt+F4, not 0"
}
