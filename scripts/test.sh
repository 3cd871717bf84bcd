#!/usr/bin/env bash
# Installs what is missing and checks that every C++ file is formatted; builds
# everything twice (optimised, then under AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both builds; builds both
# programs, their tests, the setup program and the portable zip for Windows and
# runs every suite and the session tests of the zip's window and of the setup
# program under wine, and the Windows engine and command line
# against the Linux ones (the command line's on a nearly full drive, which
# takes root); then runs every fuzzer (the engine against a model
# of the file formats, the settings file, result loading, the RTF reader with
# and without layout) for a bounded time each. Where Qt for Windows is not cached yet, its build starts first, at a
# lower priority, so it uses what the Linux steps leave of the machine. Every
# step runs; the command fails when one of them fails, when a test is skipped
# or disabled, or when a session test (X11, or the zip's or the setup's under
# wine) did not pass.
#
# Steps can be chosen by name, in any order; none given runs them all:
#   format    the format check
#   linux     the optimised build and its tests, the X11 session among them
#   sanitize  the sanitizer build and its tests
#   windows   the Windows build and every suite and session under wine
#   fuzz      every fuzz target
#   usage: scripts/test.sh [STEP...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
all_steps=(format linux sanitize windows fuzz)
chosen=("$@")
[ ${#chosen[@]} -gt 0 ] || chosen=("${all_steps[@]}")
for name in "${chosen[@]}"; do
  if ! printf '%s\n' "${all_steps[@]}" | grep -qxF "$name"; then
    echo "scripts/test.sh: no step named '$name' (the steps: ${all_steps[*]})" >&2
    exit 2
  fi
done
chosen_step() { printf '%s\n' "${chosen[@]}" | grep -qxF "$1"; }
if chosen_step windows; then
  bash "$root/scripts/deps.sh" windows
else
  bash "$root/scripts/deps.sh" test
fi
jobs=$(nproc)
failed_steps=()

# Qt for Windows, when it is not cached: built beside the Linux steps.
qt_build=""
if chosen_step windows && ! bash "$root/scripts/windows-qt.sh" --cached >/dev/null; then
  echo "== Qt for Windows is not cached: building it beside the Linux steps (its progress shows among them)"
  nice -n 10 bash "$root/scripts/windows-qt.sh" >/dev/null &
  qt_build=$!
fi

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

# Runs a build folder's tests. A test that did not run (skipped, disabled, or
# its program missing) fails, and so does a run in which a named session
# test did not run and pass: its absence means its tools are missing, not that
# there is nothing to test.
run_tests() { # build directory, then the session tests that must pass
  local dir=$1 session
  shift
  local log status=0
  log=$(mktemp)
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --no-tests=error --timeout 300 2>&1 | tee "$log" \
    || status=$?
  if grep -q '^The following tests did not run:' "$log" && ! only_root_tests_did_not_run "$dir" "$log"; then
    echo "tests that did not run count as failed (listed above)" >&2
    status=1
  fi
  for session in "$@"; do
    if ! grep -Eq "Test +#[0-9]+: ${session//./\\.} \.* +Passed" "$log"; then
      echo "the session test $session did not run and pass in $dir" \
           "(its tools come with bash scripts/deps.sh test)" >&2
      status=1
    fi
  done
  rm -f "$log"
  return "$status"
}

# For a developer who is not root, the tests that skip themselves because
# they need root (their output says "needs root") are reported as not run and
# fail nothing; as root (CI) every test must run. True when every test that
# did not run is such a test and the runner is not root.
only_root_tests_did_not_run() { # build directory, ctest's log
  [ "$(id -u)" -ne 0 ] || return 1
  local name needs_root
  needs_root=$(awk '/^[0-9]+\/[0-9]+ Test: / {name = $3} /needs root/ && name != "" {print name; name = ""}' \
    "$1/Testing/Temporary/LastTest.log" | sort -u)
  while read -r name; do
    if ! grep -qxF "$name" <<<"$needs_root"; then
      return 1
    fi
    echo "not run (needs root, which CI has): $name"
  done < <(sed -n '/^The following tests did not run:/,/^$/p' "$2" | sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\) .*/\1/p')
}

build_and_test() { # build directory, then CMake options beyond the defaults
  local dir=$1
  shift
  bash "$root/scripts/configure.sh" "$dir" "$@" || return 1
  cmake --build "$dir" -j "$jobs" || return 1
  run_tests "$dir" frontend.x11_session frontend.accessibility frontend.atspi_session frontend.wayland_session frontend.window_end_session
}

windows_build_and_test() {
  local dir="$root/build-windows" status=0
  if [ -n "$qt_build" ] && ! wait "$qt_build"; then
    echo "building Qt for Windows failed (its errors are shown above)" >&2
    return 1
  fi
  bash "$root/scripts/build-windows.sh" || return 1
  run_tests "$dir" windows.window_under_wine windows.setup_under_wine || status=1
  # The tests' wine server would stay a minute for a next run; none follows.
  (source "$root/tests/windows/wine.sh" && WINEPREFIX="$dir/wine-prefix" "$wineserver" -k 2>/dev/null) || true
  bash "$root/tests/windows/engine_under_wine.sh" "$root/build/bin/Quillmark" "$dir/bin/Quillmark.exe" || status=1
  bash "$root/tests/windows/command_line_under_wine.sh" "$root/build/bin/Quillmark" "$dir/bin/Quillmark.exe" || status=1
  return "$status"
}

chosen_step format && step "format of every C++ file" bash "$root/scripts/check-format.sh"
chosen_step linux && step "optimised build and tests (build)" build_and_test "$root/build"
chosen_step sanitize &&
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp" \
  step "sanitizer build and tests (build-sanitize)" build_and_test "$root/build-sanitize" \
    -DQUILLMARK_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
chosen_step windows && step "Windows build and tests under wine (build-windows)" windows_build_and_test
chosen_step fuzz && step "fuzz every reader and the engine" bash "$root/scripts/fuzz.sh" "${QUILLMARK_FUZZ_SECONDS:-40}"

if [ ${#failed_steps[@]} -gt 0 ]; then
  printf 'FAILED: %s\n' "${failed_steps[@]}" >&2
  exit 1
fi
echo "every step passed"
