# QUILLMARK_MINGW_RUNTIME_DLLS: the MinGW runtime DLLs that Qt's DLLs link
# against, found where the compiler has them. The programs link the runtime
# statically; Qt's DLLs need these beside them.
set(QUILLMARK_MINGW_RUNTIME_DLLS "")
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
    message(FATAL_ERROR "The compiler does not know where ${dll} is")
  endif()
  get_filename_component(found "${found}" REALPATH)
  list(APPEND QUILLMARK_MINGW_RUNTIME_DLLS "${found}")
endforeach()
