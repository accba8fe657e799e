#pragma once

#include <string>

// Shared modules loaded at run time, and where the running program lies.
namespace hvac::platform {

// The path of the running program's file, as UTF-8; empty when it cannot be told.
std::string program_path();

// Loads the shared module at `path` for the rest of the process (it is never
// unloaded) and returns the address of its symbol `name`; null with `why_not`
// set when the module cannot be loaded or lacks the symbol.
void* module_symbol(const std::string& path, const std::string& name, std::string& why_not);

}  // namespace hvac::platform
