/*
 * Runs the control system reports on edited demo data and reads the written sheet back to check
 * its layout. Each test cuts or changes `family`, calls `run_family`, and first makes sure the run
 * did not fail, because the cells mean nothing otherwise. Pages are stacked on one sheet, 44 rows
 * apart, so a cell is found at 44 times the page index plus its row in the page. The progress
 * values in the messages show that a run takes its full number of steps even when a page is left
 * out.
 */
#include "report/sheets/controls/ACS.h"

#include <algorithm>
#include <functional>

#include "report/FamilyRunFixture.h"

namespace hvac::report::test {
namespace {

// Columns count from 0, so 14 is O, 15 is P and 31 is AF, the column the price formula adds up.
constexpr int kQuantity = 14;
constexpr int kPriceAmount = 15, kPriceTotal = 31;

class ACSTest : public FamilyRunTest {
  protected:
    ACSTest() : FamilyRunTest("ACS") {}
    // Reads from `demo_family`, not from `family`, so the demo systems stay available after
    // `only_systems` has replaced the data. A test that changes a system must copy it first.
    const ojson& system(std::size_t i) const { return demo_family["System"][i]; }
    // Replaces the whole family, so no summary or analysis is left to add pages or progress steps.
    void only_systems(std::initializer_list<ojson> systems) {
        family = {{"System", ojson::array()}};
        for (const auto& s : systems) family["System"].push_back(s);
    }
    const io::ReadSheet& written() const { return sheet("CONTROL SYSTEM"); }
};

TEST_F(ACSTest, SummaryWithoutControllersShowsTwelveEmptyRowsAndZeroTotal) {
    keep({"Summary"});
    family["Summary"].erase("Controller");
    auto messages = run_family();
    ASSERT_EQ(failure_text(messages), "<no failure>");
    const auto& s = written();
    EXPECT_EQ(read_text(s, 1, 1), "Control System");
    EXPECT_EQ(read_text(s, 7, 2), "1. Controllers");
    // Without controllers the table keeps its twelve rows, 9 to 20, which holds the total at row
    // 21.
    for (int row = 9; row <= 20; ++row) EXPECT_EQ(read_text(s, row, 2), "") << row;
    EXPECT_EQ(read_text(s, 21, 2), "Total");
    EXPECT_EQ(read_text(s, 21, kQuantity), "0");
    EXPECT_EQ(page_numbers(s), (std::vector<std::string>{"1"}));
    // Five values come before the family's own steps and two after them. The single summary step
    // goes straight to 84, where the family's share ends.
    EXPECT_EQ(values(messages), (std::vector<double>{11, 12, 13, 14, 15, 84, 99.9, 100}));
}

TEST_F(ACSTest, SystemTakesAnAddressPageOnlyWhenItHasAddresses) {
    struct Case {
        const char* name;
        std::size_t demo_system;
        std::vector<std::string> titles;  // row 3 of each page
    };
    const Case cases[] = {
        {"with addresses", 0, {"Control System", "Control System", "Control Wiring"}},
        {"null addresses", 1, {"Control System", "Control Wiring"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        only_systems({system(c.demo_system)});
        auto messages = run_family();
        ASSERT_EQ(failure_text(messages), "<no failure>");
        const auto& s = written();
        std::vector<std::string> titles;
        // Row 3 of each page holds its title, so the titles show which kinds of page were written
        // and in what order.
        for (std::size_t p = 0; p < page_numbers(s).size(); ++p)
            titles.push_back(read_text(s, 44 * static_cast<int>(p) + 3, 1));
        EXPECT_EQ(titles, c.titles);
        auto v = values(messages);
        ASSERT_EQ(v.size(), 5u + 3u + 2u) << "three steps either way";
        // The third step ends at 84 even when the address page is left out. The tolerance allows
        // for rounding when the share is split in three.
        EXPECT_NEAR(v[7], 84, 1e-9);
        // The drawing fills the last page under its top, its note below it.
        const int last = 44 * static_cast<int>(c.titles.size() - 1);
        EXPECT_EQ(pictures_named("ACS_Wiring.png"),
                  (std::vector<Picture>{{"ACS_Wiring.png", last + 8, 2}}));
        const auto& merged = s.merged_cells();
        EXPECT_NE(
            std::find(merged.begin(), merged.end(), io::MergedRange{last + 41, last + 43, 2, 40}),
            merged.end());
        EXPECT_EQ(read_text(s, last + 41, 2),
                  system(c.demo_system)["Images"]["Notes"][0].get<std::string>());
    }
}

// Forty controllers fill the controller pages; the notes below them stay whole.
TEST_F(ACSTest, ControllerRowsEndAboveTheNotesAndEveryNoteIsPrinted) {
    struct Case {
        int notes;
        int last_table_row;                      // in-page
        std::vector<std::pair<int, int>> cells;  // (in-page row, column) of notes 1..n
        bool joined;                             // notes 2..n in one block
        int address_page;                        // 0-based
    };
    const Case cases[] = {
        {2, 35, {{37, 1}, {38, 2}}, false, 2},
        {3, 34, {{36, 1}, {37, 2}, {39, 2}}, false, 2},
        {4, 33, {{35, 1}, {36, 2}, {38, 2}, {40, 2}}, false, 2},
        {5, 27, {{29, 1}, {31, 4}}, true, 3},
        {7, 27, {{29, 1}, {31, 4}}, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.notes) + " notes");
        ojson s0 = system(0);
        s0["Controller"] = ojson::array();
        for (int i = 1; i <= 40; ++i)
            s0["Controller"].push_back({{"ModelName", "M" + std::to_string(i)}, {"Quantity", 1}});
        s0["Notes"] = ojson::array();
        for (int i = 1; i <= c.notes; ++i) s0["Notes"].push_back("note " + std::to_string(i));
        only_systems({s0});
        ASSERT_EQ(failure_text(run_family()), "<no failure>");
        const auto& s = written();
        // Table rows start at row 10 of a page. With two notes that is 35 - 10 + 1 = 26 rows, so
        // the next page opens with M27 and the 40 controllers fill two pages. With 18 rows they
        // need three, which moves the address page from index 2 to 3.
        const int rows_on_first = c.last_table_row - 10 + 1;
        EXPECT_EQ(read_text(s, c.last_table_row, 2), "M" + std::to_string(rows_on_first));
        EXPECT_EQ(read_text(s, c.last_table_row + 1, 2), "");
        EXPECT_EQ(read_text(s, 44 + 10, 2), "M" + std::to_string(rows_on_first + 1));
        // The controller pages and the address page carry every note.
        for (int page = 0; page <= c.address_page; ++page) {
            SCOPED_TRACE("page " + std::to_string(page + 1));
            const int top = 44 * page;
            EXPECT_EQ(read_text(s, top + c.cells[0].first, c.cells[0].second), "note 1");
            if (c.joined) {
                std::string rest;
                for (int i = 2; i <= c.notes; ++i) rest += "note " + std::to_string(i) + "\n";
                // `rfind` with position 0 tests whether the cell starts with `rest`, so text after
                // the last note would be accepted.
                EXPECT_EQ(read_text(s, top + c.cells[1].first, c.cells[1].second).rfind(rest, 0),
                          0u);
            } else {
                for (int i = 1; i < c.notes; ++i) {
                    EXPECT_EQ(read_text(s, top + c.cells[i].first, c.cells[i].second),
                              "note " + std::to_string(i + 1));
                }
            }
        }
        EXPECT_EQ(read_text(s, 44 * c.address_page + 8, 2), "2. Control Addresses");
    }
}

TEST_F(ACSTest, AnalysisTotalAddsBothTablesPrices) {
    // With the cost item switched off no page is written, but the two analysis steps are still
    // reported and progress still reaches 84.
    for (int cost_item : {1, 0}) {
        SCOPED_TRACE(cost_item);
        doc["Common"]["ReportItems"]["SystemTypeCost"] = cost_item;
        keep({"Analysis"});
        auto messages = run_family();
        ASSERT_EQ(failure_text(messages), "<no failure>");
        auto v = values(messages);
        ASSERT_EQ(v.size(), 5u + 2u + 2u);
        EXPECT_EQ(v[6], 84);
        const auto& s = written();
        if (cost_item == 0) {
            EXPECT_TRUE(page_numbers(s).empty());
            continue;
        }
        EXPECT_EQ(read_text(s, 3, 1), "Control System - Price Analysis");
        EXPECT_EQ(read_text(s, 9, 2), "1. Controllers");
        EXPECT_EQ(read_text(s, 11, kPriceTotal), "1828");
        EXPECT_EQ(read_text(s, 25, 2), "2. Accessories");
        EXPECT_EQ(read_text(s, 41, 2), "Total");
        EXPECT_EQ(read_text(s, 7, 2), "Total Price");
        // Cell calls count rows from 0 and the formula from 1: AF12 is row 11, where 1828 was just
        // read. The second range ends at row 41 of the formula, one above the "Total" row, so that
        // total is not counted twice.
        EXPECT_EQ(s.cell_formula(7, kPriceAmount), "SUM(AF12:AM23)+SUM(AF28:AM41)");
        // The stored value must agree with the formula: 1828 + 1462 + 164 + 492 = 3946.
        EXPECT_DOUBLE_EQ(s.cell_value(7, kPriceAmount).number, 1828 + 1462 + 2 * 82 + 492);
        EXPECT_EQ(page_numbers(s), (std::vector<std::string>{"1"}));
    }
}

// Paths in the messages begin with the family name and index from 0. Erasing one note from the
// second system leaves a single one, hence "found 1", while the drawing has its own notes and
// needs at least one.
TEST_F(ACSTest, FaultsEndTheRunNamingTheMemberAndLeaveNoOutput) {
    const std::vector<Fault> cases = {
        {"one note", [](ojson& f) { f["System"][1]["Notes"].erase(1); },
         "ACS.System[1].Notes: a control system needs at least two notes, found 1"},
        {"no drawing", [](ojson& f) { f["System"][0].erase("Images"); },
         "ACS.System[0]: missing key \"Images\""},
        {"no note for the drawing",
         [](ojson& f) { f["System"][0]["Images"]["Notes"] = ojson::array(); },
         "ACS.System[0].Images.Notes: the drawing needs a note to print under it, found none"},
        {"summary without strings", [](ojson& f) { f["Summary"].erase("Strings"); },
         "ACS.Summary: missing key \"Strings\""},
        // The analysis adds its total prices up.
        {"price that is no number",
         [](ojson& f) { f["Analysis"]["Acc"][0]["TotalPrice"] = "492 USD"; },
         "ACS.Analysis.Acc[0].TotalPrice: the total price \"492 USD\" is not a number"},
    };
    expect_faults_named(cases);
}

}  // namespace
}  // namespace hvac::report::test
