#include "report/framework/A1Notation.h"

#include <fmt/format.h>

#include <cctype>

#include "io/util/Error.h"

namespace hvac::report {

namespace {
[[noreturn]] void bad_reference(std::string_view a1) {
    throw Error(fmt::format("\"{}\" is not a cell reference in A1 notation", a1));
}
}  // namespace

CellPos parse_cell(std::string_view a1) {
    std::size_t i = 0;
    long long col = 0;
    while (i < a1.size() && std::isalpha(static_cast<unsigned char>(a1[i]))) {
        col = col * 26 + (std::toupper(static_cast<unsigned char>(a1[i])) - 'A' + 1);
        if (col > 16384) bad_reference(a1);
        ++i;
    }
    long long row = 0;
    std::size_t digits = 0;
    while (i < a1.size() && std::isdigit(static_cast<unsigned char>(a1[i]))) {
        row = row * 10 + (a1[i] - '0');
        if (row > 1048576) bad_reference(a1);
        ++i;
        ++digits;
    }
    if (col == 0 || digits == 0 || row == 0 || i != a1.size()) bad_reference(a1);
    return {static_cast<int>(row - 1), static_cast<int>(col - 1)};
}

CellRange parse_range(std::string_view a1) {
    auto colon = a1.find(':');
    CellPos first = parse_cell(a1.substr(0, colon));
    CellPos last = colon == std::string_view::npos ? first : parse_cell(a1.substr(colon + 1));
    if (last.row < first.row || last.col < first.col) bad_reference(a1);
    return {first.row, last.row, first.col, last.col};
}

std::string column_letters(int col) {
    std::string letters;
    for (int c = col + 1; c > 0; c = (c - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    }
    return letters;
}

std::string cell_ref(int row, int col) {
    return column_letters(col) + std::to_string(row + 1);
}

}  // namespace hvac::report
