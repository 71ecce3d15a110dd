#!/usr/bin/env bash
# Removes Quorvane from PREFIX (default ~/.local): exactly the files that install.sh noted in
# PREFIX/share/quorvane/installed-files.txt, then the folders it made, where they are empty. The
# player's settings file, and anything else that the install did not put there, stays.
# Usage: [PREFIX=DIR] uninstall.sh
# Run as "sh uninstall.sh" too: the rest needs bash.
if [ -z "${BASH_VERSION:-}" ]; then exec bash "$0" "$@"; fi
set -euo pipefail

die() {
  echo "uninstall: $*" >&2
  exit 1
}

case ${1:-} in
  -h | --help)
    sed -n '2,5s/^# \{0,1\}//p' "$0"
    exit 0
    ;;
esac
[ $# -eq 0 ] || die "usage: [PREFIX=DIR] $0"
prefix=${PREFIX:-$HOME/.local}
prefix=$(realpath -m -s -- "$prefix")
game=share/quorvane
record=$prefix/$game/installed-files.txt

if [ ! -f "$record" ]; then
  echo "Quorvane is not installed in $prefix (no $record): nothing removed."
  exit 0
fi

# A file entry must stay inside the prefix; a folder entry may name the prefix's own parents, which
# the install made when they were missing (only ever removed when empty).
inside() { case /$1/ in */../* | //* | */./*) return 1 ;; esac; [ -n "$1" ]; }
upward() { case $1 in . | .. | ../* ) [[ $1 =~ ^\.(\.(/\.\.)*)?$ ]] ;; *) return 1 ;; esac; }

files=()
folders=()
while IFS= read -r line || [ -n "$line" ]; do
  case $line in
    "file "*) rel=${line#file }; inside "$rel" && files+=("$rel") || echo "uninstall: skipped an entry outside $prefix: $rel" >&2 ;;
    "folder "*) rel=${line#folder }; { inside "$rel" || upward "$rel"; } && folders+=("$rel") || echo "uninstall: skipped an entry outside $prefix: $rel" >&2 ;;
  esac
done <"$record"

removed=0
for rel in "${files[@]}"; do
  path=$prefix/$rel
  if [ -L "$path" ] || [ -f "$path" ]; then
    rm -f -- "$path" && removed=$((removed + 1))
  elif [ -e "$path" ]; then
    echo "Kept $path: it is no longer a file."
  fi
done
rm -f -- "$record"

# Folders deepest first, each only when empty.
mapfile -t ordered < <(
  for rel in "${folders[@]}"; do
    path=$(realpath -m -s -- "$prefix/$rel")
    printf '%s\t%s\n' "$(tr -cd / <<<"$path" | wc -c)" "$path"
  done | LC_ALL=C sort -t $'\t' -k1,1nr -k2,2r | cut -f2-
)
for path in "${ordered[@]}"; do
  [ -d "$path" ] && [ ! -L "$path" ] && rmdir -- "$path" 2>/dev/null || true
done

# What stays in the game folder: the settings file the game wrote there, or the player's own files.
if [ -d "$prefix/$game" ]; then
  while IFS= read -r -d '' kept; do
    if [ "$(basename "$kept")" = quorvane.INI ]; then
      echo "Kept your settings file $kept."
    elif [ -d "$kept" ] && [ ! -L "$kept" ]; then
      echo "Kept $kept: it holds files that were not installed."
    else
      echo "Kept $kept: it was not installed."
    fi
  done < <(find "$prefix/$game" -mindepth 1 -maxdepth 1 -print0 | LC_ALL=C sort -z)
fi

echo "Uninstalled Quorvane from $prefix ($removed files removed)."
