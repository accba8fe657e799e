#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hvac::app {

// A command's main operation: runs on the worker with the path from the
// command line and reports only through progress messages.
using MainOperation = std::function<void(const std::string& path)>;

// The main operation registered under exactly `name`, or null. Test commands
// are found only when the environment enables them.
const MainOperation* find_command(std::string_view name);

// The names of the real commands, in table order.
std::vector<std::string> command_names();

}  // namespace hvac::app
