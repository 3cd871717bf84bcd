# Driving the window program under wine, sourced by the session tests after
# wine.sh, checks.sh and x_session.sh. `folder` is the program folder, `pid`
# the running window's process.

# wine can miss a key that follows another at once, and takes no text typed
# beyond ASCII: keys go one at a time, other text through the clipboard.
key() {
    xdotool key --clearmodifiers --delay 150 "$@"
    sleep 0.3
}
type_text() {
    xdotool type --delay 150 "$1"
    sleep 0.3
}
paste_text() { # text: put on the clipboard by another program, then Ctrl+V
    printf '%s' "$1" | xclip -selection clipboard
    key ctrl+v
}
start_program() {
    (cd "$folder" && exec "$wine" OrvaleQuillmark.exe) &
    pid=$!
}
clipboard_bytes() { xclip -o -selection clipboard 2>/dev/null | bytes_of; }
file_bytes() { bytes_of <"$folder/$1"; }

# A whole session, named by the first argument: the window started, "Hi"
# encoded with the key "k" (digest 171) and the numbers decoded back, both
# through the clipboard, and Exit with the settings written. Auto Send to
# Clipboard must be on when it starts (it is switched on unless `pos` says so).
# Leaves the window's size, as WIDTHxHEIGHT in the X server's pixels, in
# `window_size`.
round_trip() { # name
    local name=$1
    start_program
    if ! wait_for window_named 'Orvale Quillmark · Encode'; then
        check "$name: the window showed" "no" "yes"
        return 1
    fi
    focus_main
    sleep 1 # the start-up focus moves to the upper box after 10 ms
    window_size=$(xwininfo -id "$window" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')
    if [ "$(tail -n 2 "$folder/pos" 2>/dev/null | head -n 1 | tr -d ' \r')" != 1 ]; then key ctrl+s; fi
    xclip -selection clipboard </dev/null
    type_text Hi
    key Tab
    type_text k
    key Return
    wait_for clipboard_is '12312 17955 1710 '
    check "$name: encode job" "$(xclip -o -selection clipboard 2>/dev/null)" '12312 17955 1710 '
    key ctrl+d
    wait_for title_is 'Orvale Quillmark · Decode'
    key ctrl+v
    key Tab
    type_text k
    key Return
    wait_for clipboard_is 'Hi'
    check "$name: decode job gives the message back" "$(clipboard_bytes)" "$(printf 'Hi\n' | bytes_of)"
    key ctrl+q
    wait_for bash -c "! kill -0 $pid"
    check "$name: Exit ends the program" "$(kill -0 "$pid" 2>/dev/null && echo running || echo ended)" ended
    check "$name: settings written at Exit" "$(test -s "$folder/pos" && echo written)" written
}
