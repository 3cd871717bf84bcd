#!/bin/bash
# Takes the Windows screenshots in docs/: the window installed by the setup
# program under wine at 150 % (wine's LogPixels 144), with a message encoded,
# under a window manager in a virtual X server; once on its own and once with
# the about box over it. Needs wine, xvfb, openbox, xdotool, x11-utils and
# imagemagick, and a Windows build with its setup program
# (bash scripts/build-windows.sh).
#   docs/take-windows-screenshots.sh [build-windows-dir]
set -euo pipefail
docs=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$docs/../build-windows}" && pwd)

if [[ -z "${QUILLMARK_SCREENSHOT_SERVER:-}" ]]; then
    exec env QUILLMARK_SCREENSHOT_SERVER=1 xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$build"
fi

work=$(mktemp -d)
export WINEPREFIX="$work/prefix"
source "$docs/../tests/windows/wine.sh"
trap 'kill $(jobs -p) 2>/dev/null; "$wineserver" -k 2>/dev/null; rm -rf "$work"' EXIT
"$wine" cmd /c exit >/dev/null 2>&1
"$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
"$wineserver" -k
"$wineserver" -w
"$wine" "$(ls "$build"/package/Quillmark-*-setup.exe)" /S
folder="$("$wine" winepath -u "$("$wine" cmd /c echo '%LOCALAPPDATA%' | tr -d '\r')" 2>/dev/null)/Programs/Quillmark"

openbox --sm-disable >/dev/null 2>&1 &
until xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; do sleep 0.1; done

shoot() { # file name, window
    local left right top bottom x y width height
    read -r left right top bottom <<<"$(xprop -id "$2" -notype _NET_FRAME_EXTENTS | tr -dc '0-9 ')"
    read -r x y width height <<<"$(xwininfo -id "$2" | awk '/Absolute upper-left X/ {x = $NF}
        /Absolute upper-left Y/ {y = $NF} /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print x, y, w, h}')"
    import -window root -crop "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))" \
        +repage "$docs/$1"
    echo "$docs/$1"
}

(cd "$folder" && exec "$wine" OrvaleQuillmark.exe) &
until window=$(xdotool search --onlyvisible --name '^Orvale Quillmark · Encode$' | head -1) && [[ -n $window ]]; do
    sleep 0.1
done
sleep 2
xdotool windowfocus --sync "$window"
# wine can miss a key that follows another at once.
xdotool type --delay 150 'Meet me at noon.'
xdotool key --delay 150 Tab
xdotool type --delay 150 'quill'
xdotool key --delay 150 Return
sleep 2.5
shoot screenshot-windows-150.png "$window"
xdotool key --clearmodifiers ctrl+q
