#!/usr/bin/env bash
# Installs Quorvane into PREFIX (default ~/.local): the game folder to PREFIX/share/quorvane, the
# launcher PREFIX/bin/quorvane, the desktop entry and the icons: the files that TREE/files.sha256
# lists, each checked against its checksum there (other files in TREE stay, and are named). It notes
# every file it puts there, with its checksum, and every folder it makes, in
# PREFIX/share/quorvane/installed-files.txt; uninstall.sh removes exactly those.
# It touches nothing that is not its own: a file no earlier install put there, or one changed since,
# a path that leads out of the prefix, a file of a Debian package, and as root a folder that anyone
# but root may change stop it before it writes anything. PREFIX=/ and /usr are the package manager's:
# /usr/local is the prefix for every user. One install or uninstall runs in a prefix at a time.
# Usage: [PREFIX=DIR] install.sh [TREE]   (TREE: the folder holding bin/, share/ and files.sha256;
# default: this script's own folder)
# Run as "sh install.sh" too: the rest needs bash.
if [ -z "${BASH_VERSION:-}" ]; then exec bash "$0" "$@"; fi
set -euo pipefail
unset CDPATH
export LC_ALL=C

die() {
  echo "install: $*" >&2
  exit 1
}

case ${1:-} in
  -h | --help)
    sed -n '2,13s/^# \{0,1\}//p' "$0"
    exit 0
    ;;
esac
[ $# -le 1 ] || die "usage: [PREFIX=DIR] $0 [TREE]"
tree=$(cd -- "${1:-$(dirname -- "$0")}" 2>/dev/null && pwd -P) || die "no folder ${1:-}"
if [ -n "${PREFIX+set}" ]; then
  given=$PREFIX
elif [ -n "${HOME:-}" ]; then
  given=$HOME/.local
else
  die "neither PREFIX nor HOME is set: name the prefix, PREFIX=DIR $0"
fi
[ -n "$given" ] || die "PREFIX is empty"
# Control characters: any in a name the scripts write or read back; a tab only in the prefix.
control=$(printf '[\001-\037\177]')
control_but_tab=$(printf '[\001-\010\012-\037\177]')
[[ $given != *$control_but_tab* ]] || die "PREFIX holds a control character other than a tab"
# The prefix as named (for the desktop entry and the launcher) and as resolved (for every check).
prefix=$(realpath -m -s -- "$given")
real=$(realpath -m -- "$given")
case $real in
  / | /usr) die "PREFIX $prefix is the system's own, which the package manager keeps: install for every user into /usr/local" ;;
esac
below=$real/
me=$(id -u)

# Whether a resolved path is the prefix or lies inside it.
inside() { [ "$1" = "$real" ] || case $1 in "$below"?*) true ;; *) false ;; esac; }
# The place of PREFIX/REL: its folder resolved, its own name not (a link there is not followed).
place_of() {
  local folder
  folder=$(realpath -m -- "$prefix/$(dirname -- "$1")")
  where=${folder%/}/$(basename -- "$1")
}
# A listed path: relative, without empty, "." or ".." parts, without control characters.
valid_rel() {
  [ -n "$1" ] && [ "${1:0:1}" != / ] && [[ $1 != *$control* ]] \
    && case /$1/ in *//* | */./* | */../*) false ;; *) true ;; esac
}

