#pragma once

#include <string>
#include <vector>

namespace hvac::app {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// `hvac-print COMMAND PATH [debug]` or `hvac-print check COMMAND PATH
// [--json]`; the options may stand anywhere.
struct CommandLine {
    std::string command;  // with `check`, the command whose input is checked
    std::string path;
    bool check = false;  // check the input, run nothing
    bool json = false;   // `check` prints its problems as a JSON list
    bool debug = false;
    bool headless = false;
    bool pdf = false;  // also write each workbook as PDF
    bool help = false;     // --help or -h; with a command, that command's help
    bool version = false;  // --version or -V
    // Set when the words do not make a command line; says what is wrong.
    std::string error;
};

// `args` are the words after the program name.
CommandLine parse_command_line(const std::vector<std::string>& args);

}  // namespace hvac::app
