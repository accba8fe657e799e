/*
 * Holds a workbook's sheets as sparse maps keyed by row and column, filled through the setters and
 * then queried. Lookups of cells, formulas and widths fall back to a default when nothing is
 * stored, while asking for an unknown sheet throws.
 */
#include "io/util/ReadBook.h"

#include <fmt/format.h>

#include <algorithm>

#include "io/util/Error.h"

namespace hvac::io {

namespace {
// Outlives every sheet, so cell_value can return a reference even where no cell is stored.
const CellValue kEmpty{};
}

const CellValue& ReadSheet::cell_value(int row, int col) const {
    auto it = cells_.find({row, col});
    return it == cells_.end() ? kEmpty : it->second.value;
}

int ReadSheet::cell_xf_index(int row, int col) const {
    auto it = cells_.find({row, col});
    // A cell stored with a negative index also counts as having the default record.
    return it == cells_.end() || it->second.xf < 0 ? 15 : it->second.xf;
}

const std::string& ReadSheet::cell_formula(int row, int col) const {
    static const std::string none;
    auto it = formulas_.find({row, col});
    return it == formulas_.end() ? none : it->second;
}

void ReadSheet::set_formula(int row, int col, std::string formula) {
    formulas_[{row, col}] = std::move(formula);
}

int ReadSheet::computed_column_width(int col) const {
    auto it = col_widths_.find(col);
    return it == col_widths_.end() ? default_width_ : it->second;
}

void ReadSheet::set_cell(int row, int col, CellValue value, int xf_index) {
    cells_[{row, col}] = Cell{std::move(value), xf_index};
    // Indices are zero-based: a cell at (4, 2) makes the sheet at least 5 rows by 3 columns.
    // Formulas, merged ranges and widths do not extend it.
    nrows_ = std::max(nrows_, row + 1);
    ncols_ = std::max(ncols_, col + 1);
}

void ReadSheet::set_column_width(int first_col, int last_col, int width) {
    for (int c = first_col; c <= last_col; ++c) col_widths_[c] = width;
}

std::vector<std::string> ReadBook::sheet_names() const {
    std::vector<std::string> names;
    for (const auto& s : sheets_) names.push_back(s->name());
    return names;
}

bool ReadBook::has_sheet(const std::string& name) const {
    return std::any_of(sheets_.begin(), sheets_.end(),
                       [&](const auto& s) { return s->name() == name; });
}

const ReadSheet& ReadBook::sheet_by_name(const std::string& name) const {
    for (const auto& s : sheets_) {
        if (s->name() == name) return *s;
    }
    throw Error(fmt::format("{}: no sheet named \"{}\"", path_, name));
}

ReadSheet& ReadBook::add_sheet(std::string name) {
    // Each sheet is allocated on its own, so the returned reference stays valid when later
    // additions make the vector grow.
    sheets_.push_back(std::make_unique<ReadSheet>(std::move(name)));
    return *sheets_.back();
}

}  // namespace hvac::io
