/*
 * Checks how cost records from several product families are merged into one list per category, and
 * how these lists become priced tables with subtotals and a grand total. Tests of the merge call
 * gather_cost_data on a chapter and compare CostData; tests of the layout run SheetProjectCost and
 * read back titles, formulas and computed values. Prices set with set_price must be in place
 * before Write_chapters runs, while a price within a record takes precedence over them. Rows and
 * columns count from 0 in text_at, but value_at takes spreadsheet addresses, so row 7, column 15
 * is P8.
 */
#include "report/assembly/ProjectCost.h"

#include "report/CostFixture.h"

namespace hvac::report::test {
namespace {

using ProjectCostTest = CostModelTest;

// Columns C, P and AF, counted from 0.
constexpr int kName = 2, kAmount = 15, kTotal = 31;

// Mixes numbers and numeric text, repeats models across families, and includes a blank model name,
// a "Cost" that is no object and a family without "Cost". The last three must be passed over
// without an error.
const char* const kProject = R"({
    "VeltoZ": {"Cost": {
        "ODU": [{"ModelName": "X", "BuyerModelName": "BX", "Quantity": 2},
                {"ModelName": "W", "Quantity": 1}],
        "PIPE": [{"Diameter": "9.52", "Length": 10}],
        "REF": [{"RefType": "R410A", "AdditionalRef": 1.5}],
        "ACC": [{"ModelName": "", "Quantity": 1}, {"ModelName": "A1", "Quantity": "2"}],
        "BDU": [{"ModelName": "B1", "Quantity": 1}]}},
    "Multi": {"Cost": {
        "ODU": [{"ModelName": "X", "BuyerModelName": "BX2", "Quantity": 3}],
        "PIPE": [{"Diameter": "9.52", "Length": 2.55}, {"Diameter": "6.35", "Length": "4"}],
        "REF": [{"RefType": "R410A", "AdditionalRef": "2.25"}],
        "ACC": [{"ModelName": "A1", "Quantity": 2.7}, {"ModelName": "A2", "Quantity": "1"}],
        "BDU": [{"ModelName": "B1", "Quantity": 2}]}},
    "ERV": {"Cost": 0},
    "Single": {"System": []},
    "ACS": {"Cost": {"ACC": [{"ModelName": "ACS-ACC", "Quantity": 5}],
                     "Controller": [{"ModelName": "C1", "Quantity": 1}]}}
})";

TEST_F(ProjectCostTest, EqualModelsDiametersAndRefrigerantsAreMergedInFirstMetOrder) {
    const ojson doc = ojson::parse(kProject);
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "Cost Estimate");
    ChapterProjectCost chapter(1, JsonRef(doc), std::nullopt, rsc_, &ws, ChapterKind::CostEstimate,
                               sheet, 0);
    chapter.gather_cost_data();
    const auto& data = chapter.CostData;
    // X adds up to 2 + 3 = 5 and keeps the buyer's name of the record met first, BX; the later BX2
    // neither replaces it nor prevents the merge.
    EXPECT_EQ(data.at("ODU"), ojson::parse(R"([
        {"ModelName": "X", "Quantity": 5.0, "BuyerModelName": "BX"},
        {"ModelName": "W", "Quantity": 1.0}])"));
    // A standing category is present even when empty, unlike "YBR" and "Units" below, which are
    // missing altogether.
    EXPECT_EQ(data.at("IDU"), ojson::array());
    // Only a merge turns an amount into a number: 10 + 2.55 gives 12.55, while the single 6.35
    // record keeps its text "4".
    EXPECT_EQ(data.at("PIPE"), ojson::parse(R"([
        {"Diameter": "9.52", "Length": 12.55}, {"Diameter": "6.35", "Length": "4"}])"));
    EXPECT_EQ(data.at("REF"), ojson::parse(R"([{"RefType": "R410A", "AdditionalRef": 3.75}])"));
    // Accessories count in whole numbers and drop the fraction before adding: "2" + 2.7 gives 2 +
    // 2 = 4. The record with the blank name is left out, and so is the accessory listed under
    // "ACS".
    EXPECT_EQ(data.at("ACC"), ojson::parse(R"([
        {"ModelName": "A1", "Quantity": 4}, {"ModelName": "A2", "Quantity": "1"}])"));
    EXPECT_EQ(data.at("BDU"), ojson::parse(R"([{"ModelName": "B1", "Quantity": 3}])"));
    // The controllers under "ACS" are taken over, although its accessories are not.
    EXPECT_EQ(data.at("Controller"), ojson::parse(R"([{"ModelName": "C1", "Quantity": 1}])"));
    EXPECT_FALSE(data.contains("YBR"));
    EXPECT_FALSE(data.contains("Units"));
}

