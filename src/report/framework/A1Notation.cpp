/*
 * Turns A1 texts into zero-based positions and back, and throws an Error quoting any text it
 * cannot read.
 */
#include "report/framework/A1Notation.h"

#include <fmt/format.h>

#include "io/util/A1.h"
#include "io/util/Error.h"

namespace hvac::report {

namespace {
[[noreturn]] void bad_reference(std::string_view a1) {
    throw Error(fmt::format("\"{}\" is not a cell reference in A1 notation", a1));
}
}  // namespace

CellPos parse_cell(std::string_view a1) {
    auto cell = io::parse_cell_name(a1);
    if (!cell) bad_reference(a1);
    return {cell->first, cell->second};
}

CellRange parse_range(std::string_view a1) {
    auto colon = a1.find(':');
    // Without a colon, substr gets npos as its length and takes the whole text.
    CellPos first = parse_cell(a1.substr(0, colon));
    CellPos last = colon == std::string_view::npos ? first : parse_cell(a1.substr(colon + 1));
    // Reversed corners such as "C4:B5" are refused, not swapped, so a parsed range has a height of
    // at least 1.
    if (last.row < first.row || last.col < first.col) bad_reference(a1);
    return {first.row, last.row, first.col, last.col};
}

std::string column_letters(int col) {
    return io::column_letters(col);
}

std::string cell_ref(int row, int col) {
    return column_letters(col) + std::to_string(row + 1);
}

}  // namespace hvac::report
