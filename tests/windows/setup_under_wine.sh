#!/bin/bash
# The setup program for Windows under wine, in a fresh prefix, as a user and
# an administrator who deploys it use it: a silent install; the Start menu
# shortcut and the entry in Settings > Apps read back through wine's file
# system and registry; the installed window's session at 100, 150 and 200 %
# (wine's LogPixels 96, 144, 192), its window scaled by the same factor; a
# setup over an earlier version and over itself keeping `pos`; neither a
# silent setup nor a silent uninstall while the window or the command line
# runs, nor over a file another program holds open, and never a folder left
# without its entry; interactively, both asking while the command line runs
# and going on when asked again; a silent uninstall that leaves a file of the
# user's, and nothing else, behind. Run by CTest under xvfb-run.
#   setup_under_wine.sh <Quillmark-…-setup.exe> <Quillmark-…-windows-x64.zip> <version>
#                       <cpack> <CPackConfig.cmake> <setup_file_list.cmake>
set -u
setup=$(realpath "$1")
zip=$(realpath "$2")
version=$3
cpack=$4
cpack_config=$5
file_list_script=$6
work=$(mktemp -d "${TMPDIR:-/tmp}/quillmark-setup-wine.XXXXXX")
export WINEPREFIX="$work/prefix"
source "$(dirname "$0")/wine.sh"
pid=""
wm_pid=""
trap 'kill $pid $wm_pid 2>/dev/null; "$wineserver" -k >/dev/null 2>&1; rm -rf "$work"' EXIT

source "$(dirname "$0")/../checks.sh"
source "$(dirname "$0")/../x_session.sh"
source "$(dirname "$0")/wine_window.sh"

"$wine" cmd /c exit >/dev/null 2>&1 # the first start makes the prefix: slow and verbose
unix_path_of() { # a folder named by a Windows variable
    "$wine" winepath -u "$("$wine" cmd /c echo "%$1%" | tr -d '\r')" 2>/dev/null
}
folder="$(unix_path_of LOCALAPPDATA)/Programs/Quillmark"
shortcut="$(unix_path_of APPDATA)/Microsoft/Windows/Start Menu/Programs/Orvale Quillmark.lnk"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillmark'
entry() { # value name: its data in the uninstall key
    "$wine" reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z]* *//p"
}
entry_is() { # there or gone: the uninstall key
    "$wine" reg query "$uninstall_key" >/dev/null 2>&1 && echo there || echo gone
}
installed_as_zipped() { # how the folder differs from the zip: by Uninstall.exe alone, installed whole
    diff -r "$work/zip/$(basename "$zip" .zip)" "$folder"
}
install_silently() { # [setup program]
    "$wine" "${1:-$setup}" /S
    check "the silent install succeeds" "$?" 0
}
quiet_uninstall() { # as the entry's QuietUninstallString runs it: in place, ending with its status
    "$wine" "$folder/Uninstall.exe" /S "_?=$windows_folder"
}
uninstall_silently() { # the uninstaller hands over to a copy of itself, which ends with wine's last program
    "$wine" "$folder/Uninstall.exe" /S
    "$wineserver" -w
}

# An earlier version, made here from this build's CPack settings: numbered
# 0.9 and shipping one file more. A setup over it removes that file, which
# the earlier uninstaller knows, updates the entry and keeps `pos`.
cat >"$work/earlier.cmake" <<'EARLIER'
file(WRITE "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${CPACK_QUILLMARK_COMPONENT}/earlier-only.txt" "gone in 1.0\r\n")
EARLIER
"$cpack" --config "$cpack_config" -G NSIS -B "$work/earlier" -D CPACK_PACKAGE_VERSION=0.9.0 \
    -D CPACK_QUILLMARK_SETUP_NAME=earlier-setup \
    -D "CPACK_PRE_BUILD_SCRIPTS=$work/earlier.cmake;$file_list_script" >"$work/earlier.log" 2>&1 \
    || cat "$work/earlier.log"
install_silently "$work/earlier/earlier-setup.exe"
check "the earlier version is installed" "$(entry DisplayVersion) $(test -f "$folder/earlier-only.txt" && echo with its file)" \
    "0.9.0 with its file"
printf ' 15 \r\n 30 \r\n 2000 \r\n 0 \r\n 1 \r\n 0 \r\n' >"$folder/pos"
settings=$(md5sum <"$folder/pos")
install_silently
check "a setup over an earlier version keeps pos" "$(md5sum <"$folder/pos")" "$settings"
check "a setup over an earlier version removes the files it no longer ships" \
    "$(test -e "$folder/earlier-only.txt" && echo there || echo gone)" gone
rm "$folder/pos"

