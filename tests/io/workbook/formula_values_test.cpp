#include "io/workbook/FormulaValues.h"

#include <gtest/gtest.h>

#include <optional>

#include "io/workbook/PackageXml.h"
#include "io/workbook/Workbook.h"
#include "io/xlsx/XlsxReader.h"

using namespace hvac::io;

namespace {

// A small cost table: names in A, amounts in B (one as text, as pipe lengths
// are written), unit prices in C, products in D, then subtotal formulas.
void fill_cost_table(Worksheet& ws) {
    ws.write(0, 0, std::string("VZ-100"));
    ws.write(0, 1, 2.0);
    ws.write(0, 2, 150.5);
    ws.write(0, 3, std::string("=B1*C1"));
    ws.write(1, 0, std::string("9.52"));
    ws.write(1, 1, std::string("12.5"));  // number-like text counts in a product
    ws.write(1, 2, 4.0);
    ws.write(1, 3, std::string("=B2*C2"));
    ws.write(2, 1, std::string(""));      // formatted blank
    ws.write(2, 3, std::string("=B3*C3"));
    ws.write(3, 3, std::string("=SUM(D1:D2)+SUM(D3:D3)"));
    ws.write(4, 3, std::string("=D4+D1-C2"));
    ws.write(5, 3, std::string("=SUM(A1:C2)"));  // SUM skips texts
    ws.write(6, 3, std::string("=A1*2"));        // text in a product: no value
    ws.write(7, 3, std::string("=D8+1"));        // circular: no value
    ws.write(8, 3, std::string("=VLOOKUP(A1,B1:C2,2)"));  // outside the grammar
}

TEST(FormulaValues, ComputesTheFormulasTheReportWrites) {
    Workbook book("unused.xlsx");
    Worksheet& ws = book.add_worksheet("Cost");
    fill_cost_table(ws);
    FormulaValues values(ws);
    struct Case {
        int row;
        std::optional<double> expected;
    };
    for (const Case& c : {Case{0, 301.0}, Case{1, 50.0}, Case{2, 0.0}, Case{3, 351.0},
                          Case{4, 648.0}, Case{5, 156.5}, Case{6, std::nullopt},
                          Case{7, std::nullopt}, Case{8, std::nullopt}}) {
        EXPECT_EQ(values.value_of_cell(c.row, 3), c.expected) << "row " << c.row;
    }
}

TEST(FormulaValues, PackageCarriesComputedResults) {
    auto dir = test_folder("FormulaValuesPackage");
    std::string path = (dir / "out.xlsx").string();
    Workbook book(path);
    fill_cost_table(book.add_worksheet("Cost"));
    book.close();
    auto read = read_xlsx(path);
    const ReadSheet& s = read->sheet_by_name("Cost");
    EXPECT_EQ(s.cell_value(3, 3), CellValue::make_number(351));
    EXPECT_EQ(s.cell_value(0, 3), CellValue::make_number(301));
}

}  // namespace
