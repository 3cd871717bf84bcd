# Makes the engine's manual in its three forms from one text, manual.txt:
#   manual_text.cpp  what --help prints and a usage error repeats (manual.h)
#   Quillmark.1      the manual page, installed for `man Quillmark`
#   Quillmark.txt    the text with CR LF line ends, for the Windows zip
#
#   cmake -DMANUAL=manual.txt -DVERSION=1.0.0 -DOUTPUT=dir -P make_manual.cmake
#
# manual.txt's form: a line at the left margin is a section's heading; the
# section's lines are indented by four blanks, and keep any further indent.
# The page keeps the text's own lines (no filling), so it reads as --help
# does, apart from the name section, which is filled for whatis and apropos.

file(READ "${MANUAL}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REGEX REPLACE "\n+$" "" text "${text}")

# The text as a list of lines: the characters that CMake's lists treat
# specially stand for themselves again when a line is written.
string(REPLACE "\\" "@BACKSLASH@" lines "${text}")
string(REPLACE ";" "@SEMICOLON@" lines "${lines}")
string(REPLACE "[" "@OPEN@" lines "${lines}")
string(REPLACE "]" "@CLOSE@" lines "${lines}")
string(REPLACE "\n" ";" lines "${lines}")

function(restore out line)
  string(REPLACE "@BACKSLASH@" "\\" line "${line}")
  string(REPLACE "@SEMICOLON@" ";" line "${line}")
  string(REPLACE "@OPEN@" "[" line "${line}")
  string(REPLACE "@CLOSE@" "]" line "${line}")
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

# A line inside a C++ string literal.
function(as_literal out line)
  string(REPLACE "\\" "\\\\" line "${line}")
  string(REPLACE "\"" "\\\"" line "${line}")
  set(${out} "    \"${line}\\n\"\n" PARENT_SCOPE)
endfunction()

# A line of text as roff shows it literally.
function(as_roff out line)
  string(REPLACE "\\" "\\e" line "${line}")
  string(REPLACE "-" "\\-" line "${line}")
  string(REPLACE "'" "\\(aq" line "${line}")
  string(REPLACE "`" "\\(ga" line "${line}")
  string(REPLACE "^" "\\(ha" line "${line}")
  string(REPLACE "~" "\\(ti" line "${line}")
  if(line MATCHES "^[.]")
    set(line "\\&${line}")
  endif()
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

set(manual "")
set(synopsis "")
set(page ".\\\" Made from engine/doc/manual.txt by engine/doc/make_manual.cmake.\n")
string(APPEND page ".TH QUILLMARK 1 \"\" \"Quillmark ${VERSION}\" \"User Commands\"\n")
set(section "")
set(blank FALSE) # a blank line waiting for the next line of its section
foreach(line IN LISTS lines)
  restore(line "${line}")
  as_literal(literal "${line}")
  string(APPEND manual "${literal}")
  if(line MATCHES "^[^ ]")
    if(NOT section STREQUAL "" AND NOT section STREQUAL "NAME")
      string(APPEND page ".fi\n")
    endif()
    set(section "${line}")
    set(blank FALSE)
    string(APPEND page ".SH ${section}\n")
    if(NOT section STREQUAL "NAME")
      string(APPEND page ".nf\n")
    endif()
    continue()
  endif()
  if(section STREQUAL "")
    message(FATAL_ERROR "${MANUAL}: text before the first heading: ${line}")
  endif()
  if(line STREQUAL "")
    set(blank TRUE)
    continue()
  endif()
  if(NOT line MATCHES "^    ")
    message(FATAL_ERROR "${MANUAL}: a section's line not indented by four blanks: ${line}")
  endif()
  if(section STREQUAL "SYNOPSIS")
    string(APPEND synopsis "${literal}")
  endif()
  if(blank)
    string(APPEND page ".sp\n")
    set(blank FALSE)
  endif()
  string(SUBSTRING "${line}" 4 -1 body)
  as_roff(body "${body}")
  string(APPEND page "${body}\n")
endforeach()
string(APPEND page ".fi\n")

file(WRITE "${OUTPUT}/manual_text.cpp.new"
  "// Made from engine/doc/manual.txt by engine/doc/make_manual.cmake: edit that text.\n"
  "#include \"quillmark/engine/manual.h\"\n\n"
  "namespace quillmark {\n\n"
  "std::string_view manualText()\n{\n    return\n${manual}        ;\n}\n\n"
  "std::string_view synopsisText()\n{\n    return\n${synopsis}        ;\n}\n\n"
  "} // namespace quillmark\n")
file(WRITE "${OUTPUT}/Quillmark.1.new" "${page}")
string(REPLACE "\n" "\r\n" windows_text "${text}\n")
file(WRITE "${OUTPUT}/Quillmark.txt.new" "${windows_text}")
# Replaced only when changed, so that a rerun rebuilds nothing.
foreach(name manual_text.cpp Quillmark.1 Quillmark.txt)
  file(COPY_FILE "${OUTPUT}/${name}.new" "${OUTPUT}/${name}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT}/${name}.new")
endforeach()
