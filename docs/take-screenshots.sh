#!/bin/bash
# Takes the screenshots in docs/ from a built window program: the window with
# a message encoded, under a window manager in a virtual X server, at normal
# scale, at twice the scale, on a dark desktop palette and with a large
# desktop font (the palette and the font set as a desktop sets them, through
# qt6ct); and on the dark palette once more with a rich-text result, a message
# that is itself a rich-text document encoded and decoded again. Needs xvfb,
# openbox, xdotool, x11-utils, imagemagick and qt6ct.
#   docs/take-screenshots.sh [build-dir]
set -euo pipefail
docs=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$docs/../build}" && pwd)

if [[ -z "${QUILLMARK_SCREENSHOT_SERVER:-}" ]]; then
    exec env QUILLMARK_SCREENSHOT_SERVER=1 xvfb-run -a -s "-screen 0 2048x1536x24" "$0" "$build"
fi

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
openbox --sm-disable >/dev/null 2>&1 &
until xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; do sleep 0.1; done

mkdir -p "$work/config/qt6ct"
theme() { # colour scheme, font size
    cat >"$work/config/qt6ct/qt6ct.conf" <<CONF
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/$1.conf
custom_palette=$([[ $1 == default ]] && echo false || echo true)
style=Fusion
[Fonts]
general="DejaVu Sans,$2,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
CONF
}

# From the upper box: types the key and runs the job; the result shows after
# the job's delay of a second.
run_job() {
    xdotool key Tab
    xdotool type --delay 20 'quill'
    xdotool key Return
    sleep 1.5
}

# A message that is itself a rich-text document: text in the colours writers
# commonly set, in the automatic colour and highlighted.
rich_text='{\rtf1\ansi{\colortbl;\red0\green0\blue0;\red0\green0\blue128;\red128\green0\blue0;'
rich_text+='\red0\green128\blue0;\red255\green255\blue0;}\cf1\b Meet me at noon.\b0\par'
rich_text+='\cf2 Navy,\cf3  dark red,\cf4  dark green\cf0  and \highlight5 highlighted\highlight0  text.\par}'

shoot() { # file name, result (numbers or rich-text), then environment settings
    local name=$1 result=$2
    shift 2
    rm -rf "$work/folder" && mkdir "$work/folder"
    cp "$build/bin/OrvaleQuillmark" "$build/bin/Quillmark" "$work/folder/"
    (cd "$work/folder" && exec env XDG_CONFIG_HOME="$work/config" "$@" ./OrvaleQuillmark) &
    local pid=$! window
    until window=$(xdotool search --onlyvisible --name '^Orvale Quillmark · Encode$' | head -1) && [[ -n $window ]]; do
        sleep 0.1
    done
    sleep 1
    xdotool windowfocus --sync "$window"
    if [[ $result == rich-text ]]; then
        # Encoded with the numbers sent to the clipboard, pasted into Decode,
        # decoded; then the cursor put at the start, so that the result shows
        # without the selection that the end of a job gives it.
        xdotool key ctrl+s
        xdotool type --delay 20 "$rich_text"
        run_job
        xdotool key ctrl+d ctrl+v
        run_job
        xdotool key ctrl+Home
        sleep 0.5
    else
        xdotool type --delay 20 'Meet me at noon.'
        run_job
    fi
    # The frame: the client area grown by the extents the window manager set.
    local left right top bottom x y width height
    read -r left right top bottom <<<"$(xprop -id "$window" -notype _NET_FRAME_EXTENTS | tr -dc '0-9 ')"
    read -r x y width height <<<"$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x = $NF}
        /Absolute upper-left Y/ {y = $NF} /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print x, y, w, h}')"
    import -window root -crop "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))" \
        +repage "$docs/$name"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$docs/$name"
}

theme default 10
shoot screenshot.png numbers QT_QPA_PLATFORMTHEME=qt6ct
shoot screenshot-2x.png numbers QT_QPA_PLATFORMTHEME=qt6ct QT_SCALE_FACTOR=2
theme darker 10
shoot screenshot-dark.png numbers QT_QPA_PLATFORMTHEME=qt6ct
shoot screenshot-dark-rich-text.png rich-text QT_QPA_PLATFORMTHEME=qt6ct
theme default 16
shoot screenshot-large-font.png numbers QT_QPA_PLATFORMTHEME=qt6ct
