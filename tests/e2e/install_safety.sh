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

# A small tree of the same shape for the rows that install many times: the launcher, the desktop
# entry, a stand-in game and one data file.
small=$work/small
mkdir -p "$small/bin" "$small/share/quorvane/Data" "$small/share/applications"
cp "$tree/bin/quorvane" "$small/bin/quorvane"
cp "$tree/share/applications/quorvane.desktop" "$small/share/applications/"
printf '#!/bin/sh\necho "Quorvane: stand-in"\n' >"$small/share/quorvane/quorvane"
chmod 755 "$small/share/quorvane/quorvane"
printf 'model' >"$small/share/quorvane/Data/Vehical.model"
cp "$tree/install.sh" "$tree/uninstall.sh" "$small/"
bash "$source_dir/scripts/list-files.sh" "$small"
# Another user, for the rows about a prefix someone else may change; $work is theirs to pass through.
other=64123
as_other() { setpriv --reuid=$other --regid=$other --clear-groups -- "$@"; }
chmod 755 "$work"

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


# As root, a prefix or a folder on an installed path that anyone but root may change is refused
# before anything is written, naming it and its owner; a user's own prefix is theirs.
row_root_refuses_folders_others_may_change() {
  local base=$work/$via/r14 p case_
  mkdir -p "$base"
  for case_ in owner group inner; do
    p=$base/$case_/prefix
    mkdir -p "$p/share/applications"
    case $case_ in
      owner) chown -R $other:$other "$p" ;;
      group) chmod 775 "$base/$case_" ;;
      inner) chown $other "$p/share/applications" ;;
    esac
    snapshot "$base" >"$work/p"
    install_into "$p" && fail "$row: root installed into a prefix ($case_) another user may change"
    case $case_ in
      owner) said "$p belongs to UNKNOWN (uid $other), not root" ;;
      group) said "$base/$case_ (owner root) may be changed by others (mode 775)" ;;
      inner) said "$p/share/applications belongs to" ;;
    esac
    said "nothing was installed"
    same_as "$base" "$work/p"
  done
  # Installed by root, then a folder in it given away: the uninstaller removes nothing.
  p=$base/given/prefix
  install_into "$p" || fail "$row: install failed: $(cat "$out")"
  chown $other "$p/share/quorvane/Data"
  snapshot "$p" >"$work/p"
  uninstall_from "$p" && fail "$row: root uninstalled through a folder another user owns"
  said "$p/share/quorvane/Data belongs to"
  said "nothing removed"
  same_as "$p" "$work/p"
  chown 0 "$p/share/quorvane/Data"
  uninstall_from "$p" || fail "$row: uninstall failed: $(cat "$out")"
  # A user's own prefix, in a folder of theirs: installed and removed as before.
  mkdir "$base/home"
  chown $other "$base/home"
  as_other env PREFIX="$base/home/prefix" bash "$small/install.sh" >"$out" 2>&1 || fail "$row: a user's own install failed: $(cat "$out")"
  [ "$(stat -c %u "$base/home/prefix/bin/quorvane")" = $other ] || fail "$row: the user's launcher is not theirs"
  as_other env PREFIX="$base/home/prefix" bash "$small/uninstall.sh" >"$out" 2>&1 || fail "$row: a user's own uninstall failed: $(cat "$out")"
  [ ! -e "$base/home/prefix" ] || fail "$row: the user's uninstall left $(find "$base/home/prefix")"
}

# The package manager's prefixes are refused, and a file that dpkg names as a package's is neither
# overwritten nor removed (dpkg-query stands in here, naming the icons as the package's).
row_package_managers_files() {
  local given p=$work/$via/r15 fake=$work/$via/r15-bin icon
  for given in / /usr /usr/ //usr/./; do
    PREFIX=$given bash "$small/install.sh" >"$out" 2>&1 && fail "$row: PREFIX=$given was taken"
    said "install for every user into /usr/local"
    PREFIX=$given bash "$small/uninstall.sh" >"$out" 2>&1 && fail "$row: uninstall took PREFIX=$given"
    said "/usr/local"
  done
  grep -q '/usr/local' "$source_dir/README.md" || fail "$row: the README does not name /usr/local"
  install_into "$p" || fail "$row: install failed: $(cat "$out")"
  mkdir "$fake"
  cat >"$fake/dpkg-query" <<'EOF_FAKE'
#!/bin/sh
[ "$1" = -S ] || exec /usr/bin/dpkg-query "$@"
shift; [ "$1" = -- ] && shift
found=1
for path; do case $path in *quorvane.png) echo "quorvane: $path"; found=0 ;; esac; done
exit $found
EOF_FAKE
  chmod 755 "$fake/dpkg-query"
  icon=$p/share/icons/hicolor/48x48/apps/quorvane.png
  cp "$icon" "$work/icon"
  snapshot "$p" >"$work/p"
  (PATH=$fake:$PATH install_into "$p") && fail "$row: install overwrote a package's file"
  said "$icon belongs to the package quorvane"
  same_as "$p" "$work/p"
  (PATH=$fake:$PATH uninstall_from "$p") || fail "$row: uninstall failed: $(cat "$out")"
  said "Kept $icon: it belongs to the package quorvane."
  cmp -s "$icon" "$work/icon" || fail "$row: uninstall removed a package's file"
  [ ! -e "$p/bin/quorvane" ] || fail "$row: uninstall left the launcher"
}

