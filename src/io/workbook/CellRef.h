#pragma once

#include <string>

namespace hvac::io {

// A1 name of a zero-based cell: (2, 1) -> "B3".
std::string cell_name(int row, int col);

// Column letters of a zero-based column: 0 -> "A", 27 -> "AB".
std::string column_letters(int col);

}  // namespace hvac::io
