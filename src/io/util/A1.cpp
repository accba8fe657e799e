/*
 * Converts zero-based rows and columns to A1 text and back. All parsing rests on parse_cell_name,
 * which answers bad text with nullopt; parse_cell turns that into an Error, and parse_range
 * applies it to both corners.
 */
#include "io/util/A1.h"

#include <fmt/format.h>

#include <cctype>

#include "io/util/Error.h"

namespace hvac {

std::string column_letters(int col) {
    std::string letters;
    // The letters count from 1 to 26 with no zero, hence the n - 1. For column 27, n = 28 gives
    // 'B', then n = 27 / 26 = 1 gives 'A' in front: "AB".
    for (int n = col + 1; n > 0; n = (n - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return letters;
}

std::string cell_name(int row, int col) {
    return column_letters(col) + std::to_string(row + 1);
}

std::optional<CellPos> parse_cell_name(std::string_view text) {
    std::size_t i = 0;
    long long col = 0;
    while (i < text.size() && text[i] >= 'A' && text[i] <= 'Z') {
        col = col * 26 + (text[i] - 'A' + 1);
        // Checked inside the loop so that long text cannot overflow `col`; "XFE" stops here at
        // 16385.
        if (col > kMaxSheetCols) return std::nullopt;
        ++i;
    }
    const std::size_t digits_from = i;
    long long row = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        row = row * 10 + (text[i] - '0');
        if (row > kMaxSheetRows) return std::nullopt;
        ++i;
    }
    // Refuses "3", "B", "B3x" and "B03". The test for missing digits precedes text[digits_from],
    // which might otherwise lie past the end.
    if (col == 0 || i == digits_from || i != text.size() || text[digits_from] == '0') {
        return std::nullopt;
    }
    return CellPos{static_cast<int>(row - 1), static_cast<int>(col - 1)};
}

CellPos parse_cell(std::string_view a1) {
    auto cell = parse_cell_name(a1);
    if (!cell) throw Error(fmt::format("\"{}\" is not a cell address such as \"B2\"", a1));
    return *cell;
}

CellRange parse_range(std::string_view a1) {
    // Without a colon, substr takes the whole text. A second colon stays in the last part, where
    // parse_cell refuses it.
    auto colon = a1.find(':');
    const CellPos first = parse_cell(a1.substr(0, colon));
    const CellPos last = colon == std::string_view::npos ? first : parse_cell(a1.substr(colon + 1));
    if (last.row < first.row || last.col < first.col) {
        throw Error(
            fmt::format("\"{}\" is not a range from its top-left to its bottom-right cell", a1));
    }
    return {first.row, last.row, first.col, last.col};
}

}  // namespace hvac
