#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "io/util/ReadBook.h"

namespace hvac::io::xls {

// Parses a BIFF8 workbook stream (the globals substream and every worksheet
// substream) into a ReadBook. `name` stands for the file in error messages.
std::unique_ptr<ReadBook> parse_biff8(std::span<const std::uint8_t> stream,
                                      const std::string& name);

}  // namespace hvac::io::xls
