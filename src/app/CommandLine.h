#pragma once

#include <string>
#include <vector>

namespace hvac::app {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// `hvac-print COMMAND PATH [debug]`; the options may stand anywhere.
struct CommandLine {
    std::string command;
    std::string path;
    bool debug = false;
    bool headless = false;
    bool pdf = false;  // also write each workbook as PDF
    bool help = false;
    bool version = false;
    // Set when the words do not make a command line; says what is wrong.
    std::string error;
};

// `args` are the words after the program name.
CommandLine parse_command_line(const std::vector<std::string>& args);

// The usage text, listing the commands this build knows.
std::string usage_text();

}  // namespace hvac::app
