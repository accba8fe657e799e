#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "app/CommandTable.h"
#include "settings/ProgressQueue.h"

namespace hvac::app {

// Runs the command on the worker and drives a TerminalProgress on `err` with
// the window's polling rules; boxes are printed there and do not wait.
// `redraw_in_place` when `err` is a terminal; `shared_out` is a stream that
// prints on the same terminal (stdout), whose lines must not run into the bar.
// Returns the exit status once the worker has returned.
int run_headless(const MainOperation& operation, const std::string& path,
                 std::shared_ptr<ProgressQueue> que, std::ostream& err, bool redraw_in_place,
                 std::ostream* shared_out = nullptr);

}  // namespace hvac::app
