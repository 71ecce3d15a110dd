#!/usr/bin/env bash
# The data checker on the built game folder, on a damaged copy of it, on a copy whose files are
# devices, FIFOs, folders and files at and over the loaders' limits, and its bmp and model modes.
# Arguments: GAME_DIR SOURCE_DIR.
set -uo pipefail
game=$(cd "$1" && pwd)
source_dir=$2
tool="$game/quorvane-data"
suite="$source_dir/tests/data/bmpsuite"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_line() {  # expect_line FILE REGEX
  grep -Eq -- "$2" "$1" || fail "no line matching '$2' in: $(cat "$1")"
}

[ -x "$tool" ] || { echo "FAIL: $tool not built"; exit 1; }

# The shipped data is whole.
"$tool" check "$game" >"$work/good.txt" 2>&1
[ $? -eq 0 ] || fail "check of the shipped data exited $? : $(cat "$work/good.txt")"
for f in Loading EnergyBarrier EnergyRipple MENUTital beam; do
  expect_line "$work/good.txt" "^texture Data/$f.bmp: [0-9]+x[0-9]+$"
done
expect_line "$work/good.txt" "^model Data/Vehical.model: [0-9]+ vertices, [0-9]+ faces, box x "
for n in 0 1 2; do expect_line "$work/good.txt" "^demo Demos/$n.Demo: [0-9]+ records of [0-9]+ lines, end marker$"; done
for s in Hover accel Brake Bounce Mbeep beep; do expect_line "$work/good.txt" "^sound $s.wav: 16-bit signed, [0-9]+ Hz, 1 channel, "; done

# A damaged copy: every kind of trouble is named and the status is 1.
copy="$work/copy"
cp -r "$game/Data" "$game/Demos" "$work/" && mkdir "$copy" && mv "$work/Data" "$work/Demos" "$copy/"
cp "$game"/*.wav "$copy/"
rm "$copy/Data/beam.bmp"
printf 'not a bitmap' >"$copy/Data/MENUTital.bmp"
printf 'Vertex list: V 0 X:1 Y:2 Z:3 V 1 X:-1 Y:0 Z:0.5 Face list: Face 0: A:0 B:1 C:7 AB:0 BC:0 CA:0 Smoothing: 1\n' \
  >"$copy/Data/Vehical.model"
sed -i '8s/.*/twelve/' "$copy/Demos/1.Demo"
head -c 7 "$game/Demos/2.Demo" >"$copy/Demos/2.Demo"
printf 'RIFF junk' >"$copy/Brake.wav"
timeout -s KILL 60 "$tool" check "$copy" >"$work/bad.txt" 2>/dev/null
status=$?
[ $status -eq 1 ] || fail "check of damaged data exited $status"
expect_line "$work/bad.txt" "^texture Data/beam.bmp: error: No such file or directory$"
expect_line "$work/bad.txt" "^texture Data/MENUTital.bmp: error: Unknown DIB file format.$"
expect_line "$work/bad.txt" "^texture Data/Loading.bmp: [0-9]+x[0-9]+$"
expect_line "$work/bad.txt" "^model Data/Vehical.model: 2 vertices, 1 faces, box x -1..1 y 0..2 z 0.5..3$"
expect_line "$work/bad.txt" "^model Data/Vehical.model: error: .*ends before \"EOF\"; 1 face refers to vertices that were not read"
expect_line "$work/bad.txt" "^demo Demos/0.Demo: [0-9]+ records"
expect_line "$work/bad.txt" "^demo Demos/1.Demo: error: line 8 is not a number \(after 1 records\)$"
expect_line "$work/bad.txt" "^demo Demos/2.Demo: error: "
expect_line "$work/bad.txt" "^sound Brake.wav: error: "
expect_line "$work/bad.txt" "^sound Hover.wav: 16-bit"

