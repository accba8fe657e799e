#pragma once

#include <string>
#include <string_view>

// A scripted command for testing the front ends with the real program; only
// the test variant of the program (hvac-print-test) has it.
namespace hvac::app {

inline constexpr std::string_view kTestScriptCommand = "TestScript";

// `script` is a ';'-separated list of steps, run in order on the worker:
//   <number>    put that progress value        step:<x>   Qstep(x)
//   fail:<text> put -1 with the text           throw:<t>  throw an Error
//   info:<text> Info box                       warn:<t>   warning box
//   open:<path> open with the default app      sleep:<ms> wait
//   phase:<t>   name the phase the run enters  print:<t>  a line on stdout
//   debug       print "debug on" or "debug off" on stdout
//   windows     print how many progress windows the screen shows
void run_test_script(const std::string& script);

}  // namespace hvac::app
