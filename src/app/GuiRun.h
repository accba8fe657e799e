#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "app/CommandTable.h"
#include "app/ProgressWindow.h"
#include "settings/ProgressQueue.h"

namespace hvac::app {

// Runs the command under the progress window `window`, which must not be
// shown yet; the command's boxes open through it. Failures are also printed
// on `console`. Returns the exit status once the worker has returned.
int run_gui(ProgressWindow& window, const MainOperation& operation, const std::string& path,
            std::shared_ptr<ProgressQueue> que, std::ostream& console);

}  // namespace hvac::app
