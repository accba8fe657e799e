#pragma once

#include <string>
#include <string_view>
#include <vector>

// The program's help: `--help`, `COMMAND --help` and the manual page
// hvac-print.1 are all written from these texts.
namespace hvac::app::help {

struct CommandHelp {
    std::string name;
    std::string path;     // what PATH names
    std::string summary;  // one line
    // Paragraphs; a paragraph that starts with "- " is an item of a list.
    std::vector<std::string> details;
    std::string example;  // a command line, run from the root of a clone
};

struct EnvironmentHelp {
    std::string name;
    std::string text;
};

// One entry per command of the command table, in its order.
const std::vector<CommandHelp>& commands();
const std::vector<EnvironmentHelp>& environment();

// The text of `--help`.
std::string usage_text();
// The text of `COMMAND --help`; empty for a name that is no command.
std::string command_text(std::string_view name);
// The manual page in roff, for `version`.
std::string man_page(std::string_view version);

}  // namespace hvac::app::help
