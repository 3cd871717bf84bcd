#!/bin/bash
# The portable zip for Windows unpacked into a fresh folder and its window
# program driven under wine in a real X server with a window manager, the way a
# person uses it: keys typed, text pasted from another program, results read
# from the clipboard by another program, the settings file read back after
# Exit and restart. Run by CTest under xvfb-run; wine starts in a prefix of
# its own, as on a machine that has never seen the program.
#   window_under_wine.sh <Quillmark-…-windows-x64.zip>
set -u
zip=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/quillmark-window-wine.XXXXXX")
export WINEPREFIX="$work/prefix"
source "$(dirname "$0")/wine.sh"
pid=""
wm_pid=""
trap 'kill $pid $wm_pid 2>/dev/null; "$wineserver" -k >/dev/null 2>&1; rm -rf "$work"' EXIT

source "$(dirname "$0")/../checks.sh"
source "$(dirname "$0")/../x_session.sh"
source "$(dirname "$0")/wine_window.sh"

# A folder named with characters outside every ANSI code page: both programs
# must find and write their files there all the same.
unpacked="$work/Ünïcødé 文字 ✓"
mkdir -p "$unpacked"
(cd "$unpacked" && unzip -q "$zip")
folder=$(find "$unpacked" -name OrvaleQuillmark.exe -printf '%h\n' | head -1)
check "the zip holds both programs in one folder" "$(ls "$folder" | grep -Ec '^(OrvaleQuillmark|Quillmark)\.exe$')" 2
"$wine" cmd /c exit >/dev/null 2>&1 # the first start makes the prefix: slow and verbose

openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
wait_for wm_ready

start_program
if ! wait_for window_named 'Orvale Quillmark · Encode'; then
    check "the window showed" "no" "yes"
    exit 1
fi
focus_main
sleep 1 # the start-up focus moves to the upper box after 10 ms

# Options: Auto Send to Clipboard, Hide Key; the delay at 2 seconds.
key ctrl+s
key ctrl+k
key ctrl+t
wait_for window_named 'Interval is now of: 1 seconds'
check "Ctrl+T opens the delay box" "$(window_named 'Interval is now of: 1 seconds' | wc -l)" 1
key BackSpace
type_text 2
key Return
wait_for no_window_named 'Interval is now of: 1 seconds'

# A job: "Hi" with the key "k" (digest 171). The start-up left the focus in
# the upper box; Tab leads to the key field.
focus_main
type_text Hi
key Tab
type_text k
key Return
wait_for clipboard_is '12312 17955 1710 '
check "encode job, clipboard seen from another program" "$(xclip -o -selection clipboard 2>/dev/null)" \
    '12312 17955 1710 '
for file in key.ect data.ect message.ect; do
    check "$file wiped after the job" "$(file_bytes "$file")" " \r \n"
done

# Decode mode, the numbers pasted, the same key: the message comes back, as a
# secret the clipboard history and monitors are asked to leave alone.
key ctrl+d
wait_for title_is 'Orvale Quillmark · Decode'
key ctrl+v
key Tab
type_text k
key Return
wait_for clipboard_is 'Hi'
check "decode job gives the message back" "$(clipboard_bytes)" "$(printf 'Hi\n' | bytes_of)"
targets=$(xclip -o -t TARGETS -selection clipboard 2>/dev/null)
for format in ExcludeClipboardContentFromMonitorProcessing CanIncludeInClipboardHistory CanUploadToCloudClipboard; do
    check "the decoded message carries the clipboard format $format" "$(grep -cx "$format" <<<"$targets")" 1
done

# Every character of the code page (Windows-1252) through the clipboard and
# back: pasted, encoded, the numbers decoded with the same key.
every=""
for code in $(seq 32 126) $(seq 160 255); do every+=$(printf "\\u$(printf %04x "$code")"); done
every+="€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ"
key ctrl+e
wait_for title_is 'Orvale Quillmark · Encode'
paste_text "$every"
key Tab
type_text k
key Return
wait_for bash -c "xclip -o -selection clipboard | grep -q '^[0-9]'"
key ctrl+d
wait_for title_is 'Orvale Quillmark · Decode'
key ctrl+v
key Tab
type_text k
key Return
wait_for clipboard_is "$every"
check "every character of the code page comes back" "$(clipboard_bytes)" "$(printf '%s\n' "$every" | bytes_of)"

