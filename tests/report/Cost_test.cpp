/*
 * Writes cost estimates from small JSON lists and checks the resulting worksheet cell by cell:
 * texts, formulas, formats and computed values. Each table is a numbered title, a head, its
 * records and a subtotal, and the total line near the top of the first page adds up the subtotals.
 * Prices are set before a chapter writes, since the price cells are filled during the write. Some
 * tests run a whole ChapterCost, others call single steps through FakeChapter. Rows and columns
 * passed to the cell helpers count from 0, while formulas and value_at use A1 addresses, so row
 * 13, column 31 is AF14.
 */
#include "report/CostFixture.h"
#include "report/framework/ChapterCost.h"
#include "report/framework/CostTable.h"

namespace hvac::report::test {
namespace {

using CostTest = CostModelTest;

// Columns of the four spans' first cells.
constexpr int kName = 2, kAmount = 15, kPrice = 23, kTotal = 31;

TEST_F(CostTest, SheetEstimateWritesFormulasSubtotalsAndTotalLine) {
    set_price("Unit", "X", 90);
    set_price("BRANCH", "Y-1", 5);
    const ojson cost = ojson::parse(R"({
        "ODU": [{"ModelName": "X", "Quantity": 2}, {"ModelName": "NOPRICE", "Quantity": 3}],
        "IDU": [{"ModelName": "X", "Quantity": 1}],
        "YBR": [{"ModelName": "Y-1", "Quantity": 4}]
    })");
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
    // The last argument is the progress made per step: with 2.0, the seven steps checked below
    // bring cfg.curStep to 14.
    ChapterCost chapter(1, JsonRef(cost, "VeltoZ.Cost"), std::nullopt, rsc_, &ws,
                        ChapterKind::CostEstimate, sheet, 2.0);
    chapter.Write();

    EXPECT_EQ(text_at(ws, 3, 1), "Cost Estimate - VELTO Z");
    EXPECT_EQ(text_at(ws, 7, 24), "Currency");
    EXPECT_EQ(text_at(ws, 7, 32), "$");
    EXPECT_EQ(text_at(ws, 7, 2), "Total Price");
    // Outdoor units: title row 9, head row 10, rows 11-12, subtotal 13 (A1 rows 12-14).
    EXPECT_EQ(text_at(ws, 9, 2), "1. Outdoor Units");
    EXPECT_EQ(text_at(ws, 11, kPrice), "90");
    // Row 11 counted from 0 is A1 row 12, and columns 15 and 23 are P and X, so the product is
    // amount times price of the same row.
    EXPECT_EQ(text_at(ws, 11, kTotal), "=P12*X12");
    // No price was set for NOPRICE, so its price cell stays empty. The product formula is still
    // written and counts as 0 in the subtotal.
    EXPECT_EQ(text_at(ws, 12, kPrice), "");
    EXPECT_EQ(text_at(ws, 12, kTotal), "=P13*X13");
    EXPECT_EQ(text_at(ws, 13, kName), "Sub Total");
    // The sum covers the full merged width, columns 15 to 22 (P to W), and just the record rows,
    // so the subtotal never includes itself.
    EXPECT_EQ(text_at(ws, 13, kAmount), "=SUM(P12:W13)");
    EXPECT_EQ(text_at(ws, 13, kPrice), "");
    EXPECT_EQ(text_at(ws, 13, kTotal), "=SUM(AF12:AM13)");
    EXPECT_EQ(format_at(ws, 13, kName), cfg.Style_FS7_Bold_FCdgray_B1234_1_Ash);
    EXPECT_EQ(format_at(ws, 13, kAmount), cfg.Style_FS7_FGdgray_B1234_1_Ash);
    EXPECT_EQ(format_at(ws, 11, kName), cfg.Style_FS7_B1234_1_ASh);
    EXPECT_EQ(format_at(ws, 11, kAmount), cfg.Style_FS7_B1234_1_ASh);
    // Money cells print as money, right-aligned as their heads.
    EXPECT_EQ(printed_at(ws, 11, kPrice), "$90.00");
    for (const auto& [row, col] : {std::pair{11, kPrice}, {11, kTotal}, {12, kPrice}}) {
        EXPECT_EQ(format_at(ws, row, col), cfg.Style_FS7_B1234_1_AHorR_ASh_money);
    }
    EXPECT_EQ(format_at(ws, 13, kPrice), cfg.Style_FS7_FGdgray_B1234_1_AHorR_Ash_money);
    EXPECT_EQ(format_at(ws, 13, kTotal), cfg.Style_FS7_FGdgray_B1234_1_AHorR_Ash_money);
    EXPECT_EQ(format_at(ws, 7, kAmount), cfg.Style_FS7_FGdgray_B1234_1_AHorR_Ash_money);
    // Indoor units from row 15; branch pipes from row 20 with one record and a filler row.
    EXPECT_EQ(text_at(ws, 15, 2), "2. Indoor Units");
    // The indoor table takes rows 15 to 18 (title, head, one record, subtotal). Row 19 stays
    // empty, so the next title lands on row 20.
    EXPECT_EQ(text_at(ws, 20, 2), "3. Branch Pipes");
    EXPECT_EQ(text_at(ws, 22, kTotal), "=P23*X23");
    EXPECT_EQ(text_at(ws, 23, kName), "");
    EXPECT_EQ(text_at(ws, 23, kTotal), "") << "a filler row has no product formula";
    // The filler row 23 (A1 row 24) is inside the summed range; being empty, it adds nothing.
    EXPECT_EQ(text_at(ws, 24, kTotal), "=SUM(AF23:AM24)");

