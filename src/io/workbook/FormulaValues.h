#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "io/workbook/Workbook.h"

namespace hvac::io {

// Computes the results of the simple formulas the program writes ("=P10*X10",
// "=SUM(P10:W15)+SUM(P54:W60)", "=AF12+AF20") from the sheet's own cells, so
// that the package carries real cached values: spreadsheet programs that do not
// recalculate on load (LibreOffice by default) would otherwise show 0.
// Arithmetic reads number-like texts as numbers; SUM skips texts and booleans;
// blanks count 0. A formula outside this grammar, one whose result would be an
// error, or one past the depth and work bounds has no value.
class FormulaValues {
  public:
    explicit FormulaValues(const Worksheet& sheet) : sheet_(sheet) {}

    // Only rows from `first` up to (not including) `end` are read: a formula
    // reading a cell outside them has no value, never one computed from what
    // is gone or not written yet. Forgets the values found so far.
    void read_rows(int first, int end);

    // Whether rows `first` to `last` (inclusive) are all read.
    bool reads_rows(int first, int last) const { return first >= first_row_ && last < end_row_; }

    std::optional<double> value_of_cell(int row, int col);
    std::optional<double> evaluate(std::string_view formula);
    const Worksheet& sheet() const { return sheet_; }

  private:
    static constexpr int kMaxDepth = 100;
    static constexpr std::uint64_t kMaxReads = 50'000'000;

    std::optional<double> operand_of_cell(int row, int col, bool in_sum);

    const Worksheet& sheet_;
    int first_row_ = 0;
    int end_row_ = std::numeric_limits<int>::max();
    std::unordered_map<std::uint64_t, std::optional<double>> memo_;
    std::unordered_map<std::uint64_t, bool> in_progress_;
    int depth_ = 0;
    std::uint64_t reads_ = 0;
};

}  // namespace hvac::io
