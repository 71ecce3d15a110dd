#!/bin/sh
# Starts Quorvane as the package lays it out: the executables in /usr/lib/games/quorvane, the data in
# /usr/share/games/quorvane, where the game runs (it reads its data from the working folder). Found
# from this file's own resolved place, so the package unpacked elsewhere runs as well.
self=$(readlink -f -- "$0") || self=$0
usr=$(dirname -- "$(dirname -- "$self")")
data=$usr/share/games/quorvane
if ! cd -- "$data" 2>/dev/null; then
    echo "quorvane: no game data at $data; install the package again" >&2
    exit 1
fi
exec "$usr/lib/games/quorvane/quorvane" "$@"
