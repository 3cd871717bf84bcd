# Makes the engine's manual in its three forms from one text, manual.txt:
#   manual_text.cpp  the sections --help shows and a usage error repeats (manual.h)
#   Quillmark.1      the manual page, installed for `man Quillmark`
#   Quillmark.txt    the text with CR LF line ends, for the Windows zip
#
#   cmake -DMANUAL=manual.txt -DVERSION=1.0.0 -DOUTPUT=dir -P make_manual.cmake
#
# manual.txt's form: its first line is "DATE YYYY-MM-DD", the day the text
# last changed (the page's date; not part of the text). Then a line at the
# left margin is a section's heading; the section's lines are indented by
# four blanks. Within a section, a paragraph is lines at four blanks, filled
# on the page; a line at four blanks followed at once by lines at eight is a
# tagged paragraph (an option, a status, an item), several following each
# other making a list; lines at eight blanks after a blank line are an
# example, shown as they are. On the page, options are bold and the names
# INPUT, OUTPUT and FILE italic.

# Empty list elements, the text's blank lines, count.
cmake_policy(SET CMP0007 NEW)
file(READ "${MANUAL}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REGEX REPLACE "\n+$" "" text "${text}")
if(NOT text MATCHES "^DATE ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\n")
  message(FATAL_ERROR "${MANUAL}: the first line is not DATE YYYY-MM-DD")
endif()
set(date "${CMAKE_MATCH_1}")
string(FIND "${text}" "\n" date_end)
math(EXPR date_end "${date_end} + 1")
string(SUBSTRING "${text}" ${date_end} -1 text)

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

# A line of running text with its marks: options bold, the names of the
# synopsis italic. The marks are placeholders until the text is escaped.
function(as_marked_roff out line)
  foreach(round 1 2) # a second round for marks that share a blank
    string(REGEX REPLACE "(^|[ (,/\\[|])(--?[a-z][a-z=.-]*)" "\\1@B@\\2@R@" line "${line}")
    string(REGEX REPLACE "(^|[^A-Za-z_@])(INPUT|OUTPUT|FILE)([^A-Za-z_]|$)" "\\1@I@\\2@R@\\3" line "${line}")
  endforeach()
  if(line STREQUAL "--")
    set(line "@B@--@R@")
  endif()
  as_roff(line "${line}")
  string(REPLACE "@B@" "\\fB" line "${line}")
  string(REPLACE "@I@" "\\fI" line "${line}")
  string(REPLACE "@R@" "\\fR" line "${line}")
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

# Running text with each sentence on a line of its own, as roff wants it,
# and a line break after each comma, so that the marks make no line long.
function(as_sentences out line)
  string(REGEX REPLACE "([^ ][.!?]) +([A-Z\\\\])" "\\1\n\\2" line "${line}")
  string(REPLACE ", " ",\n" line "${line}")
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

set(synopsis "")
set(options "")
set(page ".\\\" Made from engine/doc/manual.txt by engine/doc/make_manual.cmake.\n")
string(APPEND page ".TH QUILLMARK 1 ${date} \"Quillmark ${VERSION}\" \"User Commands\"\n")
set(section "")
set(state "") # what the page is in: nothing yet, paragraph, tag, example
set(blank FALSE) # a blank line came since the section's last line
list(LENGTH lines count)
math(EXPR last "${count} - 1")
foreach(at RANGE 0 ${last})
  list(GET lines ${at} line)
  restore(line "${line}")
  set(next "")
  if(at LESS last)
    math(EXPR following "${at} + 1")
    list(GET lines ${following} next)
  endif()
  as_literal(literal "${line}")
  if(line MATCHES "^[^ ]")
    if(state STREQUAL "example")
      string(APPEND page ".fi\n.RE\n")
    endif()
    set(section "${line}")
    set(state "")
    set(blank FALSE)
    string(APPEND page ".SH ${section}\n")
    continue()
  endif()
  if("${section}" STREQUAL "")
    message(FATAL_ERROR "${MANUAL}: text before the first heading: ${line}")
  endif()
  if(line STREQUAL "")
    set(blank TRUE)
    continue()
  endif()
  if(section STREQUAL "SYNOPSIS")
    string(APPEND synopsis "${literal}")
  elseif(section STREQUAL "OPTIONS")
    if(blank)
      string(APPEND options "    \"\\n\"\n")
    endif()
    string(APPEND options "${literal}")
  endif()
  if(line MATCHES "^        ")
    string(SUBSTRING "${line}" 8 -1 body)
    if(state STREQUAL "tag" AND NOT blank)
      as_marked_roff(body "${body}")
      as_sentences(body "${body}")
      string(APPEND page "${body}\n")
    else()
      if(NOT state STREQUAL "example" OR blank)
        if(state STREQUAL "example")
          string(APPEND page ".fi\n.RE\n")
        endif()
        string(APPEND page ".PP\n.RS 4\n.nf\n")
      endif()
      as_roff(body "${body}")
      string(APPEND page "${body}\n")
      set(state "example")
    endif()
    set(blank FALSE)
    continue()
  endif()
  if(NOT line MATCHES "^    [^ ]")
    message(FATAL_ERROR "${MANUAL}: a section's line not indented by four or eight blanks: ${line}")
  endif()
  if(state STREQUAL "example")
    string(APPEND page ".fi\n.RE\n")
  endif()
  string(SUBSTRING "${line}" 4 -1 body)
  if(section STREQUAL "NAME")
    as_roff(body "${body}")
    string(APPEND page "${body}\n")
  elseif(section STREQUAL "SYNOPSIS")
    if(NOT state STREQUAL "")
      string(APPEND page ".br\n")
    endif()
    string(REGEX REPLACE "^Quillmark " "" body "${body}")
    as_marked_roff(body "${body}")
    string(APPEND page ".B Quillmark\n${body}\n")
    set(state "paragraph")
  elseif(next MATCHES "^        ")
    as_marked_roff(body "${body}")
    string(APPEND page ".TP\n${body}\n")
    set(state "tag")
  else()
    if(NOT state STREQUAL "paragraph" OR blank)
      if(NOT state STREQUAL "")
        string(APPEND page ".PP\n")
      endif()
    endif()
    as_marked_roff(body "${body}")
    as_sentences(body "${body}")
    string(APPEND page "${body}\n")
    set(state "paragraph")
  endif()
  set(blank FALSE)
endforeach()
if(state STREQUAL "example")
  string(APPEND page ".fi\n.RE\n")
endif()

file(WRITE "${OUTPUT}/manual_text.cpp.new"
  "// Made from engine/doc/manual.txt by engine/doc/make_manual.cmake: edit that text.\n"
  "#include \"quillmark/engine/manual.h\"\n\n"
  "namespace quillmark {\n\n"
  "std::string_view synopsisText()\n{\n    return\n${synopsis}        ;\n}\n\n"
  "std::string_view optionsText()\n{\n    return\n${options}        ;\n}\n\n"
  "} // namespace quillmark\n")
file(WRITE "${OUTPUT}/Quillmark.1.new" "${page}")
string(REPLACE "\n" "\r\n" windows_text "${text}\n")
file(WRITE "${OUTPUT}/Quillmark.txt.new" "${windows_text}")
# Replaced only when changed, so that a rerun rebuilds nothing.
foreach(name manual_text.cpp Quillmark.1 Quillmark.txt)
  file(COPY_FILE "${OUTPUT}/${name}.new" "${OUTPUT}/${name}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT}/${name}.new")
endforeach()
