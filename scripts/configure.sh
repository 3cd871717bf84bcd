#!/usr/bin/env bash
# Configures a build folder with every option the project has, so that nothing a
# previous configure left in the folder's cache decides the build. The defaults:
# optimised, the window program and the tests built, warnings as errors, no
# sanitizers, no fuzzer. Options given after the folder override them.
#   usage: scripts/configure.sh BUILD_DIR [-DOPTION=VALUE ...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:?usage: scripts/configure.sh BUILD_DIR [-DOPTION=VALUE ...]}
shift
cmake -S "$root" -B "$dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release \
  -DQUILLMARK_BUILD_TESTS=ON \
  -DQUILLMARK_BUILD_FRONTEND=ON \
  -DQUILLMARK_SANITIZE=OFF \
  -DQUILLMARK_WERROR=ON \
  -DQUILLMARK_FUZZ=OFF \
  "$@" >/dev/null
