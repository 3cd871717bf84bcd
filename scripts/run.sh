#!/usr/bin/env bash
# Installs what is missing, builds both programs into build/bin and starts the
# window program from there (build/bin is its program folder).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" build
cmake -S "$root" -B "$root/build" -G Ninja -DQUILLMARK_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build" --target Quillmark OrvaleQuillmark
exec "$root/build/bin/OrvaleQuillmark"