# The tree is refused as a prefix, and so is any folder inside it (the unpacked archive, or the
# source tree that make install names in QUORVANE_SOURCE).
for own in "$tree" ${QUORVANE_SOURCE:+"$(realpath -m -- "$QUORVANE_SOURCE")"}; do
  if [ "$real" = "$own" ] || case $real in "${own%/}"/*) true ;; *) false ;; esac; then
    die "PREFIX $prefix lies inside $own, which this install reads from: choose a prefix outside it"
  fi
done

# What to install: the tree's own list, each line "SUM  PATH". Anything else in the tree stays.
game=share/quorvane
record=$game/installed-files.txt
[ -f "$tree/files.sha256" ] || die "$tree holds no files.sha256, the list of the game's files: nothing was installed"
declare -A listed=()
files=()
while IFS= read -r line || [ -n "$line" ]; do
  sum=${line%%  *}
  rel=${line#*  }
  [[ $sum =~ ^[0-9a-f]{64}$ ]] && [ "$rel" != "$line" ] \
    || die "$tree/files.sha256: not a \"SUM  PATH\" line: $(printf '%q' "$line")"
  [[ $rel != *$control* ]] || die "$tree/files.sha256 names a file with a control character: $(printf '%q' "$rel")"
  valid_rel "$rel" && case $rel in bin/?* | share/?*) true ;; *) false ;; esac \
    || die "$tree/files.sha256 names $rel, which is not a path under bin/ or share/"
  [ "$rel" != "$record" ] || die "$tree/files.sha256 names the install's own record $rel"
  [ -f "$tree/$rel" ] && [ ! -L "$tree/$rel" ] || die "$tree/$rel, in files.sha256, is missing or not a file"
  [ -z "${listed[$rel]:-}" ] || die "$tree/files.sha256 names $rel twice"
  listed[$rel]=$sum
  files+=("$rel")
done <"$tree/files.sha256"
[ ${#files[@]} -gt 0 ] || die "$tree/files.sha256 lists nothing to install"
[ -n "${listed[$game/quorvane]:-}" ] || die "$tree/files.sha256 does not list the game ($game/quorvane)"
strays=()
while IFS= read -r -d '' rel; do
  [ -n "${listed[$rel]:-}" ] || strays+=("$tree/$rel")
done < <(cd "$tree" && find bin share -mindepth 1 ! -type d -print0 2>/dev/null | sort -z)

# --- Folders, one name at a time.
# As root, a folder that anyone else may change is refused: its owner or a group member could swap
# what lies below it for a link between a look and a write. A sticky folder above the prefix (as
# /tmp) keeps each entry its owner's, and is allowed there.
unsafe() {  # unsafe SHOWN-PATH: "" when the current folder is safe, else why not
  [ "$me" = 0 ] || return 0
  local uid mode user
  read -r uid mode user < <(stat -c '%u %a %U' .)
  if [ "$uid" != 0 ]; then
    echo "$1 belongs to $user (uid $uid), not root"
  elif (((8#$mode & 8#022) != 0)) && ! { (((8#$mode & 8#1000) != 0)) && ! inside "$1"; }; then
    echo "$1 (owner $user) may be changed by others (mode $mode)"
  fi
}
# Enters the folder NAME of the current folder: never through a symbolic link, and only the folder
# that was looked at (its device and inode, compared once inside). Status 1 when NAME is missing, 2
# when it is no folder, 4 when it changed between the look and the step (the current folder is then
# unknown).
enter() {
  local seen now
  seen=$(stat -c '%d:%i:%F' -- "./$1" 2>/dev/null) || return 1
  [ "${seen##*:}" = directory ] || return 2
  cd -P -- "./$1" 2>/dev/null || return 4
  now=$(stat -c '%d:%i' .)
  [ "$now" = "${seen%:*}" ] || return 4
}
# Back into a folder held open as descriptor FD.
back_to() { cd -P "/proc/self/fd/$1" || die "lost a folder held open"; }
# The names of PATH (absolute, resolved) as the array names.
split() {
  local rest=${1#/}
  names=()
  while [ -n "$rest" ]; do
    names+=("${rest%%/*}")
    case $rest in */*) rest=${rest#*/} ;; *) rest="" ;; esac
  done
}