mkdir "$work/zip"
(cd "$work/zip" && unzip -q "$zip")
check "the setup installs the zip's files, and its uninstaller" \
    "$(installed_as_zipped)" "Only in $folder: Uninstall.exe"
check "a Start menu shortcut starts the installed window program" \
    "$(strings -el "$shortcut" 2>/dev/null | grep -c 'Programs\\Quillmark\\OrvaleQuillmark\.exe$')" 1
windows_folder=$("$wine" winepath -w "$folder" 2>/dev/null | tr -d '\r')
for row in "DisplayName|Orvale Quillmark" "DisplayVersion|$version" "Publisher|Orvale Productions" \
    "DisplayIcon|$windows_folder\\OrvaleQuillmark.exe,0" "InstallLocation|$windows_folder" \
    "UninstallString|\"$windows_folder\\Uninstall.exe\"" \
    "QuietUninstallString|\"$windows_folder\\Uninstall.exe\" /S _?=$windows_folder"; do
    check "the uninstall entry's ${row%%|*}" "$(entry "${row%%|*}")" "${row#*|}"
done
size=$(($(entry EstimatedSize)))
installed=$(du -sk --exclude=Uninstall.exe "$folder" | cut -f1)
check "the uninstall entry's EstimatedSize is the installed size" \
    "$((size > installed * 9 / 10 && size < installed * 11 / 10))" 1

openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
wait_for wm_ready
# The window's size at each scale: the client area is laid out in twips, so
# it grows by the scale's factor, not by a rounded one.
sizes=()
for dpi in 96 144 192; do
    "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    "$wineserver" -k # read again at the next start
    "$wineserver" -w
    round_trip "at $((dpi * 100 / 96)) %"
    sizes+=("$window_size")
done
IFS=x read -r width height <<<"${sizes[0]}"
check "the window at 150 % and 200 %" "${sizes[1]} ${sizes[2]}" \
    "$((width * 3 / 2))x$((height * 3 / 2)) $((width * 2))x$((height * 2))"

# Installed again over itself: the shipped files are replaced, `pos` stays.
settings=$(md5sum <"$folder/pos")
printf 'changed\r\n' >"$folder/README.md"
install_silently
check "a setup over the same version keeps pos" "$(md5sum <"$folder/pos")" "$settings"
check "a setup over the same version replaces its files" \
    "$(cmp -s "$folder/README.md" "$work/zip/$(basename "$zip" .zip)/README.md" && echo same)" same

# While a program of the folder runs, Windows lets no one write or remove its
# file. The setup and the uninstaller, silent, then fail and change nothing:
# neither a file, nor the entry, nor the shortcut. The uninstaller is run as
# the entry's QuietUninstallString, in place, which ends with its status, and
# as Uninstall.exe /S, which hands over to a copy of itself and ends at once.
# Each program runs as a user starts it: the window from the shortcut's
# folder, the command line encoding what it reads from a pipe kept open.
start_engine() {
    mkfifo "$work/input"
    (cd "$folder" && QUILLMARK_KEY=k exec "$wine" Quillmark.exe encode <"$work/input" >/dev/null 2>&1) &
    pid=$!
    exec 3>"$work/input"
    wait_for grep -qF "$(realpath "$folder/Quillmark.exe")" "/proc/$pid/maps"
}
stop_engine() {
    exec 3>&-
    wait "$pid"
    rm "$work/input"
}
start_window() { start_program && wait_for window_named 'Orvale Quillmark · Encode'; }
stop_window() {
    focus_main
    key ctrl+q
    wait_for bash -c "! kill -0 $pid"
}
uninstaller_ended() { # neither the uninstaller nor its copy in a ~nsu….tmp folder runs in this prefix
    local process
    for process in $(pgrep -f 'Uninstall\.exe|~nsu[^\\]*\.tmp\\'); do
        grep -qzx "WINEPREFIX=$WINEPREFIX" "/proc/$process/environ" 2>/dev/null && return 1
    done
    return 0
}
state() { # the folder's files, the entry's version and the shortcut
    (cd "$folder" && find . -type f | sort | xargs md5sum)
    echo "$(entry DisplayVersion) $(test -e "$shortcut" && echo shortcut)"
}
printf 'changed\r\n' >"$folder/README.md" # what a setup that went on would replace
for program in window engine; do
    if "start_$program"; then
        before=$(state)
        "$wine" "$setup" /S
        check "a silent setup while the $program runs fails" "$?" 2
        quiet_uninstall
        check "the quiet uninstall while the $program runs fails" "$?" 2
        "$wine" "$folder/Uninstall.exe" /S
        wait_for uninstaller_ended
        check "a setup and an uninstall while the $program runs change nothing" "$(state)" "$before"
        "stop_$program"
    else
        check "the $program runs for the setup over it" "no" "yes"
    fi
