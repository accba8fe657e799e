#pragma once

#include <string>
#include <string_view>

// Conversions between A1 notation ("B4", "C14:AM14") and zero-based positions.
namespace hvac::report {

struct CellPos {
    int row = 0, col = 0;
    bool operator==(const CellPos&) const = default;
};

// Inclusive bounds.
struct CellRange {
    int first_row = 0, last_row = 0, first_col = 0, last_col = 0;
    int height() const { return last_row - first_row + 1; }
    bool operator==(const CellRange&) const = default;
};

CellPos parse_cell(std::string_view a1);
// "B4:AS5", or a single cell "B4" for a one-cell range.
CellRange parse_range(std::string_view a1);

std::string column_letters(int col);
// Relative reference such as "P10".
std::string cell_ref(int row, int col);

}  // namespace hvac::report
