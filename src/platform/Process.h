#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Starting another program with a time limit: posix_spawn in a process group
// of its own here, CreateProcessW inside a job object on Windows, so that
// whatever it starts in turn ends with it.
namespace hvac::platform {

struct ProcessOptions {
    std::string output_file;  // receives its output
    std::string error_file;   // receives its errors; empty: the output file
    // Changes to the environment it inherits; no value removes a variable.
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
};

// Runs `args` (args[0] a path to the program) with no input. Returns its exit
// status, or nothing when `limit` ran out and it was stopped with everything
// it had started. Processes it leaves behind after it exits are stopped too.
// Throws std::system_error when it cannot be started.
std::optional<int> run_with_limit(const std::vector<std::string>& args,
                                  const ProcessOptions& options, std::chrono::milliseconds limit);
// The same with output and errors written to the file `log`.
std::optional<int> run_with_limit(const std::vector<std::string>& args, const std::string& log,
                                  std::chrono::milliseconds limit);

// The command line Windows passes for `args`: each word quoted where needed
// so that the started program's C library splits it back into the same words.
std::string windows_command_line(const std::vector<std::string>& args);

// `name` as a program would be started: a name with a folder in it as it
// stands, otherwise the first match in the folders of PATH (on Windows also
// trying the extensions of PATHEXT). Nothing when there is no such program.
std::optional<std::string> find_program(const std::string& name);

// The path under which the system registers the program `exe_name` (on
// Windows its App Paths entry, as the Run box finds it); nothing elsewhere.
std::optional<std::string> registered_program(const std::string& exe_name);

}  // namespace hvac::platform