# The archive installs what its list names and nothing else: the settings file played there and a
# stray copy stay in the unpacked folder, and are named.
row_strays_stay() {
  local p=$work/$via/r16 stray
  printf 'CAMERA=1\n' >"$tree/share/quorvane/quorvane.INI"
  printf 'half' >"$tree/share/quorvane/.quorvane.INI.new-123"
  install_into "$p" || fail "$row: install failed: $(cat "$out")"
  rm -f "$tree/share/quorvane/quorvane.INI" "$tree/share/quorvane/.quorvane.INI.new-123"
  for stray in quorvane.INI .quorvane.INI.new-123; do
    [ ! -e "$p/share/quorvane/$stray" ] || fail "$row: $stray was installed"
    ! grep -qF "$stray" "$p/share/quorvane/installed-files.txt" || fail "$row: the record names $stray"
    said "  $tree/share/quorvane/$stray"
  done
  said "as they are not among the game's files"
  # A file that is not what the list says is not installed.
  printf 'tampered' >>"$small/share/quorvane/Data/Vehical.model"
  PREFIX=$p-damaged bash "$small/install.sh" >"$out" 2>&1 && fail "$row: a file unlike its listed checksum was installed"
  said "is not the file files.sha256 lists"
  printf 'model' >"$small/share/quorvane/Data/Vehical.model"
  [ ! -e "$p-damaged" ] || fail "$row: the refused install left $(find "$p-damaged")"
  uninstall_from "$p" || fail "$row: uninstall failed: $(cat "$out")"
  [ ! -e "$p" ] || fail "$row: uninstall left $(find "$p")"
}

# Names: a backslash in the archive's path, a tab in the prefix, control characters refused.
row_names() {
  local odd="$work/$via/dl\\x" p
  mkdir -p "$odd"
  cp -a "$small" "$odd/tree"
  p="$work/$via/r17/a	tab\\b/prefix"
  PREFIX=$p bash "$odd/tree/install.sh" >"$out" 2>&1 || fail "$row: install from $odd failed: $(cat "$out")"
  ! grep -q '^file-sha256 \\' "$p/share/quorvane/installed-files.txt" || fail "$row: escaped checksums in the record"
  [ "$(grep -c '^file-sha256 [0-9a-f]\{64\} ' "$p/share/quorvane/installed-files.txt")" = 4 ] \
    || fail "$row: the record: $(cat "$p/share/quorvane/installed-files.txt")"
  PREFIX=$p bash "$odd/tree/install.sh" >"$out" 2>&1 || fail "$row: a reinstall was refused: $(cat "$out")"
  PREFIX=$p bash "$odd/tree/uninstall.sh" >"$out" 2>&1 || fail "$row: uninstall failed: $(cat "$out")"
  said "(4 files removed)"
  [ ! -e "$p" ] || fail "$row: uninstall left: $(find "$p")"
  # A control character in a listed name, in the list or in the tree, and in PREFIX.
  mkdir "$odd/tree/share/quorvane/a"$'\001'"b"
  : >"$odd/tree/share/quorvane/a"$'\001'"b/c"
  bash "$source_dir/scripts/list-files.sh" "$odd/tree" >"$out" 2>&1 && fail "$row: list-files listed a name with a control character"
  said "a name holds a control character"
  printf '%s  share/quorvane/a\001b/c\n' "$(sha256sum <"$odd/tree/share/quorvane/a"$'\001'"b/c" | cut -d' ' -f1)" >>"$odd/tree/files.sha256"
  PREFIX=$p bash "$odd/tree/install.sh" >"$out" 2>&1 && fail "$row: a name with a control character was installed"
  said "control character"
  [ ! -e "$p" ] || fail "$row: the refused install wrote $(find "$p")"
  PREFIX=$p$'\r' bash "$small/install.sh" >"$out" 2>&1 && fail "$row: a carriage return in PREFIX was taken"
  said "PREFIX holds a control character"
  PREFIX=$p bash "$small/install.sh" >"$out" 2>&1 || fail "$row: install failed: $(cat "$out")"
  printf 'file-sha256 %064d share/quorvane/x\033y\n' 0 >>"$p/share/quorvane/installed-files.txt"
  PREFIX=$p bash "$small/uninstall.sh" >"$out" 2>&1 || fail "$row: uninstall failed: $(cat "$out")"
  said "holds a control character"
}

