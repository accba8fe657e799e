#pragma once

// Evaluates the formulas the cost tables write ("=P10*X10", "=SUM(P10:W15)+SUM(P54:W60)",
// "=AF12+AF20") over the cells of the output model, the way a spreadsheet does:
// a product reads number-like texts as numbers, SUM skips texts, blanks count 0.
#include <gtest/gtest.h>

#include <string>

#include "io/util/PyNum.h"
#include "io/workbook/Workbook.h"
#include "report/framework/A1Notation.h"

namespace hvac::report::test {

inline double cell_number(const io::Worksheet& ws, int row, int col, bool in_sum);

inline double evaluate_formula(const io::Worksheet& ws, const std::string& formula) {
    if (formula.empty() || formula[0] != '=') {
        ADD_FAILURE() << "not a formula: " << formula;
        return 0;
    }
    const std::string body = formula.substr(1);
    if (auto star = body.find('*'); star != std::string::npos) {
        CellPos a = parse_cell(body.substr(0, star));
        CellPos b = parse_cell(body.substr(star + 1));
        return cell_number(ws, a.row, a.col, false) * cell_number(ws, b.row, b.col, false);
    }
    double sum = 0;
    std::size_t start = 0;
    while (start < body.size()) {
        std::size_t plus = body.find('+', start);
        if (plus == std::string::npos) plus = body.size();
        const std::string term = body.substr(start, plus - start);
        if (term.rfind("SUM(", 0) == 0 && term.back() == ')') {
            CellRange r = parse_range(term.substr(4, term.size() - 5));
            for (int row = r.first_row; row <= r.last_row; ++row)
                for (int col = r.first_col; col <= r.last_col; ++col)
                    sum += cell_number(ws, row, col, true);
        } else {
            CellPos p = parse_cell(term);
            sum += cell_number(ws, p.row, p.col, false);
        }
        start = plus + 1;
    }
    return sum;
}

inline double cell_number(const io::Worksheet& ws, int row, int col, bool in_sum) {
    const io::Cell* c = ws.cell(row, col);
    if (!c) return 0;
    switch (c->type) {
        case io::Cell::Type::Number:
            return c->number;
        case io::Cell::Type::Formula:
            return evaluate_formula(ws, c->text);
        case io::Cell::Type::String: {
            if (in_sum) return 0;
            auto n = parse_number(c->text);
            if (!n) ADD_FAILURE() << "text in a product: " << c->text;
            return n.value_or(0);
        }
        default:
            return 0;
    }
}

// The value of the cell at an A1 reference such as "AF12".
inline double value_at(const io::Worksheet& ws, const std::string& a1) {
    CellPos p = parse_cell(a1);
    return cell_number(ws, p.row, p.col, false);
}

}  // namespace hvac::report::test
