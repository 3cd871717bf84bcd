#!/usr/bin/env bash
# Runs a Windows program of the build under wine: the test programs through
# CTest (the build's cross-compiling emulator) and the session tests. The
# program finds Qt's and MinGW's DLLs through WINEPATH, Qt's plugins through
# QT_PLUGIN_PATH, and runs in the given wine prefix (made on first use).
#   tests/windows/run_under_wine.sh PREFIX DLL_FOLDERS PLUGIN_FOLDER PROGRAM [ARGUMENTS...]
# DLL_FOLDERS is a ':'-separated list of Linux folders, as PATH is; a
# PLUGIN_FOLDER of "-" (or empty) names none.
set -euo pipefail
export WINEPREFIX=$1
dll_folders=$2
plugin_folder=$3
shift 3
windows_path() { # a Linux path as wine's drive Z: shows it
  local path=$1
  printf 'Z:%s' "${path//\//\\}"
}
wine_path=""
IFS=':' read -ra folders <<<"$dll_folders"
for folder in "${folders[@]}"; do
  [ -n "$folder" ] && wine_path+="${wine_path:+;}$(windows_path "$folder")"
done
export WINEPATH="$wine_path"
if [ -n "$plugin_folder" ] && [ "$plugin_folder" != - ]; then
  export QT_PLUGIN_PATH="$(windows_path "$plugin_folder")"
fi
source "$(dirname "$0")/wine.sh"
# Wine keeps the QT_ variables from Windows programs, as meant for the host's
# Qt, and hands WINEQT_... on as QT_...: so the run's own (a test's platform,
# scale or logging, the plugin folder above) reach the program as they reach a
# Linux one.
for name in $(compgen -e); do
  if [[ $name == QT_* ]]; then export "WINE$name=${!name}"; fi
done
# Wine's own services start with the first program of a prefix and hold on to
# that program's output while any program of the prefix runs: CTest, waiting
# for the output to end, would wait for every later test too. So the server
# stays for a minute after the last program, and the services are started by
# a program with no output of its own, one caller at a time (which also makes
# the prefix once), before the program itself runs. The server and services
# must not keep the lock.
(
  flock 8
  "$wineserver" -p60 </dev/null >/dev/null 2>&1 8>&- || true
  "$wine" cmd /c exit </dev/null >/dev/null 2>&1 8>&- || true
) 8>"$WINEPREFIX.lock"
exec "$wine" "$@"
