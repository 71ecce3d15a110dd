#!/usr/bin/env bash
# A whole network match between two real game windows on two virtual displays, through the test
# relay at 50 ms each way (100 ms round trip), a little jitter and 5 % loss: the guest holds its
# thrust, so its red vehicle, which starts facing the host's, rams the blue one out of the arena; the
# round screen shows on both; a key on each side goes on once it has shown for a second; again until
# the match is decided. Both sides then tell the same result, each from
# its own seat, and neither says that the games no longer agree. Last the guest is killed: the host
# says "The other player has left." and shows the main menu.
# Arguments: the game folder (executable and data) and the source folder.
set -euo pipefail
source "$(dirname "$0")/lib/game.bash"
e2e_init "$@"
source "$(dirname "$0")/lib/network.bash"

relay=$game_dir/../quorvane-udp-relay
[ -x "$relay" ] || fail "no relay at $relay (the build makes quorvane-udp-relay with the tests)"

net_displays
net_folders

e2e_before_cleanup() {
  DISPLAY=$guest_display xdotool mouseup 1 2>/dev/null || true
}
net_more_output() {
  if [ -s "$work/relay.err" ]; then sed "s/^/  relay: /" "$work/relay.err"; fi
}

port=$(free_udp_port)
start_side host "$host_display" --host "$port"
wait_for 60 "the host did not start waiting" said host "waiting for a player on port $port"

# The relay, in a process group of its own that the clean-up ends; its port is its first line.
(exec setsid "$relay" --target "$port" --delay 50 --jitter 8 --loss 5 --seed "$port" </dev/null) \
  >"$work/relay.out" 2>"$work/relay.err" &
relay_pid=$!
game_groups+=("$relay_pid")
relay_ready() {
  kill -0 "$relay_pid" 2>/dev/null || fail "the relay ended: $(cat "$work/relay.err")"
  [ -n "$(head -n 1 "$work/relay.out")" ]
}
wait_for 30 "the relay did not say its port" relay_ready
relay_port=$(head -n 1 "$work/relay.out")

start_side guest "$guest_display" --join "127.0.0.1:$relay_port"
wait_for 90 "the host did not start the match" said host "you drive the blue vehicle"
wait_for 90 "the guest did not start the match" said guest "you drive the red vehicle"
use_side guest
wait_for 60 "the guest shows no arena" arena_shown

# The guest holds its thrust for the whole match: in every round, once the countdown has run out, its
# vehicle drives straight at the host's and pushes it out.
xdotool mousedown 1

# A key held for a moment on one side, its window focused first.
press_on() {
  use_side "$1" >/dev/null
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool keydown space
  sleep 0.1
  xdotool keyup space
}
# The round screen: two full-width lines under the names, black where the floor was.
round_screen_shown() {
  window_shot now && above "$(shot_lit now G 0.05 0.19 0.9 0.02)" 0.03 && ! above "$(shot_lit now G 0 0.6 0.25 0.15)" 0.001
}
# A key on each side whose round screen still shows; true once both have gone back to the arena. A
# side that has gone on is not pressed again: its next round screen is the next round's.
went_on_host=0
went_on_guest=0
next_round_on_both() {
  local side
  for side in host guest; do
    [ "$(eval echo "\$went_on_$side")" = 0 ] || continue
    use_side "$side" >/dev/null
    if round_screen_shown; then
      press_on "$side"
    elif arena_shown 0.01; then
      eval "went_on_$side=1"
    fi
  done
  [ "$went_on_host" = 1 ] && [ "$went_on_guest" = 1 ]
}

round=1
while :; do
  wait_for 180 "round $round did not end on the host" said host "quorvane: round $round: "
  wait_for 60 "round $round did not end on the guest" said guest "quorvane: round $round: "
  for side in host guest; do
    use_side "$side"
    wait_for 60 "no round screen on the $side after round $round" round_screen_shown
  done
  said host "quorvane: the match: " && break
  [ "$round" -lt 3 ] || fail "three rounds and no result"
  went_on_host=0
  went_on_guest=0
  wait_for 120 "a key on each side did not start round $((round + 1))" next_round_on_both
  round=$((round + 1))
done
DISPLAY=$guest_display xdotool mouseup 1
wait_for 60 "the guest did not tell the match's result" said guest "quorvane: the match: "
alive

# The same match from both seats: the host's lines with "You" and "The other player" swapped are the
# guest's, round by round, and the result once.
results() { grep -E '^quorvane: (round [0-9]+|the match): ' "$work/$1/stderr" | sed 's/^quorvane: //'; }
mirrored() {
  sed -E -e 's/You win/@OWN@/; s/The other player wins/You win/; s/@OWN@/The other player wins/' \
    -e 's/You ([0-9]+)  The other player ([0-9]+)$/You \2  The other player \1/'
}
host_results=$(results host)
guest_results=$(results guest)
echo "host:"
echo "$host_results" | sed 's/^/  /'
echo "guest:"
echo "$guest_results" | sed 's/^/  /'
[ "$(echo "$host_results" | grep -c '^round ')" -ge 2 ] || fail "fewer than two rounds were told"
[ "$(echo "$host_results" | grep -c '^the match: ')" = 1 ] || fail "the host told the match's result other than once"
[ "$(echo "$host_results" | mirrored)" = "$guest_results" ] || fail "the two sides tell different results"
# The guest pushed the host out every round: the guest won the match.
echo "$host_results" | grep -qx 'the match: The other player wins the match, 2 rounds to 0' ||
  fail "the guest did not win 2 rounds to 0"
for side in host guest; do
  said "$side" "no longer agree" && fail "the $side said the games no longer agree"
done
said host "The other player has left." && fail "the host said the other player left while it played"

# The guest is killed: the host tells its player and goes back to the main menu.
guest_killed_host_returns
kill -TERM "$relay_pid" 2>/dev/null || true
wait "$relay_pid" 2>/dev/null || true
sed 's/^/relay: /' "$work/relay.err"
echo "PASS: network_relay"