    // One term per table: the subtotals stand on rows 13, 18 and 24, which are A1 rows 14, 19 and
    // 25.
    EXPECT_EQ(text_at(ws, 7, kAmount), "=AF14+AF19+AF25");
    EXPECT_DOUBLE_EQ(value_at(ws, "P14"), 5);
    // 2 * 90 for X, plus 3 times an empty price for NOPRICE.
    EXPECT_DOUBLE_EQ(value_at(ws, "AF14"), 180);
    EXPECT_FALSE(ws.has_cell(14, kName)) << "one empty row follows a table";
    // Outdoor units give 180, the single indoor unit 1 * 90 and the branch pipes 4 * 5, together
    // 290.
    EXPECT_DOUBLE_EQ(evaluate_formula(ws, text_at(ws, 7, kAmount)), 180 + 90 + 20);

    EXPECT_EQ(progress_steps(), 7u);
    EXPECT_DOUBLE_EQ(cfg.curStep, 14.0);
    EXPECT_EQ(chapter.page, 2);
    // A page has 44 rows, so a finished chapter stands on the first row of the page after its last
    // one.
    EXPECT_EQ(chapter.currow, 44);
    EXPECT_EQ(chapter.tChapter, ChapterKind::CostEstimate);
    EXPECT_EQ(chapter.rscSheet, rsc_);
}

// The tables depend on the sheet's name as well as on the lists in the JSON. VELTO Z and SPLIT
// DOAS get a branch table without a YBR list, while MULTI gets none even with one. Titles are
// numbered over the tables actually written, so a skipped table leaves no gap.
TEST_F(CostTest, TablesPresentDecideWhatIsWritten) {
    struct Case {
        const char* name;
        // Passed to FakeSheet as the sheet's name, which decides whether a branch table is
        // written.
        const char* kind;
        const char* cost;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {"outdoor units only: branch table follows",
         "VELTO Z",
         R"({"ODU": [{"ModelName": "A", "Quantity": 1}]})",
         {"1. Outdoor Units", "2. Branch Pipes"}},
        {"multi split: no branch table even when present",
         "MULTI",
         R"({"ODU": [{"ModelName": "A", "Quantity": 1}],
             "YBR": [{"ModelName": "B", "Quantity": 1}, {"ModelName": "C", "Quantity": 1}]})",
         {"1. Outdoor Units"}},
        {"BDU units after the branch pipes",
         "SPLIT DOAS",
         R"({"BDU": [{"ModelName": "D", "Quantity": 1}], "ACC": [{"ModelName": "E", "Quantity": 1}]})",
         {"1. Accessories", "2. Branch Pipes", "3. BDU Units"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ojson cost = ojson::parse(c.cost);
        // Each case needs a worksheet of its own; otherwise titles left by a longer case would be
        // found again in a shorter one.
        io::Worksheet& ws = worksheet("T" + std::to_string(n++));
        FakeSheet sheet(rsc_, ws, std::nullopt, c.kind);
        ChapterCost chapter(1, JsonRef(cost), std::nullopt, rsc_, &ws, ChapterKind::CostEstimate,
                            sheet, 1);
        chapter.Write();
        std::vector<std::string> found;
        // The scan starts at row 9, below the total line, and takes a text with ". " in column 2
        // as a table title.
        for (int row = 9; row < 40; ++row) {
            const std::string t = text_at(ws, row, 2);
            if (t.find(". ") != std::string::npos) found.push_back(t);
        }
        EXPECT_EQ(found, c.titles);
        // The number of steps does not depend on how many tables are written, and each pass
        // expects 7 anew rather than a running sum.
        EXPECT_EQ(progress_steps(), 7u);
    }
}

TEST_F(CostTest, AccessoryWithOneRecordShowsFillerRowWithoutFormula) {
    const ojson cost = ojson::parse(R"({"ACC": [{"ModelName": "K", "Quantity": 3}]})");
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "MULTI");
    ChapterCost chapter(1, JsonRef(cost), std::nullopt, rsc_, &ws, ChapterKind::CostEstimate, sheet,
                        1);
    chapter.Write();
    EXPECT_EQ(text_at(ws, 11, kName), "K");
    EXPECT_EQ(text_at(ws, 11, kTotal), "=P12*X12");
    EXPECT_EQ(text_at(ws, 12, kName), "");
    EXPECT_EQ(text_at(ws, 12, kTotal), "");
    // The range spans both rows, record and filler, so the subtotal is 3 + nothing = 3.
    EXPECT_EQ(text_at(ws, 13, kAmount), "=SUM(P12:W13)");
    EXPECT_DOUBLE_EQ(value_at(ws, "P14"), 3);
    EXPECT_EQ(text_at(ws, 7, kAmount), "=AF14");
}

