#!/bin/bash
# Both installs of a build, in temporary folders: the per-user install that
# `cmake --install --prefix` makes, and the portable archive that cpack writes.
#   install_test.sh <build> <cmake> <cpack> <program folder> <entry name> <icon name> <entry script> <entry template>
#                   <metainfo name>
set -u
build=$1 cmake=$2 cpack=$3 program_folder=$4 entry_name=$5 icon_name=$6 entry_script=$7 entry_template=$8
metainfo_name=$9
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$(dirname "$0")/../checks.sh"
yes_no() { if "$@"; then echo yes; else echo no; fi; }
validate() { desktop-file-validate "$1" 2>&1 && echo valid; }
# The Exec value as the one argument it must be: unquoted, unescaped.
exec_argument() {
    sed -n 's/^Exec=//p' "$1" | sed -e 's/\\\\/\\/g' | sed -E -e 's/^"(.*)"$/\1/' -e 's/\\(["`$\\])/\1/g' -e 's/%%/%/g'
}

# A prefix with a blank in it, as a home folder may have.
prefix="$work/home folder/.local"
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1
check "cmake --install succeeds" "$?" 0
folder="$prefix/$program_folder"
for program in OrvaleQuillmark Quillmark; do
    check "$program in the program folder" "$(yes_no test -x "$folder/$program")" yes
done
check "the program folder is writable" "$(yes_no test -w "$folder")" yes
entry="$prefix/share/applications/$entry_name"
check "launcher entry valid" "$(validate "$entry")" valid
check "launcher starts the installed program" "$(exec_argument "$entry")" "$folder/OrvaleQuillmark"
check "launcher names the icon" "$(sed -n 's/^Icon=//p' "$entry")" "$icon_name"
# A launcher that hands over a startup token lets the second start bring the first window forward.
check "launcher asks for startup notification" "$(sed -n 's/^StartupNotify=//p' "$entry")" true
metainfo="$prefix/share/metainfo/$metainfo_name"
check "metainfo valid" "$(appstreamcli validate --no-net "$metainfo" >"$work/metainfo.log" 2>&1 && echo valid \
    || cat "$work/metainfo.log")" valid
check "metainfo names the launcher entry" \
    "$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")" "$entry_name"
check "metainfo's id is its file's name" "$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo").metainfo.xml" \
    "$metainfo_name"
check "scalable icon" "$(yes_no test -s "$prefix/share/icons/hicolor/scalable/apps/$icon_name.svg")" yes
for size in 16 32 48 256; do
    check "${size}px icon" "$(yes_no test -s "$prefix/share/icons/hicolor/${size}x${size}/apps/$icon_name.png")" yes
done
# The engine's command line: a link in bin runs it, and man finds its page
# beside bin, as for a PATH that holds the prefix's bin.
check "the link in bin runs the engine" "$("$prefix/bin/Quillmark" --version 2>&1 | head -n 1)" \
    "$("$folder/Quillmark" --version 2>&1 | head -n 1)"
check "the link is relative" "$(readlink "$prefix/bin/Quillmark")" "../$program_folder/Quillmark"
check "the manual page" "$(yes_no test -s "$prefix/share/man/man1/Quillmark.1")" yes
if command -v man >/dev/null; then
    check "man finds the page" "$(PATH="$prefix/bin:$PATH" MANPATH= man -w Quillmark 2>&1)" \
        "$prefix/share/man/man1/Quillmark.1"
fi
check "the manifest lists the link" "$(grep -c "^$prefix/bin/Quillmark\$" "$build/install_manifest.txt")" 1
check "nothing at the prefix's top but its usual folders" "$(ls "$prefix" | tr '\n' ' ')" "bin lib share "

# Awkward characters in the path still give a valid entry for that path.
odd='/opt/a "quoted" $HOME `tick` back\slash 100%/OrvaleQuillmark'
"$cmake" -DQUILLMARK_ENTRY_TEMPLATE="$entry_template" -DQUILLMARK_PROGRAM="$odd" \
    -DQUILLMARK_ICON_NAME="$icon_name" -DQUILLMARK_ENTRY_FILE="$work/odd.desktop" -P "$entry_script"
check "entry for an awkward path valid" "$(validate "$work/odd.desktop")" valid
check "entry for an awkward path starts it" "$(exec_argument "$work/odd.desktop")" "$odd"

# The portable archive: the program folder itself, nothing else.
"$cpack" --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1
check "cpack succeeds" "$?" 0
archive=$(ls "$work"/package/*.tar.gz 2>/dev/null | head -1)
top=$(basename "${archive:-none}" .tar.gz)
check "archive contents" "$(tar tzf "$archive" 2>/dev/null | sort | tr '\n' ' ')" \
    "$top/OrvaleQuillmark $top/OrvaleQuillmark.desktop $top/Quillmark $top/README.md $top/$icon_name.svg "
mkdir -p "$work/unpacked" && tar xzf "$archive" -C "$work/unpacked" 2>/dev/null
check "portable launcher valid" "$(validate "$work/unpacked/$top/OrvaleQuillmark.desktop")" valid

echo "install: $passes passed, $failures failed"
exit $((failures > 0))
