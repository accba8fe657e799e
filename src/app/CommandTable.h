#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hvac::app {

// A command's main operation: runs on the worker with the path from the
// command line and reports only through progress messages.
using MainOperation = std::function<void(const std::string& path)>;
using CommandEntry = std::pair<std::string, MainOperation>;

// The main operation registered under exactly `name`, or null. `extra` holds
// commands of a program variant, looked at after the real ones.
const MainOperation* find_command(std::string_view name,
                                  const std::vector<CommandEntry>& extra = {});

// The word that checks a command's input instead of running it:
// `hvac-print check COMMAND PATH`.
inline constexpr const char* kCheckWord = "check";

// The names of the real commands, in table order.
std::vector<std::string> command_names();

}  // namespace hvac::app