# --- One run at a time: a lock on the prefix, taken under a short lock on the folder above it,
# under which the prefix is made when missing. A run that makes the prefix leaves a mark in it, so
# that the run that then holds the prefix (this one, or one that took it over after a kill) notes
# the prefix as made by the install.
mark=.quorvane-made-prefix
made=()         # folders made, resolved, in order
prefix_made=0
split "$real"
last=$((${#names[@]} - 1))
cd /
shown=""
problem=$(unsafe /)
[ -z "$problem" ] || die "$problem: as root, Quorvane installs only where no one else can change a folder on the way; nothing was installed"
for ((n = 0; n < last; n++)); do
  shown=$shown/${names[n]}
  if [ ! -e "./${names[n]}" ] && [ ! -L "./${names[n]}" ]; then
    mkdir -m 755 -- "./${names[n]}" 2>/dev/null && made+=("$shown") || true
  fi
  enter "${names[n]}" || die "$shown changed or is no folder while the install went through it; nothing was installed"
  problem=$(unsafe "$shown")
  [ -z "$problem" ] || die "$problem: as root, Quorvane installs only where no one else can change a folder on the way; nothing was installed"
done
exec {parent_fd}<.
flock -w 120 "$parent_fd" || die "cannot lock $(dirname -- "$real"): nothing was installed"
base=${names[last]}
if [ ! -e "./$base" ] && [ ! -L "./$base" ]; then
  mkdir -m 755 -- "./$base" 2>/dev/null || die "cannot make the folder $real: nothing was installed"
  made+=("$real")
  (set -C && : >"./$base/$mark") 2>/dev/null || true
fi
enter "$base" || die "$real changed or is no folder while the install went through it; nothing was installed"
exec {prefix_fd}<.
flock -n "$prefix_fd" || die "another install or uninstall is running in $prefix: nothing was installed"
flock -u "$parent_fd"
if [ -f "./$mark" ] && [ ! -L "./$mark" ]; then
  prefix_made=1
  rm -f -- "./$mark"
fi
problem=$(unsafe "$real")
[ -z "$problem" ] || problems_first=$problem

# From here every write is undone when the run stops before the first file is in place: the staging
# copies go, the folders it made go.
temporaries=()  # "FD NAME" of every staging copy
renamed=0
trying=""       # the staging copy being renamed
trying_index=0
undo() {
  local entry i path
  for entry in "${temporaries[@]}"; do
    (back_to "${entry%% *}" && rm -f -- "./${entry#* }") 2>/dev/null || true
  done
  temporaries=()
  if [ "$renamed" = 0 ]; then
    [ "$prefix_made" = 0 ] || made_inside=("$real" "${made_inside[@]}")
    for ((i = ${#made_inside[@]} - 1; i >= 0; i--)); do remove_folder "${made_inside[i]}"; done
    for ((i = ${#made[@]} - 1; i >= 0; i--)); do [ "${made[i]}" = "$real" ] || remove_folder "${made[i]}"; done
  fi
}
# Removes the empty resolved folder PATH, from inside its parent, entered from / without links.
remove_folder() {
  (
    split "$(dirname -- "$1")"
    cd /
    for name in "${names[@]}"; do enter "$name" || exit 0; done
    rmdir -- "./$(basename -- "$1")"
  ) 2>/dev/null || true
}
stopped() {
  trap - EXIT INT TERM HUP
  # A signal is handled once the command it came during has ended: a rename may then be done.
  if [ -n "$trying" ] && ! (back_to "${trying%% *}" && [ -e "./${trying#* }" ]) 2>/dev/null; then
    renamed=$((renamed + 1))
    unset "temporaries[$trying_index]"
  fi
  trying=""
  if [ "$renamed" = 0 ]; then
    undo
    die "$* ; nothing was changed in $prefix"
  fi
  undo
  die "$* after $renamed of the files were put in place: the record names them all; install again to finish, or uninstall"
}
made_inside=()  # folders made inside the prefix, resolved
trap 'undo' EXIT
trap 'stopped "interrupted"' INT TERM HUP

# --- Every problem is found before anything else is written.
declare -A sums=() old_entries=()
old_folders=()
problems=()
[ -z "${problems_first:-}" ] || problems+=("$problems_first")

# Goes from the prefix to the resolved folder PATH inside it, one name at a time. Status 1 when a name
# is missing (missing_at: the first missing folder), 2 when one is in the way, 4 when one changed
# between a look and a step, 3 as root when one may be changed by others. With "make" the missing folders are made.
go_to() {  # go_to PATH [make]
  local path=$1 shown=$real name
  back_to "$prefix_fd"
  split "${path#"$real"}"
  for name in "${names[@]}"; do
    shown=$shown/$name
    if [ "${2:-}" = make ] && [ ! -e "./$name" ] && [ ! -L "./$name" ]; then
      mkdir -m 755 -- "./$name" 2>/dev/null || return 2
      made_inside+=("$shown")
    fi
    enter "$name" || { local status=$?; missing_at=$shown; return "$status"; }
    if [ "$me" = 0 ]; then
      problem=$(unsafe "$shown")
      [ -z "$problem" ] || { unsafe_at=$problem; return 3; }
    fi
  done
}

# What an earlier install noted: "file-sha256 SUM PATH" (one line per content it may hold), "folder
# PATH", and from installers before checksums "file PATH", which are taken as the install's own.
place_of "$record"
record_path=$where
inside "$record_path" || die "$prefix/$record leads out of $prefix (to $record_path): nothing was installed"
status=0
go_to "$(dirname -- "$record_path")" || status=$?
case $status in
  0)
    if [ -L ./installed-files.txt ] || { [ -e ./installed-files.txt ] && [ ! -f ./installed-files.txt ]; }; then
      die "$prefix/$record is not a regular file: nothing was installed"
    fi
    if [ -e ./installed-files.txt ]; then
      [ -r ./installed-files.txt ] || die "$record_path cannot be read: nothing was installed"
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
      done <./installed-files.txt
    fi
    ;;
  1) ;;
  3) problems+=("$unsafe_at") ;;
  2) problems+=("$missing_at is in the way: a folder should be there") ;;
  *) stopped "$missing_at changed while the install looked at it" ;;
esac

declare -A check_paths=()
for rel in "${files[@]}"; do
  place_of "$rel"
  if ! inside "$where"; then
    problems+=("$prefix/$rel leads out of $prefix through a symbolic link (to $where)")
    continue
  fi
  status=0
  go_to "$(dirname -- "$where")" || status=$?
  case $status in
    1) continue ;;
    2) problems+=("$missing_at is in the way: a folder should be there"); continue ;;
    3) problems+=("$unsafe_at"); continue ;;
    4) stopped "$missing_at changed while the install looked at it" ;;
  esac
  name=$(basename -- "$where")
  check_paths[$where]=1
  [ "$prefix/$rel" = "$where" ] || check_paths[$prefix/$rel]=1
  if [ -L "./$name" ]; then
    problems+=("$where is a symbolic link that Quorvane's install did not make")
  elif [ -d "./$name" ]; then
    problems+=("$where is a folder")
  elif [ -e "./$name" ]; then
    if [ ! -f "./$name" ]; then
      problems+=("$where is not a regular file")
    elif [ -n "${sums[$rel]:-}" ]; then
      if ! sum=$(sha256sum <"./$name" 2>/dev/null); then
        problems+=("$where cannot be read")
        continue
      fi
      case " ${sums[$rel]} " in
        *" ${sum%% *} "*) ;;
        *) problems+=("$where was changed since Quorvane installed it") ;;
      esac
    elif [ -z "${old_entries[$rel]:-}" ]; then
      problems+=("$where was not put there by Quorvane's install")
    fi
  fi