# What a player's folder may hold in place of data files: each is refused at once, in one line, and
# the check ends. A 10-million-line demo is over the size limit; a demo of the largest size is played
# through. The sounds go through the game's own reader, which refuses an empty data chunk and 255
# channels.
hostile="$work/hostile"
mkdir "$hostile" && cp -r "$game/Data" "$game/Demos" "$game"/*.wav "$hostile/"
rm "$hostile/Data/Vehical.model" "$hostile/Data/Loading.bmp" "$hostile/Data/EnergyBarrier.bmp" \
  "$hostile/Demos/1.Demo" "$hostile/Hover.wav"
mkfifo "$hostile/Data/Vehical.model" "$hostile/Hover.wav"
ln -s /dev/zero "$hostile/Data/Loading.bmp"
ln -s /dev/urandom "$hostile/Data/EnergyBarrier.bmp"
yes 0 | head -n 10000000 >"$hostile/Demos/0.Demo"
mkdir "$hostile/Demos/1.Demo"
{ yes 0 | head -n $((6 * 699046)); printf -- '--------------------END OF DEMO---------------------'; } \
  >"$hostile/Demos/2.Demo"
[ "$(stat -c %s "$hostile/Demos/2.Demo")" -le $((8 << 20)) ] || fail "the demo of the largest size is too large"
# Little-endian fields as printf escapes, and a 16-bit PCM WAV at 22050 Hz: wav FILE CHANNELS DATA_BYTES.
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
le16() { printf '\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)); }
wav() {
  # shellcheck disable=SC2059
  printf "RIFF$(le32 $((36 + $3)))WAVEfmt $(le32 16)$(le16 1)$(le16 "$2")$(le32 22050)$(le32 $((22050 * $2 * 2)))$(le16 $(($2 * 2)))$(le16 16)data$(le32 "$3")" >"$1"
  head -c "$3" /dev/zero >>"$1"
}
wav "$hostile/accel.wav" 1 0
wav "$hostile/Brake.wav" 255 $((255 * 2 * 2205))
truncate -s $(((16 << 20) + 1)) "$hostile/Bounce.wav"
timeout -s KILL 60 "$tool" check "$hostile" >"$work/hostile.txt" 2>/dev/null
status=$?
[ $status -eq 1 ] || fail "check of the hostile folder exited $status: $(cat "$work/hostile.txt")"
expect_line "$work/hostile.txt" "^model Data/Vehical.model: 0 vertices, 0 faces$"
expect_line "$work/hostile.txt" "^model Data/Vehical.model: error: cannot open .*/Data/Vehical.model: not a regular file$"
expect_line "$work/hostile.txt" "^texture Data/Loading.bmp: error: not a regular file$"
expect_line "$work/hostile.txt" "^texture Data/EnergyBarrier.bmp: error: not a regular file$"
expect_line "$work/hostile.txt" "^texture Data/beam.bmp: [0-9]+x[0-9]+$"
expect_line "$work/hostile.txt" "^demo Demos/0.Demo: error: too large: 20000000 bytes, at most 8388608$"
expect_line "$work/hostile.txt" "^demo Demos/1.Demo: error: not a regular file$"
expect_line "$work/hostile.txt" "^demo Demos/2.Demo: 699046 records of 4194277 lines, end marker$"
expect_line "$work/hostile.txt" "^sound Hover.wav: error: not a regular file$"
expect_line "$work/hostile.txt" "^sound accel.wav: error: it holds no sound$"
expect_line "$work/hostile.txt" "^sound Brake.wav: error: cannot convert its samples"
expect_line "$work/hostile.txt" "^sound Bounce.wav: error: too large: 16777217 bytes, at most 16777216$"
expect_line "$work/hostile.txt" "^sound Mbeep.wav: 16-bit signed"
[ "$(wc -l <"$work/hostile.txt")" -eq 17 ] || fail "not one line per file and one verdict: $(cat "$work/hostile.txt")"
# The model mode on a FIFO ends too.
timeout -s KILL 20 "$tool" model "$hostile/Data/Vehical.model" >"$work/fifo.txt" 2>&1
status=$?
[ $status -eq 1 ] || fail "model mode on a FIFO exited $status"
expect_line "$work/fifo.txt" "error: cannot open .*Vehical.model: not a regular file$"

# bmp: the picture as the game decodes it, top row first. A 1x2 bitmap stored bottom row first:
# bottom blue, top red.
printf 'BM\x3e\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00\x01\x00\x00\x00\x02\x00\x00\x00\x01\x00\x18\x00\x00\x00\x00\x00\x08\x00\x00\x00\x13\x0b\x00\x00\x13\x0b\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xff\x00\x00\x00\x00\x00\xff\x00' \
  >"$work/tiny.bmp"
"$tool" bmp "$work/tiny.bmp" "$work/tiny.ppm" || fail "bmp mode failed on a 1x2 bitmap"
printf 'P6\n1 2\n255\n\xff\x00\x00\x00\x00\xff' | cmp -s - "$work/tiny.ppm" || fail "1x2 PPM is $(od -An -c "$work/tiny.ppm")"
# Two encodings of one picture decode to the same bytes.
"$tool" bmp "$suite/g/rgb24.bmp" "$work/a.ppm" && "$tool" bmp "$suite/g/pal8.bmp" "$work/b.ppm" \
  && "$tool" bmp "$suite/g/rgb32bf.bmp" "$work/c.ppm" || fail "bmp mode failed on the suite"
head -c 14 "$work/a.ppm" | cmp -s - <(printf 'P6\n127 64\n255\n') || fail "PPM header: $(head -c 14 "$work/a.ppm" | od -c)"
[ "$(stat -c %s "$work/a.ppm")" -eq $((14 + 127 * 64 * 3)) ] || fail "PPM size $(stat -c %s "$work/a.ppm")"
cmp -s "$work/a.ppm" "$work/c.ppm" || fail "rgb24.bmp and rgb32bf.bmp decode differently"
"$tool" bmp "$work/missing.bmp" "$work/x.ppm" 2>"$work/err.txt"
[ $? -eq 1 ] || fail "bmp of a missing file did not exit 1"
expect_line "$work/err.txt" "Failed to open DIB file .*missing.bmp.$"

# model: counts and box as the game's loader reads them.
printf 'Mapped Vertex list:\nVertex 0: X:0 Y:0 Z:0 U:0 V:0\nVertex 1: X:2 Y:-1 Z:0.25 U:1 V:1\nFace list:\nFace 0: A:0 B:1 C:0 AB:1 BC:1 CA:0 Smoothing: 1\nEOF\n' \
  >"$work/small.model"
"$tool" model "$work/small.model" >"$work/model.txt" || fail "model mode failed: $(cat "$work/model.txt")"
expect_line "$work/model.txt" "^model .*small.model: 2 vertices, 1 faces, box x 0..2 y -1..0 z 0..0.25$"

# Bad arguments: usage on stderr, status 2.
for args in "" "check" "bmp one" "model a b" "frobnicate x"; do
  # shellcheck disable=SC2086
  "$tool" $args >/dev/null 2>"$work/usage.txt"
  status=$?
  [ $status -eq 2 ] || fail "'$args' exited $status"
  expect_line "$work/usage.txt" "^usage: quorvane-data"
done

[ $failures -eq 0 ] && echo "datacheck: all passed"
[ $failures -eq 0 ]
