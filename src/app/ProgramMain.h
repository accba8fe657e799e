#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/CommandTable.h"
#include "app/ProgressWindow.h"

namespace hvac::app {

// What a variant of the program adds to the product; the product adds nothing.
struct ProgramVariant {
    // Commands found after the real ones.
    std::vector<CommandEntry> extra_commands;
    // Wraps the progress window before the run uses it.
    std::function<std::unique_ptr<ProgressWindow>(std::unique_ptr<ProgressWindow>)> wrap_window;
};

// The whole program: reads the command line, runs the command under the
// progress window or headless, and returns the exit status.
int program_main(int argc, char** argv, const ProgramVariant& variant);

}  // namespace hvac::app
