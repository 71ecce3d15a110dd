#!/usr/bin/env bash
# Writes TREE/files.sha256: every file under TREE/bin and TREE/share, one "SUM  PATH" line each (PATH
# relative to TREE), the list install.sh installs from and checks each copy against. Checksums are
# read from standard input, so that no name is escaped; a name with a control character, or anything
# there that is neither a file nor a folder, is refused.
# Usage: list-files.sh TREE
set -euo pipefail
export LC_ALL=C
[ $# -eq 1 ] || { echo "usage: $0 TREE" >&2; exit 2; }
cd -- "$1"
odd=$(find bin share ! -type f ! -type d -print)
[ -z "$odd" ] || { echo "list-files: $1 holds what is neither a file nor a folder: $odd" >&2; exit 1; }
control=$(printf '[\001-\037\177]')
list=$(mktemp files.sha256.XXXXXXXX)
trap 'rm -f -- "$list"' EXIT
while IFS= read -r -d '' rel; do
  rel=${rel#./}
  # shellcheck disable=SC2053
  [[ $rel != *$control* ]] || { echo "list-files: a name holds a control character: $(printf '%q' "$rel")" >&2; exit 1; }
  sum=$(sha256sum <"$rel")
  printf '%s  %s\n' "${sum%% *}" "$rel"
done < <(find bin share -type f -print0 | sort -z) >"$list"
chmod 644 "$list"
mv -f -- "$list" files.sha256
trap - EXIT
