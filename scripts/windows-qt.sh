#!/usr/bin/env bash
# Cross-builds the part of Qt that the window and its tests need (Core, Gui,
# Widgets, Test, the windows and offscreen platform plugins, the Windows style)
# for 64-bit Windows, as DLLs, from Debian's own qt6-base source: the version
# the Linux build uses. The result is cached outside the checkout in a folder
# named by Qt's version and a hash of all that shapes the build (the options,
# the build's commands below, the toolchain file and the compiler's version),
# so a changed recipe rebuilds and an unchanged one is reused. Prints the installed Qt's folder on its last
# line. With --cached it builds nothing: it prints the folder and succeeds only
# when that Qt is already cached.
#   usage: scripts/windows-qt.sh [--cached]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh" windows

version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
# Only what the program uses is built: no modules beyond Core, Gui, Widgets
# and Test, and none of the widgets and document formats the window never
# shows. Tablet support is off: Debian's source leaves out the headers it
# needs. Direct2D stays at its default, since the platform plugin's font code
# needs it; only Direct2D 1.1 is off, which nothing but the separate direct2d
# platform plugin uses, so that plugin is not built. Dynamic OpenGL goes with
# OpenGL: the plugin's window code uses OpenGL whenever it is on. The dialogs
# stay, as the platform plugin's dialog code uses them.
options=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_xml=OFF -DFEATURE_dbus=OFF
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF
  -DFEATURE_vulkan=OFF -DFEATURE_tabletevent=OFF -DFEATURE_direct2d1_1=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_movie=OFF -DFEATURE_sessionmanager=OFF
  -DFEATURE_pdf=OFF -DFEATURE_textodfwriter=OFF -DFEATURE_textmarkdownwriter=OFF
  -DFEATURE_undocommand=OFF -DFEATURE_undostack=OFF -DFEATURE_undogroup=OFF -DFEATURE_undoview=OFF
  -DFEATURE_graphicsview=OFF -DFEATURE_mdiarea=OFF -DFEATURE_wizard=OFF -DFEATURE_calendarwidget=OFF
  -DFEATURE_datetimeedit=OFF -DFEATURE_columnview=OFF -DFEATURE_treewidget=OFF -DFEATURE_tablewidget=OFF
  -DFEATURE_splashscreen=OFF -DFEATURE_keysequenceedit=OFF -DFEATURE_fontcombobox=OFF
  -DFEATURE_lcdnumber=OFF -DFEATURE_dial=OFF -DFEATURE_syntaxhighlighter=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
  -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF
)

# The build itself, run in `work` into `prefix`; its text is part of the key.
build_qt() {
  logged "$work/configure.log" cmake -S "$work/src" -B "$work/build" -G Ninja "${options[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake"
  with_progress "$work/build.log" cmake --build "$work/build" -j "$(nproc)"
  logged "$work/install.log" cmake --install "$work/build"
  # The licence texts go with the DLLs wherever they are shipped.
  cp -r "$work/src/LICENSES" "$prefix/licenses"
}
compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER \(.*\))$/\1/p' "$root/cmake/mingw-w64.cmake")
key=$( (echo "$version"; printf '%s\n' "${options[@]}"; declare -f build_qt; cat "$root/cmake/mingw-w64.cmake"
        "$compiler" --version) | sha256sum | cut -c1-12)
cache=${QUILLMARK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quillmark}
prefix="$cache/qt-${version%%+*}-mingw-$key"
if [ "${1:-}" = --cached ]; then
  [ -f "$prefix/.complete" ] || exit 1
  echo "$prefix"
  exit 0
fi
# One build at a time: a second caller waits for the first one's result.
mkdir -p "$cache"
exec 9>"$prefix.lock"
if ! flock -n 9; then
  echo "Qt for Windows is being built by another run: waiting for it" >&2
  flock 9
fi
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

# Debian's source of the installed version, fetched with apt from the archives
# this machine already uses (its deb entries read as deb-src, in a private list
# folder, so the system's own lists stay as they are): apt checks it against
# the archive's signed index.
fetch_source() { # folder
  local folder=$1 list sources
  mkdir -p "$folder/lists/partial" "$folder/sources"
  shopt -s nullglob
  for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    if [ -f "$list" ]; then sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$list"; fi
  done >"$folder/sources/from-system.list"
  for sources in /etc/apt/sources.list.d/*.sources; do
    sed 's/^Types:.*deb\b.*$/Types: deb-src/' "$sources" >"$folder/sources/$(basename "$sources")"
  done
  shopt -u nullglob
  local private=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$folder/sources"
                 -o Dir::State::Lists="$folder/lists" -o APT::Sandbox::User=root)
  apt-get "${private[@]}" update -qq
  (cd "$folder" && apt-get "${private[@]}" source -qq --download-only "qt6-base=$version")
  (cd "$folder" && dpkg-source -x ./*.dsc src >"$folder/unpack.log" 2>&1)
}

# An interrupted build of the same options goes on where it stopped.
work="$cache/work-qt-$key"
if [ ! -f "$work/src/.unpacked" ]; then
  rm -rf "$work"
  fetch_source "$work"
  touch "$work/src/.unpacked"
fi

logged() { # log file, then the command: its output goes to the log, shown when it fails
  local log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "failed: $* (the whole output: $log)" >&2
    return 1
  fi
}
# The same, showing on standard error how far it has come, every 5 % of its steps.
with_progress() { # log file, then the build command
  local log=$1
  shift
  if ! "$@" 2>&1 | tee "$log" | awk '
      match($0, /^\[[0-9]+\/[0-9]+\]/) {
        split(substr($0, 2, RLENGTH - 2), step, "/")
        done = int(step[1] * 100 / step[2])
        if (done >= shown + 5) { shown = done; printf "Qt for Windows: %d %% built (%d of %d)\n", done, step[1], step[2] > "/dev/stderr"; fflush("/dev/stderr") }
      }'; then
    tail -n 40 "$log" >&2
    echo "failed: $* (the whole output: $log)" >&2
    return 1
  fi
}
build_qt
touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