# Always on Top through the platform layer: the window manager keeps it above.
focus_main
key ctrl+f
wait_for is_above "$window"
check "Always on Top: the window manager keeps the window above" \
    "$(is_above "$window" && echo above || echo not)" above

# Exit writes the settings and wipes files that something else wrote.
for file in key.ect data.ect message.ect; do
    printf 'left over\r\n' >"$folder/$file"
done
key ctrl+q
wait_for bash -c "! kill -0 $pid"
check "Exit ends the program" "$(kill -0 "$pid" 2>/dev/null && echo running || echo ended)" ended
check "settings written at Exit" "$(tail -n 4 "$folder/pos" 2>/dev/null | bytes_of)" \
    "$(printf ' 2000 \r\n 1 \r\n 1 \r\n 1 \r\n' | bytes_of)"
for file in key.ect data.ect message.ect; do
    check "$file wiped at Exit" "$(file_bytes "$file")" " \r \n"
done

# Started again, the program finds its options where they were left.
start_program
if wait_for window_named 'Orvale Quillmark · Encode'; then
    focus_main
    sleep 1
    key ctrl+t
    wait_for window_named 'Interval is now of: 2 seconds'
    check "the delay restored" "$(window_named 'Interval is now of: 2 seconds' | wc -l)" 1
    key Escape
    wait_for no_window_named 'Interval is now of: 2 seconds'
    focus_main
    check "Always on Top restored" "$(is_above "$window" && echo above || echo not)" above
    xclip -selection clipboard </dev/null
    key Tab
    type_text k
    key Return
    wait_for clipboard_is '1710 '
    check "Auto Send to Clipboard restored" "$(xclip -o -selection clipboard 2>/dev/null)" '1710 '

    # One window per program folder: a second start, the window minimised,
    # brings it back and ends by itself, touching nothing in the folder.
    printf 'left by a job\r\n' >"$folder/data.ect"
    before=$(cd "$folder" && ls -l --time-style=full-iso && md5sum -- *.ect pos)
    xdotool windowminimize "$window"
    wait_for bash -c "xprop -id $window WM_STATE | grep -q Iconic"
    (cd "$folder" && timeout 60 "$wine" OrvaleQuillmark.exe)
    check "a second start ends by itself" "$?" 0
    check "a second start touches nothing in the folder" \
        "$(cd "$folder" && ls -l --time-style=full-iso && md5sum -- *.ect pos)" "$before"
    wait_for bash -c "xprop -id $window WM_STATE | grep -q Normal"
    check "a second start restores the first window" \
        "$(xprop -id "$window" WM_STATE | grep -o 'Normal\|Iconic' | head -1)" Normal
    wait_for bash -c "[ \"\$(xdotool getactivewindow)\" = $window ]"
    check "a second start makes the first window the active one" "$(xdotool getactivewindow)" "$window"
    check "a second start shows no window of its own" "$(window_named 'Orvale Quillmark · Encode' | wc -l)" 1
    focus_main
    key ctrl+q
    wait_for bash -c "! kill -0 $pid"
    check "Exit ends the restarted program" "$(kill -0 "$pid" 2>/dev/null && echo running || echo ended)" ended
else
    check "the window showed again" "no" "yes"
fi

# The end of the session ends the window as Exit does: the files it finds
# are wiped and the settings saved before Windows ends the program.
start_program
if wait_for window_named 'Orvale Quillmark · Encode'; then
    rm -f "$folder/pos"
    for file in key.ect data.ect message.ect; do
        printf 'left over\r\n' >"$folder/$file"
    done
    timeout 60 "$wine" wineboot --end-session >/dev/null 2>&1
    wait_for bash -c "! kill -0 $pid"
    check "the end of the session ends the window" "$(kill -0 "$pid" 2>/dev/null && echo running || echo ended)" \
        ended
    for file in key.ect data.ect message.ect; do
        check "$file wiped at the end of the session" "$(file_bytes "$file")" " \r \n"
    done
    check "settings written at the end of the session" "$(test -s "$folder/pos" && echo written)" written
else
    check "the window showed for the end of the session" "no" "yes"
fi

echo "session under wine: $passes passed, $failures failed"
exit $((failures > 0))
