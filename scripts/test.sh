#!/usr/bin/env bash
# Installs what is missing and checks that every C++ file is formatted; builds
# everything twice (optimised, then under AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both builds; cross-builds
# the engine for Windows and compares it, run under wine, with the Linux engine;
# then fuzzes the rich-text reader for a bounded time. Every step runs; the
# command fails when one of them fails, when a test is skipped or disabled, or
# when the X11 session test is not among the tests that passed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh" test
jobs=$(nproc)
failed_steps=()

step() { # name, then the command
  local name=$1
  shift
  echo "== $name"
  if "$@"; then
    echo "== $name: passed"
  else
    echo "== $name: FAILED" >&2
    failed_steps+=("$name")
  fi
}

# Builds a folder and runs its tests. A test that did not run (skipped,
# disabled, or its program missing) fails the step, and so does a build in
# which the X11 session test did not run and pass: its absence means the X
# tools are missing, not that there is nothing to test.
build_and_test() { # build directory, then CMake options beyond the defaults
  local dir=$1
  shift
  bash "$root/scripts/configure.sh" "$dir" "$@" || return 1
  cmake --build "$dir" -j "$jobs" || return 1
  local log status=0
  log=$(mktemp)
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --no-tests=error --timeout 300 2>&1 | tee "$log" \
    || status=$?
  if grep -q '^The following tests did not run:' "$log"; then
    echo "tests that did not run count as failed (listed above)" >&2
    status=1
  fi
  if ! grep -Eq 'Test +#[0-9]+: frontend\.x11_session \.* +Passed' "$log"; then
    echo "the X11 session test did not run and pass in $dir" \
         "(it needs xvfb-run, xdotool and xclip: bash scripts/deps.sh test)" >&2
    status=1
  fi
  rm -f "$log"
  return "$status"
}

windows_engine() {
  bash "$root/scripts/configure.sh" "$root/build-windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DQUILLMARK_BUILD_FRONTEND=OFF -DQUILLMARK_BUILD_TESTS=OFF || return 1
  cmake --build "$root/build-windows" -j "$jobs" --target Quillmark || return 1
  bash "$root/tests/windows/engine_under_wine.sh" "$root/build/bin/Quillmark" "$root/build-windows/bin/Quillmark.exe"
}

step "format of every C++ file" bash "$root/scripts/check-format.sh"
step "optimised build and tests (build)" build_and_test "$root/build"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp" \
  step "sanitizer build and tests (build-sanitize)" build_and_test "$root/build-sanitize" \
    -DQUILLMARK_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
step "the engine built for Windows, run under wine, against the Linux engine" windows_engine
step "fuzz the rich-text reader" bash "$root/scripts/fuzz-richtext.sh" "${QUILLMARK_FUZZ_SECONDS:-60}"

if [ ${#failed_steps[@]} -gt 0 ]; then
  printf 'FAILED: %s\n' "${failed_steps[@]}" >&2
  exit 1
fi
echo "every step passed"
