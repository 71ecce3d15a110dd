#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the game need; with --packaging
# also those that build and check the Debian package (make deb, and make test, whose e2e.deb does).
# Only missing packages are installed; sudo is used when not running as root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libx11-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri
  libfontconfig-dev libfreetype-dev libpng-dev fonts-liberation2
  libopenal-dev libopenal1
  libenet-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xdotool imagemagick x11-utils x11-xserver-utils openbox sox desktop-file-utils
)
case ${1:-} in
  --packaging) packages+=(debhelper dpkg-dev fakeroot lintian appstream) ;;
  "") ;;
  *) echo "usage: $0 [--packaging]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
