#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hvac::io {

// The whole file; a missing or unreadable file throws an Error naming it.
std::vector<std::uint8_t> read_file_bytes(const std::string& path);

}  // namespace hvac::io
