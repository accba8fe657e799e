#include <gtest/gtest.h>

#include <optional>

#include "io/workbook/FormulaValues.h"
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
    ws.write(0, 3, Formula{"=B1*C1"});
    ws.write(1, 0, std::string("9.52"));
    ws.write(1, 1, std::string("12.5"));  // number-like text counts in a product
    ws.write(1, 2, 4.0);
    ws.write(1, 3, Formula{"=B2*C2"});
    ws.write(2, 1, std::string(""));  // formatted blank
    ws.write(2, 3, Formula{"=B3*C3"});
    ws.write(3, 3, Formula{"=SUM(D1:D2)+SUM(D3:D3)"});
    ws.write(4, 3, Formula{"=D4+D1-C2"});
    ws.write(5, 3, Formula{"=SUM(A1:C2)"});           // SUM skips texts
    ws.write(6, 3, Formula{"=A1*2"});                 // text in a product: no value
    ws.write(7, 3, Formula{"=D8+1"});                 // circular: no value
    ws.write(8, 3, Formula{"=VLOOKUP(A1,B1:C2,2)"});  // outside the grammar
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
    for (const Case& c :
         {Case{0, 301.0}, Case{1, 50.0}, Case{2, 0.0}, Case{3, 351.0}, Case{4, 648.0},
          Case{5, 156.5}, Case{6, std::nullopt}, Case{7, std::nullopt}, Case{8, std::nullopt}}) {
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

namespace {

// Formulas no cost table holds: a long chain, a huge range, deep brackets.
// Each is settled quickly, leaves the rest of the sheet computed, and the
// workbook still closes.
TEST(FormulaValues, BoundedWhateverTheFormulas) {
    auto dir = test_folder("FormulaValuesBounds");
    std::string path = (dir / "out.xlsx").string();
    Workbook book(path);
    Worksheet& ws = book.add_worksheet("Cost");
    constexpr int kChain = 20000;
    for (int r = 0; r < kChain; ++r) ws.write(r, 0, Formula{"=A" + std::to_string(r + 2) + "+1"});
    ws.write(0, 1, 5.0);
    ws.write(1, 1, Formula{"=SUM(AA100:ZZZ9999999)+B1"});
    ws.write(2, 1, Formula{"=" + std::string(5000, '(') + "1" + std::string(5000, ')')});
    ws.write(3, 1, Formula{"=" + std::string(5000, '-') + "1"});
    ws.write(4, 1, Formula{"=B1*2"});
    FormulaValues values(ws);
    EXPECT_EQ(values.value_of_cell(1, 1), 5.0);
    EXPECT_EQ(values.value_of_cell(2, 1), std::nullopt);
    EXPECT_EQ(values.value_of_cell(3, 1), std::nullopt);
    EXPECT_EQ(values.value_of_cell(4, 1), 10.0);
    // The end of the chain is near enough to compute; its head is not.
    EXPECT_EQ(values.value_of_cell(kChain - 1, 0), 1.0);
    EXPECT_EQ(values.value_of_cell(0, 0), std::nullopt);
    book.close();
    auto read = read_xlsx(path);
    EXPECT_EQ(read->sheet_by_name("Cost").cell_value(4, 1), CellValue::make_number(10));
}

}  // namespace
