# Shared by the network scripts: two games on one machine, the host on the current X display and
# the guest on a virtual display of its own, each in a folder of its own with its own settings file
# and output, each in a process group of its own. Sourced after game.bash and e2e_init.
# The helpers of game.bash act on one side at a time: use_side sets $game_pid, $DISPLAY and $window.

# The guest's display, 640 x 480, beside the current one (the host's).
net_displays() {
  host_display=$DISPLAY
  start_own_display 640x480
  guest_display=$DISPLAY
  export DISPLAY=$host_display
}

# A folder for each side with a copy of the game and a settings file (printf text, windowed at 640 x
# 480 unless told otherwise).
net_folders() {
  local settings=${1:-'[Display]\nMODE=0\n[Game]\nTIME=0.019\n'} side
  for side in host guest; do
    mkdir "$work/$side"
    cp -r "$game_dir"/. "$work/$side"/
    rm -f "$work/$side"/*.INI
    # shellcheck disable=SC2059
    printf "$settings" >"$work/$side/quorvane.INI"
  done
}

# Starts one side's game on a display with the arguments given; sets ${side}_pid.
host_pid=""
guest_pid=""
start_side() {
  local side=$1 display=$2
  shift 2
  (cd "$work/$side" && DISPLAY=$display exec setsid ./quorvane "$@") >"$work/$side/stdout" 2>"$work/$side/stderr" &
  game_groups+=("$!")
  eval "${side}_pid=$!"
}

# Acting on one side: the lib's helpers look at $game_pid, $window and $DISPLAY.
use_side() {
  if [ "$1" = host ]; then
    game_pid=$host_pid
    export DISPLAY=$host_display
  else
    game_pid=$guest_pid
    export DISPLAY=$guest_display
  fi
  find_window
}

# Every wait checks that the games still run: both, until the guest is ended on purpose
# (guest_expected=0).
guest_expected=1
alive() {
  kill -0 "$host_pid" 2>/dev/null || fail "the host ended unexpectedly"
  if [ "$guest_expected" = 1 ] && [ -n "$guest_pid" ]; then
    kill -0 "$guest_pid" 2>/dev/null || fail "the guest ended unexpectedly"
  fi
}

# Both games' output on failure.
fail() {
  echo "FAIL: $*" >&2
  local side
  for side in host guest; do
    if [ -s "$work/$side/stderr" ]; then sed "s/^/  $side: /" "$work/$side/stderr" >&2; fi
  done
  if declare -F net_more_output >/dev/null; then net_more_output >&2; fi
  exit 1
}

# A side's error output holds a line with the text.
said() { grep -qF "$2" "$work/$1/stderr"; }

# A UDP port that is free now on the loopback.
free_udp_port() {
  python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# The guest is killed (its whole process group): the host tells its player "The other player has
# left." within a few seconds (a generous deadline here for a loaded machine), goes back to the main
# menu and runs on.
guest_killed_host_returns() {
  guest_expected=0
  kill -KILL -- "-$guest_pid"
  wait "$guest_pid" 2>/dev/null || true
  wait_for 30 "the host did not say that the other player has left" said host "The other player has left."
  use_side host
  wait_for 60 "the host did not go back to the main menu" menu_shown
  kill -0 "$host_pid" 2>/dev/null || fail "the host ended after the other player left"
}