done
# A file of a Debian package is the package manager's, whatever the record says.
if [ ${#check_paths[@]} -gt 0 ] && command -v dpkg-query >/dev/null 2>&1; then
  while IFS= read -r line; do
    path=${line#*: }
    [ -n "${check_paths[$path]:-}" ] && problems+=("$path belongs to the package ${line%%: *}")
  done < <(dpkg-query -S -- "${!check_paths[@]}" 2>/dev/null || true)
fi
if [ ${#problems[@]} -gt 0 ]; then
  printf 'install: %s\n' "${problems[@]}" >&2
  [ "$me" != 0 ] || ! printf '%s\n' "${problems[@]}" | grep -q -e ', not root$' -e 'may be changed by others' \
    || echo "install: as root, Quorvane installs only where no one else can change a folder on the way" >&2
  stopped "nothing was installed; move those away (or uninstall) and install again"
fi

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

# The content each file gets: the desktop entry names the launcher, the launcher the game folder;
# the rest is the tree's file. The tree's file must be what its list says.
staging=$(mktemp -d)
trap 'undo; rm -rf -- "$staging"' EXIT
source_of() {
  local rel=$1 out sum
  sum=$(sha256sum <"$tree/$rel") || stopped "cannot read $tree/$rel"
  [ "${sum%% *}" = "${listed[$rel]}" ] || stopped "$tree/$rel is not the file files.sha256 lists (damaged or changed)"
  case $rel in
    share/applications/quorvane.desktop)
      out=$staging/entry
      exec_line="Exec=$(desktop_exec "$prefix/bin/quorvane")"
      while IFS= read -r line || [ -n "$line" ]; do
        case $line in Exec=*) printf '%s\n' "$exec_line" ;; *) printf '%s\n' "$line" ;; esac
      done <"$tree/$rel" >"$out" || stopped "cannot prepare the desktop entry"
      ;;
    bin/quorvane)
      out=$staging/launcher
      game_line="game=$(sh_quote "$prefix/$game")"
      while IFS= read -r line || [ -n "$line" ]; do
        case $line in game=) printf '%s\n' "$game_line" ;; *) printf '%s\n' "$line" ;; esac
      done <"$tree/$rel" >"$out" || stopped "cannot prepare the launcher"
      ;;
    *) out=$tree/$rel ;;
  esac
  printf '%s' "$out"
}

