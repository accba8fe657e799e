#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "app/CommandTable.h"
#include "settings/ProgressQueue.h"

namespace hvac::app {

// Runs the command on the worker and drives a TerminalProgress on `err` with
// the window's polling rules; boxes are printed and do not wait. Returns the
// exit status once the worker has returned.
int run_headless(const MainOperation& operation, const std::string& path,
                 std::shared_ptr<ProgressQueue> que, std::ostream& err, bool redraw_in_place);

}  // namespace hvac::app
