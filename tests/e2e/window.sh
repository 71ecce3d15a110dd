#!/usr/bin/env bash
# The real game in a window: its client area and title, Alt+F4 ends it with status 0 and leaves the
# settings file alone; with no display at all it ends with status 1 and says why.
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
printf '; windowed for the test\r\n[Display]\r\nMODE=0\r\n' > "$work/quorvane.INI"
cp "$work/quorvane.INI" "$work/settings.before"

# Windowed at the default 640 by 480.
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
[ "$width" = 640 ] && [ "$height" = 480 ] || fail "client area is ${width}x${height}, not 640x480"
[ "$(xdotool getwindowname "$window")" = "Quorvane" ] || fail "title is not Quorvane"
# Without a window manager the client area stands exactly at the top-left corner.
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  left=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
  top=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
  [ "$left" = 0 ] && [ "$top" = 0 ] || fail "window stands at ($left, $top), not (0, 0)"
fi

# Let the title fade run a moment, then close the way a player does.
sleep 1
kill -0 "$game_pid" 2>/dev/null || fail "the game ended on its own"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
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
cmp -s "$work/quorvane.INI" "$work/settings.before" || fail "the settings file changed without the options being applied"

# No display at all: status 1 and one clear line.
status=0
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY timeout -s KILL 30 ./quorvane) 2>"$work/stderr" || status=$?
[ "$status" = 1 ] || fail "exit status $status without a display, not 1"
grep -q "Quorvane: no display available" "$work/stderr" || fail "no message about the missing display"

echo "PASS: window"
