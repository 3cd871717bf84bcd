#!/usr/bin/env bash
# Runs a Windows test program under wine with a small file system of its own
# at QUILLMARK_SMALL_DRIVE, which it turns read-only when the program asks
# (a file "turn-read-only" in QUILLMARK_DRIVE_REQUESTS, answered with
# "read-only") and writable again ("turn-writable", answered "writable").
# Mounting takes root; without it the program is not run, and says so.
#   tests/windows/read_only_drive_under_wine.sh RUNNER... PROGRAM
set -euo pipefail
if [ "$(id -u)" != 0 ]; then
  echo "SKIP   : needs root (it mounts a small file system)"
  exit 0
fi
work=$(mktemp -d)
drive=$work/drive
requests=$work/requests
mkdir "$drive" "$requests"
mount -t tmpfs -o size=1m,mode=0700 quillmark-test "$drive"
answerer=""
cleanup() {
  if [ -n "$answerer" ]; then kill "$answerer" 2>/dev/null || true; fi
  umount -l "$drive" || true
  rm -rf "$work"
}
trap cleanup EXIT
windows_path() { # a Linux path as wine's drive Z: shows it
  printf 'Z:%s' "${1//\//\\}"
}
# Answers the program's requests until it ends.
(
  for change in read-only:ro writable:rw; do
    answer=${change%%:*}
    while [ ! -e "$requests/turn-$answer" ]; do sleep 0.05; done
    mount -o "remount,${change##*:}" "$drive"
    : >"$requests/$answer"
  done
) &
answerer=$!
QUILLMARK_SMALL_DRIVE=$(windows_path "$drive") QUILLMARK_DRIVE_REQUESTS=$(windows_path "$requests") "$@"
