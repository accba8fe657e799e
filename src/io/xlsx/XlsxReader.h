#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "io/util/ByteSource.h"
#include "io/util/ReadBook.h"

namespace hvac::io {

// Reads sheet names and cell values (shared and inline strings, numbers,
// booleans, cached formula results), merged ranges, column widths and the
// cells' formatting records of an .xlsx package. A missing or damaged file
// throws an Error naming the file and the fault.
std::unique_ptr<ReadBook> read_xlsx(const std::string& path);
// The same from bytes already in memory; `name` stands for the file in messages.
std::unique_ptr<ReadBook> read_xlsx_bytes(const std::vector<std::uint8_t>& bytes,
                                          const std::string& name);
// The same from a file or bytes already opened.
std::unique_ptr<ReadBook> read_xlsx(std::unique_ptr<ByteSource> source);

}  // namespace hvac::io
