#!/bin/sh
# Starts Quorvane from its own folder: the game reads its data relative to the working directory
# and keeps its settings file beside itself (or in the player's home). Installed as
# PREFIX/bin/quorvane, next to PREFIX/share/quorvane: install.sh writes that folder on the line below,
# since a symbolic link on the way (PREFIX/bin a link to usr/bin, as /bin is on Debian) makes the
# launcher's own place tell nothing about the prefix. Unset (the unpacked archive), the game folder is
# found from this file's own resolved place; symbolic links to the launcher are followed.
game=
if [ -z "$game" ]; then
    here=$(dirname -- "$(readlink -f -- "$0")")
    game="$here/../share/quorvane"
fi
if ! cd -- "$game" 2>/dev/null; then
    echo "quorvane: no game folder at $game; install the game again" >&2
    exit 1
fi
exec ./quorvane "$@"
