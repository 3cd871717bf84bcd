# Read by cpack once for each package it writes, with CPACK_GENERATOR naming
# that one: the zip and the installer are made from the same staged files
# (the `portable` component), and differ only in name and wrapping.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_QUILLMARK_SETUP_NAME}")
  # The installer lays the files out in its own folder, not in one of theirs.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY OFF)
endif()
