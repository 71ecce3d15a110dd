#!/usr/bin/env bash
# Removes Quorvane from PREFIX (default ~/.local): the files that install.sh noted in
# PREFIX/share/quorvane/installed-files.txt whose content is still what was installed, then the
# folders it made inside the prefix, where they are empty. A file changed since, anything reached
# through a symbolic link that leads out of the prefix or changed, a file of a Debian package and
# anything the install did not put there stays, and is named; so does the player's settings file.
# As root, a prefix or a folder in it that anyone but root may change is refused before anything is
# removed. One install or uninstall runs in a prefix at a time.
# Usage: [PREFIX=DIR] uninstall.sh
# Run as "sh uninstall.sh" too: the rest needs bash.
if [ -z "${BASH_VERSION:-}" ]; then exec bash "$0" "$@"; fi
set -euo pipefail
unset CDPATH
export LC_ALL=C

die() {
  echo "uninstall: $*" >&2
  exit 1
}

case ${1:-} in
  -h | --help)
    sed -n '2,9s/^# \{0,1\}//p' "$0"
    exit 0
    ;;
esac
[ $# -eq 0 ] || die "usage: [PREFIX=DIR] $0"
if [ -n "${PREFIX+set}" ]; then
  given=$PREFIX
elif [ -n "${HOME:-}" ]; then
  given=$HOME/.local
else
  die "neither PREFIX nor HOME is set: name the prefix, PREFIX=DIR $0"
fi
[ -n "$given" ] || die "PREFIX is empty"
control=$(printf '[\001-\037\177]')
control_but_tab=$(printf '[\001-\010\012-\037\177]')
[[ $given != *$control_but_tab* ]] || die "PREFIX holds a control character other than a tab"
prefix=$(realpath -m -s -- "$given")
real=$(realpath -m -- "$given")
case $real in
  / | /usr) die "PREFIX $prefix is the system's own, which the package manager keeps; Quorvane installs for every user into /usr/local" ;;
esac
below=$real/
game=share/quorvane
record=$game/installed-files.txt
me=$(id -u)

