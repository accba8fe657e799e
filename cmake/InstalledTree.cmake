# Checks of an installed tree, shared by the install and package tests.

# Fails unless exactly the program's files are under PREFIX: the program
# (file name PROGRAM, default hvac-print), its window module (unless
# WITHOUT_WINDOW), the schemas, the README and the manual page (unless
# WITHOUT_MAN).
function(check_installed_files prefix)
  cmake_parse_arguments(C "WITHOUT_WINDOW;WITHOUT_MAN" "PROGRAM" "" ${ARGN})
  if(NOT C_PROGRAM)
    set(C_PROGRAM hvac-print)
  endif()
  file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${prefix} ${prefix}/*)
  list(SORT installed)
  set(expected bin/${C_PROGRAM})
  if(NOT C_WITHOUT_WINDOW)
    list(FILTER installed EXCLUDE REGEX "^lib[^/]*(/[^/]+)?/hvac-print/hvac-print-window\\.so$")
    file(GLOB_RECURSE module ${prefix}/lib*/hvac-print-window.so)
    if(NOT module)
      message(FATAL_ERROR "no window module under ${prefix}")
    endif()
  endif()
  foreach(kind equipment network report vorn)
    list(APPEND expected share/hvac-print/schema/${kind}.schema.json)
  endforeach()
  list(APPEND expected share/doc/hvac-print/README.md)
  if(NOT C_WITHOUT_MAN)
    list(APPEND expected share/man/man1/hvac-print.1)
  endif()
  list(SORT expected)
  if(NOT installed STREQUAL expected)
    message(FATAL_ERROR "installed: ${installed}\nexpected (and the window module): ${expected}")
  endif()
endfunction()

# Fails unless FILE is stripped and holds none of the test variant's hooks;
# whether a Windows program is stripped is left to its cross build.
function(check_product_binary file)
  file(STRINGS ${file} hooks REGEX "HVAC_ENABLE_TEST_COMMANDS|TestScript|HVAC_TEST_CLOSE_")
  if(hooks)
    message(FATAL_ERROR "${file} holds test hooks: ${hooks}")
  endif()
  if(file MATCHES "\\.exe$")
    return()
  endif()
  execute_process(COMMAND readelf -S --wide ${file} OUTPUT_VARIABLE sections
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "readelf failed on ${file}")
  endif()
  if(sections MATCHES "\\.symtab")
    message(FATAL_ERROR "${file} is not stripped")
  endif()
endfunction()

# Runs PROGRAM with ARGS, the environment changed by ENV (a list of
# NAME=VALUE) and through EMULATOR when given (a cross-built program), and
# fails unless it exits with STATUS and its stderr matches ERR_MATCHES.
function(check_run program status err_matches)
  cmake_parse_arguments(R "" "" "ARGS;ENV;EMULATOR" ${ARGN})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${R_ENV} ${R_EMULATOR} ${program} ${R_ARGS}
                  RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(NOT got STREQUAL "${status}" OR NOT err MATCHES "${err_matches}")
    message(FATAL_ERROR "${program} ${R_ARGS}: status ${got}, wanted ${status}\n"
                        "stderr does not match \"${err_matches}\":\n${err}\nstdout:\n${out}")
  endif()
endfunction()