TEST_F(CostTest, TableContinuingOnNextPageSumsBothRuns) {
    set_price("Unit", "M", 10);
    ojson cost = {{"ODU", ojson::array()}};
    // A brace list made of pairs that start with a string becomes a JSON object, so each pass
    // appends one record.
    for (int i = 0; i < 40; ++i) cost["ODU"].push_back({{"ModelName", "M"}, {"Quantity", 1}});
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "MULTI");
    ChapterCost chapter(1, JsonRef(cost), std::nullopt, rsc_, &ws, ChapterKind::CostEstimate, sheet,
                        1);
    chapter.Write();
    // Rows 11-41 hold 31 records; page 2 repeats title and head on rows 51-52.
    EXPECT_EQ(text_at(ws, 41, kTotal), "=P42*X42");
    // The page break puts no subtotal below the last record of page 1; the one subtotal follows
    // the last record on page 2.
    EXPECT_FALSE(ws.has_cell(42, kName));
    EXPECT_EQ(text_at(ws, 51, 2), "1. Outdoor Units");
    EXPECT_EQ(text_at(ws, 52, kName), "Model Name");
    EXPECT_EQ(text_at(ws, 53, kTotal), "=P54*X54");
    // The 40 records split into 31 on rows 11-41 and 9 on rows 53-61. Each run has its own SUM,
    // because one range over both would take in the rows between them, with the repeated title and
    // head.
    EXPECT_EQ(text_at(ws, 62, kAmount), "=SUM(P12:W42)+SUM(P54:W62)");
    EXPECT_EQ(text_at(ws, 62, kTotal), "=SUM(AF12:AM42)+SUM(AF54:AM62)");
    EXPECT_EQ(text_at(ws, 7, kAmount), "=AF63");
    EXPECT_DOUBLE_EQ(value_at(ws, "P63"), 40);
    EXPECT_DOUBLE_EQ(value_at(ws, "P8"), 400);
    EXPECT_EQ(chapter.page, 3);
}

// Starting at row 37, the four rows end at 40, the last writable one, and the table stays.
// Starting at 38 they would end at 41, so the title moves to row 51, which is row 7 of the next
// page (44 + 7).
TEST_F(CostTest, TableThatCannotFitTitleHeadAndTwoRowsMovesOnWithoutNotes) {
    struct Case {
        int start;      // in-page row of the chapter's currow
        int title_row;  // absolute row of the title line
    };
    // One note: rows 7-40 are writable; title, one-row head and two rows need 4 rows.
    const Case cases[] = {{37, 37}, {38, 51}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        io::Worksheet& ws = worksheet("F" + std::to_string(n++));
        FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
        FakeChapter chapter(1, std::nullopt, std::nullopt, rsc_, &ws, ChapterKind::CostEstimate,
                            sheet, 0);
        // The notes must be set before set_writable_row_range, because they take room from the
        // rows that tables may use.
        chapter.Notes = std::vector<std::string>{"a note"};
        chapter.set_writable_row_range();
        chapter.currow = c.start;
        // With no list and a minimum of one row, the table is a title, a head, one filler row and
        // a subtotal: exactly the four rows needed.
        chapter.writeTableCost(
            make_cost_table("Outdoor Units", CostForm::Equipment, std::nullopt, 1, "Unit"));
        EXPECT_EQ(text_at(ws, c.title_row, 2), "1. Outdoor Units");
        EXPECT_FALSE(ws.has_cell(42, 1)) << "no notes on the page left";
    }
}

