#!/usr/bin/env bash
# Installs Quorvane into PREFIX (default ~/.local): the game folder to PREFIX/share/quorvane, the
# launcher PREFIX/bin/quorvane, the desktop entry and the icons. It notes every file it puts there,
# and every folder it makes, in PREFIX/share/quorvane/installed-files.txt; uninstall.sh removes
# exactly those. The release archive holds this script as its install.sh; make install runs it on
# a tree that cmake --install has just staged.
# Usage: [PREFIX=DIR] install.sh [TREE]   (TREE: the folder holding bin/ and share/; default: this
# script's own folder)
# Run as "sh install.sh" too: the rest needs bash.
if [ -z "${BASH_VERSION:-}" ]; then exec bash "$0" "$@"; fi
set -euo pipefail

die() {
  echo "install: $*" >&2
  exit 1
}

case ${1:-} in
  -h | --help)
    sed -n '2,8s/^# \{0,1\}//p' "$0"
    exit 0
    ;;
esac
[ $# -le 1 ] || die "usage: [PREFIX=DIR] $0 [TREE]"
tree=$(cd "${1:-$(dirname "$0")}" 2>/dev/null && pwd) || die "no folder ${1:-}"
prefix=${PREFIX:-$HOME/.local}
case $prefix in *$'\n'*) die "PREFIX holds a line break" ;; esac
# Absolute, since the desktop entry names the launcher by its full path.
prefix=$(realpath -m -s -- "$prefix")

game=share/quorvane
record=$game/installed-files.txt
[ -f "$tree/$game/quorvane" ] && [ -x "$tree/$game/quorvane" ] || die "$tree holds no game ($game/quorvane)"

mapfile -t files < <(cd "$tree" && find bin share \( -type f -o -type l \) -print | LC_ALL=C sort)
[ ${#files[@]} -gt 0 ] || die "$tree holds nothing to install"

# Folders that do not exist yet, the prefix itself and the folders above it included: uninstalling
# removes them again once they are empty. Noted relative to the prefix.
declare -A looked=()
made=()
note_folder() {  # note_folder PATH-RELATIVE-TO-PREFIX
  local rel=$1
  while [ -z "${looked[$rel]:-}" ]; do
    looked[$rel]=1
    [ -e "$prefix/$rel" ] || [ -L "$prefix/$rel" ] || made+=("$rel")
    [ "$rel" = . ] && break
    rel=$(dirname "$rel")
  done
}
for f in "${files[@]}"; do note_folder "$(dirname "$f")"; done
above=.
above_path=$prefix
while [ ! -e "$above_path" ] && [ "$above_path" != / ]; do
  [ "$above" = . ] || made+=("$above")
  above=$([ "$above" = . ] && echo .. || echo "$above/..")
  above_path=$(dirname "$above_path")
done

# The record goes first, holding what an earlier install noted too: an install cut short by a full
# disk or a kill is still removed whole.
mkdir -p -- "$prefix/$game" || die "cannot make $prefix/$game"
{
  echo "# What Quorvane's install put under this prefix (paths relative to it); uninstall.sh reads it."
  {
    for d in "${made[@]}"; do echo "folder $d"; done
    for f in "${files[@]}"; do echo "file $f"; done
    if [ -f "$prefix/$record" ]; then grep -E '^(folder|file) ' "$prefix/$record" || true; fi
  } | LC_ALL=C sort -u
} >"$prefix/$record.new" && mv -f -- "$prefix/$record.new" "$prefix/$record" \
  || { rm -f -- "$prefix/$record.new"; die "cannot write $prefix/$record"; }

# The launcher's path as a desktop entry's Exec key wants it: quoted, with ", `, $ and \ escaped
# inside the quotes, % doubled, then every backslash doubled again for the key's string value.
desktop_exec() {
  local p=$1 b='\' q='"' t='`' d='$'
  p=${p//"$b"/"$b$b"}
  p=${p//"$q"/"$b$q"}
  p=${p//"$t"/"$b$t"}
  p=${p//"$d"/"$b$d"}
  p="$q$p$q"
  p=${p//%/%%}
  p=${p//"$b"/"$b$b"}
  printf '%s' "$p"
}

written_so_far() {
  rm -f -- "$temporary"
  die "cannot write $target; uninstall.sh removes what was written so far"
}

# Each file is written beside its place and renamed over it, so a game that is running while it is
# reinstalled keeps its executable and no file is ever left half written.
for f in "${files[@]}"; do
  target=$prefix/$f
  mkdir -p -- "$(dirname "$target")" || die "cannot make the folder of $target"
  [ -d "$target" ] && [ ! -L "$target" ] && die "$target is a folder; move it away and install again"
  temporary=$target.new-$$
  if [ "$f" = share/applications/quorvane.desktop ]; then
    exec_line="Exec=$(desktop_exec "$prefix/bin/quorvane")"
    while IFS= read -r line || [ -n "$line" ]; do
      case $line in Exec=*) printf '%s\n' "$exec_line" ;; *) printf '%s\n' "$line" ;; esac
    done <"$tree/$f" >"$temporary" || written_so_far
  else
    cp -- "$tree/$f" "$temporary" || written_so_far
  fi
  if [ -x "$tree/$f" ]; then chmod 755 -- "$temporary"; else chmod 644 -- "$temporary"; fi
  mv -f -- "$temporary" "$target" || written_so_far
done

# Where the desktop looks for menu entries and icons.
data_folders=${XDG_DATA_HOME:-$HOME/.local/share}:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}
case ":$data_folders:" in
  *":$prefix/share:"*) menu=" or from the applications menu" ;;
  *) menu="" ;;
esac
echo "Installed Quorvane in $prefix: start it with $prefix/bin/quorvane$menu."
case ":$PATH:" in
  *":$prefix/bin:"*) ;;
  *) echo "($prefix/bin is not on your PATH.)" ;;
esac
[ -n "$menu" ] || echo "(The applications menu does not look in $prefix/share.)"
