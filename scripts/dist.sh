#!/usr/bin/env bash
# make dist: the release archive quorvane-VERSION-linux-ARCH.tar.gz, holding the game folder, the
# launcher, the desktop entry and the icons as the build's install rules lay them out, files.sha256
# (the list of those files with their checksums, which install.sh installs and nothing else), the
# README, and install.sh and uninstall.sh, which put the game into a prefix and take it out again.
# The executables are stripped of their debugging information.
# Usage: dist.sh BUILD_DIR [OUT_DIR]   (OUT_DIR: where the archive goes; default BUILD_DIR)
set -euo pipefail
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 BUILD_DIR [OUT_DIR]" >&2; exit 2; }
build=$(cd "$1" && pwd)
out=$(cd "${2:-$1}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
version=$(cat "$build/quorvane-version.txt" 2>/dev/null) || { echo "dist: $build is not configured" >&2; exit 1; }
name=quorvane-$version-linux-$(uname -m)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

if ! cmake --install "$build" --prefix "$stage/$name" --strip >"$stage/cmake-install.log" 2>&1; then
  cat "$stage/cmake-install.log" >&2
  echo "dist: cmake --install $build failed" >&2
  exit 1
fi
bash "$root/scripts/list-files.sh" "$stage/$name" || { echo "dist: cannot list the files of $name" >&2; exit 1; }
install -m 755 "$root/scripts/install.sh" "$stage/$name/install.sh"
install -m 755 "$root/scripts/uninstall.sh" "$stage/$name/uninstall.sh"
install -m 644 "$root/README.md" "$stage/$name/README.md"

# Written beside its place and renamed, so an interrupted run leaves no half archive.
tar -C "$stage" --sort=name --owner=0 --group=0 --numeric-owner -czf "$out/$name.tar.gz.part" "$name" \
  || { rm -f "$out/$name.tar.gz.part"; echo "dist: cannot write $out/$name.tar.gz" >&2; exit 1; }
mv -f "$out/$name.tar.gz.part" "$out/$name.tar.gz"
echo "Wrote $out/$name.tar.gz"
