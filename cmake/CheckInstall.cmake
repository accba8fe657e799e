# Installs the build into PREFIX and fails unless exactly the program (file
# name PROGRAM) landed there, runnable (through EMULATOR when cross-built).
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${PREFIX} ${PREFIX}/*)
if(NOT installed STREQUAL "bin/${PROGRAM}")
  message(FATAL_ERROR "expected bin/${PROGRAM} alone, installed: ${installed}")
endif()
execute_process(COMMAND ${EMULATOR} ${PREFIX}/bin/${PROGRAM} --version RESULT_VARIABLE status
                OUTPUT_VARIABLE version)
if(NOT status EQUAL 0 OR NOT version MATCHES "^hvac-print ")
  message(FATAL_ERROR "the installed program does not run: ${status} ${version}")
endif()
file(REMOVE_RECURSE ${PREFIX})