# One run at a time: a held lock refuses a run; two installs started together into a prefix that
# does not exist yet leave one record that names the prefix as made.
row_one_run_at_a_time() {
  local p=$work/$via/r18/prefix try a b lock
  for try in 1 2 3; do
    (PREFIX=$p bash "$small/install.sh" >"$work/a.out" 2>&1 && echo 0 >"$work/a.status" || echo 1 >"$work/a.status") &
    a=$!
    (PREFIX=$p bash "$small/install.sh" >"$work/b.out" 2>&1 && echo 0 >"$work/b.status" || echo 1 >"$work/b.status") &
    b=$!
    wait $a $b
    [ "$(cat "$work/a.status")$(cat "$work/b.status")" != 11 ] || fail "$row: both installs failed: $(cat "$work/a.out" "$work/b.out")"
    for run in a b; do
      [ "$(cat "$work/$run.status")" = 0 ] || grep -qF "another install or uninstall is running in $p" "$work/$run.out" \
        || fail "$row: run $run said: $(cat "$work/$run.out")"
    done
    grep -qx 'folder \.' "$p/share/quorvane/installed-files.txt" || fail "$row (try $try): the record lacks the prefix: $(cat "$p/share/quorvane/installed-files.txt")"
    [ ! -e "$p/.quorvane-made-prefix" ] || fail "$row: the mark of the made prefix stayed"
    PREFIX=$p bash "$small/uninstall.sh" >"$out" 2>&1 || fail "$row: uninstall failed: $(cat "$out")"
    [ ! -e "$p" ] || fail "$row (try $try): uninstall left $(find "$p")"
  done
  PREFIX=$p bash "$small/install.sh" >"$out" 2>&1 || fail "$row: install failed: $(cat "$out")"
  snapshot "$p" >"$work/p"
  exec {lock}<"$p"
  flock -n $lock
  PREFIX=$p bash "$small/install.sh" >"$out" 2>&1 && fail "$row: an install ran beside a held lock"
  said "another install or uninstall is running in $p: nothing was installed"
  PREFIX=$p bash "$small/uninstall.sh" >"$out" 2>&1 && fail "$row: an uninstall ran beside a held lock"
  said "another install or uninstall is running in $p: nothing removed"
  exec {lock}<&-
  same_as "$p" "$work/p"
}

# Staging copies a killed run left are removed and named; other names stay. Missing HOME with a
# PREFIX is no error; without either the scripts say so.
row_stale_copies_and_home() {
  local p=$work/$via/r19 name
  PREFIX=$p bash "$small/install.sh" >"$out" 2>&1 || fail "$row: install failed: $(cat "$out")"
  printf 'stale' >"$p/share/quorvane/.quorvane-install.AbCdEfGhIj"
  printf 'stale' >"$p/bin/.quorvane-install.0123456789"
  printf 'mine' >"$p/bin/.quorvane-install.short"
  ln -s /etc/hostname "$p/bin/.quorvane-install.LinkLinkLi"
  env -u HOME PREFIX="$p" bash "$small/install.sh" >"$out" 2>&1 || fail "$row: install without HOME failed: $(cat "$out")"
  ! grep -q 'unbound' "$out" || fail "$row: $(cat "$out")"
  for name in share/quorvane/.quorvane-install.AbCdEfGhIj bin/.quorvane-install.0123456789; do
    [ ! -e "$p/$name" ] || fail "$row: the stale copy $name stayed"
    said "Removed $p/$name, a copy left by an install that was stopped."
  done
  [ -f "$p/bin/.quorvane-install.short" ] && [ -L "$p/bin/.quorvane-install.LinkLinkLi" ] || fail "$row: removed what is no staging copy"
  rm -f "$p/bin/.quorvane-install.short" "$p/bin/.quorvane-install.LinkLinkLi"
  env -u HOME PREFIX="$p" bash "$small/uninstall.sh" >"$out" 2>&1 || fail "$row: uninstall without HOME failed: $(cat "$out")"
  [ ! -e "$p" ] || fail "$row: uninstall left $(find "$p")"
  env -u HOME -u PREFIX bash "$small/install.sh" >"$out" 2>&1 && fail "$row: installed with neither HOME nor PREFIX"
  said "neither PREFIX nor HOME is set"
  env -u HOME -u PREFIX bash "$small/uninstall.sh" >"$out" 2>&1 && fail "$row: uninstalled with neither HOME nor PREFIX"
  said "neither PREFIX nor HOME is set"
}

