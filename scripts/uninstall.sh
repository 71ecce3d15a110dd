#!/usr/bin/env bash
# Removes Quorvane from PREFIX (default ~/.local): the files that install.sh noted in
# PREFIX/share/quorvane/installed-files.txt whose content is still what was installed, then the
# folders it made inside the prefix, where they are empty. A file changed since, anything reached
# through a symbolic link that leads out of the prefix, and anything the install did not put there
# stays, and is named; so does the player's settings file.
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
    sed -n '2,7s/^# \{0,1\}//p' "$0"
    exit 0
    ;;
esac
[ $# -eq 0 ] || die "usage: [PREFIX=DIR] $0"
given=${PREFIX:-$HOME/.local}
case $given in *$'\n'*) die "PREFIX holds a line break" ;; esac
[ -n "$given" ] || die "PREFIX is empty"
prefix=$(realpath -m -s -- "$given")
real=$(realpath -m -- "$given")
below=${real%/}/
game=share/quorvane
record=$game/installed-files.txt

inside() { [ "$1" = "$real" ] || case $1 in "$below"?*) true ;; *) false ;; esac; }
place_of() {
  local folder
  folder=$(realpath -m -- "$prefix/$(dirname -- "$1")")
  where=${folder%/}/$(basename -- "$1")
}
valid_rel() { [ -n "$1" ] && case /$1/ in *//* | */./* | */../*) false ;; *) true ;; esac && [ "${1:0:1}" != / ]; }

place_of "$record"
record_path=$where
if ! inside "$record_path"; then
  die "$prefix/$record leads out of $prefix (to $record_path): nothing removed"
fi
if [ -L "$record_path" ] || { [ -e "$record_path" ] && [ ! -f "$record_path" ]; }; then
  die "$prefix/$record is not a regular file: nothing removed"
fi
if [ ! -f "$record_path" ]; then
  echo "Quorvane is not installed in $prefix (no $prefix/$record): nothing removed."
  exit 0
fi

# "file-sha256 SUM PATH" (a file may be noted with more than one content), "folder PATH", and from
# installers before checksums "file PATH".
declare -A sums=() unchecked=()
rels=()
folders=()
while IFS= read -r line || [ -n "$line" ]; do
  rel=""
  case $line in
    "file-sha256 "*)
      rest=${line#file-sha256 }
      sum=${rest%% *}
      rel=${rest#* }
      [[ $sum =~ ^[0-9a-f]{64}$ ]] || continue
      valid_rel "$rel" || { echo "Skipped an entry that leads out of $prefix: $rel"; continue; }
      [ -n "${sums[$rel]:-}${unchecked[$rel]:-}" ] || rels+=("$rel")
      sums[$rel]="${sums[$rel]:-} $sum"
      ;;
    "file "*)
      rel=${line#file }
      valid_rel "$rel" || { echo "Skipped an entry that leads out of $prefix: $rel"; continue; }
      [ -n "${sums[$rel]:-}${unchecked[$rel]:-}" ] || rels+=("$rel")
      unchecked[$rel]=1
      ;;
    "folder "*)
      rel=${line#folder }
      if [ "$rel" = . ] || valid_rel "$rel"; then folders+=("$rel"); else echo "Skipped a folder outside $prefix: $rel"; fi
      ;;
  esac
done <"$record_path"

removed=0
changed=()
old_kept=()
for rel in "${rels[@]}"; do
  place_of "$rel"
  if ! inside "$where"; then
    echo "Kept $where: $prefix/$rel leads there, out of $prefix, through a symbolic link."
  elif [ -L "$where" ]; then
    echo "Kept $where: a symbolic link, which the install never makes."
  elif [ ! -e "$where" ]; then
    :
  elif [ ! -f "$where" ]; then
    echo "Kept $where: it is no longer a file."
  elif [ -n "${sums[$rel]:-}" ]; then
    sum=$(sha256sum -- "$where" | cut -d' ' -f1)
    case " ${sums[$rel]} " in
      *" $sum "*) rm -f -- "$where" && removed=$((removed + 1)) ;;
      *) changed+=("$where") ;;
    esac
  else
    old_kept+=("$where")
  fi
done
for path in "${changed[@]}"; do echo "Kept $path: it was changed since it was installed."; done
if [ ${#old_kept[@]} -gt 0 ]; then
  echo "Kept ${#old_kept[@]} files that an earlier version of the installer noted without checksums, so"
  echo "that whether you changed them cannot be told. Install this version over them and uninstall"
  echo "again to remove them, or remove them yourself:"
  printf '  %s\n' "${old_kept[@]}"
fi
# The record goes only when nothing it names stays, so that uninstalling again can finish the work.
if [ ${#changed[@]} -eq 0 ] && [ ${#old_kept[@]} -eq 0 ]; then rm -f -- "$record_path"; fi

# Folders deepest first, each only when empty and inside the prefix (the prefix itself included,
# when the install made it).
mapfile -t ordered < <(
  for rel in "${folders[@]}"; do
    path=$(realpath -m -- "$prefix/$rel")
    inside "$path" || { echo "Skipped a folder outside $prefix: $path" >&2; continue; }
    printf '%s\t%s\n' "$(tr -cd / <<<"$path" | wc -c)" "$path"
  done | LC_ALL=C sort -u -t $'\t' -k1,1nr -k2,2r | cut -f2-
)
for path in "${ordered[@]}"; do
  [ -d "$path" ] && [ ! -L "$path" ] && rmdir -- "$path" 2>/dev/null || true
done

# What stays in the game folder: the settings file the game wrote there, or the player's own files.
place_of "$game"
if inside "$where" && [ -d "$where" ] && [ ! -L "$where" ]; then
  while IFS= read -r -d '' kept; do
    if [ "$(basename "$kept")" = quorvane.INI ]; then
      echo "Kept your settings file $kept."
    elif [ "$kept" = "$record_path" ]; then
      :
    elif [ -d "$kept" ] && [ ! -L "$kept" ]; then
      echo "Kept $kept: it holds files that were not installed."
    else
      echo "Kept $kept: it was not installed."
    fi
  done < <(find "$where" -mindepth 1 -maxdepth 1 -print0 | LC_ALL=C sort -z)
fi

echo "Uninstalled Quorvane from $prefix ($removed files removed)."