// Collects table titles from the rows first to last, both included, so that a test can compare the
// order and numbering of one page at a time.
std::vector<std::string> titles_on(const io::Worksheet& ws, int first, int last) {
    std::vector<std::string> found;
    for (int row = first; row <= last; ++row) {
        const std::string t = text_at(ws, row, 2);
        // A title is recognized by the ". " after its number; a model name containing the same two
        // characters would be taken for one too.
        if (t.find(". ") != std::string::npos) found.push_back(t);
    }
    return found;
}

TEST_F(ProjectCostTest, SheetListsTablesInOrderWithLiveTotals) {
    set_price("Unit", "BX", 100);  // X is priced by its buyer's model name
    set_price("PIPE", "9.52", 2);
    set_price("BRANCH", "B1", 7);
    const ojson doc = ojson::parse(kProject);
    io::Worksheet& ws = worksheet();
    SheetProjectCost sheet(rsc_, ws, JsonRef(doc));
    sheet.sStep = 1;
    EXPECT_EQ(sheet.GetProgressCount(), 9);
    // Starting from sStep = 1, the call returns the next step, 2.
    EXPECT_EQ(sheet.Write_chapters(), 2);

    EXPECT_EQ(text_at(ws, 3, 1), "Project Cost Estimate");
    EXPECT_EQ(titles_on(ws, 9, 43),
              (std::vector<std::string>{"1. Outdoor Units", "2. Indoor Units", "3. Controllers",
                                        "4. Accessories", "5. Branch Pipes", "6. BDU Units"}));
    EXPECT_EQ(titles_on(ws, 51, 87), (std::vector<std::string>{"7. Pipes", "8. Refrigerant"}));
    // Outdoor units: X 5 at 100, W unpriced.
    EXPECT_EQ(text_at(ws, 11, kName), "X");
    EXPECT_EQ(text_at(ws, 11, kAmount), "5");
    // AF14 is the subtotal below X and W. W has no price and adds nothing, so 5 x 100 = 500
    // remains.
    EXPECT_DOUBLE_EQ(value_at(ws, "AF14"), 500);
    // Pipes continue on page 2 because title, head and two rows no longer fit.
    EXPECT_EQ(printed_at(ws, 53, kAmount), "12.6");
    // The length was the text "4" in the merged data, yet it is written as a number and takes the
    // one-decimal format.
    EXPECT_EQ(printed_at(ws, 54, kAmount), "4.0");
    // The merged refrigerant prints the two decimals it was rounded to.
    EXPECT_EQ(printed_at(ws, 59, kAmount), "3.75");
    EXPECT_EQ(format_at(ws, 59, kAmount), cfg.Style_FS7_B1234_1_ASh_num2);
    // Formulas count rows from 1: the two pipe rows 53 and 54 are AF54 and AF55, and the subtotal
    // stands right below them.
    EXPECT_EQ(text_at(ws, 55, kTotal), "=SUM(AF54:AM55)");
    const std::string total = text_at(ws, 7, kAmount);
    // The grand total is a formula joining the subtotals of all eight tables, which takes seven
    // plus signs. It must also reach the tables on page 2.
    EXPECT_EQ(std::count(total.begin(), total.end(), '+'), 7) << total;
    // Pipes are priced by the rounded length, 12.6 and not 12.55, so that the printed amount times
    // the price gives the printed total: 500 + 21 + 25.2 = 546.2.
    EXPECT_DOUBLE_EQ(value_at(ws, "P8"), 500 + 3 * 7 + 2 * 12.6);
    EXPECT_EQ(cfg.Que->drain().size(), 9u);
    EXPECT_EQ(sheet.page, 3);
}

