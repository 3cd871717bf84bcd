#!/usr/bin/env bash
# Fails when a C++ file of the tree (tracked, or new and not ignored) is not as
# clang-format writes it with the project's .clang-format, and shows each place.
#   usage: scripts/check-format.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
patterns=('*.cpp' '*.cc' '*.cxx' '*.h' '*.hpp')
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -d '' listed < <(git ls-files -z --cached --others --exclude-standard -- "${patterns[@]}")
  files=()
  for file in "${listed[@]}"; do
    [ -f "$file" ] && files+=("$file") # a deletion not yet committed is still listed
  done
else
  # Not a clone: every C++ file outside the build folders.
  mapfile -d '' files < <(find . -path './build*' -prune -o -type f \
    \( -name '*.cpp' -o -name '*.cc' -o -name '*.cxx' -o -name '*.h' -o -name '*.hpp' \) -print0)
fi
if [ ${#files[@]} -eq 0 ]; then
  echo "check-format: no C++ files found in $root" >&2
  exit 1
fi
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "check-format: the files above are not formatted; clang-format -i FILE formats one" >&2
  exit 1
fi
echo "check-format: every C++ file is formatted"
