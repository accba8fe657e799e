#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "io/util/ReadBook.h"

namespace hvac::io {

// Reads a legacy BIFF8 workbook (OLE2 container) with formatting information.
// A missing, truncated or corrupt file throws an Error naming the file and the fault.
std::unique_ptr<ReadBook> read_xls(const std::string& path);
// The same from bytes already in memory; `name` stands for the file in messages.
std::unique_ptr<ReadBook> read_xls_bytes(const std::vector<std::uint8_t>& bytes,
                                         const std::string& name);

// Opens a workbook by its content: OLE2 (.xls) or a zip package (.xlsx).
std::unique_ptr<ReadBook> open_workbook(const std::string& path);

}  // namespace hvac::io