# SIGTERM: while staging, the prefix is as it was and the message says so; once a file is in
# place, the message says what was done. A stand-in tool on PATH sends the signal.
row_sigterm_messages() {
  local p=$work/$via/r20 fake=$work/$via/r20-bin tool at
  mkdir -p "$fake"
  PREFIX=$p bash "$small/install.sh" >"$out" 2>&1 || fail "$row: install failed: $(cat "$out")"
  printf 'other' >"$p/share/quorvane/Data/Vehical.model.keep"
  for tool in dd mv; do
    for at in 1 3; do
      rm -f "$fake"/*
      cat >"$fake/$tool" <<EOF_FAKE
#!/bin/sh
n=\$((\$(cat "$fake/count" 2>/dev/null || echo 0) + 1)); echo \$n >"$fake/count"
[ \$n = $at ] && kill -TERM \$PPID
exec /usr/bin/$tool "\$@"
EOF_FAKE
      chmod 755 "$fake/$tool"
      snapshot "$p" >"$work/p"
      PATH=$fake:$PATH PREFIX=$p bash "$small/install.sh" >"$out" 2>&1 && fail "$row: a signalled install ($tool $at) reported success"
      said "interrupted"
      no_temporaries "$p"
      if [ "$tool" = dd ]; then
        said "nothing was changed in $p"
        same_as "$p" "$work/p"
      else
        ! grep -q "nothing was changed" "$out" || fail "$row: after a rename ($tool $at) the install said: $(cat "$out")"
        said "of the files were put in place"
      fi
    done
  done
  PREFIX=$p bash "$small/uninstall.sh" >"$out" 2>&1 || fail "$row: uninstall failed: $(cat "$out")"
}

# A file the uninstaller cannot read is named, the summary still comes, the status is 1.
row_unreadable_file() {
  local p=$work/$via/r21
  mkdir -p "$p"
  chown $other "$p"
  as_other env PREFIX="$p" bash "$small/install.sh" >"$out" 2>&1 || fail "$row: install failed: $(cat "$out")"
  chmod 000 "$p/share/quorvane/Data/Vehical.model"
  as_other env PREFIX="$p" bash "$small/uninstall.sh" >"$out" 2>&1 && fail "$row: uninstall with an unreadable file reported success"
  said "Kept $p/share/quorvane/Data/Vehical.model: it cannot be read"
  said "Uninstalled Quorvane from $p (3 files removed)."
  [ -f "$p/share/quorvane/installed-files.txt" ] || fail "$row: the record went with a file left"
  chmod 644 "$p/share/quorvane/Data/Vehical.model"
  as_other env PREFIX="$p" bash "$small/uninstall.sh" >"$out" 2>&1 || fail "$row: uninstall failed: $(cat "$out")"
}

# A folder swapped for a link between the scripts' look at it and their step into it: a stand-in
# stat on PATH swaps it right after its 1st, 2nd or 3rd look (the install looks at share/applications
# twice). Nothing is written or removed outside.
row_swap_after_a_look() {
  local p=$work/$via/r22 fake=$work/$via/r22-bin victim=$work/$via/r22-victim at folder case_
  mkdir -p "$fake" "$victim"
  for case_ in "share/applications 1" "share/applications 2" "share/quorvane 1" "share/quorvane 2" "share/quorvane 3"; do
      folder=${case_% *}
      at=${case_#* }
      rm -rf "$p" "$victim"
      mkdir -p "$victim"
      PREFIX=$p bash "$small/install.sh" >"$out" 2>&1 || fail "$row: install failed: $(cat "$out")"
      printf 'precious' >"$victim/precious"
      snapshot "$victim" >"$work/v"
      rm -f "$fake"/*
      cat >"$fake/stat" <<EOF_FAKE
#!/bin/bash
/usr/bin/stat "\$@"; status=\$?
case "\${@: -1}" in
  */$(basename "$folder"))
    n=\$((\$(cat "$fake/count" 2>/dev/null || echo 0) + 1)); echo \$n >"$fake/count"
    if [ \$n = $at ]; then mv "$p/$folder" "$p/$folder.moved" && ln -s "$victim" "$p/$folder"; fi ;;
