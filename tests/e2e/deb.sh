#!/usr/bin/env bash
# The Debian package. make deb's script builds it into a folder of the test's own; lintian reports no
# error and no warning; its AppStream metainfo and desktop entry validate; its version is the one in
# CMakeLists.txt. Unpacked with dpkg-deb -x into a temporary root, its launcher, started from an
# unrelated folder, runs the game from the packaged data; applying the options writes the settings
# file in the player's home (HOME set to a folder of the test's), in a folder of mode 0700, and
# nothing in the unpacked tree, though the tree is writable (and the game may run as root).
# Arguments: the game folder (unused: the package builds its own) and the source folder.
set -euo pipefail
source "$(dirname "$0")/lib/game.bash"
source "$(dirname "$0")/lib/options.bash"
source_dir=$(cd "$2" && pwd)
e2e_prepare

version=$(sed -n 's/^project(Quorvane VERSION \([0-9.]*\) .*/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$version" ] || fail "no version in the project line of CMakeLists.txt"
deb_name=quorvane_${version}-1_$(dpkg --print-architecture).deb

mkdir "$work/out"
bash "$source_dir/scripts/deb.sh" "$work/out" >"$work/deb.out" 2>&1 || fail "make deb's script failed: $(cat "$work/deb.out")"
deb=$work/out/$deb_name
[ -f "$deb" ] || fail "no $deb_name; the script wrote: $(ls -A "$work/out")"
[ -z "$(find "$work/out" -mindepth 1 ! -name "$deb_name" -print -quit)" ] \
  || fail "the build left more than the package behind: $(ls -A "$work/out")"

# lintian: no error, no warning (informational tags may stay).
lintian "$deb" >"$work/lintian.out" 2>&1 || fail "lintian failed: $(cat "$work/lintian.out")"
if grep -E '^[EW]: ' "$work/lintian.out"; then fail "lintian: $(grep -E '^[EW]: ' "$work/lintian.out")"; fi

fields=$(dpkg-deb -f "$deb" Package Version Section Depends)
grep -qx "Version: $version-1" <<<"$fields" || fail "package fields: $fields"
grep -qx "Section: games" <<<"$fields" || fail "package fields: $fields"
grep -q "fonts-liberation2" <<<"$fields" || fail "the package does not depend on the font: $fields"
grep -q "libsdl2" <<<"$fields" || fail "the package's Depends lacks the libraries it links: $fields"

root=$work/root
dpkg-deb -x "$deb" "$root"
for f in usr/games/quorvane usr/lib/games/quorvane/quorvane usr/lib/games/quorvane/quorvane-data; do
  [ -f "$root/$f" ] && [ -x "$root/$f" ] || fail "$f is not an executable in the package"
done
for f in usr/share/games/quorvane/Data/Loading.bmp usr/share/games/quorvane/Data/Vehical.model \
  usr/share/games/quorvane/Demos/0.Demo usr/share/games/quorvane/Hover.wav usr/share/applications/quorvane.desktop \
  usr/share/icons/hicolor/48x48/apps/quorvane.png usr/share/icons/hicolor/256x256/apps/quorvane.png \
  usr/share/man/man6/quorvane.6.gz usr/share/doc/quorvane/copyright usr/share/metainfo/org.quorvane.Quorvane.metainfo.xml; do
  [ -f "$root/$f" ] || fail "the package lacks $f"
done
[ -z "$(find "$root" -name '*.INI')" ] || fail "the package holds a settings file: $(find "$root" -name '*.INI')"
metainfo=$root/usr/share/metainfo/org.quorvane.Quorvane.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$work/appstream.out" 2>&1 || fail "appstreamcli validate: $(cat "$work/appstream.out")"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo names no release $version"
for control in keyboard pointing gamepad; do
  grep -q "<control>$control</control>" "$metainfo" || fail "the metainfo does not say it supports $control"
done
desktop-file-validate "$root/usr/share/applications/quorvane.desktop" >"$work/validate.out" 2>&1 \
  || fail "desktop-file-validate: $(cat "$work/validate.out")"
grep -qx 'Exec=/usr/games/quorvane' "$root/usr/share/applications/quorvane.desktop" || fail "desktop entry: $(grep Exec "$root/usr/share/applications/quorvane.desktop")"
head -c 1000 "$root/usr/share/doc/quorvane/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  || fail "the copyright file is not machine-readable"
zcat "$root/usr/share/man/man6/quorvane.6.gz" | MANWIDTH=80 man -l - 2>"$work/man.err" | grep -q 'quorvane.INI' \
  || fail "the manual page does not render or names no settings file: $(cat "$work/man.err")"

# The game through the unpacked launcher, from elsewhere, with a home of the test's own. The unpacked
# tree is writable here, as the game folder is for root on a real install: only the package's build
# keeps the settings file out of it.
listing() { (cd "$1" && find . -mindepth 1 -printf '%P %y %m %s\n' | LC_ALL=C sort); }
listing "$root" >"$work/before"
home=$work/home
mkdir "$home" "$work/elsewhere"
start_own_display 640x480
(cd "$work/elsewhere" && unset XDG_CONFIG_HOME && HOME=$home exec "$root/usr/games/quorvane") 2>"$work/stderr" &
game_pid=$!
find_window
[ "$(window_size)" = 640x480 ] || fail "the packaged game's window is $(window_size), not 640x480"
apply_camera_change
settings=$home/.config/quorvane/quorvane.INI
wait_for_file "$settings" "no settings file in the home after the options were applied (as $(id -un)): $(find "$home")"
grep -qx 'CAMERA=1' <(tr -d '\r' <"$settings") || fail "the changed camera was not written: $(cat "$settings")"
[ "$(stat -c %a "$home/.config/quorvane")" = 700 ] || fail "the settings folder has mode $(stat -c %a "$home/.config/quorvane")"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the game wrote into the folder it was started from: $(ls -A "$work/elsewhere")"
find_window
sleep 1
close_with_alt_f4
listing "$root" >"$work/after"
diff "$work/before" "$work/after" >"$work/diff" || fail "the game changed the unpacked package: $(cat "$work/diff")"

echo "PASS: deb (the game ran as $(id -un))"
