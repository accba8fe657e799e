#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A1 names of zero-based cells and ranges, as templates, workbooks, formulas
// and messages use them: the one place that converts between the two.
namespace hvac {

// What one worksheet holds.
constexpr int kMaxSheetRows = 1048576;
constexpr int kMaxSheetCols = 16384;
// The most characters one cell holds.
inline constexpr std::size_t kMaxCellText = 32767;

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

// 0 -> "A", 27 -> "AB".
std::string column_letters(int col);

// (2, 1) -> "B3", a relative reference as formulas use it.
std::string cell_name(int row, int col);

// "B3" -> {2, 1}; nullopt for anything that is not one cell inside the sheet
// limits in its canonical form (upper-case letters, no leading zero), so that
// one cell never goes by two names.
std::optional<CellPos> parse_cell_name(std::string_view text);

// As parse_cell_name, but an Error naming the text for anything else.
CellPos parse_cell(std::string_view a1);
// "B4:AS5", or one cell "B4" for a one-cell range; an Error unless it runs
// from its top-left to its bottom-right cell.
CellRange parse_range(std::string_view a1);

}  // namespace hvac
