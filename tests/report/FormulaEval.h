#pragma once

// Values of the formulas the cost tables write, computed over the cells of the
// output model by the same evaluator that stores cached results in the package.
#include <gtest/gtest.h>

#include <string>

#include "io/util/A1.h"
#include "io/workbook/FormulaValues.h"
#include "io/workbook/Workbook.h"

namespace hvac::report::test {

inline double evaluate_formula(const io::Worksheet& ws, const std::string& formula) {
    io::FormulaValues values(ws);
    auto value = values.evaluate(formula);
    if (!value) ADD_FAILURE() << "formula without a value: " << formula;
    return value.value_or(0);
}

// The value of the cell at an A1 reference such as "AF12".
inline double value_at(const io::Worksheet& ws, const std::string& a1) {
    CellPos p = parse_cell(a1);
    const io::Cell* c = ws.cell(p.row, p.col);
    if (c && c->type == io::Cell::Type::Formula) return evaluate_formula(ws, c->text);
    if (c && c->type == io::Cell::Type::Number) return c->number;
    ADD_FAILURE() << a1 << " holds no number";
    return 0;
}

}  // namespace hvac::report::test
