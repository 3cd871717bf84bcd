#!/bin/bash
# Runs a command as a desktop with a screen reader runs programs: on the
# private session bus that dbus-run-session gives, with the accessibility
# bus and its registry started, and Qt's accessibility on. Run by CTest
# under xvfb-run and dbus-run-session:
#   atspi_session.sh <at-spi-bus-launcher> <command> [arguments...]
set -u
launcher=$1
shift
"$launcher" --launch-immediately &
launcher_pid=$!
trap 'kill "$launcher_pid" 2>/dev/null; wait "$launcher_pid" 2>/dev/null' EXIT

bus_is_up() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}
for _ in $(seq 100); do
    bus_is_up && break
    sleep 0.1
done
bus_is_up || { echo "FAIL!  : the accessibility bus never started"; exit 1; }

export QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$@"
