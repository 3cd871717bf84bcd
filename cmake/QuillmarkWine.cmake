# Cross-built for Windows: the test programs run under wine, through
# tests/windows/run_under_wine.sh as the emulator, in a wine prefix of the
# build's own. They find the MinGW runtime and Qt's DLLs and plugins where the
# build took them from.
set(dll_folders "")
foreach(dll ${QUILLMARK_MINGW_RUNTIME_DLLS})
  get_filename_component(folder "${dll}" DIRECTORY)
  list(APPEND dll_folders "${folder}")
endforeach()
# "-" for none: an empty argument would drop out of the emulator's command.
set(plugin_folder "-")
if(TARGET Qt6::Core)
  list(APPEND dll_folders "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}")
  set(plugin_folder "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}")
endif()
list(REMOVE_DUPLICATES dll_folders)
string(REPLACE ";" ":" dll_folders "${dll_folders}")

set(QUILLMARK_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix")
set(CMAKE_CROSSCOMPILING_EMULATOR bash "${PROJECT_SOURCE_DIR}/tests/windows/run_under_wine.sh"
  "${QUILLMARK_WINE_PREFIX}" "${dll_folders}" "${plugin_folder}")
