#!/usr/bin/env bash
# Installs Quorvane into PREFIX (default ~/.local): the game folder to PREFIX/share/quorvane, the
# launcher PREFIX/bin/quorvane, the desktop entry and the icons. It notes every file it puts there,
# with its SHA-256 checksum, and every folder it makes, in PREFIX/share/quorvane/installed-files.txt;
# uninstall.sh removes exactly those, and only files whose content is still what was installed.
# It touches nothing that is not its own: a file at a target path that no earlier install put there,
# or one changed since, and a path that leads out of the prefix through a symbolic link stop it
# before it writes anything. Files are written beside their place and renamed over it; a failure
# leaves the prefix as it was. A prefix inside the tree it installs from is refused.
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
    sed -n '2,11s/^# \{0,1\}//p' "$0"
    exit 0
    ;;
esac
[ $# -le 1 ] || die "usage: [PREFIX=DIR] $0 [TREE]"
tree=$(cd "${1:-$(dirname "$0")}" 2>/dev/null && pwd -P) || die "no folder ${1:-}"
given=${PREFIX:-$HOME/.local}
case $given in *$'\n'*) die "PREFIX holds a line break" ;; esac
[ -n "$given" ] || die "PREFIX is empty"
# The prefix as named (for the desktop entry and the launcher) and as resolved (for every check).
prefix=$(realpath -m -s -- "$given")
real=$(realpath -m -- "$given")
# "/" ends in a slash already: no path below it may start with two.
below=${real%/}/