TEST_F(CostTest, PipeLengthsShowOneDecimalAndSubtotalLeavesAmountEmpty) {
    set_price("PIPE", "9.52", 4);
    const ojson cost = ojson::parse(R"({
        "PIPE": [{"Diameter": "9.52", "Length": 12.25}, {"Diameter": "6.35", "Length": "3"},
                 {"Diameter": "9.52", "Length": 12.35}],
        "REF": [{"RefType": "R32", "AdditionalRef": 1.5}]
    })");
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "MULTI");
    ChapterCost chapter(1, JsonRef(cost), std::nullopt, rsc_, &ws, ChapterKind::CostEstimate, sheet,
                        1);
    chapter.Write();
    EXPECT_EQ(text_at(ws, 9, 2), "1. Pipes");
    EXPECT_EQ(text_at(ws, 10, kAmount), "Length (m)");
    // Numbers that print with one decimal, and compute with what they show.
    EXPECT_EQ(printed_at(ws, 11, kAmount), "12.2");
    EXPECT_EQ(printed_at(ws, 12, kAmount), "3.0");
    // 12.35 has no exact binary form and is stored slightly below, so it rounds down to 12.3.
    // 12.25 above is exact, and its tie goes to the even digit, 12.2. The length "3" is a string
    // in the JSON and still counts as a number.
    EXPECT_EQ(printed_at(ws, 13, kAmount), "12.3");
    EXPECT_EQ(format_at(ws, 11, kAmount), cfg.Style_FS7_B1234_1_ASh_num1);
    EXPECT_EQ(text_at(ws, 14, kAmount), "");
    EXPECT_EQ(text_at(ws, 14, kTotal), "=SUM(AF12:AM14)");
    // The product uses the rounded lengths: 48.8 + 49.2 = 98, where the raw lengths would give
    // 98.4. The 6.35 pipe has no price and adds nothing.
    EXPECT_DOUBLE_EQ(value_at(ws, "AF15"), 4 * 12.2 + 4 * 12.3);
    EXPECT_EQ(text_at(ws, 16, 2), "2. Refrigerant");
    EXPECT_EQ(text_at(ws, 19, kAmount), "");
    // Not a reference to itself: the cell is on A1 row 20, and A1 row 19 is the single record
    // above it.
    EXPECT_EQ(text_at(ws, 19, kTotal), "=SUM(AF19:AM19)");
    EXPECT_EQ(cfg.missing_price_list, (std::vector<PriceKey>{PriceKey("6.35")}));
}

TEST_F(CostTest, SystemEstimateShowsSystemLinesAndRestoresChapter) {
    const ojson system = ojson::parse(
        R"({"SystemName": "S-1", "Cost": {"ODU": [{"ModelName": "A", "Quantity": 1}]}})");
    // A second template sheet, distinct from rsc_, so that the check of rscSheet below can tell a
    // restored pointer from one left on rsc_.
    io::ReadSheet& other = book_.add_sheet("TEMPLATE_OTHER");
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(&other, ws, std::nullopt, "VELTO Z");
    FakeChapter chapter(1, JsonRef(system), std::nullopt, &other, &ws, ChapterKind::System, sheet,
                        1);
    // Both numbers have to be set before the call, which prints them as "2/3" in the system lines.
    chapter.systemNo = 2;
    chapter.num_system = 3;
    chapter.write_system_cost(true);
    EXPECT_EQ(text_at(ws, 3, 1), "System Cost Estimate");
    EXPECT_EQ(text_at(ws, 5, 2), "System Name: S-1");
    EXPECT_EQ(text_at(ws, 6, 2), "System No. 2/3");
    EXPECT_EQ(text_at(ws, 8, 24), "Currency") << "the total line follows the system lines";
    EXPECT_EQ(text_at(ws, 10, 2), "1. Outdoor Units");
    // The kind and the template sheet must be the same after the call as before it, since the
    // chapter carries on with them for its other pages.
    EXPECT_EQ(chapter.tChapter, ChapterKind::System);
    EXPECT_EQ(chapter.rscSheet, &other);
    EXPECT_EQ(chapter.page, 2);
}