# Staging copies are named .quorvane-install. and ten letters; one that a killed run left (a regular
# file of this user) is removed, once per folder, and named.
declare -A folder_fd=() cleaned=()
stale=()
clean_here() {  # in the current folder, held as FD
  local entry
  [ -z "${cleaned[$1]:-}" ] || return 0
  cleaned[$1]=1
  for entry in ./.quorvane-install.??????????; do
    [ -f "$entry" ] && [ ! -L "$entry" ] && [ -O "$entry" ] || continue
    rm -f -- "$entry" && stale+=("$(pwd -P)/${entry#./}")
  done
}
# Puts a copy of FROM, mode MODE, beside NAME in the resolved folder FOLDER: made fresh (never an
# existing name, never through a link), filled, and checked against SUM before it counts.
targets=()
stage_file() {  # stage_file FROM FOLDER NAME MODE SUM
  local fd tmp made_fd sum
  status=0
  go_to "$2" make || status=$?
  [ "$status" = 0 ] || stopped "$2 changed while the install went through it"
  if [ -z "${folder_fd[$2]:-}" ]; then
    exec {made_fd}<.
    folder_fd[$2]=$made_fd
  fi
  fd=${folder_fd[$2]}
  clean_here "$fd"
  for _ in 1 2 3 4 5 6 7 8; do
    tmp=$(mktemp -u .quorvane-install.XXXXXXXXXX)
    if (umask 077 && set -C && : >"./$tmp") 2>/dev/null; then break; fi
    tmp=""
  done
  [ -n "$tmp" ] || stopped "cannot write in $2"
  temporaries+=("$fd $tmp")
  dd if="$1" of="./$tmp" oflag=nofollow conv=nocreat,notrunc status=none 2>/dev/null \
    || stopped "cannot write $2/$3 (is the disk full?)"
  [ "$(stat -c '%F %h %u' -- "./$tmp")" = "regular file 1 $me" ] || stopped "$2/$tmp was changed while the install wrote it"
  chmod "$4" -- "./$tmp" || stopped "cannot set the mode of $2/$tmp"
  sum=$(sha256sum <"./$tmp") || stopped "cannot read back $2/$tmp"
  [ "${sum%% *}" = "$5" ] || stopped "the copy of $2/$3 is not what was written (is the disk failing?)"
  targets+=("$fd $3")
}

