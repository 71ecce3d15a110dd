#!/usr/bin/env bash
# A network match between two real game windows on two virtual displays over 127.0.0.1, set up
# through the "Network" page as players do: the host's player chooses "Network" and "Host a game",
# which waits on the port of its settings file; the guest's chooses "Network" and "Join a game" and
# types the address and port with the keyboard (xdotool types ':' with Shift), then Enter. Both show
# the match starting; the guest's thrust moves its (red) vehicle on both screens; then the guest is
# killed mid-round, and the host says "The other player has left." and goes back to the main menu.
# The page's rows are found where they are drawn (network_line_lit in lib/game.bash), and each key
# waits for the line the key before it lit.
# Arguments: the game folder (executable and data) and the source folder.
set -euo pipefail
source "$(dirname "$0")/lib/game.bash"
e2e_init "$@"
source "$(dirname "$0")/lib/network.bash"

net_displays
e2e_before_cleanup() {
  DISPLAY=$guest_display xdotool mouseup 1 2>/dev/null || true
}

# Each game in a folder of its own; the host's settings give the port "Host a game" waits on.
port=$(free_udp_port)
net_folders
printf '[Network]\nPORT=%s\n' "$port" >>"$work/host/quorvane.INI"

# A side's error output holds exactly this line.
said_line() { grep -qxF "$2" "$work/$1/stderr"; }

# From the main menu (its attract demo starts after ten idle seconds, which keys do not put off: no
# dawdling) down to "Network" and into its page, "Host a game" selected.
open_network_page() {
  use_side "$1"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  wait_for 60 "$1: the main menu did not appear" menu_shown
  wait_for 30 "$1: \"Play\" is not selected in the main menu" main_row_selected 0
  local row
  for row in 1 2 3 4; do
    xdotool key Down
    wait_for 30 "$1: Down did not select the main menu's row $row" main_row_selected "$row"
  done
  xdotool key Return
  wait_for 60 "$1: \"Network\" did not open its page with \"Host a game\" selected" network_line_lit 0
}

# The host's player: "Host a game" waits on the settings file's port.
start_side host "$host_display"
open_network_page host
xdotool key Return
wait_for 60 "the host did not start waiting on its settings' port" said host "waiting for a player on port $port"

# The guest's player: "Join a game" (its heading lit where "Host a game" was), the address typed.
start_side guest "$guest_display"
open_network_page guest
xdotool key Down
wait_for 30 "guest: Down did not select \"Join a game\"" network_line_lit 1
xdotool key Return
wait_for 30 "guest: \"Join a game\" did not open the address field" network_line_lit 0
xdotool type "127.0.0.1:$port"
xdotool key Return
wait_for 60 "the guest did not join the address it typed" said_line guest "quorvane: joining 127.0.0.1:$port"

# The match starts on both: each says which vehicle it drives, and each shows the arena.
wait_for 90 "the host did not start the match" said host "you drive the blue vehicle"
wait_for 90 "the guest did not start the match" said guest "you drive the red vehicle"
alive
use_side host
wait_for 60 "the host shows no arena" arena_shown
use_side guest
wait_for 60 "the guest shows no arena" arena_shown

# The share of a shot's pixels that are the red vehicle's: bright red with little green (the arena
# and every text are green, the barrier green while both are inside).
red_share() {
  convert "$work/$1.png" -fx '(r > 0.5 && g < 0.3) ? 1 : 0' -channel R -separate -format "%[fx:mean]" info:
}
# The lower left of a shot: the floor's lines alone, where no vehicle, ring, arrow or text is.
floor_of() { convert "$work/$1.png" -crop "$((window_w * 4 / 10))x$((window_h * 4 / 10))+0+$((window_h * 6 / 10))" +repage "$work/$1_floor.png"; }

# After the countdown the vehicles show: the red one ahead of the host.
host_sees_red() { use_side host >/dev/null && window_shot host_red && above "$(red_share host_red)" 0.0002; }
wait_for 90 "the host never showed the red vehicle" host_sees_red
use_side host
window_shot host_before
before_share=$(red_share host_before)
# The guest's view of the floor's lines alone (lower left, where no vehicle, ring or text is).
use_side guest
window_shot guest_before
floor_of guest_before

# The guest thrusts: its vehicle drives away from the host's, on both screens.
DISPLAY=$guest_display xdotool mousedown 1
host_sees_it_go() {
  use_side host >/dev/null && window_shot host_after &&
    awk -v a="$(red_share host_after)" -v b="$before_share" 'BEGIN {exit !(a < b * 0.7)}'
}
guest_view_moves() {
  use_side guest >/dev/null && window_shot guest_after && floor_of guest_after &&
    [ "$(compare -metric AE "$work/guest_before_floor.png" "$work/guest_after_floor.png" null: 2>&1 || true)" != 0 ]
}
wait_for 60 "the guest's thrust did not move its vehicle on the host's screen" host_sees_it_go
wait_for 60 "the guest's thrust did not move its view" guest_view_moves
DISPLAY=$guest_display xdotool mouseup 1
alive
said host "The other player has left." && fail "the host said the other player left while it played"

# The guest is killed mid-round: the host tells its player and goes back to the main menu.
guest_killed_host_returns
echo "PASS: network"
