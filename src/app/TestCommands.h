#pragma once

#include <optional>
#include <string>
#include <string_view>

// A scripted command for testing the front ends with the real program. It is
// reachable only when HVAC_ENABLE_TEST_COMMANDS=1, so the design tool never
// runs it.
namespace hvac::app {

inline constexpr std::string_view kTestScriptCommand = "TestScript";

bool test_commands_enabled();

// Milliseconds after which modal boxes close by themselves (test mode only,
// from HVAC_TEST_CLOSE_BOXES_MS).
std::optional<int> test_box_close_ms();

// Milliseconds after which the progress window is closed as if by the user
// (test mode only, from HVAC_TEST_CLOSE_WINDOW_MS).
std::optional<int> test_window_close_ms();

// `script` is a ';'-separated list of steps, run in order on the worker:
//   <number>    put that progress value        step:<x>   Qstep(x)
//   fail:<text> put -1 with the text           throw:<t>  throw an Error
//   info:<text> Info box                       warn:<t>   warning box
//   open:<path> open with the default app      sleep:<ms> wait
//   debug       print "debug on" or "debug off" on stdout
void run_test_script(const std::string& script);

}  // namespace hvac::app
