/*
 * Checks the single split sheet: the summary, a page per set with an optional psychrometric page
 * after it, and the cost estimate. The tests remove keys or lists from the demo, run the report
 * and see how the rest moves: label and value columns close up, while tables without a list keep
 * blank rows. Expected rows are zero-based and follow from the heights of the blocks above them,
 * so a change in one block's height shifts the numbers for those below. Faulty members must end
 * the run with a message that names them.
 */
#include "report/sheets/split/Single.h"

#include <algorithm>

#include "report/FamilyChecks.h"
#include "report/FamilyRunFixture.h"

namespace hvac::report::test {
namespace {

constexpr const char* kSheet = "SINGLE";
constexpr int kCostAmount = 15, kCostPrice = 23, kCostTotal = 31;

class SingleTest : public FamilyRunTest {
  protected:
    SingleTest() : FamilyRunTest("Single") {}
    ojson set() const { return demo_family["System"][0]; }
    // Leaves only the sets and the texts they use, so the first set starts on the first page.
    void sets_only(ojson sets) {
        keep({"Strings"});
        family["System"] = std::move(sets);
    }
};

// Six pages: the summary, two pages for each of the two sets, and the estimate. The progress must
// reach 84 with all parts present.
TEST_F(SingleTest, DemoSheetWritesSummarySetChartAndEstimate) {
    auto messages = run_family();
    ASSERT_EQ(failure_text(messages), "<no failure>");
    const auto& s = sheet(kSheet);
    EXPECT_EQ(page_titles(kSheet),
              (std::vector<std::string>{"Single Split - Model Summary", "Single Split System",
                                        "Psychrometric Chart", "Single Split System",
                                        "Psychrometric Chart", "Cost Estimate - Single"}));
    EXPECT_EQ(read_text(s, 7, 1), "1. Units") << "summary titles used whole";
    EXPECT_EQ(read_text(s, 41, 1), "Notes") << "notes at the summary's page foot";
    EXPECT_EQ(read_text(s, 42, 4), "Capacities at design conditions.");
    EXPECT_TRUE(overlapping_merges(s).empty()) << overlapping_merges(s)[0];
    EXPECT_NEAR(last_progress(messages), 84, 1e-9);
}

// The three lists are optional, but their tables keep a minimum height: ten unit rows, ten
// accessory rows and one refrigerant row. The summary's notes, in contrast, are required, as the
// fault cases show.
TEST_F(SingleTest, SummaryWithoutListsWritesEmptyTables) {
    keep({"Summary"});
    for (const char* key : {"Units", "ACC", "REF"}) family["Summary"].erase(key);
    auto messages = run_family();
    ASSERT_EQ(failure_text(messages), "<no failure>");
    const auto& s = sheet(kSheet);
    // Units: title 7, head 8-10, rows 11-20; accessories: title 22, head 23, rows 24-33;
    // refrigerant: title 35, head 36, row 37.
    struct Rows {
        int first, last, span_end;
    };
    for (const Rows& t : {Rows{11, 20, 5}, Rows{24, 33, 16}, Rows{37, 37, 17}}) {
        for (int row = t.first; row <= t.last; ++row) {
            EXPECT_TRUE(has_merge(s, {row, row + 1, 1, t.span_end})) << row;
            EXPECT_EQ(read_text(s, row, 1), "") << row;
        }
        // The row below must not carry the same merge, which proves that the table stops at its
        // minimum.
        EXPECT_FALSE(has_merge(s, {t.last + 1, t.last + 2, 1, t.span_end})) << t.last;
    }
    EXPECT_EQ(read_text(s, 22, 1), "2. Accessories");
    EXPECT_EQ(read_text(s, 35, 1), "3. Additional Refrigerant");
}

// Removing a key closes the gap in its own column only. Without the total cooling load, the
// sensible load moves up to row 16 on the left, while the right column still reaches row 17. A
// block is as high as its longer column, so the product information ends with ESP on row 26 and
// the next block starts on 27.
TEST_F(SingleTest, LabelValueBlocksCloseUpAroundMissingKeys) {
    struct Case {
        const char* name;
        bool simulation;
        int notes_row;
    };
    // Page top ends on row 8; conditions 8-12; requirements 14-17; product
    // information from 19, its left column closing up to five rows.
    const Case cases[] = {{"with simulation results", true, 36},
                          {"without simulation results", false, 27}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ojson one = set();
        one["ProductInfo"].erase("Hz");
        one["ProductInfo"].erase("Type");
        one["Requirements"].erase("TotalCoolLoad");
        // A leading equals sign would make this a formula in a spreadsheet. The cell must hold the
        // characters themselves and no formula.
        one["ProductInfo"]["ESP"] = ojson::array({"ESP", "=1+1"});  // document text stays text
        if (!c.simulation) one.erase("SimulResults");
        sets_only({one});
        auto messages = run_family();
        ASSERT_EQ(failure_text(messages), "<no failure>");
        const auto& s = sheet(kSheet);
        EXPECT_EQ(read_text(s, 14, 2), "2. Requirements");
        EXPECT_EQ(read_text(s, 15, 3), "Room");
        EXPECT_EQ(read_text(s, 16, 3), "Sensible cooling load") << "left column closes up";
        EXPECT_EQ(read_text(s, 16, 19), "5.2 kW");
        EXPECT_EQ(read_text(s, 17, 21), "Required air flow") << "right column keeps its rows";
        EXPECT_EQ(read_text(s, 17, 3), "");
        EXPECT_EQ(read_text(s, 19, 2), "3. Product Information");
        EXPECT_EQ(read_text(s, 22, 3), "Refrigerant");
        EXPECT_EQ(read_text(s, 22, 19), "R32");
        EXPECT_EQ(read_text(s, 26, 21), "ESP");
        EXPECT_EQ(read_text(s, 26, 37), "=1+1");
        EXPECT_EQ(s.cell_formula(26, 37), "");
        if (c.simulation) {
            EXPECT_EQ(read_text(s, 27, 2), "4. Simulation Results") << "no blank row before it";
            EXPECT_EQ(read_text(s, 31, 37), "0.88");
        }
        // Without simulation results the notes move up to row 27, where that block's title would
        // have stood. The heading and both notes take three rows in a row.
        EXPECT_EQ(read_text(s, c.notes_row, 2), "Notes");
        EXPECT_EQ(read_text(s, c.notes_row + 1, 2), "Capacities corrected for pipe length.");
        EXPECT_EQ(read_text(s, c.notes_row + 2, 4), "SHF: sensible heat factor");
        EXPECT_NEAR(last_progress(messages), 84, 1e-9);
    }
}

// The first set has a chart and two point tables, the second has no psychrometric data and so gets
// no chart page: three pages in all. The heating points are a copy of the cooling ones, which
// makes both tables equally high and puts the second title on in-page row 34, after one blank row.
TEST_F(SingleTest, PsychrometricPageShowsChartAndFixedHeads) {
    ojson one = set();
    one.erase("SimulResults");
    one["Psychrometric"]["Heating"] = one["Psychrometric"]["Cooling"];
    ojson plain = set();
    plain.erase("Psychrometric");
    sets_only({one, plain});
    auto messages = run_family();
    ASSERT_EQ(failure_text(messages), "<no failure>");
    EXPECT_EQ(page_titles(kSheet),
              (std::vector<std::string>{"Single Split System", "Psychrometric Chart",
                                        "Single Split System"}));
    const auto& s = sheet(kSheet);
    EXPECT_EQ(pictures_named("Psychrometric.png"),
              (std::vector<Picture>{{"Psychrometric.png", 44 + 8, 2}}));
    // Chart rows 52-72; cooling title 73, head 74, rows 75-76; heating from 78.
    EXPECT_EQ(read_text(s, 44 + 29, 2), "1. Psychrometric Points - Cooling");
    // The first head cell is a single space, not an empty text.
    EXPECT_EQ(read_text(s, 44 + 30, 2), " ");
    EXPECT_EQ(read_text(s, 44 + 30, 11), "RA");
    EXPECT_EQ(read_text(s, 44 + 31, 11), "24");
    EXPECT_EQ(read_text(s, 44 + 34, 2), "2. Psychrometric Points - Heating");
    EXPECT_TRUE(overlapping_merges(s).empty());
    EXPECT_NEAR(last_progress(messages), 84, 1e-9);
}

// The total is 2 * 400 + 0.5 * 30 = 815. Unlike the ERV estimate with accessories only, a missing
// list keeps its table and its number here: outdoor units and accessories have one empty row each.
// With one row per table, the titles stand five rows apart, on 9, 14, 19 and 24.
TEST_F(SingleTest, EstimateWithoutCurrencyLineAddsItsTables) {
    family = {{"Cost", ojson::parse(R"({
        "IDU": [{"ModelName": "SC-I052", "Quantity": 2, "UnitPrice": 400}],
        "REF": [{"RefType": "R32", "AdditionalRef": 0.5, "UnitPrice": 30}]
    })")}};
    auto messages = run_family();
    ASSERT_EQ(failure_text(messages), "<no failure>");
    const auto& s = sheet(kSheet);
    EXPECT_EQ(read_text(s, 3, 1), "Cost Estimate - Single");
    EXPECT_EQ(read_text(s, 7, 2), "Total Price");
    EXPECT_EQ(read_text(s, 7, 24), "") << "no currency line";
    // Outdoor units without a list: one empty row without formula.
    EXPECT_EQ(read_text(s, 9, 2), "1. Outdoor Units");
    EXPECT_EQ(read_text(s, 11, 2), "");
    EXPECT_EQ(s.cell_formula(11, kCostTotal), "");
    EXPECT_EQ(read_text(s, 14, 2), "2. Indoor Units");
    EXPECT_EQ(s.cell_formula(16, kCostTotal), "P17*X17");
    EXPECT_EQ(read_text(s, 19, 2), "3. Accessories");
    EXPECT_EQ(read_text(s, 24, 2), "4. Additional Refrigerant");
    EXPECT_EQ(read_text(s, 26, kCostPrice), "30");
    EXPECT_DOUBLE_EQ(s.cell_value(7, kCostAmount).number, 800 + 15);
    EXPECT_NEAR(last_progress(messages), 84, 1e-9);
}

// The minimum counts include more than the plain content: the notes need their heading and two
// texts, and a set with a chart needs a second title. A label without a value is a fault, whereas
// a missing label key just closes up.
TEST_F(SingleTest, FaultsEndTheRunNamingTheMemberAndLeaveNoOutput) {
    const std::vector<Fault> cases = {
        {"two notes", [](ojson& f) { f["System"][0]["Notes"].erase(2); },
         "Single.System[0].Notes: expected at least 3 notes, found 2"},
        {"one title with a chart",
         [](ojson& f) { f["System"][0]["Title"] = ojson::array({"Single Split System"}); },
         "Single.System[0].Title: expected at least 2 titles, found 1"},
        {"label without value",
         [](ojson& f) { f["System"][0]["Requirements"]["RoomName"] = ojson::array({"Room"}); },
         "Single.System[0].Requirements.RoomName: expected a label and a value"},
        {"summary without notes", [](ojson& f) { f["Summary"].erase("Notes"); },
         "Single.Summary: missing key \"Notes\""},
    };
    expect_faults_named(cases);
}

}  // namespace
}  // namespace hvac::report::test
