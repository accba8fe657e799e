#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/CommandTable.h"
#include "settings/ProgressQueue.h"

namespace hvac::app {

// Runs the command under the progress window. Returns the exit status, or
// nothing when no display could be opened and nothing was started.
std::optional<int> run_gui(const char* program, const MainOperation& operation,
                           const std::string& path, std::shared_ptr<ProgressQueue> que);

}  // namespace hvac::app
