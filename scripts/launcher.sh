#!/bin/sh
# Starts Quorvane from its own folder: the game reads its data relative to the working directory
# and keeps its settings file beside itself. Installed as PREFIX/bin/quorvane, next to
# PREFIX/share/quorvane; symbolic links to it are followed.
here=$(dirname "$(readlink -f "$0")")
game="$here/../share/quorvane"
if ! cd "$game" 2>/dev/null; then
    echo "quorvane: no game folder at $game; install the game again" >&2
    exit 1
fi
exec ./quorvane "$@"