// Five tables appear even without data. Controllers, BDU units and refrigerant are left out, and
// the numbering closes up over the gaps.
TEST_F(ProjectCostTest, ProjectWithoutCostsStillShowsTheStandingTables) {
    const ojson doc = ojson::parse(R"({"Common": {}, "VeltoZ": {"Summary": {}}})");
    io::Worksheet& ws = worksheet();
    SheetProjectCost sheet(rsc_, ws, JsonRef(doc));
    sheet.Write_chapters();
    EXPECT_EQ(titles_on(ws, 9, 43),
              (std::vector<std::string>{"1. Outdoor Units", "2. Indoor Units", "3. Accessories",
                                        "4. Branch Pipes", "5. Pipes"}));
    // Outdoor units: one empty row and the subtotal.
    EXPECT_EQ(text_at(ws, 11, kName), "");
    EXPECT_EQ(text_at(ws, 12, kName), "Sub Total");
    // The sum covers just the blank row 11, which is AF12 in the formula. It must not include its
    // own cell, AF13, or the formula would refer to itself.
    EXPECT_EQ(text_at(ws, 12, kTotal), "=SUM(AF12:AM12)");
    EXPECT_DOUBLE_EQ(value_at(ws, "P8"), 0);
    // The number of progress entries is the same as for the full project, so it does not depend on
    // how many tables are shown.
    EXPECT_EQ(cfg.Que->drain().size(), 9u);
}

TEST_F(ProjectCostTest, AmountsThatAreNotNumbersEndTheRun) {
    struct Case {
        const char* cost;
        const char* message;
    };
    // Whole-number categories refuse an oversized amount at the record that holds it, so ACC fails
    // at index 0 before any adding. ODU and PIPE add doubles: 1e308 alone is accepted, and the
    // error names index 1, where the sum overflows. Text such as "inf" or "nan" counts as no
    // number.
    const Case cases[] = {
        {R"({"ODU": [{"ModelName": "X", "Quantity": "two"}]})",
         "Multi.Cost.ODU[0].Quantity: the quantity is not a number"},
        {R"({"ODU": [{"ModelName": "X", "Quantity": 1, "UnitPrice": "a lot"}]})",
         "Multi.Cost.ODU[0].UnitPrice: the unit price is not a number"},
        {R"({"PIPE": [{"Diameter": "9.52", "Length": "ten"}]})",
         "Multi.Cost.PIPE[0].Length: the pipe length is not a number"},
        {R"({"REF": [{"RefType": "R32", "AdditionalRef": "-"}]})",
         "Multi.Cost.REF[0].AdditionalRef: the refrigerant amount is not a number"},
        {R"({"ACC": [{"ModelName": "A", "Quantity": "many"}]})",
         "Multi.Cost.ACC[0].Quantity: the quantity is not a number"},
        // Added up, these would overflow a whole number.
        {R"({"ACC": [{"ModelName": "A", "Quantity": 9223372036854775807},
                     {"ModelName": "A", "Quantity": 9223372036854775807}]})",
         "Multi.Cost.ACC[0].Quantity: the quantity is out of range"},
        {R"({"BDU": [{"ModelName": "B", "Quantity": 1}, {"ModelName": "B", "Quantity": -1e300}]})",
         "Multi.Cost.BDU[1].Quantity: the quantity is out of range"},
        {R"({"ODU": [{"ModelName": "X", "Quantity": 1e308}, {"ModelName": "X", "Quantity": 1e308}]})",
         "Multi.Cost.ODU[1].Quantity: the quantity is out of range"},
        {R"({"PIPE": [{"Diameter": "9.52", "Length": 1e308}, {"Diameter": "9.52", "Length": 1e308}]})",
         "Multi.Cost.PIPE[1].Length: the pipe length is out of range"},
        {R"({"PIPE": [{"Diameter": "9.52", "Length": "inf"}]})",
         "Multi.Cost.PIPE[0].Length: the pipe length is not a number"},
        {R"({"REF": [{"RefType": "R32", "AdditionalRef": "nan"}]})",
         "Multi.Cost.REF[0].AdditionalRef: the refrigerant amount is not a number"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cost);
        ojson doc = {{"Multi", {{"Cost", ojson::parse(c.cost)}}}};
        // A separate worksheet per case keeps the partly written output of a failed run away from
        // the next one.
        io::Worksheet& ws = worksheet("E" + std::to_string(n++));
        SheetProjectCost sheet(rsc_, ws, JsonRef(doc));
        const std::string message = error_of([&] { sheet.Write_chapters(); });
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
    }
}