declare -A new_sum=()
for rel in "${files[@]}"; do
  from=$(source_of "$rel")
  sum=$(sha256sum <"$from") || stopped "cannot read $from"
  new_sum[$rel]=${sum%% *}
  place_of "$rel"
  mode=644
  [ -x "$tree/$rel" ] && mode=755
  stage_file "$from" "$(dirname -- "$where")" "$(basename -- "$where")" "$mode" "${new_sum[$rel]}"
done

# The record: folders made now and before (inside the prefix only), each file with its new checksum;
# files of earlier versions that this one no longer has stay noted, so that uninstall removes them.
write_record() {  # write_record WITH-OLD-SUMS
  local rel path
  {
    echo "# What Quorvane's install put under this prefix (paths relative to it); uninstall.sh reads it."
    {
      for rel in "${old_folders[@]}"; do echo "folder $rel"; done
      [ "$prefix_made" = 0 ] || echo "folder ."
      for path in "${made_inside[@]}"; do echo "folder ${path#"$below"}"; done
      for rel in "${!sums[@]}"; do
        [ -n "${new_sum[$rel]:-}" ] && [ "$1" = final ] && continue
        for sum in ${sums[$rel]}; do echo "file-sha256 $sum $rel"; done
      done
      for rel in "${!old_entries[@]}"; do [ -n "${new_sum[$rel]:-}" ] || echo "file $rel"; done
      for rel in "${files[@]}"; do echo "file-sha256 ${new_sum[$rel]} $rel"; done
    } | sort -u
  } >"$staging/record"
}
write_record transition || stopped "cannot prepare the record"
sum=$(sha256sum <"$staging/record")
stage_file "$staging/record" "$(dirname -- "$record_path")" installed-files.txt 644 "${sum%% *}"

# Renamed into place, the record first: it names the old content and the new, so that whatever a
# stop leaves between the two stays the install's own. A rename needs no room, and replaces a name
# inside the held folder without following it.
count=${#targets[@]}
for ((i = count - 1; i >= 0; i--)); do
  entry=${temporaries[i]}
  back_to "${entry%% *}"
  trying=$entry
  trying_index=$i
  mv -f -T -- "./${entry#* }" "./${targets[i]#* }" 2>/dev/null || stopped "cannot put $(pwd -P)/${targets[i]#* } in place"
  unset 'temporaries[i]'
  trying=""
  renamed=$((renamed + 1))
done
temporaries=()
trap - INT TERM HUP
# The final record, without the replaced content's checksums; should it fail, the one in place
# still names all that is there.
if write_record final; then
  sum=$(sha256sum <"$staging/record")
  (
    stopped() { exit 1; }
    stage_file "$staging/record" "$(dirname -- "$record_path")" installed-files.txt 644 "${sum%% *}"
    entry=${temporaries[-1]}
    mv -f -T -- "./${entry#* }" ./installed-files.txt || rm -f -- "./${entry#* }"
  ) || true
fi
trap - EXIT
rm -rf -- "$staging"
cd /

for path in "${stale[@]}"; do echo "Removed $path, a copy left by an install that was stopped."; done
# Where the desktop looks for menu entries and icons.
data_folders=${XDG_DATA_HOME:-${HOME:-/nonexistent}/.local/share}:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}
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
if [ ${#strays[@]} -gt 0 ]; then
  echo "Left in $tree, as they are not among the game's files:"
  printf '  %s\n' "${strays[@]}"
fi