TEST_F(CostTest, OwnHeadWithoutCurrencyLineAndFillerRowsLeftUnpriced) {
    // A family's own estimate: its head lower on its own template sheet, no
    // currency cells; an absent list gives one empty row that is not priced.
    template_table(97, {{2, 15}, {15, 23}, {23, 31}, {31, 39}});
    set_price("Unit", "A", 7);
    const ojson odu = ojson::parse(R"([{"ModelName": "A", "Quantity": 2}])");
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "SINGLE");
    FakeChapter chapter(1, std::nullopt, std::nullopt, rsc_, &ws, ChapterKind::CostEstimate, sheet,
                        0);
    chapter.title = "Cost Estimate - Single";
    chapter.write_page_top();
    // False leaves out the currency label and its cell. The returned row is needed again by
    // finish_cost_total_line.
    const int total_line = start_cost_total_line(chapter, false);
    EXPECT_EQ(chapter.currow, total_line + 2);
    // C98:AM98 is row 97, columns 2 to 38, counted from 0: the head row prepared by
    // template_table, whose spans end before column 39. The 2 asks for at least two rows, so the
    // one record is followed by a filler.
    chapter.writeTableCost(make_cost_table("Outdoor Units", CostForm::Equipment,
                                           JsonRef(odu, "Single.Cost.ODU"), 2, "Unit", "C98:AM98"));
    chapter.writeTableCost(make_cost_table("Accessories", CostForm::Equipment, std::nullopt, 1,
                                           "ACC&CONTROL", "C98:AM98"));
    // Comes after the tables, because the total formula names their subtotal cells, here AF14 and
    // AF19.
    finish_cost_total_line(chapter, total_line);

    EXPECT_FALSE(ws.has_cell(total_line, 24)) << "no currency label";
    EXPECT_FALSE(ws.has_cell(total_line, 32)) << "no currency";
    EXPECT_EQ(text_at(ws, total_line, 2), "Total Price");
    EXPECT_EQ(text_at(ws, 10, kName), "Model Name") << "head texts from the given head range";
    EXPECT_EQ(text_at(ws, 11, kPrice), "7");
    EXPECT_EQ(text_at(ws, 12, kName), "");
    EXPECT_EQ(text_at(ws, 12, kTotal), "");
    EXPECT_EQ(text_at(ws, 17, kName), "");
    EXPECT_TRUE(cfg.missing_price_list.empty()) << "a filler row is not an unpriced model";
    EXPECT_EQ(text_at(ws, total_line, kAmount), "=AF14+AF19");
    EXPECT_DOUBLE_EQ(evaluate_formula(ws, text_at(ws, total_line, kAmount)), 14);
}

TEST_F(CostTest, FaultsEndTheRunNamingThePlace) {
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
    FakeChapter summary(1, std::nullopt, std::nullopt, rsc_, &ws, ChapterKind::Summary, sheet, 0);
    EXPECT_EQ(error_of([&] {
                  summary.writeTableCost(make_cost_table("Outdoor Units", CostForm::Equipment,
                                                         std::nullopt, 1, "Unit"));
              }),
              "This chapter is not 'Cost Estimate'.");

    // "nan" and "inf" read as numbers, but no length is one.
    for (const char* length : {"long", "nan", "inf"}) {
        // The innermost pairs form one object and the braces around it a list, so PIPE holds a
        // single record, the PIPE[0] of the message.
        const ojson cost = {{"PIPE", {{{"Diameter", "9.52"}, {"Length", length}}}}};
        io::Worksheet& own = worksheet(std::string("L") + length);
        FakeSheet own_sheet(rsc_, own, std::nullopt, "VELTO Z");
        ChapterCost chapter(1, JsonRef(cost, "Multi.Cost"), std::nullopt, rsc_, &own,
                            ChapterKind::CostEstimate, own_sheet, 0);
        // The message starts with the name given to JsonRef and adds the path down to the faulty
        // field, with the record's index counted from 0.
        EXPECT_EQ(error_of([&] { chapter.Write(); }),
                  "Multi.Cost.PIPE[0].Length: the pipe length is not a number")
            << length;
    }
}

TEST(RunFormula, OneSumTermPerRunOfConsecutiveRows) {
    EXPECT_EQ(run_formula({9, 10, 11}, 15, 22), "=SUM(P10:W12)");
    // Rows 9-10, 53-54 and 60 are three runs; a run of one row still gets a range, AF61:AM61. Rows
    // and columns come in counted from 0, so 31 and 38 turn into AF and AM.
    EXPECT_EQ(run_formula({9, 10, 53, 54, 60}, 31, 38),
              "=SUM(AF10:AM11)+SUM(AF54:AM55)+SUM(AF61:AM61)");
    // Without rows there is no formula at all, so the cell stays empty instead of holding a bare
    // "=".
    EXPECT_EQ(run_formula({}, 15, 22), "");
}

}  // namespace
}  // namespace hvac::report::test
