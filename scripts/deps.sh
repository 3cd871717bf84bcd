#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when
# they are missing. Usage: scripts/deps.sh [build|test|windows]
set -euo pipefail
purpose=${1:-build}
packages=(build-essential cmake ninja-build qt6-base-dev libgl-dev libfontconfig-dev libxcb1-dev)
if [ "$purpose" = test ] || [ "$purpose" = windows ]; then
  packages+=(libgtest-dev clang clang-format libclang-rt-14-dev xvfb xdotool xclip x11-utils openbox dbus-x11 at-spi2-core python3-pyatspi desktop-file-utils appstream weston xwayland qt6-wayland wl-clipboard groff-base mandoc wine64 g++-mingw-w64-x86-64-posix)
fi
if [ "$purpose" = windows ]; then
  packages+=(dpkg-dev xz-utils zip unzip nsis)
fi
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