done
# A shipped file another program holds open, sharing reading only (as a
# backup or an editor may), cannot be removed: the setup and the uninstaller
# stop there, and what is left keeps the entry, its uninstaller and the
# shortcut. Let go, the setup installs again.
cat >"$work/holder.nsi" <<'HOLDER'
; Opens the file its command line names for reading, as NSIS's FileOpen does, sharing reading
; only; writes "held" beside itself, and keeps the file open until "release" appears there.
Unicode true
Target amd64-unicode
RequestExecutionLevel user
SilentInstall silent
OutFile "holder.exe"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
Section
  ${GetParameters} $1
  FileOpen $0 $1 r
  FileOpen $2 "$EXEDIR\held" w
  FileClose $2
  ${DoUntil} ${FileExists} "$EXEDIR\release"
    Sleep 100
  ${Loop}
  FileClose $0
SectionEnd
HOLDER
makensis -V1 "$work/holder.nsi"
"$wine" "$work/holder.exe" "$windows_folder\README.md" &
holder=$!
wait_for test -e "$work/held"
kept() { # what stays of an install that could not be removed
    echo "$(entry DisplayVersion)" \
        "$(cd "$folder" && ls README.md Uninstall.exe 2>/dev/null | tr '\n' ' ')$(test -e "$shortcut" && echo shortcut)"
}
"$wine" "$setup" /S
check "a silent setup over a held file fails" "$?" 2
check "a setup that fails over a held file keeps the entry and its uninstaller" "$(kept)" \
    "$version README.md Uninstall.exe shortcut"
quiet_uninstall
check "the quiet uninstall of a held file fails" "$?" 2
wait_for uninstaller_ended
check "an uninstall that fails over a held file keeps the entry and itself" "$(kept)" \
    "$version README.md Uninstall.exe shortcut"
touch "$work/release"
wait "$holder"
install_silently
check "let go, the setup installs all its files again" "$(installed_as_zipped)" "Only in $folder: Uninstall.exe"

# Uninstalled: the program's files and its own go, a file of the user's stays.
printf 'mine\r\n' >"$folder/notes.txt"
for file in key.ect data.ect message.ect; do printf ' \r\n' >"$folder/$file"; done
uninstall_silently
check "the uninstaller leaves only the user's file" "$(cd "$folder" && find . -mindepth 1 | sort)" "./notes.txt"
check "the uninstaller removes the shortcut" "$(test -e "$shortcut" && echo there || echo gone)" gone
check "the uninstaller removes the uninstall entry" "$(entry_is)" gone
rm "$folder/notes.txt"

# Interactively, the setup and the uninstaller ask while the command line
# runs, and go on once the user has ended it and chooses Retry. The keys are
# a user's: Return for Install, Uninstall, Retry (the box's default) and Close.
install_silently
printf 'changed\r\n' >"$folder/README.md"
rm "$shortcut" # which the setup writes last
setup_windows() { xdotool search --onlyvisible --name '^Orvale Quillmark (Setup|Uninstall) ?$'; }
setup_windows_are() { [[ "$(setup_windows | wc -l)" == "$1" ]]; }
press_on() { xdotool windowfocus --sync "$1" && key "${@:2}"; }
closed_with_return() { setup_windows_are 0 || { press_on "$main" Return; false; }; }
retry_once_the_engine_ends() { # what: the program and its arguments, started while the engine runs
    local what=$1 asked=no
    shift
    start_engine
    "$@" 3>&- &
    asker=$!
    wait_for setup_windows_are 1
    main=$(setup_windows)
    press_on "$main" Return
    wait_for setup_windows_are 2 && asked=yes
    stop_engine
    press_on "$(setup_windows | grep -vx "$main")" Return
    check "$what asks while the engine runs" "$asked" yes
}
retry_once_the_engine_ends "the setup" "$wine" "$setup"
wait_for test -e "$shortcut"
check "asked again, the setup installs" "$(installed_as_zipped)" "Only in $folder: Uninstall.exe"
kill "$asker" # at its last page, which would start the window
wait "$asker"
retry_once_the_engine_ends "the uninstaller" "$wine" "$folder/Uninstall.exe"
wait_for closed_with_return
"$wineserver" -w
check "asked again, the uninstaller removes the program and its entry" \
    "$(test -e "$folder" && echo there || echo gone) $(entry_is)" "gone gone"

install_silently
quiet_uninstall
check "the quiet uninstall succeeds" "$?" 0
"$wineserver" -w # its copy removes the uninstaller, the shortcut and the entry
check "the quiet uninstall removes the uninstall entry" "$(entry_is)" gone
check "uninstalled from a folder of its own, nothing is left" "$(test -e "$folder" && echo there || echo gone)" gone

echo "setup under wine: $passes passed, $failures failed"
exit $((failures > 0))
