#!/usr/bin/env bash
# make install: the build's install rules stage the game with cmake --install in a temporary
# prefix; install.sh then puts that tree into PREFIX and notes what it put there. The staged tree
# does not depend on its prefix (the launcher finds the game folder beside itself, install.sh
# writes the desktop entry's Exec key), and staging keeps the prefix's name away from CMake's
# install script, which cannot take every character a folder name may hold. The staged tree gets
# its list of files (list-files.sh), which install.sh installs and checks each copy against.
# Usage: [PREFIX=DIR] install-build.sh BUILD_DIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: [PREFIX=DIR] $0 BUILD_DIR" >&2; exit 2; }
build=$1
here=$(cd "$(dirname "$0")" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
if ! cmake --install "$build" --prefix "$stage/tree" >"$stage/cmake-install.log" 2>&1; then
  cat "$stage/cmake-install.log" >&2
  echo "install: cmake --install $build failed" >&2
  exit 1
fi
bash "$here/list-files.sh" "$stage/tree" || { echo "install: cannot list the staged files" >&2; exit 1; }
QUORVANE_SOURCE=$(cd "$here/.." && pwd) bash "$here/install.sh" "$stage/tree"
