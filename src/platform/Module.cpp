/*
 * Asks the system for the running program's file and for symbols in shared modules, with one set
 * of functions per platform chosen at compile time. The module handle is dropped after the lookup,
 * so the address handed out does not lose its module through this code.
 */
#include "platform/Module.h"

#include <system_error>

#ifdef _WIN32
#include "platform/Win32.h"
#else
#include <dlfcn.h>

#include <filesystem>
#endif

namespace hvac::platform {

#ifdef _WIN32

std::string program_path() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        // A length equal to the buffer size means that the path was cut off, so the 260 characters
        // of MAX_PATH grow to 520 and the call is repeated.
        if (length < path.size()) {
            path.resize(length);
            return win32::utf8(path);
        }
        path.resize(path.size() * 2);
    }
}

void* module_symbol(const std::string& path, const std::string& name, std::string& why_not) {
    HMODULE module = ::LoadLibraryW(win32::wide(path).c_str());
    if (!module) {
        why_not = path + ": " + std::system_category().message(static_cast<int>(::GetLastError()));
        return nullptr;
    }
    void* symbol = reinterpret_cast<void*>(::GetProcAddress(module, name.c_str()));
    if (!symbol) why_not = path + " has no " + name;
    return symbol;
}

#else

std::string program_path() {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

void* module_symbol(const std::string& path, const std::string& name, std::string& why_not) {
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        why_not = ::dlerror();
        return nullptr;
    }
    void* symbol = ::dlsym(module, name.c_str());
    if (!symbol) why_not = path + " has no " + name;
    return symbol;
}

#endif

}  // namespace hvac::platform
