#include "io/workbook/CellRef.h"

#include <algorithm>

namespace hvac::io {

std::string column_letters(int col) {
    std::string letters;
    for (int n = col + 1; n > 0; n = (n - 1) / 26) letters += static_cast<char>('A' + (n - 1) % 26);
    std::reverse(letters.begin(), letters.end());
    return letters;
}

std::string cell_name(int row, int col) {
    return column_letters(col) + std::to_string(row + 1);
}

}  // namespace hvac::io
