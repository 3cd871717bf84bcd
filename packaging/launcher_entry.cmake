# Writes the launcher entry of an installed window program.
#   QUILLMARK_ENTRY_TEMPLATE  the entry with @entry_exec@, @entry_try_exec@ and @QUILLMARK_ICON_NAME@
#   QUILLMARK_PROGRAM         absolute path of the installed window program
#   QUILLMARK_ICON_NAME       the icon's name in the icon theme
#   QUILLMARK_ENTRY_FILE      where the entry goes
# Included by the install step and run on its own (cmake -P) by the tests.
if(NOT IS_ABSOLUTE "${QUILLMARK_PROGRAM}")
  message(FATAL_ERROR "launcher entry: the program path must be absolute: ${QUILLMARK_PROGRAM}")
endif()
if(QUILLMARK_PROGRAM MATCHES "[\r\n]")
  message(FATAL_ERROR "launcher entry: a program path with a line end cannot be launched")
endif()

# Exec holds a command line: the path is one argument, in double quotes, with
# ", `, $ and \ escaped by a backslash; % stands for itself only doubled. The
# whole value, like every string value, then has its backslashes doubled.
set(argument "${QUILLMARK_PROGRAM}")
string(REPLACE "\\" "\\\\" argument "${argument}")
string(REPLACE "\"" "\\\"" argument "${argument}")
string(REPLACE "`" "\\`" argument "${argument}")
string(REPLACE "$" "\\$" argument "${argument}")
string(REPLACE "%" "%%" argument "${argument}")
set(entry_exec "\"${argument}\"")
string(REPLACE "\\" "\\\\" entry_exec "${entry_exec}")
# TryExec is a plain string value.
string(REPLACE "\\" "\\\\" entry_try_exec "${QUILLMARK_PROGRAM}")

configure_file("${QUILLMARK_ENTRY_TEMPLATE}" "${QUILLMARK_ENTRY_FILE}" @ONLY)
