# Run by cpack once the files are staged, before the setup program is
# written: lists the staged files and folders, as the uninstaller's commands,
# in <staging folder>-files.nsh, which the setup's script includes. The
# uninstaller removes these names and no others.
if(NOT CPACK_GENERATOR STREQUAL "NSIS")
  return()
endif()
set(top "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${CPACK_QUILLMARK_COMPONENT}")
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${top}" "${top}/*")
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${top}" "${top}/*")
if(NOT files)
  message(FATAL_ERROR "nothing is staged in ${top}")
endif()
set(commands "")
foreach(file IN LISTS files)
  string(REPLACE "/" "\\" file "${file}")
  string(APPEND commands "  Delete \"$INSTDIR\\${file}\"\n")
endforeach()
list(REMOVE_ITEM entries ${files})
# The deepest folders first, so that each is empty when its turn comes.
list(SORT entries ORDER DESCENDING)
set(folders "")
foreach(folder IN LISTS entries)
  string(REPLACE "/" "\\" folder "${folder}")
  string(APPEND folders "  RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
file(WRITE "${CPACK_TEMPORARY_INSTALL_DIRECTORY}-files.nsh"
  "!macro RemoveInstalledFiles\n${commands}!macroend\n!macro RemoveInstalledFolders\n${folders}!macroend\n")
