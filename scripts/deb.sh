#!/usr/bin/env bash
# make deb: the Debian package quorvane_VERSION-1_ARCH.deb, built with debhelper from debian/ in a
# copy of the source tree (dpkg-buildpackage writes beside the tree it builds, and the package's build
# must not meet the developer's own build folders). The version is the one in project() of
# CMakeLists.txt; debian/changelog and the AppStream release must name the same, or nothing is built.
# Usage: deb.sh [OUT_DIR]   (OUT_DIR: where the package goes; default build)
set -euo pipefail
[ $# -le 1 ] || { echo "usage: $0 [OUT_DIR]" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p -- "${1:-$root/build}"
out=$(cd -- "${1:-$root/build}" && pwd)
die() { echo "deb: $*" >&2; exit 1; }

version=$(sed -n 's/^project(Quorvane VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || die "no version in the project() line of CMakeLists.txt"
debian_version=$(cd "$root" && dpkg-parsechangelog -S Version)
[ "$debian_version" = "$version-1" ] \
  || die "debian/changelog is at $debian_version, CMakeLists.txt at $version: add a changelog entry for $version-1"
grep -q "<release version=\"$version\"" "$root/debian/quorvane.metainfo.xml" \
  || die "debian/quorvane.metainfo.xml has no <release version=\"$version\">"
arch=$(dpkg --print-architecture)
deb=quorvane_${version}-1_$arch.deb

stage=$(mktemp -d "$out/.deb-build.XXXXXXXX")
trap 'rm -rf -- "$stage"' EXIT
tree=$stage/quorvane-$version
mkdir "$tree"
# The sources as in the repository: no build folders, no version-control files.
tar -C "$root" --exclude=./.git --exclude='./build' --exclude='./build-*' --exclude='./obj-*' \
  --exclude=./debian/build --exclude=./debian/quorvane --exclude='./debian/.debhelper' -cf - . | tar -C "$tree" -xf -
(
  cd "$tree"
  DEB_BUILD_OPTIONS="parallel=$(nproc) ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -b -us -uc >"$stage/build.log" 2>&1
) || { tail -n 40 "$stage/build.log" >&2; die "dpkg-buildpackage failed (the end of its log is above)"; }
[ -f "$stage/$deb" ] || die "dpkg-buildpackage made no $deb: $(ls "$stage")"
mv -f -- "$stage/$deb" "$out/$deb"
echo "Wrote $out/$deb"
