/*
 * Runs the report on the demo document's ERV family, trimmed or damaged per test, and reads the
 * finished sheet back: texts, merges, formulas, pictures and page numbers. A test edits family, or
 * doc for settings outside it, then calls run_family() and only afterwards looks at the sheet. The
 * returned messages carry the progress: five values before the family, its own steps up to 84,
 * then two closing values. Rows and columns count from zero and a page takes 44 rows, so the
 * second page starts at row 44.
 */
#include "report/sheets/erv/ERV.h"

#include <algorithm>

#include "app/RunProgram.h"
#include "report/FamilyRunFixture.h"

namespace hvac::report::test {
namespace {

// Columns of the summary's units table and of the cost tables.
constexpr int kQuantity = 17;
// Zero-based columns, while formulas use letters: 15 is P, 23 is X and 31 is AF. Rows shift by one
// in the same way, so the total at row 11 multiplies P12 by X12.
constexpr int kCostAmount = 15, kCostUnitPrice = 23, kCostTotal = 31;

class ERVTest : public FamilyRunTest {
  protected:
    ERVTest() : FamilyRunTest("ERV") {}
    const ojson& standard() const { return demo_family["System"][0]; }
    const ojson& north_american() const { return demo_family["System"][1]; }
};

// Missing lists count as empty and the tables keep their full height: 23 blank unit rows from 9 to
// 31 with the total on 32, then seven accessory rows from 36 to 42, just above the page number.
TEST_F(ERVTest, SummaryWithoutUnitsOrAccessoriesStillShowsBothTables) {
    keep({"Summary"});
    family["Summary"].erase("Units");
    family["Summary"].erase("ACC");
    auto messages = run_family();
    ASSERT_EQ(failure_text(messages), "<no failure>");
    const auto& s = sheet("ERV");
    EXPECT_EQ(read_text(s, 3, 1), "ERV - Model Summary");
    EXPECT_EQ(read_text(s, 2, 39), "Harbor View Office Building(Rev. 1)") << "the ERV version";
    EXPECT_EQ(read_text(s, 7, 2), "1. Ventilation Units");
    for (int row = 9; row <= 31; ++row) {
        // Merge ranges leave out their end row and end column: {9, 10, 2, 17} is one row over
        // columns 2 to 16, and the quantity starts at 17.
        EXPECT_TRUE(has_merge(s, {row, row + 1, 2, 17})) << row;
        EXPECT_EQ(read_text(s, row, 2), "") << row;
    }
    EXPECT_EQ(read_text(s, 32, 2), "Total");
    EXPECT_EQ(read_text(s, 32, kQuantity), "0");
    EXPECT_EQ(read_text(s, 34, 2), "2. Accessories");
    for (int row = 36; row <= 42; ++row) EXPECT_TRUE(has_merge(s, {row, row + 1, 2, 5})) << row;
    EXPECT_EQ(page_numbers(s), (std::vector<std::string>{"1"}));
    // The summary alone has two steps, which split the family's 84 evenly into 42 and 84. A cost
    // estimate alone gives the same values.
    EXPECT_EQ(values(messages), (std::vector<double>{11, 12, 13, 14, 15, 42, 84, 99.9, 100}));
}

// One system per run, in three variants. The standard form takes two pages with its notes from
// in-page row 41. The North American form takes three, with the notes from row 37 and the rating
// text below them; bAHRI then decides the layout of that text and whether the mark is drawn.
TEST_F(ERVTest, SystemPagesEndWithTheNotesOfTheirForm) {
    struct Case {
        const char* name;
        bool north_american;
        int bAHRI;
        int pages;
        std::vector<std::pair<int, std::string>> notes;  // (in-page row, column 2 or 1 text)
        // With bAHRI set, the rating text and the listing note share one cell, parted by a line
        // break, so row 41 stays empty.
        std::string rating;
    };
    const std::string rating =
        "Certified to the AHRI Air-to-Air Exchanger Performance "
        "Certification Program based on AHRI Standard 1060.";
    const std::string listed = "Certified ratings are listed in the AHRI directory.";
    const Case cases[] = {
        {"standard", false, 0, 2, {}, ""},
        {"North American", true, 0, 3, {}, rating},
        {"North American, certified", true, 1, 3, {}, rating + "\n" + listed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ojson system = c.north_american ? north_american() : standard();
        system["SystemSummary"]["bAHRI"] = c.bAHRI;
        keep({});
        family["System"] = ojson::array({system});
        auto messages = run_family();
        ASSERT_EQ(failure_text(messages), "<no failure>");
        const auto& s = sheet("ERV");
        ASSERT_EQ(page_numbers(s).size(), static_cast<std::size_t>(c.pages));
        for (int p = 0; p < c.pages; ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            const int top = 44 * p;
            EXPECT_EQ(read_text(s, top + 5, 2),
                      doc["Common"]["SystemNameColumn"].get<std::string>() + ": " +
                          system["SystemName"].get<std::string>());
            if (c.north_american) {
                EXPECT_EQ(read_text(s, top + 37, 2), "Notes");
                EXPECT_EQ(read_text(s, top + 38, 4), "Effectiveness at 100% rated airflow.");
                EXPECT_EQ(read_text(s, top + 39, 2), c.rating);
                // Without the mark the fourth note has a row of its own.
                EXPECT_EQ(read_text(s, top + 41, 4), c.bAHRI == 1 ? "" : listed);
            } else {
                EXPECT_EQ(read_text(s, top + 41, 1), "Notes");
                EXPECT_EQ(read_text(s, top + 42, 4),
                          "Efficiencies at rated air volume and design conditions.");
            }
        }
        // The simulation results open the page after the unit data in the
        // North American form, with the same title.
        const int results = c.north_american ? 44 : 0;
        EXPECT_EQ(read_text(s, results + 3, 1), "Ventilation System");
        const int last = 44 * (c.pages - 1);
        EXPECT_EQ(read_text(s, last + 3, 1), "ERV Performance Charts");
        // Collected by file name, so the comparison does not depend on the order in which the
        // charts were placed. They form a two by two grid on the last page: for three pages that
        // page starts at row 88, which puts them on rows 96 and 111.
        std::vector<Picture> charts;
        for (int i = 1; i <= 4; ++i) {
            for (const auto& p : pictures_named("ERV_Chart_" + std::to_string(i) + ".png"))
                charts.push_back(p);
        }
        EXPECT_EQ(charts, (std::vector<Picture>{{"ERV_Chart_1.png", last + 8, 1},
                                                {"ERV_Chart_2.png", last + 8, 21},
                                                {"ERV_Chart_3.png", last + 23, 1},
                                                {"ERV_Chart_4.png", last + 23, 21}}));
        // The mark sits on the row of the rating text, once per page: rows 39, 83 and 127. For the
        // other two cases the list stays empty, so a single mark would fail the test.
        std::vector<Picture> marks;
        if (c.bAHRI == 1) {
            for (int p = 0; p < c.pages; ++p) marks.push_back({"AHRI.bmp", 44 * p + 39, 30});
        }
        EXPECT_EQ(pictures_named("AHRI.bmp"), marks);
        EXPECT_EQ(values(messages).size(), 5u + 7u + 2u) << "seven steps per system";
    }
}

// Thirty unit rows overflow the first page. Rows 15 to 36 take 22 of them, because the notes start
// on 37, and the other eight go to in-page rows 9 to 16 of page 2. The results and the charts
// follow on pages 3 and 4.
TEST_F(ERVTest, NorthAmericanUnitDataKeepsItsNoteAndLeavesTheRatingNotesWhole) {
    keep({});
    ojson system = north_american();
    auto& summary = system["SystemSummary"];
    // Labels and values are replaced together, because more values than labels would end the run
    // with a fault.
    summary["Strings"]["ERV"] = ojson::array();
    summary["ERV"] = ojson::array();
    for (int i = 1; i <= 30; ++i) {
        summary["Strings"]["ERV"].push_back("Label " + std::to_string(i));
        summary["ERV"].push_back(i);
    }
    family["System"] = ojson::array({system});
    ASSERT_EQ(failure_text(run_family()), "<no failure>");
    const auto& s = sheet("ERV");
    // Page 1: design conditions, then unit rows down to the row above the notes.
    EXPECT_EQ(read_text(s, 14, 2), "2. ERV");
    EXPECT_EQ(read_text(s, 15, 2), "Label 1");
    EXPECT_EQ(read_text(s, 15, 21), "1");
    EXPECT_EQ(read_text(s, 36, 2), "Label 22");
    EXPECT_EQ(read_text(s, 37, 2), "Notes");
    EXPECT_EQ(read_text(s, 39, 2).rfind("Certified to the AHRI", 0), 0u);
    // Page 2: the heading again, the other rows, the note and the air volumes.
    EXPECT_EQ(read_text(s, 44 + 8, 2), "2. ERV");
    EXPECT_EQ(read_text(s, 44 + 9, 2), "Label 23");
    EXPECT_EQ(read_text(s, 44 + 16, 2), "Label 30");
    EXPECT_EQ(read_text(s, 44 + 17, 2), "Rated at AHRI 1060 standard conditions.");
    EXPECT_EQ(read_text(s, 44 + 20, 2), "Air volume (CFM)");
    EXPECT_EQ(read_text(s, 88 + 8, 2), "3. Simulation Results");
    EXPECT_EQ(page_numbers(s).size(), 4u);
}

// Totals are quantity times unit price: 2 * 2108 + 1 * 1490 = 5706, and 3 * 10 = 30. The cases
// also show what a missing list does: without accessories an empty second table is still written,
// while without units the accessories move up and become number 1.
TEST_F(ERVTest, CostEstimateAddsTheDocumentPricesWithoutCurrencyLine) {
    struct Case {
        const char* name;
        const char* cost;
        std::vector<std::string> titles;  // table titles on rows 9 and 15
        double total;
    };
    const Case cases[] = {
        {"units, no accessories",
         R"({"Units": [{"ModelName": "ERV-X500H", "Quantity": 2, "UnitPrice": 2108.0},
                       {"ModelName": "ERV-X250H", "Quantity": 1, "UnitPrice": 1490.0}]})",
         {"1. Units", "2. Accessories"},
         5706},
        {"accessories only",
         R"({"ACC": [{"ModelName": "F1", "Quantity": 3, "UnitPrice": 10}]})",
         {"1. Accessories", ""},
         30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        keep({});
        family["Cost"] = ojson::parse(c.cost);
        auto messages = run_family();
        ASSERT_EQ(failure_text(messages), "<no failure>");
        EXPECT_EQ(values(messages), (std::vector<double>{11, 12, 13, 14, 15, 42, 84, 99.9, 100}));
        const auto& s = sheet("ERV");
        EXPECT_EQ(read_text(s, 3, 1), "Cost Estimate - ERV");
        EXPECT_EQ(read_text(s, 7, 2), "Total Price");
        EXPECT_EQ(read_text(s, 7, 24), "") << "no currency line";
        EXPECT_DOUBLE_EQ(s.cell_value(7, kCostAmount).number, c.total);
        EXPECT_EQ(read_text(s, 9, 2), c.titles[0]);
        EXPECT_EQ(read_text(s, 15, 2), c.titles[1]);
    }
    // The first case's tables: product formulas over the given prices, and
    // the missing accessories as one empty row without a formula.
    family["Cost"] = ojson::parse(cases[0].cost);
    run_family();
    const auto& s = sheet("ERV");
    EXPECT_EQ(read_text(s, 11, kCostUnitPrice), "2108");
    EXPECT_EQ(s.cell_formula(11, kCostTotal), "P12*X12");
    EXPECT_EQ(s.cell_formula(13, kCostTotal), "SUM(AF12:AM13)");
    EXPECT_EQ(read_text(s, 17, 2), "");
    EXPECT_EQ(s.cell_formula(17, kCostTotal), "");
    EXPECT_EQ(read_text(s, 18, 2), "Sub Total");
    // The grand total adds the two subtotals. They stand on zero-based rows 13 and 18, hence 14
    // and 19 in the formula.
    EXPECT_EQ(s.cell_formula(7, kCostAmount), "AF14+AF19");
}

// Switching the estimate off removes its page but not its two progress steps. The seven pages are
// one for the summary, two for the standard system, three for the North American one and one for
// the estimate.
TEST_F(ERVTest, ProgressReachesItsEndWhetherOrNotTheEstimateIsWritten) {
    for (int cost_item : {1, 0}) {
        SCOPED_TRACE(cost_item);
        doc["Common"]["ReportItems"]["SystemTypeCost"] = cost_item;
        auto messages = run_family();
        ASSERT_EQ(failure_text(messages), "<no failure>");
        auto v = values(messages);
        // 2 summary + 7 per system + 2 cost steps.
        ASSERT_EQ(v.size(), 5u + 18u + 2u);
        // The last two values are 99.9 and 100, so the family's final step is third from the end.
        // The tolerance is there because 84 spread over 18 steps need not come out exact.
        EXPECT_NEAR(v[v.size() - 3], 84, 1e-9);
        EXPECT_EQ(page_numbers(sheet("ERV")).size(), cost_item == 1 ? 7u : 6u);
    }
}

TEST_F(ERVTest, FaultsEndTheRunNamingTheMemberAndLeaveNoOutput) {
    const std::vector<Fault> cases = {
        {"no chart", [](ojson& f) { f["System"][0].erase("Chart"); },
         "ERV.System[0]: missing key \"Chart\""},
        {"three charts", [](ojson& f) { f["System"][0]["Chart"]["Images"].erase(3); },
         "ERV.System[0].Chart.Images: a chart page needs four images, found 3"},
        {"more values than labels",
         [](ojson& f) { f["System"][1]["SystemSummary"]["ERV"].push_back(1); },
         "ERV.System[1].SystemSummary.ERV: 12 values but only 11 row labels"},
        {"rating notes short of a note",
         [](ojson& f) {
             // Two plain strings in braces make an array, not a key with its value. The heading
             // counts towards the number of notes, so this array gives "found 2".
             f["System"][1]["SystemSummary"]["Notes"] = {"Notes", "One"};
         },
         "ERV.System[1].SystemSummary.Notes: the North American form needs at least three "
         "notes (the rating notes), found 2"},
        {"no system summary", [](ojson& f) { f["System"][1].erase("SystemSummary"); },
         "ERV.System[1]: missing key \"SystemSummary\""},
        {"head texts that do not fit", [](ojson& f) { f["Summary"]["Strings"]["Units"].erase(0); },
         "ERV.Summary.Strings.Units: 2 head texts, but the template sheet \"TEMPLATE_ERV\": the "
         "head C8:AM8 has 3 merged ranges"},
    };
    expect_faults_named(cases);
    // The first fault once more, now through the report program. The family is reset so that only
    // this damage applies, and the program has to return status 1 and put the file name in front
    // of the member path.
    family = demo_family;
    cases[0].damage(family);
    doc["ERV"] = family;
    std::ofstream(dir / "report.json") << doc.dump(2);
    auto program =
        testing_support::run_program({"report", (dir / "report.json").string(), "--headless"});
    EXPECT_EQ(program.status, 1);
    EXPECT_NE(program.err.find("report.json: ERV.System[0]: missing key \"Chart\""),
              std::string::npos)
        << program.err;
}

}  // namespace
}  // namespace hvac::report::test
