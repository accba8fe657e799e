# Builds the Debian packages of the build in BUILD_DIR with CPack, checks what
# they depend on and hold, unpacks them into a throw-away root under WORK_DIR
# and runs the demo (from SOURCE_DIR) with the unpacked program.
include(${CMAKE_CURRENT_LIST_DIR}/InstalledTree.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${CMAKE_CPACK_COMMAND} -G DEB -B ${WORK_DIR}/packages
                        --config ${BUILD_DIR}/CPackConfig.cmake
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed: ${status}\n${out}\n${err}")
endif()
file(GLOB program_deb ${WORK_DIR}/packages/hvac-print_${VERSION}_*.deb)
file(GLOB window_deb ${WORK_DIR}/packages/hvac-print-window_${VERSION}_*.deb)
if(NOT program_deb OR NOT window_deb)
  file(GLOB made ${WORK_DIR}/packages/*.deb)
  message(FATAL_ERROR "expected the hvac-print and hvac-print-window packages, made: ${made}")
endif()

# The Debian package of each library that BINARY itself needs (its NEEDED
# entries, as ldd resolves them here).
function(needed_packages binary out)
  execute_process(COMMAND readelf -d ${binary} OUTPUT_VARIABLE dynamic)
  execute_process(COMMAND ldd ${binary} OUTPUT_VARIABLE resolved)
  string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${dynamic}")
  set(packages)
  foreach(entry ${needed})
    string(REGEX REPLACE "Shared library: \\[(.+)\\]" "\\1" soname "${entry}")
    string(REGEX REPLACE "([.+*?^$()|])" "\\\\\\1" pattern "${soname}")
    string(REGEX MATCH "${pattern} => ([^ ]+)" found "${resolved}")
    if(NOT found)
      message(FATAL_ERROR "${soname}, needed by ${binary}, does not resolve:\n${resolved}")
    endif()
    set(path ${CMAKE_MATCH_1})
    # A merged /usr: the package database may know the other spelling.
    string(REGEX REPLACE "^/usr/" "/" other ${path})
    if(other STREQUAL path)
      set(other /usr${path})
    endif()
    execute_process(COMMAND dpkg -S ${path} OUTPUT_VARIABLE owner RESULT_VARIABLE status
                    ERROR_QUIET)
    if(NOT status EQUAL 0)
      execute_process(COMMAND dpkg -S ${other} OUTPUT_VARIABLE owner RESULT_VARIABLE status
                      ERROR_QUIET)
    endif()
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "no package owns ${path}")
    endif()
    string(REGEX REPLACE "[:,].*" "" package "${owner}")
    list(APPEND packages ${package})
  endforeach()
  set(${out} ${packages} PARENT_SCOPE)
endfunction()

# Fails unless DEPENDS (a Depends field) names every package in the list after it.
function(check_depends what depends)
  foreach(package ${ARGN})
    string(REPLACE "+" "\\+" pattern ${package})
    if(NOT depends MATCHES "(^|, )${pattern}( |,|$)")
      message(FATAL_ERROR "${what} does not depend on ${package}: ${depends}")
    endif()
  endforeach()
endfunction()

function(control_field deb field out)
  execute_process(COMMAND dpkg-deb -f ${deb} ${field} OUTPUT_VARIABLE value
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
# The program depends on its runtime libraries and on no GUI library.
control_field(${program_deb} Depends program_depends)
if(program_depends MATCHES "wx|gtk|libx11")
  message(FATAL_ERROR "hvac-print depends on GUI libraries: ${program_depends}")
endif()
control_field(${program_deb} Recommends recommends)
if(NOT recommends MATCHES "hvac-print-window")
  message(FATAL_ERROR "hvac-print does not recommend its window: ${recommends}")
endif()
control_field(${window_deb} Depends window_depends)
if(NOT window_depends MATCHES "hvac-print \\(= ${VERSION}\\)")
  message(FATAL_ERROR "hvac-print-window does not depend on its program: ${window_depends}")
endif()

set(root ${WORK_DIR}/root)
execute_process(COMMAND dpkg-deb -x ${program_deb} ${root} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x ${program_deb} failed")
endif()
set(program ${root}/usr/bin/hvac-print)
check_installed_files(${root}/usr WITHOUT_WINDOW)
check_product_binary(${program})
needed_packages(${program} packages)
check_depends(hvac-print "${program_depends}" ${packages})
# A server install: no window module, so the run goes on headless and says why.
check_run(${program} 1 "the window module is not installed.*running headless"
          ARGS report ${WORK_DIR}/no-such/report.json ENV DISPLAY=:987 WAYLAND_DISPLAY=)

execute_process(COMMAND dpkg-deb -x ${window_deb} ${root} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x ${window_deb} failed")
endif()
check_installed_files(${root}/usr)
file(GLOB_RECURSE module ${root}/usr/lib*/hvac-print-window.so)
check_product_binary(${module})
needed_packages(${module} packages)
check_depends(hvac-print-window "${window_depends}" ${packages})
check_run(${program} 1 "no display could be opened; running headless"
          ARGS report ${WORK_DIR}/no-such/report.json ENV DISPLAY=:987 WAYLAND_DISPLAY=)

# The demo, as a user runs it from the unpacked package.
file(COPY ${SOURCE_DIR}/examples/demo DESTINATION ${WORK_DIR})
file(GLOB old_outputs ${WORK_DIR}/demo/out/*.xlsx)
if(old_outputs)
  file(REMOVE ${old_outputs})
endif()
check_run(${program} 0 "Progress: 100.0%"
          ARGS report ${WORK_DIR}/demo/report.json --headless)
if(NOT EXISTS ${WORK_DIR}/demo/out/HarborView_Report.xlsx)
  message(FATAL_ERROR "the packaged program wrote no demo report")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
