# What the window program needs beside it on Windows, as Qt programs are
# shipped there: Qt's DLLs, the platform plugin and the Windows style in the
# folders where Qt looks for plugins beside the program, and the MinGW runtime
# that Qt's DLLs use. Qt is under the LGPL as DLLs the user can replace; its
# licence texts and the source it was built from are named in the folder.
foreach(module Core Gui Widgets)
  install(FILES "$<TARGET_FILE:Qt6::${module}>" DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
endforeach()
install(FILES "$<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>" DESTINATION platforms
  COMPONENT portable EXCLUDE_FROM_ALL)
install(FILES "$<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>" DESTINATION styles
  COMPONENT portable EXCLUDE_FROM_ALL)
install(FILES ${QUILLMARK_MINGW_RUNTIME_DLLS} DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
install(FILES windows/THIRD-PARTY.txt DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
# Required: a package without Qt's licence texts must not be made.
install(DIRECTORY "${QT6_INSTALL_PREFIX}/licenses/" DESTINATION licenses/qt COMPONENT portable EXCLUDE_FROM_ALL)
# The programs and DLLs go out without their symbols, which only a debugger
# needs: the MinGW runtime alone is ten times smaller stripped. Stripping
# writes the time into a program's header unless SOURCE_DATE_EPOCH gives it;
# the file's own time keeps the zip's and the setup's copies the same.
install(CODE "
  file(GLOB_RECURSE binaries \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.dll\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.exe\")
  foreach(binary \${binaries})
    file(TIMESTAMP \"\${binary}\" made \"%s\" UTC)
    execute_process(COMMAND \"${CMAKE_COMMAND}\" -E env SOURCE_DATE_EPOCH=\${made}
      \"${CMAKE_STRIP}\" --strip-unneeded \"\${binary}\" COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
" COMPONENT portable EXCLUDE_FROM_ALL)
