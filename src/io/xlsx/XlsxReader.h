#pragma once

#include <memory>
#include <string>

#include "io/util/ReadBook.h"

namespace hvac::io {

// Reads sheet names and cell values (shared and inline strings, numbers,
// booleans, cached formula results) and merged ranges of an .xlsx package.
std::unique_ptr<ReadBook> read_xlsx(const std::string& path);

}  // namespace hvac::io
