#!/usr/bin/env bash
# Installs what is missing, builds both programs into build/bin and starts the
# window program from there (build/bin is its program folder). The folder is
# configured as the test command configures it, only without the tests, so
# either command can follow the other.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh" build
bash "$root/scripts/configure.sh" "$root/build" -DQUILLMARK_BUILD_TESTS=OFF
cmake --build "$root/build" --target Quillmark OrvaleQuillmark
exec "$root/build/bin/OrvaleQuillmark"
