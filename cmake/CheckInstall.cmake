# Installs the build into PREFIX and fails unless exactly the program's files
# landed there, the binaries stripped and free of test hooks, and the program
# runs (through EMULATOR when cross-built). PROGRAM is the program's file name;
# WITH_WINDOW and WITH_MAN say whether the build has a window module and a
# manual page. TEST_VARIANT is the test build of the program, which must hold
# the hooks that the installed one must not: the check can see them.
include(${CMAKE_CURRENT_LIST_DIR}/InstalledTree.cmake)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
set(options PROGRAM ${PROGRAM})
if(NOT WITH_WINDOW)
  list(APPEND options WITHOUT_WINDOW)
endif()
if(NOT WITH_MAN)
  list(APPEND options WITHOUT_MAN)
endif()
check_installed_files(${PREFIX} ${options})
file(GLOB_RECURSE module ${PREFIX}/lib*/hvac-print-window.so)
foreach(binary ${PREFIX}/bin/${PROGRAM} ${module})
  check_product_binary(${binary})
endforeach()
file(STRINGS ${TEST_VARIANT} hooks REGEX "TestScript|HVAC_TEST_CLOSE_")
if(NOT hooks)
  message(FATAL_ERROR "no test hooks found in the test variant ${TEST_VARIANT}")
endif()
check_run(${PREFIX}/bin/${PROGRAM} 0 "^$" ARGS --version EMULATOR ${EMULATOR})
if(WITH_WINDOW)
  # A display that does not exist: the module is found beside the program, and
  # loaded, before the display is refused.
  check_run(${PREFIX}/bin/${PROGRAM} 1 "no display could be opened; running headless"
            ARGS report ${PREFIX}/no-such/report.json ENV DISPLAY=:987 WAYLAND_DISPLAY=)
endif()
file(REMOVE_RECURSE ${PREFIX})
