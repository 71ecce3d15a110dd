#!/usr/bin/env bash
# The real game on screens of four sizes and aspects (320x240, 1024x768, 1920x1080, 2560x1080), each
# a virtual X server of its own without a window manager: a first start with no settings file shows
# the title full-screen without asking anything; the pictures keep their proportions, centred; the
# page texts stand inside the screen; the options list the desktop's own size after the seven and
# apply it (a size the display lacks asks the question, answered Yes with Enter); Alt+Enter
# switches between full-screen and a window and writes MODE, and asks no question again for a size
# answered Yes; a resized window's view follows it.
# Arguments: the game folder (executable and data) and the source folder.
set -euo pipefail
source "$(dirname "$0")/lib/game.bash"
e2e_init "$@"
e2e_before_cleanup() {
  if [ -n "${KEEP_SHOTS:-}" ]; then
    for f in "$work"/*.miff; do [ -e "$f" ] && convert "$f" "$KEEP_SHOTS/$(basename "${f%.miff}").png"; done
  fi
}

press() {
  xdotool keydown "$1"
  sleep 0.1
  xdotool keyup "$1"
  sleep 0.25
}

# Screens are kept uncompressed: taking and reading them must be quick next to the title's second.
shot() { import -window root "$work/$1.miff"; }

# The box round the lit pixels of a shot, optionally within a region (WxH+X+Y): "width height x y"
# in screen pixels, or "0 0 0 0" when nothing is lit.
lit_box() {
  local region=${2:-}
  local box
  if [ -n "$region" ]; then
    box=$(convert "$work/$1.miff" -crop "$region" +repage -colorspace gray -threshold 20% -format "%@" info: 2>/dev/null)
  else
    box=$(convert "$work/$1.miff" -colorspace gray -threshold 20% -format "%@" info: 2>/dev/null)
  fi
  # %@ gives WxH+X+Y of the trimmed box.
  echo "$box" | awk -F'[x+]' -v r="$region" '{
    ox = 0; oy = 0
    if (r != "") { split(r, p, /[x+]/); ox = p[3]; oy = p[4] }
    if ($1 <= 1 && $2 <= 1) print "0 0 0 0"; else print $1, $2, $3 + ox, $4 + oy }'
}

# True when |a - b| <= tolerance.
near() { awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN {d = a - b; if (d < 0) d = -d; exit !(d <= t)}'; }

# Where the game's 4:3 page stands on a screen: "width height x y".
page_area() {
  awk -v W="$1" -v H="$2" 'BEGIN {
    if (W * 3 > H * 4) { pw = int((H * 4 + 1) / 3); print pw, H, int((W - pw) / 2), 0 }
    else { ph = int((W * 3 + 2) / 4); print W, ph, 0, int((H - ph) / 2) } }'
}

check_size() {
  local size=$1 seven=$2
  local W=${size%x*} H=${size#*x}
  # No font a message box could use: a question shown in one of SDL's boxes instead of the game's
  # own page would go to standard error unseen.
  start_own_display "$size" "built-in fonts"
  read -r PW PH PX PY < <(page_area "$W" "$H")

  # A first start: no settings file at all. The default (640 x 480 full-screen) is no mode of this
  # display; the player has chosen nothing yet, so nothing is asked: the game shows itself on the
  # desktop as it is, and the first thing on the screen is the title.
  # The loading frame and the title show the picture for about a second: the screen is taken until
  # it shows, at most twelve seconds. On a loaded machine one screenshot of a wide screen can take
  # longer than the title lasts, so a start whose title was missed is made again, up to four times.
  # Its floor runs from edge to edge of the page; the menu's widest line does not.
  local box="0 0 0 0" attempt until
  for attempt in 1 2 3 4; do
    rm -f "$work/quorvane.INI"
    (cd "$work" && exec ./quorvane) 2>"$work/stderr" &
    game_pid=$!
    find_window
    box="0 0 0 0"
    until=$((SECONDS + 12))
    while [ "$SECONDS" -lt "$until" ]; do
      # Taken and measured in one step: the title does not wait.
      box=$({ import -window root miff:- | convert - -colorspace gray -threshold 20% -format "%@" info:; } 2>/dev/null |
        awk -F'[x+]' '{if ($1 <= 1 && $2 <= 1) print "0 0 0 0"; else print $1, $2, $3, $4}')
      [ -n "$box" ] || box="0 0 0 0"
      read -r bw bh bx by <<<"$box"
      [ "$bw" -gt $((PW * 9 / 10)) ] && break 2
    done
    [ "$attempt" = 4 ] && break
    echo "$size: the title was over before a screenshot caught it; starting again"
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
  done
  [ "$(window_size) $(window_corner)" = "${W}x$H 0,0" ] || fail "$size: the first start shows $(window_size) at ($(window_corner))"
  ! grep -qF "This Display mode is not supported" "$work/stderr" || fail "$size: the first start asked about the mode"
  read -r bw bh bx by <<<"$box"
  # The title picture: as wide as the page (its floor runs edge to edge), no higher than its band
  # of 60 %, centred, with black beside it.
  [ "$bw" -gt $((PW / 2)) ] || fail "$size: no title picture seen (lit box $box)"
  near "$bw" "$PW" $((PW / 50 + 2)) || fail "$size: the title picture is $bw wide, not the page's $PW"
  [ "$bh" -le $((PH * 6 / 10 + 2)) ] || fail "$size: the title picture is $bh high, more than 60 % of $PH"
  near $((bx * 2 + bw)) "$W" 4 || fail "$size: the title picture is not centred (x $bx, width $bw)"

  # The menu: its title picture across the page's top 30 %, centred; the items inside the page. On
  # a busy machine the idle menu may already have started a demo: a key leaves it for the menu.
  sleep 2
  shot "menu-$size"
  read -r bw bh bx by < <(lit_box "menu-$size" "${W}x$((PY + PH * 3 / 10))+0+0")
  if [ "$bw" = 0 ]; then
    press Escape
    sleep 3
    shot "menu-$size"
    read -r bw bh bx by < <(lit_box "menu-$size" "${W}x$((PY + PH * 3 / 10))+0+0")
  fi
  [ "$bw" -gt 0 ] || fail "$size: no menu title"
  near $((bx * 2 + bw)) "$W" 4 || fail "$size: the menu title is not centred (x $bx, width $bw)"
  echo "$size: menu title ${bw}x$bh, $(awk -v w="$bw" -v p="$PH" 'BEGIN {printf "%.3f", w / p}') of the page's height"
  echo "$size $(awk -v w="$bw" -v p="$PH" 'BEGIN {printf "%.4f", w / p}')" >>"$work/title-ratios"
  read -r bw bh bx by < <(lit_box "menu-$size" "${W}x$((H - PY - PH * 3 / 10))+0+$((PY + PH * 3 / 10))")
  [ "$bw" -gt 0 ] && [ "$bx" -gt "$PX" ] && [ $((bx + bw)) -lt $((PX + PW)) ] || fail "$size: menu items at x $bx width $bw"

  # The options page: every line inside the page, none cut.
  press Down
  press Return
  for _ in $(seq 1 20); do
    sleep 0.5
    shot "options-$size"
    read -r bw bh bx by < <(lit_box "options-$size")
    # Fully lit: the page's five lines span more than half its height.
    [ "$bh" -gt $((PH / 2)) ] && break
  done
  [ "$bw" -gt 0 ] || fail "$size: no options page"
  [ "$bx" -gt "$PX" ] && [ $((bx + bw)) -lt $((PX + PW)) ] && [ "$by" -gt "$PY" ] && [ $((by + bh)) -lt $((PY + PH)) ] ||
    fail "$size: the options page's text ${bw}x$bh+$bx+$by leaves the page ${PW}x$PH+$PX+$PY"

  # Left twice from 640 x 480: 320 x 240, then the row before it, the desktop's own size when it is
  # none of the seven, else 1600 x 1200. "Back" applies it: the file holds the size, and the game is
  # full-screen over the desktop either way (1600 x 1200 is no mode of this display: the question
  # shows, and Enter takes its Yes).
  local expect_w=$W expect_h=$H
  if [ "$seven" = yes ]; then expect_w=1600 expect_h=1200; fi
  press Up
  press Left
  press Left
  shot "eighth-$size"
  for _ in 1 2 3 4; do press Down; done
  press Return
  if [ "$seven" = yes ]; then
    find_window
    wait_for 60 "$size: no question about 1600 x 1200" question_shown
    press Return
  fi
  for _ in $(seq 1 120); do grep -q "^X=$expect_w" "$work/quorvane.INI" 2>/dev/null && break; sleep 0.25; done
  grep -q "^X=$expect_w" "$work/quorvane.INI" && grep -q "^Y=$expect_h" "$work/quorvane.INI" ||
    fail "$size: the options wrote $(tr '\n' ' ' <"$work/quorvane.INI"), not ${expect_w}x$expect_h"
  find_window
  [ "$(window_size) $(window_corner)" = "${W}x$H 0,0" ] || fail "$size: after the options the window is $(window_size)"

  # Alt+Enter: a window (of the chosen size, or the largest of its proportions that fits), MODE=0,
  # the game going on; again: full-screen on the desktop, MODE=1.
  sleep 1.5
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers alt+Return
  for _ in $(seq 1 150); do grep -q "^MODE=0" "$work/quorvane.INI" && break; sleep 0.2; done
  alive
  grep -q "^MODE=0" "$work/quorvane.INI" || fail "$size: Alt+Enter did not write MODE=0"
  local ww wh
  read -r ww wh < <(window_size | tr x ' ')
  [ "$ww" -le "$W" ] && [ "$wh" -le "$H" ] || fail "$size: the window ${ww}x$wh is larger than the screen"
  near "$((ww * 1000 / wh))" "$((expect_w * 1000 / expect_h))" 10 ||
    fail "$size: the window ${ww}x$wh has not the proportions of ${expect_w}x$expect_h"
  # A window resized by hand: the view follows at once, the page centred in the new size.
  if [ "$W" -ge 640 ]; then
    xdotool windowsize "$window" $((ww * 3 / 4)) $((wh / 2))
    sleep 1
    read -r ww wh < <(window_size | tr x ' ')
    import -window root -crop "${ww}x$wh+0+0" "$work/resized-$size.miff"
    read -r bw bh bx by < <(lit_box "resized-$size")
    [ "$bw" -gt 0 ] && near $((bx * 2 + bw)) "$ww" 6 || fail "$size: after a resize to ${ww}x$wh the page is at x $bx width $bw"
  fi
  # Back to full-screen at the size answered Yes before: no question this time (it would hold up the
  # write of MODE=1 until answered).
  xdotool key --clearmodifiers alt+Return
  for _ in $(seq 1 150); do grep -q "^MODE=1" "$work/quorvane.INI" && break; sleep 0.2; done
  sleep 0.5
  alive
  grep -q "^MODE=1" "$work/quorvane.INI" || fail "$size: Alt+Enter did not write MODE=1"
  [ "$(window_size) $(window_corner)" = "${W}x$H 0,0" ] || fail "$size: Alt+Enter back gives $(window_size)"
  grep -q "NO DISPLAY" "$work/stderr" && fail "$size: NO DISPLAY reported"

  xdotool key --clearmodifiers alt+F4
  wait_for_exit "$size: Alt+F4 did not end the game"
  [ "$status" = 0 ] || fail "$size: exit status $status"
  kill_own_display
}

check_size 320x240 yes
check_size 1024x768 yes
check_size 1920x1080 no
check_size 2560x1080 no

# The menu title keeps its proportions: the same share of the page's height at every aspect.
awk '{r[NR] = $2} END {for (i = 2; i <= NR; i++) {d = r[i] - r[1]; if (d < 0) d = -d; if (d > 0.03) exit 1}}' \
  "$work/title-ratios" || fail "the menu title's proportions differ between aspects: $(tr '\n' ' ' <"$work/title-ratios")"

echo "PASS: display_sizes"