inside() { [ "$1" = "$real" ] || case $1 in "$below"?*) true ;; *) false ;; esac; }
place_of() {
  local folder
  folder=$(realpath -m -- "$prefix/$(dirname -- "$1")")
  where=${folder%/}/$(basename -- "$1")
}
valid_rel() {
  [ -n "$1" ] && [ "${1:0:1}" != / ] && [[ $1 != *$control* ]] \
    && case /$1/ in *//* | */./* | */../*) false ;; *) true ;; esac
}
# As root, a folder that anyone else may change is refused (a sticky one above the prefix, as /tmp,
# is allowed): its owner could swap what lies below it for a link between a look and a removal.
unsafe() {
  [ "$me" = 0 ] || return 0
  local uid mode user
  read -r uid mode user < <(stat -c '%u %a %U' .)
  if [ "$uid" != 0 ]; then
    echo "$1 belongs to $user (uid $uid), not root"
  elif (((8#$mode & 8#022) != 0)) && ! { (((8#$mode & 8#1000) != 0)) && ! inside "$1"; }; then
    echo "$1 (owner $user) may be changed by others (mode $mode)"
  fi
}
# Enters the folder NAME of the current folder, never through a link and only the folder looked at
# (device and inode compared once inside). Status 1: NAME is missing; 2: no folder; 4: it changed.
enter() {
  local seen now
  seen=$(stat -c '%d:%i:%F' -- "./$1" 2>/dev/null) || return 1
  [ "${seen##*:}" = directory ] || return 2
  cd -P -- "./$1" 2>/dev/null || return 4
  now=$(stat -c '%d:%i' .)
  [ "$now" = "${seen%:*}" ] || return 4
}
back_to() { cd -P "/proc/self/fd/$1" || die "lost a folder held open"; }
split() {
  local rest=${1#/}
  names=()
  while [ -n "$rest" ]; do
    names+=("${rest%%/*}")
    case $rest in */*) rest=${rest#*/} ;; *) rest="" ;; esac
  done
}
refuse_as_root() { die "$1: as root, Quorvane uninstalls only where no one else can change a folder on the way; nothing removed"; }

# From / to the prefix, one name at a time; then the lock, taken under a short lock on the folder above.
split "$real"
last=$((${#names[@]} - 1))
cd /
shown=""
problem=$(unsafe /)
[ -z "$problem" ] || refuse_as_root "$problem"
for ((n = 0; n < last; n++)); do
  shown=$shown/${names[n]}
  enter "${names[n]}" || { echo "Quorvane is not installed in $prefix (no folder $shown): nothing removed."; exit 0; }
  problem=$(unsafe "$shown")
  [ -z "$problem" ] || refuse_as_root "$problem"
done
base=${names[last]}
exec {parent_fd}<.
flock -w 120 "$parent_fd" || die "cannot lock $(dirname -- "$real"): nothing removed"
enter "${names[last]}" || { echo "Quorvane is not installed in $prefix (no folder $real): nothing removed."; exit 0; }
exec {prefix_fd}<.
flock -n "$prefix_fd" || die "another install or uninstall is running in $prefix: nothing removed"
flock -u "$parent_fd"
problem=$(unsafe "$real")
[ -z "$problem" ] || refuse_as_root "$problem"

# Goes from the prefix to the resolved folder PATH inside it. Status 1: a name is missing; 2: one is
# no folder; 4: one changed between the look and the step; 3: as root, one anyone else may change.
go_to() {
  local shown=$real name status
  back_to "$prefix_fd"
  split "${1#"$real"}"
  for name in "${names[@]}"; do
    shown=$shown/$name
    status=0
    enter "$name" || status=$?
    if [ "$status" != 0 ]; then
      back_to "$prefix_fd"
      return "$status"
    fi
    if [ "$me" = 0 ]; then
      problem=$(unsafe "$shown")
      [ -z "$problem" ] || { unsafe_at=$problem; return 3; }
    fi
  done
}

place_of "$record"
record_path=$where
inside "$record_path" || die "$prefix/$record leads out of $prefix (to $record_path): nothing removed"
status=0
go_to "$(dirname -- "$record_path")" || status=$?
case $status in
  0) ;;
  3) refuse_as_root "$unsafe_at" ;;
  *) echo "Quorvane is not installed in $prefix (no $prefix/$record): nothing removed."; exit 0 ;;
esac
exec {record_folder_fd}<.
if [ -L ./installed-files.txt ] || { [ -e ./installed-files.txt ] && [ ! -f ./installed-files.txt ]; }; then
  die "$prefix/$record is not a regular file: nothing removed"
fi
if [ ! -e ./installed-files.txt ]; then
  echo "Quorvane is not installed in $prefix (no $prefix/$record): nothing removed."
  exit 0
fi
[ -r ./installed-files.txt ] || die "$record_path cannot be read: nothing removed"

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
      valid_rel "$rel" || { echo "Skipped an entry that leads out of $prefix or holds a control character: $(printf '%q' "$rel")"; continue; }
      [ -n "${sums[$rel]:-}${unchecked[$rel]:-}" ] || rels+=("$rel")
      sums[$rel]="${sums[$rel]:-} $sum"
      ;;
    "file "*)
      rel=${line#file }
      valid_rel "$rel" || { echo "Skipped an entry that leads out of $prefix or holds a control character: $(printf '%q' "$rel")"; continue; }
      [ -n "${sums[$rel]:-}${unchecked[$rel]:-}" ] || rels+=("$rel")
      unchecked[$rel]=1
      ;;
    "folder "*)
      rel=${line#folder }
      if [ "$rel" = . ] || valid_rel "$rel"; then folders+=("$rel"); else echo "Skipped a folder outside $prefix: $(printf '%q' "$rel")"; fi
      ;;
  esac
done <./installed-files.txt

# Every folder on the way is checked before anything is removed.
declare -A place=()
for rel in "${rels[@]}"; do
  place_of "$rel"
  place[$rel]=$where
  inside "$where" || continue
  status=0
  go_to "$(dirname -- "$where")" || status=$?
  [ "$status" != 3 ] || refuse_as_root "$unsafe_at"
done
# Files of a Debian package stay, whatever the record says.
declare -A packaged=()
if [ ${#place[@]} -gt 0 ] && command -v dpkg-query >/dev/null 2>&1; then
  declare -A asked=()
  for rel in "${rels[@]}"; do asked[${place[$rel]}]=$rel; asked[$prefix/$rel]=$rel; done
  while IFS= read -r line; do
    path=${line#*: }
    [ -z "${asked[$path]:-}" ] || packaged[${asked[$path]}]=${line%%: *}
  done < <(dpkg-query -S -- "${!asked[@]}" 2>/dev/null || true)
fi

removed=0
changed=()
old_kept=()
unreadable=()
kept=0
trap 'echo "uninstall: interrupted after removing $removed files; the record still names what is left: uninstall again" >&2; exit 1' INT TERM HUP
for rel in "${rels[@]}"; do
  where=${place[$rel]}
  name=$(basename -- "$where")
  if ! inside "$where"; then
    echo "Kept $where: $prefix/$rel leads there, out of $prefix, through a symbolic link."
    kept=$((kept + 1))
    continue
  fi
  status=0
  go_to "$(dirname -- "$where")" || status=$?
  if [ "$status" = 1 ]; then
    continue
  elif [ "$status" = 2 ]; then
    echo "Kept $where: a folder on its way is no longer a folder."
    kept=$((kept + 1))
  elif [ "$status" != 0 ]; then
    echo "Kept $where: a folder on its way changed while the uninstaller looked."
    kept=$((kept + 1))
  elif [ -L "./$name" ]; then
    echo "Kept $where: a symbolic link, which the install never makes."
    kept=$((kept + 1))
  elif [ ! -e "./$name" ]; then
    :
  elif [ ! -f "./$name" ]; then
    echo "Kept $where: it is no longer a file."
    kept=$((kept + 1))
  elif [ -n "${packaged[$rel]:-}" ]; then
    echo "Kept $where: it belongs to the package ${packaged[$rel]}."
    kept=$((kept + 1))
  elif [ -n "${sums[$rel]:-}" ]; then
    if ! sum=$(sha256sum <"./$name" 2>/dev/null); then
      unreadable+=("$where")
    else
      case " ${sums[$rel]} " in
        *" ${sum%% *} "*) rm -f -- "./$name" && removed=$((removed + 1)) ;;
        *) changed+=("$where") ;;
      esac
    fi
  else
    old_kept+=("$where")
  fi
done
for path in "${changed[@]}"; do echo "Kept $path: it was changed since it was installed."; done
for path in "${unreadable[@]}"; do echo "Kept $path: it cannot be read, so whether it was changed cannot be told."; done
if [ ${#old_kept[@]} -gt 0 ]; then
  echo "Kept ${#old_kept[@]} files that an earlier version of the installer noted without checksums, so"
  echo "that whether you changed them cannot be told. Install this version over them and uninstall"
  echo "again to remove them, or remove them yourself:"
  printf '  %s\n' "${old_kept[@]}"
fi
# The record goes only when nothing it names stays, so that uninstalling again can finish the work.
if [ ${#changed[@]} -eq 0 ] && [ ${#old_kept[@]} -eq 0 ] && [ ${#unreadable[@]} -eq 0 ]; then
  back_to "$record_folder_fd"
  rm -f -- ./installed-files.txt
fi

# Folders deepest first, each only when empty and inside the prefix, removed from inside its parent;
# the prefix itself (when the install made it) under the lock of the folder above it.
mapfile -t ordered < <(
  for rel in "${folders[@]}"; do
    [ "$rel" = . ] && continue
    path=$(realpath -m -- "$prefix/$rel")
    inside "$path" && [ "$path" != "$real" ] || { echo "Skipped a folder outside $prefix: $path" >&2; continue; }
    rel=${path#"$below"}
    printf '%s %s\n' "$(tr -cd / <<<"$rel" | wc -c)" "$rel"
  done | sort -u -k1,1nr -k2r | cut -d' ' -f2-
)
for rel in "${ordered[@]}"; do
  go_to "$real/$(dirname -- "$rel")" 2>/dev/null && rmdir -- "./$(basename -- "$rel")" 2>/dev/null || true
done
for rel in "${folders[@]}"; do
  if [ "$rel" = . ]; then
    back_to "$parent_fd"
    flock -w 120 "$parent_fd" && rmdir -- "./$base" 2>/dev/null || true
    break
  fi
done

# What stays in the game folder: the settings file the game wrote there, or the player's own files.
place_of "$game"
if inside "$where" && go_to "$where" 2>/dev/null; then
  while IFS= read -r -d '' entry; do
    entry=${entry#./}
    kept_path=$where/$entry
    if [ "$entry" = quorvane.INI ]; then
      echo "Kept your settings file $kept_path."
    elif [ "$kept_path" = "$record_path" ]; then
      :
    elif [ -d "./$entry" ] && [ ! -L "./$entry" ]; then
      echo "Kept $kept_path: it holds files that were not installed."
    else
      echo "Kept $kept_path: it was not installed."
    fi
  done < <(find . -mindepth 1 -maxdepth 1 -print0 | sort -z)
fi
cd /

echo "Uninstalled Quorvane from $prefix ($removed files removed)."
if [ ${#unreadable[@]} -gt 0 ]; then
  echo "uninstall: ${#unreadable[@]} files could not be read (named above): they stay, and so does the record" >&2
  exit 1
fi
