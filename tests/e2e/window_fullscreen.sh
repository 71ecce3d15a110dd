#!/usr/bin/env bash
# The real game full-screen: in the display's own mode it covers the screen and Alt+F4 ends it with
# status 0; a mode the display lacks, answered No, ends the start with status 1 after the messages.
# Arguments: the game folder (executable and data) and the source folder.
set -euo pipefail
game_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)

if [ -z "${DISPLAY:-}" ]; then
  exec bash "$source_dir/scripts/with-display.sh" bash "$0" "$@"
fi
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
unset SDL_VIDEODRIVER

work=$(mktemp -d)
game_pid=""
cleanup() {
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then kill -KILL "$game_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -s "$work/stderr" ] && sed 's/^/  game: /' "$work/stderr" >&2; exit 1; }

cp -r "$game_dir"/. "$work"/
rm -f "$work"/*.INI
read -r screen_width screen_height < <(xdpyinfo | awk '/dimensions:/ {split($2, s, "x"); print s[1], s[2]}')

# The display's own size is a mode it offers.
printf '[Display]\nX=%s\nY=%s\nBit=32\nMODE=1\n' "$screen_width" "$screen_height" > "$work/quorvane.INI"
(cd "$work" && exec ./quorvane) 2>"$work/stderr" &
game_pid=$!
window=""
for _ in $(seq 1 150); do
  window=$(xdotool search --onlyvisible --pid "$game_pid" --name '^Quorvane$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window appeared"
  sleep 0.2
done
[ -n "$window" ] || fail "no window titled Quorvane appeared"
info=$(xwininfo -id "$window")
width=$(awk '/^ *Width:/ {print $2}' <<<"$info")
height=$(awk '/^ *Height:/ {print $2}' <<<"$info")
left=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
top=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
[ "$width/$height/$left/$top" = "$screen_width/$screen_height/0/0" ] ||
  fail "full-screen window is ${width}x${height} at ($left, $top) on a ${screen_width}x${screen_height} screen"

sleep 1
kill -0 "$game_pid" 2>/dev/null || fail "the game ended on its own"
xdotool key --clearmodifiers alt+F4
for _ in $(seq 1 100); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "Alt+F4 did not end the game"
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" = 0 ] || fail "exit status $status after Alt+F4, not 0"

# A mode the display lacks. Where no message box can be shown (as on a bare virtual display) the
# question gets the safe answer, No, and both texts go to standard error. Where a box does show it
# waits for a person: the game is still running then, and that part is skipped.
printf '[Display]\nX=%s\nY=%s\nBit=32\nMODE=1\n' "$((screen_width - 1))" "$((screen_height - 1))" > "$work/quorvane.INI"
(cd "$work" && exec ./quorvane) 2>"$work/stderr" &
game_pid=$!
for _ in $(seq 1 150); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.2
done
if kill -0 "$game_pid" 2>/dev/null; then
  echo "SKIP: a message box is waiting for an answer; the refused mode needs a person here"
else
  status=0
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" = 1 ] || fail "exit status $status after a refused mode answered No, not 1"
  grep -qF "Quorvane: This Display mode is not supported would you like to set the mode to the lowest setting?" \
    "$work/stderr" || fail "the question about the lowest mode was not asked"
  grep -qF "ERROR: Reported Error : Display mode not supported." "$work/stderr" || fail "no report of the refused mode"
fi

echo "PASS: window_fullscreen"
