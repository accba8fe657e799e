#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ProgressWindow.h"

namespace hvac::app {

// The file of the window module, beside the program in a build folder and in
// the library folder of an installed tree.
inline constexpr const char* kWindowModuleName = "hvac-print-window.so";

struct OpenedWindow {
    std::unique_ptr<ProgressWindow> window;  // null when none could be opened
    std::string why_not;
};

// Where the module is looked for, in order, given the program's folder.
std::vector<std::filesystem::path> window_module_places(const std::filesystem::path& program_dir);

// Loads the window module and opens the toolkit on the display. The module
// stays loaded for the rest of the process: toolkits do not survive unloading.
OpenedWindow open_progress_window(const char* program);

}  // namespace hvac::app