// The same record has the same price everywhere: a price the document gives
// is kept through the merge, so records of one model merge only with those of
// the same price, and the workbook prices the others.
TEST_F(ProjectCostTest, RecordsKeepTheirOwnUnitPriceThroughTheMerge) {
    set_price("Unit", "U1", 2000);
    set_price("ACC&CONTROL", "F1", 10);
    const ojson doc = ojson::parse(R"({
        "ERV": {"Cost": {
            "Units": [{"ModelName": "U1", "Quantity": 2, "UnitPrice": 2100}],
            "ACC": [{"ModelName": "F1", "Quantity": 4, "UnitPrice": 12.5}]}},
        "Single": {"Cost": {
            "ODU": [{"ModelName": "S1", "Quantity": 1, "UnitPrice": "500"}],
            "ACC": [{"ModelName": "F1", "Quantity": 1}]}},
        "Multi": {"Cost": {
            "ODU": [{"ModelName": "S1", "Quantity": 2, "UnitPrice": 500},
                    {"ModelName": "S1", "Quantity": 1, "UnitPrice": 480}],
            "ACC": [{"ModelName": "F1", "Quantity": 3, "UnitPrice": ""}]}}
    })");
    io::Worksheet& ws = worksheet();
    SheetProjectCost sheet(rsc_, ws, JsonRef(doc));
    FakeSheet fake(rsc_, ws, std::nullopt, "Cost Estimate");
    ChapterProjectCost chapter(1, JsonRef(doc), std::nullopt, rsc_, &ws, ChapterKind::CostEstimate,
                               fake, 0);
    chapter.gather_cost_data();
    // Prices are compared as numbers, so "500" and 500 merge to 1 + 2 = 3 pieces. The record at
    // 480 stays on its own.
    EXPECT_EQ(chapter.CostData.at("ODU"), ojson::parse(R"([
        {"ModelName": "S1", "Quantity": 3.0, "UnitPrice": 500.0},
        {"ModelName": "S1", "Quantity": 1.0, "UnitPrice": 480.0}])"));
    // An empty UnitPrice counts as none, so 1 + 3 pieces merge and await the workbook price. They
    // come before the ERV record although ERV stands first in the document: the families are read
    // in a fixed order.
    EXPECT_EQ(chapter.CostData.at("ACC"), ojson::parse(R"([
        {"ModelName": "F1", "Quantity": 4},
        {"ModelName": "F1", "Quantity": 4, "UnitPrice": 12.5}])"));

    sheet.Write_chapters();
    // Units 2 x 2100 (not the workbook's 2000), S1 3 x 500 + 1 x 480,
    // accessories 4 x 12.5 + 4 x 10 from the workbook.
    EXPECT_DOUBLE_EQ(value_at(ws, "P8"), 2 * 2100 + 3 * 500 + 480 + 4 * 12.5 + 4 * 10);
    // S1 has no workbook price, but its records bring their own, so it must not be reported as
    // missing.
    EXPECT_TRUE(cfg.missing_price_list.empty());
}

}  // namespace
}  // namespace hvac::report::test
