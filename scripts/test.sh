#!/usr/bin/env bash
# Installs what is missing, builds everything twice (optimised, then under
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test in both
# builds; cross-builds the engine for Windows and compares it, run under wine,
# with the Linux engine; then fuzzes the rich-text reader for a bounded time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" test
jobs=$(nproc)
passed=0
failed=0

run_suite() { # build directory, then extra CMake options
  local dir=$1; shift
  echo "== configure and build $dir"
  cmake -S "$root" -B "$dir" -G Ninja -DQUILLMARK_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== test $dir"
  local log
  log=$(mktemp)
  if ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 300 | tee "$log"; then :; fi
  local total bad
  total=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\2/p' "$log" | tail -n 1)
  bad=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
  rm -f "$log"
  if [ -z "$total" ]; then
    echo "ctest did not finish in $dir" >&2
    failed=$((failed + 1))
    return
  fi
  passed=$((passed + total - bad))
  failed=$((failed + bad))
}

run_suite "$root/build"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp" \
  run_suite "$root/build-sanitize" -DQUILLMARK_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== the engine built for Windows, run under wine, against the Linux engine"
cmake -S "$root" -B "$root/build-windows" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DQUILLMARK_BUILD_FRONTEND=OFF -DQUILLMARK_BUILD_TESTS=OFF -DQUILLMARK_WERROR=ON >/dev/null
cmake --build "$root/build-windows" -j "$jobs" --target Quillmark
if "$root/tests/windows/engine_under_wine.sh" "$root/build/bin/Quillmark" "$root/build-windows/bin/Quillmark.exe"; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
fi

if [ -x "$root/scripts/fuzz-richtext.sh" ]; then
  echo "== fuzz the rich-text reader"
  if "$root/scripts/fuzz-richtext.sh" "${QUILLMARK_FUZZ_SECONDS:-60}"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
fi

echo "summary: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
