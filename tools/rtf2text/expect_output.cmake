# cmake -DTOOL=... -DINPUT=... [-DEXPECTED=...] -P expect_output.cmake
# Runs TOOL INPUT and fails unless it exits 0 and prints exactly the content of
# EXPECTED (nothing when EXPECTED is not given).
execute_process(COMMAND "${TOOL}" "${INPUT}"
                RESULT_VARIABLE status
                OUTPUT_VARIABLE output
                ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TOOL} ${INPUT} exited with ${status}: ${errors}")
endif()
set(expected "")
if(DEFINED EXPECTED)
  file(READ "${EXPECTED}" expected)
endif()
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "${TOOL} ${INPUT} printed\n[${output}]\ninstead of\n[${expected}]")
endif()