# Whether a resolved path is the prefix or lies inside it.
inside() { [ "$1" = "$real" ] || case $1 in "$below"?*) true ;; *) false ;; esac; }
# The place of PREFIX/REL: its folder resolved, its own name not (a link there is not followed).
place_of() {
  local folder
  folder=$(realpath -m -- "$prefix/$(dirname -- "$1")")
  where=${folder%/}/$(basename -- "$1")
}
# A manifest path: relative, without empty, "." or ".." parts.
valid_rel() { [ -n "$1" ] && case /$1/ in *//* | */./* | */../*) false ;; *) true ;; esac && [ "${1:0:1}" != / ]; }

# The tree is refused as a prefix, and so is any folder inside it (the unpacked archive, or the
# source tree that make install names in QUORVANE_SOURCE).
for own in "$tree" ${QUORVANE_SOURCE:+"$(realpath -m -- "$QUORVANE_SOURCE")"}; do
  if [ "$real" = "$own" ] || case $real in "${own%/}"/*) true ;; *) false ;; esac; then
    die "PREFIX $prefix lies inside $own, which this install reads from: choose a prefix outside it"
  fi
done

game=share/quorvane
record=$game/installed-files.txt
[ -f "$tree/$game/quorvane" ] && [ -x "$tree/$game/quorvane" ] || die "$tree holds no game ($game/quorvane)"
strays=$(cd "$tree" && find bin share ! -type f ! -type d -print)
[ -z "$strays" ] || die "$tree holds what is neither a file nor a folder: $strays"
mapfile -t files < <(cd "$tree" && find bin share -type f -print | LC_ALL=C sort)
[ ${#files[@]} -gt 0 ] || die "$tree holds nothing to install"

# What an earlier install noted: "file-sha256 SUM PATH" (one line per content it may hold), "folder
# PATH", and from installers before checksums "file PATH", which are taken as the install's own.
declare -A sums=() old_entries=()
old_folders=()
place_of "$record"
record_path=$where
inside "$record_path" || die "$prefix/$record leads out of $prefix (to $record_path): nothing was installed"
if [ -L "$record_path" ] || { [ -e "$record_path" ] && [ ! -f "$record_path" ]; }; then
  die "$prefix/$record is not a regular file: nothing was installed"
fi
if [ -f "$record_path" ]; then
  while IFS= read -r line || [ -n "$line" ]; do
    case $line in
      "file-sha256 "*)
        rest=${line#file-sha256 }
        sum=${rest%% *}
        rel=${rest#* }
        valid_rel "$rel" && [[ $sum =~ ^[0-9a-f]{64}$ ]] && sums[$rel]="${sums[$rel]:-} $sum"
        ;;
      "file "*) rel=${line#file }; valid_rel "$rel" && old_entries[$rel]=1 ;;
      "folder "*) rel=${line#folder }; { [ "$rel" = . ] || valid_rel "$rel"; } && old_folders+=("$rel") ;;
    esac
  done <"$record_path"
fi

# Every problem is found before anything is written.
problems=()
declare -A new_sum=() old_sum=()
for rel in "${files[@]}" "$record"; do
  place_of "$rel"
  if ! inside "$where"; then
    problems+=("$prefix/$rel leads out of $prefix through a symbolic link (to $where)")
    continue
  fi
  check=$(dirname -- "$where")
  while [ ! -e "$check" ] && [ "$check" != / ]; do check=$(dirname -- "$check"); done
  [ -d "$check" ] || problems+=("$check is in the way: a folder should be there")
  [ "$rel" = "$record" ] && continue
  if [ -L "$where" ]; then
    problems+=("$where is a symbolic link that Quorvane's install did not make")
  elif [ -d "$where" ]; then
    problems+=("$where is a folder")
  elif [ -e "$where" ]; then
    if [ ! -f "$where" ]; then
      problems+=("$where is not a regular file")
    elif [ -n "${sums[$rel]:-}" ]; then
      sum=$(sha256sum -- "$where" | cut -d' ' -f1)
      case " ${sums[$rel]} " in
        *" $sum "*) old_sum[$rel]=$sum ;;
        *) problems+=("$where was changed since Quorvane installed it") ;;
      esac
    elif [ -z "${old_entries[$rel]:-}" ]; then
      problems+=("$where was not put there by Quorvane's install")
    fi
  fi
done
if [ ${#problems[@]} -gt 0 ]; then
  printf 'install: %s\n' "${problems[@]}" >&2
  die "nothing was installed; move those away (or uninstall) and install again"
fi

# From here on every write is undone when one fails: temporary files go, made folders go.
staging=$(mktemp -d)
temporaries=()
made=()
undo() {
  local i
  rm -f -- "${temporaries[@]}" 2>/dev/null || true
  for ((i = ${#made[@]} - 1; i >= 0; i--)); do rmdir -- "${made[i]}" 2>/dev/null || true; done
  rm -rf -- "$staging"
}
fail_and_undo() {
  undo
  trap - EXIT INT TERM HUP
  die "$* ; nothing was changed in $prefix"
}
trap 'undo' EXIT
trap 'fail_and_undo "interrupted"' INT TERM HUP

# Makes a resolved folder and the missing ones above it, 0755 whatever the umask.
make_folder() {
  local missing=() path=$1
  while [ ! -e "$path" ] && [ ! -L "$path" ]; do
    missing=("$path" "${missing[@]}")
    path=$(dirname -- "$path")
  done
  for path in "${missing[@]}"; do
    mkdir -m 755 -- "$path" 2>/dev/null || fail_and_undo "cannot make the folder $path"
    made+=("$path")
  done
}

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
# A path as one single-quoted word of sh.
sh_quote() { printf "'%s'" "${1//\'/\'\\\'\'}"; }

# The content each file gets: the desktop entry names the launcher, the launcher the game folder.
source_of() {
  local rel=$1 out
  case $rel in
    share/applications/quorvane.desktop)
      out=$staging/entry
      exec_line="Exec=$(desktop_exec "${prefix%/}/bin/quorvane")"
      while IFS= read -r line || [ -n "$line" ]; do
        case $line in Exec=*) printf '%s\n' "$exec_line" ;; *) printf '%s\n' "$line" ;; esac
      done <"$tree/$rel" >"$out" || fail_and_undo "cannot prepare the desktop entry"
      ;;
    bin/quorvane)
      out=$staging/launcher
      game_line="game=$(sh_quote "${prefix%/}/$game")"
      while IFS= read -r line || [ -n "$line" ]; do
        case $line in game=) printf '%s\n' "$game_line" ;; *) printf '%s\n' "$line" ;; esac
      done <"$tree/$rel" >"$out" || fail_and_undo "cannot prepare the launcher"
      ;;
    *) out=$tree/$rel ;;
  esac
  printf '%s' "$out"
}

# Puts a copy of FROM beside the resolved target, mode MODE, and notes it for the rename.
targets=()
stage_file() {  # stage_file FROM TARGET MODE
  local folder temporary
  folder=$(dirname -- "$2")
  make_folder "$folder"
  temporary=$(mktemp -p "$folder" .quorvane-install.XXXXXXXXXX 2>/dev/null) || fail_and_undo "cannot write in $folder"
  temporaries+=("$temporary")
  install -m "$3" -T -- "$1" "$temporary" 2>/dev/null || fail_and_undo "cannot write $2 (is the disk full?)"
  targets+=("$2")
}

for rel in "${files[@]}"; do
  from=$(source_of "$rel")
  place_of "$rel"
  mode=644
  [ -x "$tree/$rel" ] && mode=755
  stage_file "$from" "$where" "$mode"
  new_sum[$rel]=$(sha256sum -- "$from" | cut -d' ' -f1)
done

# The record: folders made now and before (inside the prefix only), each file with its new checksum;
# files of earlier versions that this one no longer has stay noted, so that uninstall removes them.
write_record() {  # write_record WITH-OLD-SUMS
  local rel path
  {
    echo "# What Quorvane's install put under this prefix (paths relative to it); uninstall.sh reads it."
    {
      for rel in "${old_folders[@]}"; do echo "folder $rel"; done
      for path in "${made[@]}"; do
        if [ "$path" = "$real" ]; then echo "folder ."; elif inside "$path"; then echo "folder ${path#"$below"}"; fi
      done
      for rel in "${!sums[@]}"; do
        [ -n "${new_sum[$rel]:-}" ] && [ "$1" = final ] && continue
        for sum in ${sums[$rel]}; do echo "file-sha256 $sum $rel"; done
      done
      for rel in "${!old_entries[@]}"; do [ -n "${new_sum[$rel]:-}" ] || echo "file $rel"; done
      for rel in "${files[@]}"; do echo "file-sha256 ${new_sum[$rel]} $rel"; done
    } | LC_ALL=C sort -u
  } >"$staging/record"
}
write_record transition || fail_and_undo "cannot prepare the record"
stage_file "$staging/record" "$record_path" 644

# Renamed into place, the record first: it names the old content and the new, so that whatever a
# crash leaves between the two stays the install's own. A rename needs no room and replaces a name
# without following it.
count=${#targets[@]}
for ((i = count - 1; i >= 0; i--)); do
  mv -f -T -- "${temporaries[i]}" "${targets[i]}" 2>/dev/null || {
    trap - EXIT INT TERM HUP
    rm -f -- "${temporaries[@]:0:i}" 2>/dev/null || true
    rm -rf -- "$staging"
    die "cannot put ${targets[i]} in place: the install stopped part-way; install again"
  }
done
temporaries=()
trap - EXIT INT TERM HUP
# The final record, without the replaced content's checksums; should it fail, the one in place
# still names all that is there.
temporary=""
write_record final \
  && temporary=$(mktemp -p "$(dirname -- "$record_path")" .quorvane-install.XXXXXXXXXX 2>/dev/null) \
  && install -m 644 -T -- "$staging/record" "$temporary" 2>/dev/null \
  && mv -f -T -- "$temporary" "$record_path" 2>/dev/null \
  || { [ -z "$temporary" ] || rm -f -- "$temporary"; }
rm -rf -- "$staging"

# Where the desktop looks for menu entries and icons.
data_folders=${XDG_DATA_HOME:-$HOME/.local/share}:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}
case ":$data_folders:" in
  *":${prefix%/}/share:"*) menu=" or from the applications menu" ;;
  *) menu="" ;;
esac
echo "Installed Quorvane in $prefix: start it with ${prefix%/}/bin/quorvane$menu."
case ":$PATH:" in
  *":${prefix%/}/bin:"*) ;;
  *) echo "(${prefix%/}/bin is not on your PATH.)" ;;
esac
[ -n "$menu" ] || echo "(The applications menu does not look in ${prefix%/}/share.)"
