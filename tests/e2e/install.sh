#!/usr/bin/env bash
# The game as a player installs it. make install's script puts it into a prefix that already holds
# other programs' files; the launcher, started from an unrelated folder, shows the game full-screen
# as a first start does (no settings file yet); an option applied writes the settings file beside
# the installed game; Alt+F4 ends with status 0; the uninstaller leaves the prefix as it was apart
# from that settings file. Then the release archive, unpacked and installed into a prefix that does
# not exist yet, gives a game that starts, and its uninstaller removes every folder it made inside
# the prefix. The hostile cases are install_safety.sh's.
# Arguments: the game folder (executable and data) and the source folder.
set -euo pipefail
source "$(dirname "$0")/lib/game.bash"
source "$(dirname "$0")/lib/options.bash"
game_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
build_dir=$(dirname "$game_dir")
e2e_prepare

# A virtual display of our own at 640 x 480, the game's default full-screen mode, so that a first
# start without a settings file opens as it does on a player's desktop.
start_own_display 640x480

# Starts PREFIX/bin/quorvane from a folder that has nothing to do with the game.
elsewhere=$work/elsewhere
mkdir "$elsewhere"
start_installed() { run_game_in "$elsewhere" "$1/bin/quorvane"; }
# Every entry under a folder with its type and mode, and the size of files.
listing() { (cd "$1" && find . -mindepth 1 \( -type d -printf '%P %y %m\n' \) -o -printf '%P %y %m %s\n' | LC_ALL=C sort); }

# --- make install into a prefix with a space in its name that holds other programs' files.
prefix="$work/the prefix"
mkdir -p "$prefix/bin" "$prefix/share/applications" "$prefix/share/icons/hicolor/48x48/apps"
printf '#!/bin/sh\n' >"$prefix/bin/other-game"
chmod 755 "$prefix/bin/other-game"
printf '[Desktop Entry]\nType=Application\nName=Other\nExec=other-game\n' >"$prefix/share/applications/other.desktop"
printf 'not really a picture' >"$prefix/share/icons/hicolor/48x48/apps/other.png"
listing "$prefix" >"$work/before"

PREFIX="$prefix" bash "$source_dir/scripts/install-build.sh" "$build_dir" >"$work/install.out" 2>&1 \
  || fail "make install's script failed: $(cat "$work/install.out")"
for f in bin/quorvane share/quorvane/quorvane share/quorvane/quorvane-data share/quorvane/Data/Vehical.model \
  share/quorvane/Demos/0.Demo share/quorvane/Hover.wav share/quorvane/beep.wav share/applications/quorvane.desktop; do
  [ -f "$prefix/$f" ] || fail "$f was not installed"
done
[ -x "$prefix/bin/quorvane" ] || fail "the launcher is not executable"
for stray in share/quorvane/quorvane.INI share/quorvane/.data-stamp; do
  [ ! -e "$prefix/$stray" ] || fail "$stray was installed"
done

# The desktop entry validates and names the launcher by its full path, quoted for the space.
desktop-file-validate "$prefix/share/applications/quorvane.desktop" >"$work/validate.out" 2>&1 \
  || fail "desktop-file-validate: $(cat "$work/validate.out")"
grep -qxF "Exec=\"$prefix/bin/quorvane\"" "$prefix/share/applications/quorvane.desktop" \
  || fail "desktop entry: $(grep Exec "$prefix/share/applications/quorvane.desktop")"
grep -qx 'Categories=Game;ArcadeGame;' "$prefix/share/applications/quorvane.desktop" || fail "desktop entry lacks the categories"

# The icons: whole PNG files of their size, a tile with transparent corners and a lit middle.
for size in 48 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x$size/apps/quorvane.png"
  facts=$(convert "$icon" -format '%m %w %h %[fx:p{0,0}.a] %[fx:p{w/2,h/2}.a] %[fx:mean.g>0.05]' info: 2>"$work/icon.err") \
    || fail "$icon cannot be read: $(cat "$work/icon.err")"
  [ ! -s "$work/icon.err" ] || fail "$icon: $(cat "$work/icon.err")"
  [ "$facts" = "PNG $size $size 0 1 1" ] || fail "$icon: format, size, corner and middle alpha, lit: $facts"
done

# A first start, from elsewhere: the window covers the screen.
start_installed "$prefix"
find_window
[ "$(window_size)" = 640x480 ] || fail "the installed game's window is $(window_size), not 640x480"

