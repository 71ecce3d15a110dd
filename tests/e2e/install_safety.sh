#!/usr/bin/env bash
# The install scripts touch nothing that is not theirs: a table of hostile cases, each one row, for
# the release archive's install.sh and uninstall.sh and for make install. No display is needed: the
# one row that starts the game only looks at whether the launcher found it.
# Arguments: the game folder (its build folder holds the build that is installed) and the source folder.
set -euo pipefail
source "$(dirname "$0")/lib/game.bash"
game_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
build_dir=$(dirname "$game_dir")
e2e_prepare

# The archive as dist.sh lays it out: the staged tree with the two scripts in it.
tree=$work/unpacked
cmake --install "$build_dir" --prefix "$tree" >"$work/stage.log" 2>&1 || fail "cmake --install: $(cat "$work/stage.log")"
cp "$source_dir/scripts/install.sh" "$source_dir/scripts/uninstall.sh" "$tree/"
bash "$source_dir/scripts/list-files.sh" "$tree"

out=$work/out
# The rows that install and uninstall only through these two run once with the archive's scripts and
# once through make install and make uninstall.
via=archive
install_into() {
  if [ "$via" = make ]; then
    make -s -C "$source_dir" install BUILD_DIR="$build_dir" PREFIX="$1" >"$out" 2>&1
  else
    PREFIX="$1" bash "$tree/install.sh" >"$out" 2>&1
  fi
}
uninstall_from() {
  if [ "$via" = make ]; then
    make -s -C "$source_dir" uninstall PREFIX="$1" >"$out" 2>&1
  else
    PREFIX="$1" bash "$tree/uninstall.sh" >"$out" 2>&1
  fi
}
said() { grep -qF -- "$1" "$out" || fail "$row: the script did not say \"$1\": $(cat "$out")"; }
# Every entry under a folder with its type, mode and, for files, checksum; links with their target.
snapshot() {
  (cd "$1" && find . -mindepth 1 -printf '%P %y %m %l\n' | LC_ALL=C sort)
  (cd "$1" && find . -type f -exec sha256sum {} + | LC_ALL=C sort -k2)
}
same_as() {  # same_as FOLDER SNAPSHOT-FILE
  snapshot "$1" >"$work/now"
  diff "$2" "$work/now" >"$work/diff" || fail "$row: $1 changed (< before, > after): $(cat "$work/diff")"
}
no_temporaries() {
  [ -z "$(find "$1" -name '.quorvane-install.*' -print -quit)" ] || fail "$row: temporary files left: $(find "$1" -name '.quorvane-install.*')"
}

row_link_out_on_reinstall() {
  local p=$work/$via/r1 pictures=$work/$via/r1-pictures
  install_into "$p" || fail "$row: the first install failed: $(cat "$out")"
  mkdir "$pictures"
  printf 'my own picture' >"$pictures/Loading.bmp"
  printf 'another' >"$pictures/holiday.bmp"
  rm -rf "$p/share/quorvane/Data"
  ln -s "$pictures" "$p/share/quorvane/Data"
  snapshot "$p" >"$work/p"
  snapshot "$pictures" >"$work/pics"
  install_into "$p" && fail "$row: the reinstall wrote through a link out of the prefix"
  said "$p/share/quorvane/Data/Loading.bmp leads out of $p through a symbolic link"
  said "nothing was installed"
  same_as "$p" "$work/p"
  same_as "$pictures" "$work/pics"
  uninstall_from "$p" || fail "$row: uninstall failed: $(cat "$out")"
  same_as "$pictures" "$work/pics"
  said "Kept $pictures/Loading.bmp"
}

row_uninstall_link_out() {
  local p=$work/$via/r2 elsewhere=$work/$via/r2-elsewhere
  install_into "$p" || fail "$row: install failed: $(cat "$out")"
  mkdir "$elsewhere"
  printf 'precious' >"$elsewhere/victim"
  ln -s "$elsewhere" "$p/share/quorvane/saves"
  echo "file-sha256 $(sha256sum "$elsewhere/victim" | cut -d' ' -f1) share/quorvane/saves/victim" >>"$p/share/quorvane/installed-files.txt"
  echo "file share/quorvane/saves/victim" >>"$p/share/quorvane/installed-files.txt"
  uninstall_from "$p" || fail "$row: uninstall failed: $(cat "$out")"
  [ "$(cat "$elsewhere/victim")" = precious ] || fail "$row: uninstall deleted a file outside the prefix"
  said "Kept $elsewhere/victim"
}

row_entries_above_the_prefix() {
  local base=$work/$via/r3 p=$work/$via/r3/up/prefix
  install_into "$p" || fail "$row: install failed: $(cat "$out")"
  printf 'keep' >"$base/victim.txt"
  mkdir "$base/up/empty-sibling"
  {
    echo "folder .."
    echo "folder ../.."
    echo "folder ../empty-sibling"
    echo "file ../../victim.txt"
    echo "file-sha256 $(sha256sum "$base/victim.txt" | cut -d' ' -f1) ../../victim.txt"
    echo "folder /tmp"
  } >>"$p/share/quorvane/installed-files.txt"
  uninstall_from "$p" || fail "$row: uninstall failed: $(cat "$out")"
  [ -f "$base/victim.txt" ] || fail "$row: uninstall deleted a file above the prefix"
  [ -d "$base/up/empty-sibling" ] && [ -d "$base/up" ] || fail "$row: uninstall removed a folder above the prefix"
  [ ! -e "$p" ] || fail "$row: the prefix the install made is left: $(find "$p")"
  said "Skipped"
}