esac
exit \$status
EOF_FAKE
      chmod 755 "$fake/stat"
      PATH=$fake:$PATH PREFIX=$p bash "$small/install.sh" >"$out" 2>&1 || true
      same_as "$victim" "$work/v"
      [ -e "$fake/count" ] && [ "$(cat "$fake/count")" -ge "$at" ] || fail "$row: install looked at $folder fewer than $at times"
      [ -L "$p/$folder" ] || fail "$row: the stand-in stat did not swap $folder (look $at)"
      # The uninstaller, with the record naming the victim's files under the swapped folder.
      rm -f "$p/$folder" "$fake/count"
      mv "$p/$folder.moved" "$p/$folder"
      cp -a "$p/$folder/." "$victim/"
      snapshot "$victim" >"$work/v"
      PATH=$fake:$PATH PREFIX=$p bash "$small/uninstall.sh" >"$out" 2>&1 || true
      same_as "$victim" "$work/v"
  done
  rm -rf "$p" "$victim"
}

# The same with a loop that keeps swapping folders and links while root installs and uninstalls,
# with 60 record entries naming a root-only file under the swapped folders.
row_swapping_loop() {
  local p=$work/$via/r23 secret=$work/$via/r23-secret loop n try sum
  mkdir -p "$secret"
  printf 'root only' >"$secret/secret.conf"
  chmod 700 "$secret"
  sum=$(sha256sum <"$secret/secret.conf" | cut -d' ' -f1)
  snapshot "$secret" >"$work/s"
  for try in 1 2 3; do
    PREFIX=$p bash "$small/install.sh" >"$out" 2>&1 || fail "$row: install failed: $(cat "$out")"
    for ((n = 1; n <= 60; n++)); do
      mkdir -p "$p/x$n"
      cp "$secret/secret.conf" "$p/x$n/"
      echo "file-sha256 $sum x$n/secret.conf" >>"$p/share/quorvane/installed-files.txt"
    done
    # Every xN a link for a whole pass over them, then a folder again for the next.
    (
      while :; do
        for ((n = 1; n <= 60; n++)); do mv -T "$p/x$n" "$p/x$n.d" && ln -s "$secret" "$p/x$n"; done
        mv -T "$p/share/applications" "$p/share/a.d" && ln -s "$secret" "$p/share/applications"
        for ((n = 1; n <= 60; n++)); do rm -f "$p/x$n" && mv -T "$p/x$n.d" "$p/x$n"; done
        rm -f "$p/share/applications" && mv -T "$p/share/a.d" "$p/share/applications"
      done
    ) 2>/dev/null &
    loop=$!
    PREFIX=$p bash "$small/install.sh" >"$out" 2>&1 || true
    PREFIX=$p bash "$small/uninstall.sh" >"$out" 2>&1 || true
    kill $loop
    wait $loop 2>/dev/null || true
    same_as "$secret" "$work/s"
    rm -rf "$p"
  done
}

rows=(link_out_on_reinstall uninstall_link_out entries_above_the_prefix link_planted_at_a_temporary_name
  foreign_file_at_a_target edited_file prefix_inside_the_archive umask_077 symlinked_bin
  exec_has_no_doubled_slash full_disk_over_an_earlier_install make_install_prefix_is_data
  manifest_of_the_earlier_version root_refuses_folders_others_may_change package_managers_files
  strays_stay names one_run_at_a_time stale_copies_and_home sigterm_messages unreadable_file
  swap_after_a_look swapping_loop)
# make install runs the same install.sh on a staged tree: the rows that go through its staging.
make_rows=(foreign_file_at_a_target symlinked_bin manifest_of_the_earlier_version root_refuses_folders_others_may_change
  )
[ -z "${ROWS:-}" ] || { read -r -a rows <<<"$ROWS"; read -r -a make_rows <<<"${MAKE_ROWS:-}"; }
for via in archive make; do
  mkdir "$work/$via"
  [ "$via" = archive ] || rows=("${make_rows[@]}")
  for row in "${rows[@]}"; do
    "row_$row"
    echo "ok: $row ($via)"
  done
done
echo "PASS: install_safety"