apply_camera_change
settings="$prefix/share/quorvane/quorvane.INI"
wait_for_file "$settings" "no settings file in $prefix/share/quorvane after the options were applied"
grep -qx 'CAMERA=1' <(tr -d '\r' <"$settings") || fail "the changed camera was not written: $(cat "$settings")"
[ -z "$(ls -A "$elsewhere")" ] || fail "the game wrote into the folder it was started from: $(ls -A "$elsewhere")"
find_window
sleep 1
close_with_alt_f4

# Uninstalling leaves the prefix as it was, apart from the settings file, and says so.
PREFIX="$prefix" bash "$source_dir/scripts/uninstall.sh" >"$work/uninstall.out" 2>&1 \
  || fail "the uninstaller failed: $(cat "$work/uninstall.out")"
grep -qxF "Kept your settings file $settings." "$work/uninstall.out" \
  || fail "the uninstaller did not name the settings file it kept: $(cat "$work/uninstall.out")"
listing "$prefix" >"$work/after"
{
  cat "$work/before"
  echo "share/quorvane d $(stat -c %a "$prefix/share/quorvane" 2>/dev/null || echo gone)"
  echo "share/quorvane/quorvane.INI f $(stat -c '%a %s' "$settings" 2>/dev/null || echo gone)"
} | LC_ALL=C sort >"$work/expected"
diff "$work/expected" "$work/after" >"$work/diff" \
  || fail "after uninstalling, the prefix differs from before (< expected, > found): $(cat "$work/diff")"

# --- make dist, then the archive unpacked elsewhere and installed from there.
version=$(sed -n 's/^project(Quorvane VERSION \([0-9.]*\) .*/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$version" ] || fail "no version in the project line of CMakeLists.txt"
name=quorvane-$version-linux-$(uname -m)
mkdir "$work/dist" "$work/unpacked"
bash "$source_dir/scripts/dist.sh" "$build_dir" "$work/dist" >"$work/dist.out" 2>&1 || fail "dist failed: $(cat "$work/dist.out")"
[ -f "$work/dist/$name.tar.gz" ] || fail "no $name.tar.gz; dist wrote: $(ls "$work/dist")"
tar -tzf "$work/dist/$name.tar.gz" >"$work/contents"
for f in install.sh uninstall.sh README.md files.sha256 bin/quorvane share/quorvane/quorvane share/quorvane/Data/Loading.bmp \
  share/applications/quorvane.desktop share/icons/hicolor/256x256/apps/quorvane.png; do
  grep -qxF "$name/$f" "$work/contents" || fail "the archive lacks $name/$f"
done
! grep -Eq '(\.INI|\.data-stamp)$' "$work/contents" || fail "the archive holds the build's own files: $(grep -E '(\.INI|\.data-stamp)$' "$work/contents")"
grep -qv "^$name/" "$work/contents" && fail "the archive holds files outside $name/"
tar -xzf "$work/dist/$name.tar.gz" -C "$work/unpacked"

# An install cut short (here by a file size limit, as a full disk would) says so, fails and takes back
# all it had written: the folders it made, the prefix included, are gone.
cut="$work/cut/prefix"
(
  ulimit -f 200
  PREFIX="$cut" bash "$work/unpacked/$name/install.sh"
) >"$work/cut.out" 2>&1 && fail "an install that could not write its files reported success"
grep -q "nothing was changed in $cut" "$work/cut.out" || fail "a cut install said: $(cat "$work/cut.out")"
[ ! -e "$work/cut" ] || fail "a cut install left: $(find "$work/cut")"

fresh="$work/fresh/nested/prefix"
PREFIX="$fresh" bash "$work/unpacked/$name/install.sh" >"$work/install2.out" 2>&1 \
  || fail "the archive's install.sh failed: $(cat "$work/install2.out")"
desktop-file-validate "$fresh/share/applications/quorvane.desktop" >"$work/validate.out" 2>&1 \
  || fail "desktop-file-validate on the archive's entry: $(cat "$work/validate.out")"
# The installed game stands on its own once the unpacked archive is gone.
cp "$work/unpacked/$name/uninstall.sh" "$work/uninstall.sh"
rm -rf "$work/unpacked"
start_installed "$fresh"
find_window
sleep 1
alive
close_with_alt_f4
PREFIX="$fresh" bash "$work/uninstall.sh" >"$work/uninstall2.out" 2>&1 \
  || fail "the archive's uninstall.sh failed: $(cat "$work/uninstall2.out")"
# The prefix the install made goes; the folders above it, outside the prefix, stay.
[ ! -e "$fresh" ] || fail "the uninstaller left what the install made: $(find "$fresh")"
[ -d "$work/fresh/nested" ] || fail "the uninstaller removed a folder outside the prefix"

echo "PASS: install"
