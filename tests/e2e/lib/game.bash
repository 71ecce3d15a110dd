# Shared by the end-to-end scripts: a private copy of the game folder, the game started under the
# current X display (a virtual one is started when there is none), its window, its exit.
# Sourced; the script calls e2e_init "$@" first, with the game folder and the source folder.

# Re-runs the calling script under a virtual display when there is none, copies the game folder into
# a temporary one ($work) and arranges the clean-up.
e2e_init() {
  game_dir=$(cd "$1" && pwd)
  source_dir=$(cd "$2" && pwd)
  if [ -z "${DISPLAY:-}" ]; then
    exec bash "$source_dir/scripts/with-display.sh" bash "$0" "$@"
  fi
  e2e_prepare
  cp -r "$game_dir"/. "$work"/
  rm -f "$work"/*.INI
}

# The silent sound drivers, an empty working folder ($work) and the clean-up, for scripts that run
# the game from somewhere else than a copy of the game folder.
e2e_prepare() {
  export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
  export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
  unset SDL_VIDEODRIVER
  work=$(mktemp -d)
  game_pid=""
  game_groups=()
  window=""
  trap e2e_cleanup EXIT
}

# Scripts may define e2e_before_cleanup to release what they hold (a held key or button).
e2e_cleanup() {
  if declare -F e2e_before_cleanup >/dev/null; then e2e_before_cleanup; fi
  # Every game started, with whatever it started (a message box's process, a helper), even when
  # the game itself has ended: nothing of it outlives the test or holds its output open.
  local group
  for group in "${game_groups[@]}"; do
    kill -KILL -- "-$group" 2>/dev/null || true
    wait "$group" 2>/dev/null || true
  done
  rm -rf "$work"
  kill_own_display
}

fail() {
  echo "FAIL: $*" >&2
  if [ -s "$work/stderr" ]; then sed 's/^/  game: /' "$work/stderr" >&2; fi
  exit 1
}

# Runs a program as the game: in folder $1, the command after it, in a process group of its own
# (setsid; the background subshell leads no group, so setsid keeps its process id), its output in
# $work/stdout and $work/stderr. Sets $game_pid; the clean-up ends the whole group.
run_game_in() {
  local dir=$1
  shift
  (cd "$dir" && exec setsid "$@") >"$work/stdout" 2>"$work/stderr" &
  game_pid=$!
  game_groups+=("$game_pid")
}

# Starts the game in $work with the settings file given as printf text.
start_game() {
  # shellcheck disable=SC2059
  printf "$1" >"$work/quorvane.INI"
  run_game_in "$work" ./quorvane
}

alive() { kill -0 "$game_pid" 2>/dev/null || fail "the game ended unexpectedly"; }

# Waits for the game's visible window titled Quorvane and sets $window, and its place and size
# (window_x, window_y, window_w, window_h) for the quick looks below.
find_window() {
  window=""
  for _ in $(seq 1 150); do
    window=$(xdotool search --onlyvisible --pid "$game_pid" --name '^Quorvane$' 2>/dev/null | head -n 1 || true)
    if [ -n "$window" ]; then
      read -r window_x window_y window_w window_h < <(xwininfo -id "$window" | awk '/Absolute upper-left X:/ {x=$4}
        /Absolute upper-left Y:/ {y=$4} /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print x, y, w, h}')
      return 0
    fi
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window appeared"
    sleep 0.2
  done
  fail "no window titled Quorvane appeared"
}

# Waits up to a minute for the game to end and sets $status to its exit status: on a loaded machine
# the frame that reads the key and the clean-up after it come late.
wait_for_exit() {
  for _ in $(seq 1 600); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$game_pid" 2>/dev/null && fail "$1"
  status=0
  wait "$game_pid" || status=$?
  game_pid=""
}

# Waits up to $1 seconds for a command (the rest of the arguments) to succeed, while the game runs;
# fails with "$2 (waited N s)" otherwise. The deadline is generous: on a loaded machine frames come
# late and fades counted in frames last longer, so the scripts wait for what they need to see
# rather than for a time that stands for it.
wait_for() {
  local limit=$1 what=$2
  shift 2
  local deadline=$((SECONDS + limit))
  until "$@"; do
    alive
    [ "$SECONDS" -lt "$deadline" ] || fail "$what (waited $limit s)"
    sleep 0.25
  done
}

# A screenshot of the game's window as $work/NAME.png.
window_shot() {
  local corner
  corner=$(window_corner)
  import -window root -crop "$(window_size)+${corner/,/+}" +repage "$work/$1.png"
}

# The share of a region's pixels whose channel (R, G or B) is above 30 % (or the percentage given
# last) in a shot; the region is given as fractions of the shot:
# shot_lit NAME CHANNEL LEFT TOP WIDTH HEIGHT [PERCENT].
shot_lit() {
  local size w h geometry
  size=$(identify -format "%w %h" "$work/$1.png")
  w=${size% *}
  h=${size#* }
  geometry=$(awk -v W="$w" -v H="$h" -v x="$3" -v y="$4" -v cw="$5" -v ch="$6" \
    'BEGIN {printf "%dx%d+%d+%d", cw * W, ch * H, x * W, y * H}')
  convert "$work/$1.png" -crop "$geometry" +repage -channel "$2" -separate -threshold "${7:-30}%" -format "%[fx:mean]" info:
}
above() { awk -v a="$1" -v b="$2" 'BEGIN {exit !(a > b)}'; }

# The game's pages, recognised in a fresh shot of its window. The main menu has the name across the
# top; the options page a dark top and its resolution line lit where the menu has nothing; play
# the green floor of the arena in the lower half.
menu_shown() { window_shot page && above "$(shot_lit page B 0 0.02 1 0.12)" 0.05; }
options_shown() {
  window_shot page && ! above "$(shot_lit page B 0 0.02 1 0.12)" 0 && above "$(shot_lit page G 0.2 0.35 0.6 0.07)" 0.05
}
# The page line at text row Y (the main menu's rows from 12 down, two apart: see main_row_selected; the options
# page's lines at 12, 10, 8, 6 and 4) is the selected one: bright green, where the others are at half
# brightness. A key is sent only once the one before it has shown its effect: two taps taken by
# one frame would count as one.
# The look is quick (one grab of the line, no files): the menu starts its attract demo after ten
# idle seconds at full brightness, which every input on it puts off again.
line_selected() {
  local top=$((window_y + window_h * (46 + (10 - $1) * 5) / 100))
  local crop="$((window_w * 4 / 10))x$((window_h * 5 / 100))+$((window_x + window_w * 3 / 10))+$top"
  above "$(import -window root -crop "$crop" png:- | convert - -channel G -separate +channel -threshold 60% -format "%[fx:mean]" info:)" 0.01
}
# The main menu's row N (0 "Play", 1 "Options", 2 "More options", 3 "Two players", 4 "Network",
# 5 "Exit") is the selected one.
main_row_selected() { line_selected $((12 - 2 * $1)); }
# The page text line whose baseline is at row Y of the pages' 20-row grid (Y may have a fraction) is
# lit bright green, as line_selected looks at the rows of the menus.
text_row_lit() {
  local top crop
  top=$(awk -v y="$1" -v wy="$window_y" -v wh="$window_h" 'BEGIN {printf "%d", wy + int(wh * (46 + (10 - y) * 5) / 100)}')
  crop="$((window_w * 4 / 10))x$((window_h * 5 / 100))+$((window_x + window_w * 3 / 10))+$top"
  above "$(import -window root -crop "$crop" png:- | convert - -channel G -separate +channel -threshold 60% -format "%[fx:mean]" info:)" 0.01
}
# The "Network" page shows, its line N (0 the top one) lit bright. Its lines stand 1.5 text rows
# apart from 15 down (DrawNetworkPage in src/render/scene.cpp): the selected row bright, the other
# rows at half brightness, and lines that are no row (the join page's "Join a game" and its address)
# bright. The page has nothing at the top, where the main menu has its name: not even the name's last
# glimmer as the menu fades out, whose picture would light the line's place.
network_line_lit() {
  window_shot page && ! above "$(shot_lit page B 0 0.02 1 0.12 5)" 0 && text_row_lit "$(awk -v n="$1" 'BEGIN {print 15 - 1.5 * n}')"
}
# The chase camera once the countdown is over: the Player's blue vehicle in the middle of the view.
# The countdown draws no vehicle, and its green hint lines light the lower half as the floor does.
chase_shown() { window_shot page && above "$(shot_lit page B 0.4 0.42 0.2 0.14)" 0.003; }
arena_shown() { window_shot page && above "$(shot_lit page G 0 0.5 1 0.5)" "${1:-0.01}"; }
# The display-mode question as a page of the game (on a 4:3 screen, where the page is the whole
# window): green only, the caption at the top, the question below it, nothing where the main menu
# has "Play", "Yes" bright and "No" dim below that. The refusal that follows a No has its caption
# and one "OK" where "Yes" was, nothing where "No" was.
question_page() {
  window_shot page && ! above "$(shot_lit page B 0 0 1 0.3)" 0.001 && above "$(shot_lit page G 0.3 0.08 0.4 0.08)" 0.01 &&
    above "$(shot_lit page G 0.3 0.25 0.4 0.15)" 0.01 && ! above "$(shot_lit page G 0.3 0.455 0.4 0.065)" 0 &&
    above "$(shot_lit page G 0.3 0.54 0.4 0.08)" 0.003
}
question_shown() {
  question_page && above "$(shot_lit page G 0.3 0.54 0.4 0.08 70)" 0.003 && above "$(shot_lit page G 0.3 0.64 0.4 0.08)" 0.003
}
refusal_shown() { question_page && ! above "$(shot_lit page G 0.3 0.64 0.4 0.08)" 0; }

# Puts the test build of the game (the game with the virtual pad of QUORVANE_TEST_PAD, see
# HACKING.md) in $work in place of the game: scripts that play with a pad run it.
use_test_pad_build() {
  local build="$game_dir/../quorvane-test-pad"
  [ -x "$build" ] || fail "no test build of the game at $build (make build makes it)"
  cp "$build" "$work/quorvane"
}

# The window's client size as WIDTHxHEIGHT, and its upper-left corner as X,Y.
window_size() { xwininfo -id "$window" | awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w "x" h}'; }
window_corner() { xwininfo -id "$window" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x "," y}'; }

# A virtual X server of the script's own, of the given screen size (WIDTHxHEIGHT), for tests that
# need a display mode of their own or kill the server; DISPLAY points at it. A second argument,
# "built-in fonts", leaves the server only its two built-in fonts (fixed and cursor), whatever
# core fonts the machine has: no message box can show there, as SDL's needs a font of another
# kind. Sets $xvfb_pid and $xvfb_number; kill_own_display ends it.
xvfb_pid=""
xvfb_number=""
start_own_display() {
  local fonts=()
  [ "${2:-}" = "built-in fonts" ] && fonts=(-fp built-ins)
  for n in $(seq 141 220); do
    [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] && continue
    # -noreset: a server that resets when its last client leaves refuses the next game meanwhile.
    Xvfb ":$n" -screen 0 "${1}x24" -nolisten tcp -noreset "${fonts[@]}" >/dev/null 2>&1 &
    xvfb_pid=$!
    # Ours only when our server answers: another one may have taken the number meanwhile.
    for _ in $(seq 1 100); do
      kill -0 "$xvfb_pid" 2>/dev/null || break
      if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
        export DISPLAY=":$n"
        xvfb_number=$n
        return 0
      fi
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  done
  echo "FAIL: could not start a virtual X server" >&2
  exit 1
}

# Kills our X server as a crash would; the lock and socket it leaves behind are ours to remove.
kill_own_display() {
  [ -n "$xvfb_pid" ] || return 0
  kill -KILL "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  rm -f "/tmp/.X${xvfb_number}-lock" "/tmp/.X11-unix/X${xvfb_number}"
  xvfb_pid=""
}
