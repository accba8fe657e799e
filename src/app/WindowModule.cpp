/*
 * Finds the window module near the program, resolves its entry point and lets it open the window.
 * Each failure comes back as a null window with a text saying why.
 */
#include "app/WindowModule.h"

#include <system_error>

#include "platform/Files.h"
#include "platform/Module.h"

namespace hvac::app {

namespace fs = std::filesystem;

std::vector<fs::path> window_module_places(const fs::path& program_dir) {
    return {program_dir / kWindowModuleName,
            (program_dir / HVAC_WINDOW_MODULE_DIR / kWindowModuleName).lexically_normal()};
}

OpenedWindow open_progress_window(const char* program) {
    const std::string self = platform::program_path();
    if (self.empty()) return {nullptr, "the program's own folder is unknown"};
    const auto places = window_module_places(platform::fs_path(self).parent_path());
    // Points into `places`, which must therefore stay alive and unchanged until the module is
    // loaded.
    const fs::path* found = nullptr;
    std::error_code error;
    for (const auto& place : places) {
        // With an error_code a place that is missing or cannot be read does not throw, and the
        // next one is tried.
        if (fs::is_regular_file(place, error)) {
            found = &place;
            break;
        }
    }
    if (!found) {
        std::string looked;
        for (const auto& place : places) {
            looked += (looked.empty() ? "" : ", ") + platform::utf8_of(place);
        }
        return {nullptr, "the window module is not installed (looked for " + looked + ")"};
    }
    std::string why_not;
    void* entry = platform::module_symbol(platform::utf8_of(*found), kWindowEntryPoint, why_not);
    if (!entry) return {nullptr, "the window module cannot be loaded: " + why_not};
    auto open = reinterpret_cast<OpenWindowFunction>(entry);
    // Takes ownership at once; a null result passes through with the module's reason in why_not.
    std::unique_ptr<ProgressWindow> window(
        open(kWindowInterfaceVersion, HVAC_VERSION, program, &why_not));
    return {std::move(window), why_not};
}

}  // namespace hvac::app