row_link_planted_at_a_temporary_name() {
  local p=$work/$via/r4 victim=$work/$via/r4-victim
  mkdir -p "$p/bin"
  printf 'belongs to root' >"$victim"
  chmod 600 "$victim"
  # The name the old installer would have written through: TARGET.new-PID, PID the installer's.
  sh -c 'ln -s "$1" "$2/bin/quorvane.new-$$"; PREFIX=$2 exec bash "$3"' _ "$victim" "$p" "$tree/install.sh" >"$out" 2>&1 \
    || fail "$row: install failed: $(cat "$out")"
  [ "$(cat "$victim")" = "belongs to root" ] && [ "$(stat -c %a "$victim")" = 600 ] \
    || fail "$row: the install wrote through the planted link: $(stat -c %a "$victim") $(head -c 40 "$victim")"
  no_temporaries "$p"
}

row_foreign_file_at_a_target() {
  local p=$work/$via/r5
  mkdir -p "$p/bin"
  printf '#!/bin/sh\necho mine\n' >"$p/bin/quorvane"
  chmod 700 "$p/bin/quorvane"
  snapshot "$p" >"$work/p"
  install_into "$p" && fail "$row: the install overwrote the player's own bin/quorvane"
  said "$p/bin/quorvane was not put there by Quorvane's install"
  same_as "$p" "$work/p"
  uninstall_from "$p" || fail "$row: uninstall failed: $(cat "$out")"
  said "not installed"
  same_as "$p" "$work/p"
}

row_edited_file() {
  local p=$work/$via/r6 model
  install_into "$p" || fail "$row: install failed: $(cat "$out")"
  model=$p/share/quorvane/Data/Vehical.model
  printf '\n; my change\n' >>"$model"
  cp "$model" "$work/edited"
  install_into "$p" && fail "$row: a reinstall overwrote a file the player changed"
  said "$model was changed since Quorvane installed it"
  cmp -s "$model" "$work/edited" || fail "$row: the refused reinstall changed the edited file"
  uninstall_from "$p" || fail "$row: uninstall failed: $(cat "$out")"
  said "Kept $model: it was changed since it was installed."
  cmp -s "$model" "$work/edited" || fail "$row: uninstall removed or changed the edited file"
  [ ! -e "$p/bin/quorvane" ] || fail "$row: uninstall left the unchanged launcher"
}

row_prefix_inside_the_archive() {
  snapshot "$tree" >"$work/tree"
  for prefix in . ./inner "$tree" "$tree/share"; do
    (cd "$tree" && PREFIX=$prefix bash ./install.sh) >"$out" 2>&1 && fail "$row: PREFIX=$prefix inside the archive was taken"
    said "which this install reads from"
    same_as "$tree" "$work/tree"
  done
  PREFIX="$source_dir/build-inside" bash "$source_dir/scripts/install-build.sh" "$build_dir" >"$out" 2>&1 \
    && fail "$row: make install's script took a prefix inside the source tree"
  said "which this install reads from"
  [ ! -e "$source_dir/build-inside" ] || fail "$row: something was written inside the source tree"
}

row_umask_077() {
  local p=$work/$via/r8
  (umask 077 && PREFIX=$p bash "$tree/install.sh") >"$out" 2>&1 || fail "$row: install failed: $(cat "$out")"
  local wrong
  wrong=$(cd "$p" && find . -mindepth 1 \( -type d ! -perm 755 \) -o \( -type f ! -perm 644 ! -perm 755 \) -print)
  [ -z "$wrong" ] || fail "$row: modes under umask 077: $(cd "$p" && stat -c '%a %n' $wrong)"
  [ "$(stat -c %a "$p/bin/quorvane")" = 755 ] && [ "$(stat -c %a "$p/share/quorvane/quorvane")" = 755 ] \
    && [ "$(stat -c %a "$p/share/quorvane/Data/Loading.bmp")" = 644 ] || fail "$row: file modes are wrong"
}

