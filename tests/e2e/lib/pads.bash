# Two virtual pads for the test build, driven through FIFOs in the test's folder: pad1 and pad2 write
# a line to each, push holds a button for a moment. Sourced after e2e_init and use_test_pad_build.
mkfifo "$work/pad1" "$work/pad2"
# Held open for writing and reading, so that neither end waits for the other.
exec 3<>"$work/pad1" 4<>"$work/pad2"
pad1() { echo "$*" >&3; }
pad2() { echo "$*" >&4; }
# A button held for a moment, as a player presses it: the pad (pad1 or pad2), then the button. The
# pad is read once a frame: a button let go and pressed again within one frame would be no press.
push() {
  "$1" button "$2" 1
  sleep 0.15
  "$1" button "$2" 0
  sleep 0.2
}
