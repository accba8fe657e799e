#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

// A1 names of zero-based cells, as workbooks, formulas and messages use them.
namespace hvac::io {

constexpr int kMaxSheetRows = 1048576;
constexpr int kMaxSheetCols = 16384;

// 0 -> "A", 27 -> "AB".
std::string column_letters(int col);

// (2, 1) -> "B3".
std::string cell_name(int row, int col);

// "B3" -> (2, 1); nullopt for anything that is not one cell inside the sheet
// limits in its canonical form (upper-case letters, no leading zero), so that
// one cell never goes by two names.
std::optional<std::pair<int, int>> parse_cell_name(std::string_view text);

}  // namespace hvac::io
