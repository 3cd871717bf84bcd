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
install(DIRECTORY "${QT6_INSTALL_PREFIX}/licenses/" DESTINATION licenses/qt COMPONENT portable EXCLUDE_FROM_ALL
  OPTIONAL)
# The programs and DLLs go out without their symbols, which only a debugger
# needs: the MinGW runtime alone is ten times smaller stripped.
install(CODE "
  file(GLOB_RECURSE binaries \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.dll\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.exe\")
  execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \${binaries} COMMAND_ERROR_IS_FATAL ANY)
" COMPONENT portable EXCLUDE_FROM_ALL)