row_symlinked_bin() {
  # As PREFIX=/ on Debian 12, where /bin is a link to usr/bin.
  local p=$work/$via/r9
  mkdir -p "$p/usr/bin"
  ln -s usr/bin "$p/bin"
  install_into "$p" || fail "$row: install failed: $(cat "$out")"
  [ -f "$p/usr/bin/quorvane" ] || fail "$row: the launcher is not in the linked folder"
  # Found on PATH as usr/bin/quorvane, and named as bin/quorvane: both find the game, which then
  # says there is no display.
  for launcher in "$p/usr/bin/quorvane" "$p/bin/quorvane"; do
    (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$launcher") >"$out" 2>&1 && true
    said "Quorvane: "
    ! grep -q "no game folder" "$out" || fail "$row: $launcher did not find the game: $(cat "$out")"
  done
  uninstall_from "$p" || fail "$row: uninstall failed: $(cat "$out")"
  [ -L "$p/bin" ] && [ -d "$p/usr/bin" ] && [ ! -e "$p/usr/bin/quorvane" ] || fail "$row: uninstall: $(find "$p")"
}

row_exec_has_no_doubled_slash() {
  local p=$work/$via/r10
  for given in "$p/" "$p//." "$p/./"; do
    install_into "$given" || fail "$row: install into $given failed: $(cat "$out")"
    grep -qxF "Exec=\"$p/bin/quorvane\"" "$p/share/applications/quorvane.desktop" \
      || fail "$row: PREFIX=$given: $(grep Exec "$p/share/applications/quorvane.desktop")"
  done
  uninstall_from "$p" || fail "$row: uninstall failed: $(cat "$out")"
}

row_full_disk_over_an_earlier_install() {
  local p=$work/$via/r11
  install_into "$p" || fail "$row: install failed: $(cat "$out")"
  snapshot "$p" >"$work/p"
  (ulimit -f 300 && PREFIX=$p bash "$tree/install.sh") >"$out" 2>&1 && fail "$row: an install that could not write reported success"
  said "nothing was changed in $p"
  same_as "$p" "$work/p"
  no_temporaries "$p"
  # A first install cut short leaves no prefix at all.
  (ulimit -f 300 && PREFIX=$work/$via/r11-new/deeper/prefix bash "$tree/install.sh") >"$out" 2>&1 && fail "$row: a cut first install reported success"
  [ ! -e "$work/$via/r11-new" ] || fail "$row: a cut first install left: $(find "$work/$via/r11-new")"
}

row_make_install_prefix_is_data() {
  local name p
  for name in 'a"b c' "q'uote" 'x`touch pwned1`' '$(shell touch pwned2)$$HOME' 'sem;touch pwned3' '#hash'; do
    p=$work/$via/r12/$name
    mkdir -p "$work/$via/r12"
    (cd "$work/$via/r12" && make -s -C "$source_dir" install BUILD_DIR="$build_dir" PREFIX="$p") >"$out" 2>&1 \
      || fail "$row: make install PREFIX=$p failed: $(cat "$out")"
    [ -f "$p/bin/quorvane" ] && [ -f "$p/share/quorvane/quorvane" ] || fail "$row: PREFIX=$p: installed elsewhere: $(find "$work/$via/r12")"
    (cd "$work/$via/r12" && make -s -C "$source_dir" uninstall PREFIX="$p") >"$out" 2>&1 || fail "$row: make uninstall PREFIX=$p failed: $(cat "$out")"
    [ ! -e "$p" ] || fail "$row: make uninstall left $(find "$p")"
  done
  local pwned
  pwned=$(find "$work" "$source_dir" -maxdepth 4 -name 'pwned*' -print)
  [ -z "$pwned" ] || fail "$row: a command in PREFIX ran: $pwned"
}

row_manifest_of_the_earlier_version() {
  local p=$work/$via/r13 record
  install_into "$p" || fail "$row: install failed: $(cat "$out")"
  record=$p/share/quorvane/installed-files.txt
  # The earlier installer's record: file and folder lines without checksums, folders above the prefix.
  sed -n 's/^file-sha256 [0-9a-f]* /file /p; /^folder /p' "$record" >"$work/old"
  echo "folder .." >>"$work/old"
  cp "$work/old" "$record"
  uninstall_from "$p" || fail "$row: uninstall failed: $(cat "$out")"
  said "without checksums"
  [ -f "$p/bin/quorvane" ] && [ -f "$record" ] || fail "$row: files it could not check were removed"
  install_into "$p" || fail "$row: install over the earlier version's files failed: $(cat "$out")"
  uninstall_from "$p" || fail "$row: uninstall failed: $(cat "$out")"
  [ ! -e "$p" ] || fail "$row: after reinstalling, uninstall left: $(find "$p")"
  [ -d "$work" ] || fail "$row: uninstall removed the folder above the prefix"
}

rows=(link_out_on_reinstall uninstall_link_out entries_above_the_prefix link_planted_at_a_temporary_name
  foreign_file_at_a_target edited_file prefix_inside_the_archive umask_077 symlinked_bin
  exec_has_no_doubled_slash full_disk_over_an_earlier_install make_install_prefix_is_data
  manifest_of_the_earlier_version)
make_rows=(link_out_on_reinstall uninstall_link_out foreign_file_at_a_target edited_file symlinked_bin
  exec_has_no_doubled_slash manifest_of_the_earlier_version)
[ -z "${ROWS:-}" ] || { read -r -a rows <<<"$ROWS"; make_rows=("${rows[@]}"); }
for via in archive make; do
  mkdir "$work/$via"
  [ "$via" = archive ] || rows=("${make_rows[@]}")
  for row in "${rows[@]}"; do
    "row_$row"
    echo "ok: $row ($via)"
  done
done
echo "PASS: install_safety"
