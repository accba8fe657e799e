#include "app/WindowModule.h"

#include <dlfcn.h>

#include <system_error>

namespace hvac::app {

namespace fs = std::filesystem;

std::vector<fs::path> window_module_places(const fs::path& program_dir) {
    return {program_dir / kWindowModuleName,
            (program_dir / HVAC_WINDOW_MODULE_DIR / kWindowModuleName).lexically_normal()};
}

OpenedWindow open_progress_window(const char* program) {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) return {nullptr, "the program's own folder is unknown: " + error.message()};
    const auto places = window_module_places(self.parent_path());
    const fs::path* found = nullptr;
    for (const auto& place : places) {
        if (fs::is_regular_file(place, error)) {
            found = &place;
            break;
        }
    }
    if (!found) {
        std::string looked;
        for (const auto& place : places) looked += (looked.empty() ? "" : ", ") + place.string();
        return {nullptr, "the window module is not installed (looked for " + looked + ")"};
    }
    void* module = ::dlopen(found->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return {nullptr, std::string("the window module cannot be loaded: ") + ::dlerror()};
    auto open = reinterpret_cast<OpenWindowFunction>(::dlsym(module, kWindowEntryPoint));
    if (!open) return {nullptr, found->string() + " is not a window module of this program"};
    std::string why_not;
    std::unique_ptr<ProgressWindow> window(
        open(kWindowInterfaceVersion, HVAC_VERSION, program, &why_not));
    return {std::move(window), why_not};
}

}  // namespace hvac::app
