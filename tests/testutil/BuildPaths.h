#pragma once

#include <string>

// The build folder and the programs built beside the tests, found from where
// the running test program lies rather than compiled in: the tests' own code
// is then the same in every build folder of a clone, and a compile cache
// serves the plain and the sanitizer build from one compilation.
namespace hvac::testing_support {

// The folder of the running test program, which is the build folder.
const std::string& build_folder();
// The program `name` built into that folder, with the system's program suffix.
std::string built_program(const std::string& name);

}  // namespace hvac::testing_support

#define HVAC_BINARY_DIR (::hvac::testing_support::build_folder())
#define HVAC_PRINT_EXE (::hvac::testing_support::built_program("hvac-print"))
#define HVAC_PRINT_TEST_EXE (::hvac::testing_support::built_program("hvac-print-test"))
#define HVAC_FAKE_PROGRAM (::hvac::testing_support::built_program("hvac_fake_program"))
