# Shared by the two-player scripts: the split screen of a 640 x 480 window (one view above the
# other, player 1's on top), recognised and compared in shots of the window. Sourced after
# game.bash; needs $work and $window.

# The floor at the lower corners of a half (top or bottom), where only the arena's grid lines are:
# the vehicles, their glow and the layer's arrow keep to the middle, the corner texts to the top.
# The lines, made black and white below their dimmest (the pulse brightens and dims them), move
# only when that half's camera turns.
half_floor() {
  local shot=$1 half=$2 out=$3 size w h top
  size=$(identify -format "%w %h" "$work/$shot.png")
  w=${size% *}
  h=${size#* }
  if [ "$half" = top ]; then top=$((h * 30 / 100)); else top=$((h * 80 / 100)); fi
  local band=$((h * 17 / 100)) side=$((w / 4))
  convert "$work/$shot.png" \( +clone -crop "${side}x${band}+0+$top" +repage \) \
    \( -clone 0 -crop "${side}x${band}+$((w - side))+$top" +repage \) -delete 0 +append \
    -channel G -separate +channel -threshold 12% "$work/$out.png"
}

# How many pixels of a half's floor differ between two shots.
floor_change() {
  half_floor "$1" "$3" "floor-a"
  half_floor "$2" "$3" "floor-b"
  compare -metric AE "$work/floor-a.png" "$work/floor-b.png" null: 2>&1 || true
}

# The divider across the middle of the window, lit green from edge to edge, with the arena drawn in
# both halves.
split_shown() {
  window_shot split && above "$(shot_lit split G 0 0.495 1 0.01)" 0.3 &&
    above "$(shot_lit split G 0 0.25 1 0.24)" 0.003 && above "$(shot_lit split G 0 0.75 1 0.24)" 0.003
}

# After the countdown the vehicles show: the red one ahead of player 1, in the top half.
# Red and not white: the barrier's flash during the build-up is white.
vehicles_shown() {
  window_shot vehicles &&
    above "$(convert "$work/vehicles.png" -crop "100%x49%+0+0" +repage -fx "r > 0.3 && g < 0.15 ? 1 : 0" -format "%[fx:mean]" info:)" 0.0002
}

# The round screen: two full-width lines under the names, black where the floor was.
round_screen_up() {
  window_shot now && above "$(shot_lit now G 0.05 0.19 0.9 0.02)" 0.03 && ! above "$(shot_lit now G 0 0.6 0.25 0.15)" 0.001
}

# The play scene back after the round screen.
split_back() { split_shown; }

# A control given on the round screen (the command and its words), then true once the play scene is
# back within five seconds. The screen takes a press only once it has shown for a second, and one
# given while the page still fades in may be taken by it: under wait_for the next try gives it again.
back_to_play_after() {
  "$@"
  for _ in $(seq 1 20); do
    split_shown && return 0
    alive
    sleep 0.25
  done
  return 1
}

# A half turned and the other not: the shots $1 (before) and $2 (after) differ in the floor of
# half $3 by more than a few pixels and not at all in the other's.
only_half_turned() {
  local moved=$3 still=top
  [ "$moved" = top ] && still=bottom
  local changed unchanged
  changed=$(floor_change "$1" "$2" "$moved")
  unchanged=$(floor_change "$1" "$2" "$still")
  echo "floor pixels changed: $moved $changed, $still $unchanged"
  [ "${changed%%.*}" -gt 200 ] && [ "${unchanged%%.*}" -lt 20 ]
}
