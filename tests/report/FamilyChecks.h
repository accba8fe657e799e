#pragma once

#include <string>
#include <vector>

#include "io/util/ReadBook.h"

namespace hvac::report::test {

// Merged ranges of a written sheet that share a cell, as "a / b" texts.
inline std::vector<std::string> overlapping_merges(const io::ReadSheet& sheet) {
    std::vector<std::string> found;
    const auto& m = sheet.merged_cells();
    const auto text = [](const io::MergedRange& r) {
        return std::to_string(r.r1) + "," + std::to_string(r.r2) + "," + std::to_string(r.c1) +
               "," + std::to_string(r.c2);
    };
    for (std::size_t i = 0; i < m.size(); ++i) {
        for (std::size_t j = i + 1; j < m.size(); ++j) {
            if (m[i].r1 < m[j].r2 && m[j].r1 < m[i].r2 && m[i].c1 < m[j].c2 && m[j].c1 < m[i].c2)
                found.push_back(text(m[i]) + " / " + text(m[j]));
        }
    }
    return found;
}

// Texts written on in-page rows 1 to 42 of page `page` (from 1), between the
// border columns.
inline std::vector<std::string> texts_on_page(const io::ReadSheet& sheet, int page) {
    std::vector<std::string> texts;
    const int top = 44 * (page - 1);
    for (int row = top + 1; row < top + 43; ++row) {
        for (int col = 1; col < 40; ++col) {
            const io::CellValue& v = sheet.cell_value(row, col);
            if (!v.empty()) texts.push_back(v.is_number() ? "#" : v.text);
        }
    }
    return texts;
}

}  // namespace hvac::report::test
