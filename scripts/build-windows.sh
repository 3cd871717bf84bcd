#!/usr/bin/env bash
# Builds both programs and the test programs for 64-bit Windows into
# build-windows/, with MinGW-w64 and a Qt for Windows that
# scripts/windows-qt.sh builds from Debian's source once and caches (the
# first run takes about an hour of processor time; later runs reuse it). Then writes the
# setup program and the portable zip, from the same files, into build-windows/package/:
# Quillmark-<version>-setup.exe and Quillmark-<version>-windows-x64.zip.
#   usage: scripts/build-windows.sh [-DOPTION=VALUE ...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh" windows
qt=$(bash "$root/scripts/windows-qt.sh" | tail -n 1)
bash "$root/scripts/configure.sh" "$root/build-windows" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_PREFIX_PATH="$qt" -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" \
  "$@"
cmake --build "$root/build-windows" -j "$(nproc)"
(cd "$root/build-windows" && cpack >/dev/null)
ls "$root"/build-windows/package/*-setup.exe "$root"/build-windows/package/*.zip
