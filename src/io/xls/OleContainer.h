#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace hvac::io::xls {

// True when the bytes start with the OLE2 compound document signature.
bool has_ole2_signature(std::span<const std::uint8_t> bytes);

// The workbook stream ("Workbook", or "Book" in older files) of an OLE2
// compound document. Throws an Error naming `name` when the container is
// unreadable or holds no workbook stream.
std::vector<std::uint8_t> read_workbook_stream(std::span<const std::uint8_t> bytes,
                                               const std::string& name);

}  // namespace hvac::io::xls
