/*
 * Checks how the multi split sheet spreads its parts over 44-row pages and keeps tables, notes,
 * drawings and estimates clear of each other. The fixture tests cut the demo family down to the
 * parts they need, run the whole report, and compare page titles, cells at computed rows, merges
 * and picture positions. Parts that are left out must not disturb the rest: later tables move up
 * or keep their page, and the family's progress still ends at 84. The splitting of notes is tested
 * directly, without a run. Faults are checked last, both in the test process and through the
 * report program.
 */
#include "report/sheets/split/Multi.h"

#include <algorithm>
#include <fstream>

#include "app/RunProgram.h"
#include "report/FamilyChecks.h"
#include "report/FamilyRunFixture.h"

namespace hvac::report::test {
namespace {

constexpr const char* kSheet = "MULTI, SINGLE CAC";
// First columns of the summary's piping and branch unit spans.
constexpr int kPipeCode = 2, kBranchModel = 25;
constexpr int kCostAmount = 15, kCostTotal = 31;

class MultiTest : public FamilyRunTest {
  protected:
    MultiTest() : FamilyRunTest("Multi") {}
    // Returns a copy, so a test can erase or replace members without changing the demo that later
    // cases start from.
    ojson system() const { return demo_family["System"][0]; }
    // The demo's systems part alone, with the given systems.
    void systems_only(ojson systems) {
        // The strings have to stay, since a run that lacks them ends with a missing key fault.
        keep({"SystemStrings"});
        family["System"] = std::move(systems);
    }
};

// The whole demo, nine pages. The summary is page 1 and the first system takes pages 2 to 5, so
// its piping tree lands on row 4 * 44 + 7 = 183. The second system has no drawing and one page
// less.
TEST_F(MultiTest, DemoSheetWritesEveryPartWithoutOverlapsAndEndsProgressAtItsTotal) {
    auto messages = run_family();
    ASSERT_EQ(failure_text(messages), "<no failure>");
    const auto& s = sheet(kSheet);
    EXPECT_EQ(page_titles(kSheet),
              (std::vector<std::string>{"Multi Split - Model Summary", "Multi Split System",
                                        "Validity Check", "Minimum Room Area", "Piping Tree",
                                        "Multi Split System", "Validity Check", "Minimum Room Area",
                                        "Cost Estimate - MULTI"}));
    EXPECT_EQ(read_text(s, 7, 2), "1. Outdoor Units") << "titles less their numbers";
    EXPECT_EQ(read_text(s, 44 + 14, 2), "2. Outdoor Unit");
    // The outdoor unit head takes a second row for "Max. Overload (%)".
    EXPECT_EQ(read_text(s, 44 + 36, 2),
              "* Capacities are corrected for pipe length and design "
              "temperatures.")
        << "first note right below the indoor unit table";
    EXPECT_EQ(read_text(s, 44 + 37, 4), "Connection ratio within 50 - 150 %.");
    EXPECT_EQ(read_text(s, 44 + 41, 17), "7.5") << "pipe lengths with one decimal";
    EXPECT_EQ(read_text(s, 88 + 12, 3), "All values are within the limits of the outdoor unit.");
    // The text after << is evaluated only when the check fails, so [0] is not reached with an
    // empty list.
    EXPECT_TRUE(overlapping_merges(s).empty()) << overlapping_merges(s)[0];
    EXPECT_EQ(pictures_named("MX-1_Tree.png"),
              (std::vector<Picture>{{"MX-1_Tree.png", 4 * 44 + 7, 2}}))
        << "the second system's null entry draws nothing";
    EXPECT_NEAR(last_progress(messages), 84, 1e-9);
}

// Piping and branch units stand side by side and get the same number of rows: the longer list, but
// at least three. Five pipes and two branch units give five rows on both sides, and two branch
// units alone give three.
TEST_F(MultiTest, SummaryPipingAndBranchUnitsShareTheLongerRowCount) {
    struct Case {
        const char* name;
        int pipes, branches, rows;
    };
    const Case cases[] = {{"five pipes, two branch units", 5, 2, 5},
                          {"neither list", 0, 0, 3},
                          {"two branch units only", -1, 2, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        keep({"Summary"});
        auto& summary = family["Summary"];
        // A negative count stands for a null member and zero for an empty list; the sheet has to
        // accept both.
        summary["PIPE"] = c.pipes < 0 ? ojson(nullptr) : ojson::array();
        for (int i = 0; i < c.pipes; ++i)
            summary["PIPE"].push_back({{"Code", "P" + std::to_string(i + 1)},
                                       {"TubingSize", "6.35 / 9.52"},
                                       {"Quantity", 2.25 + i}});
        summary["BDU"] = ojson::array();
        for (int i = 0; i < c.branches; ++i)
            summary["BDU"].push_back({{"ModelNo", "BD-" + std::to_string(i)}, {"Quantity", 1}});
        auto messages = run_family();
        ASSERT_EQ(failure_text(messages), "<no failure>");
        const auto& s = sheet(kSheet);
        // Piping title on row 26, head 27, rows from 28.
        EXPECT_EQ(read_text(s, 26, kPipeCode), "3. Piping");
        EXPECT_EQ(read_text(s, 26, kBranchModel), "4. Branch Units");
        // With five rows the last one is 28 + 5 - 1 = 32. The row after it must have no merge on
        // either side, and the accessories title follows on 34, after one blank row.
        const int last = 28 + c.rows - 1;
        EXPECT_TRUE(has_merge(s, {last, last + 1, 2, 7}));
        EXPECT_TRUE(has_merge(s, {last, last + 1, 25, 34}));
        EXPECT_FALSE(has_merge(s, {last + 1, last + 2, 2, 7}));
        EXPECT_FALSE(has_merge(s, {last + 1, last + 2, 25, 34}));
        EXPECT_EQ(read_text(s, last + 2, 2), "5. Accessories") << "below both tables";
        if (c.pipes > 0) {
            // 2.25 is exact in binary, so one decimal is a true tie. It goes to the even digit and
            // gives 2.2, not 2.3.
            EXPECT_EQ(read_text(s, 28, 17), "2.2");  // 2.25 with one decimal
        }
        if (c.branches > 0) {
            EXPECT_EQ(read_text(s, 29, kBranchModel), "BD-1");
        }
        EXPECT_TRUE(overlapping_merges(s).empty());
        EXPECT_NEAR(last_progress(messages), 84, 1e-9);
    }
}

// The bare system shows that section numbers count only what is written: its outdoor units are
// number 1, while in the demo they are number 2. The complete system after it shows that nothing
// carries over: it opens the fifth page, at row 176, and counts from 1 again.
TEST_F(MultiTest, SystemWithoutConditionsOrPipingKeepsPagesApartAndProgressWhole) {
    ojson bare = system();
    bare.erase("Design_Conditions");
    bare.erase("PIPE");
    bare.erase("BDU");
    systems_only({bare, system()});
    auto messages = run_family();
    ASSERT_EQ(failure_text(messages), "<no failure>");
    const auto& s = sheet(kSheet);
    EXPECT_TRUE(texts_on_page(s, 1).empty())
        << "only border and page number: " << texts_on_page(s, 1)[0];
    EXPECT_EQ(read_text(s, 43, 19), "1");
    // The outdoor unit table opens page 2; without piping, the validity check
    // still starts on a page of its own.
    EXPECT_EQ(
        page_titles(kSheet),
        (std::vector<std::string>{"", "Multi Split System", "Validity Check", "Minimum Room Area",
                                  "Multi Split System", "Validity Check", "Minimum Room Area"}));
    EXPECT_EQ(read_text(s, 44 + 8, 2), "1. Outdoor Unit");
    EXPECT_EQ(read_text(s, 4 * 44 + 8, 2), "1. Design Conditions") << "numbering restarts";
    EXPECT_TRUE(overlapping_merges(s).empty());
    EXPECT_NEAR(last_progress(messages), 84, 1e-9);
}

// The first note follows the table directly, on row 28 plus the number of units. Ten units put the
// notes on 38 and 39 and would put the piping on 40, the first row that sends it to a new page.
// Thirteen is the most that fits, with notes on 41 and 42. With fourteen the second note would hit
// the page number on 43, so both notes move, and the piping follows them on in-page row 16.
TEST_F(MultiTest, IndoorUnitNotesAndPipingKeepClearOfThePageFoot) {
    struct Case {
        int units;
        int first_note;  // row of the first note; the second follows on the next row
        int piping;      // row of the piping title
    };
    // Indoor unit rows start on row 28 (the outdoor unit head takes two rows
    // for its longer text); row 43 carries the page number. The piping opens a
    // new page from in-page row 40 on. Notes that do not fit below the table
    // take its last two rows with them to the next page (title line 8, head 9
    // to 11, rows 12 and 13).
    const Case cases[] = {{10, 38, 44 + 8},
                          {11, 39, 44 + 8},
                          {13, 41, 44 + 8},
                          {14, 44 + 14, 44 + 16},
                          {16, 44 + 14, 44 + 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        ojson one = system();
        for (const char* key : {"ValidProperty", "MiniRoomArea"}) one.erase(key);
        // The sample unit is copied before the list is emptied, because it comes from that list.
        ojson unit = one["IDU"][0];
        one["IDU"] = ojson::array();
        for (int i = 0; i < c.units; ++i) one["IDU"].push_back(unit);
        systems_only({one});
        auto messages = run_family();
        ASSERT_EQ(failure_text(messages), "<no failure>");
        const auto& s = sheet(kSheet);
        EXPECT_EQ(read_text(s, c.first_note, 2).rfind("* Capacities", 0), 0u);
        EXPECT_EQ(read_text(s, c.first_note + 1, 4), "Connection ratio within 50 - 150 %.");
        EXPECT_EQ(read_text(s, c.piping, 2), "4. Piping");
        EXPECT_EQ(read_text(s, c.piping, 25), "5. Branch Units");
        EXPECT_EQ(read_text(s, 43, 19), "1") << "the page number keeps its row";
        EXPECT_TRUE(overlapping_merges(s).empty());
    }
}

// A backslash takes precedence as the separator, and line breaks then stay inside the notes. Only
// text without a backslash is split at line breaks. Text with neither remains a single note, which
// the sheet rejects because it expects two.
TEST(MultiNotes, SplitAtBackslashesElseAtLineBreaks) {
    EXPECT_EQ(split_multi_notes("a\\b\nc"), (std::vector<std::string>{"a", "b\nc"}));
    EXPECT_EQ(split_multi_notes("a\nb"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(split_multi_notes("a"), (std::vector<std::string>{"a"}));
}

// The first two cases use the same row and differ only in the region, which changes the head text.
// The last two share the region and differ in the number of cells, which changes the columns of
// the head. The number 6 in the title follows conditions, outdoor units, indoor units, piping and
// branch units.
TEST_F(MultiTest, MinimumRoomAreaTakesTheFormOfRegionOrRows) {
    struct Case {
        const char* name;
        const char* region;
        ojson rows;
        int head_cells;  // merged head cells written on the head row
        std::string second_head;
    };
    const ojson three = ojson::parse(R"([["Office", 64.0, "MX-101"]])");
    const ojson four = ojson::parse(R"([["Office", 20.5, 64.0, "MX-101"]])");
    const Case cases[] = {
        {"region DOM", "DOM", three, 3, "Area"},
        {"three cells", "EU", three, 3, "Room Volume (m³)"},
        {"four cells", "EU", four, 4, "Area (m²)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc["Common"]["Version_region"] = c.region;
        ojson one = system();
        // Without the validity check the room area moves up to the system's second page, so its
        // rows can be counted from 44.
        one.erase("ValidProperty");
        one["MiniRoomArea"]["Data"] = c.rows;
        systems_only({one});
        // In region DOM the R32 texts go with the three-column head.
        family["SystemStrings"]["MiniRoomAreaR32"] =
            c.region == std::string("DOM") ? ojson::parse(R"(["Room", "Area", "Unit"])")
                                           : demo_family["SystemStrings"]["MiniRoomAreaR32"];
        auto messages = run_family();
        ASSERT_EQ(failure_text(messages), "<no failure>");
        const auto& s = sheet(kSheet);
        const int top = 44;  // the system's second page
        EXPECT_EQ(read_text(s, top + 3, 1), "Minimum Room Area");
        EXPECT_EQ(read_text(s, top + 8, 2), "6. Minimum Room Area");
        // The second head cell starts at column 17 with three cells and at column 13 with four,
        // where the extra cell needs room.
        EXPECT_EQ(read_text(s, top + 9, 17 - (c.head_cells == 4 ? 4 : 0)), c.second_head);
        EXPECT_EQ(read_text(s, top + 10, 2), "Office");
        // The notes block sits at the page foot, above the page number.
        EXPECT_EQ(read_text(s, top + 33, 2),
                  "Minimum room volume for the refrigerant charge of the system.");
        EXPECT_TRUE(overlapping_merges(s).empty());
    }
}

// Entries in Tree and Schematic belong to the system with the same index. Here the first system
// gets only a tree and the second only a schematic, which puts the pictures on pages 2 and 4. Both
// have the same file name because the schematic is a copy of the tree entry; the changed title
// tells the pages apart.
TEST_F(MultiTest, DrawingsGoToTheirSystemsAndNullEntriesDrawNothing) {
    ojson plain = system();
    for (const char* key : {"ValidProperty", "MiniRoomArea", "PIPE", "BDU"}) plain.erase(key);
    systems_only({plain, plain});
    const ojson tree = demo_family["Tree"][0];
    family["Tree"] = {tree, nullptr};
    family["Schematic"] = {nullptr, tree};
    family["Schematic"][1]["Title"] = "Schematic";
    auto messages = run_family();
    ASSERT_EQ(failure_text(messages), "<no failure>");
    EXPECT_EQ(page_titles(kSheet), (std::vector<std::string>{"Multi Split System", "Piping Tree",
                                                             "Multi Split System", "Schematic"}));
    EXPECT_EQ(
        pictures_named("MX-1_Tree.png"),
        (std::vector<Picture>{{"MX-1_Tree.png", 44 + 7, 2}, {"MX-1_Tree.png", 3 * 44 + 7, 2}}));
    EXPECT_NEAR(last_progress(messages), 84, 1e-9);

    // Without systems every entry gets an images-only page pair.
    family = {{"Tree", {tree, tree}}};
    messages = run_family();
    ASSERT_EQ(failure_text(messages), "<no failure>");
    EXPECT_EQ(page_titles(kSheet), (std::vector<std::string>{"Piping Tree", "Piping Tree"}));
    // With no systems to count, the total in "2/2" can only come from the number of drawing
    // entries.
    EXPECT_EQ(read_text(sheet(kSheet), 44 + 6, 2), "System No. : 2/2");
    EXPECT_NEAR(last_progress(messages), 84, 1e-9);
}

// The expected total is 1 * 1200 + 2 * 300 + 10 * 5 = 1850. The branch pipes in YBR would add 4 *
// 10 = 40, so a sum of 1890 would show that they had been counted.
TEST_F(MultiTest, EstimatesAddUpAndLeaveOutBranchPipes) {
    const ojson cost = ojson::parse(R"({
        "ODU": [{"ModelName": "MX-H050T", "Quantity": 1, "UnitPrice": 1200}],
        "IDU": [{"ModelName": "MX-W025S", "Quantity": 2, "UnitPrice": 300}],
        "YBR": [{"ModelName": "Y-1", "Quantity": 4, "UnitPrice": 10}],
        "PIPE": [{"Diameter": "6.35", "Length": 10, "UnitPrice": 5}]
    })");
    struct Case {
        const char* name;
        int item;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {"sheet estimate on",
         1,
         {"Multi Split System", "System Cost Estimate", "Cost Estimate - MULTI"}},
        {"sheet estimate off", 0, {"Multi Split System", "System Cost Estimate"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc["Common"]["ReportItems"]["SystemTypeCost"] = c.item;
        ojson one = system();
        // These parts would add pages. Without them the system takes one page, and its own
        // estimate starts at row 44.
        for (const char* key : {"ValidProperty", "MiniRoomArea", "PIPE", "BDU"}) one.erase(key);
        one["Cost"] = cost;
        systems_only({one});
        family["Cost"] = cost;
        auto messages = run_family();
        ASSERT_EQ(failure_text(messages), "<no failure>");
        EXPECT_EQ(page_titles(kSheet), c.titles);
        const auto& s = sheet(kSheet);
        // The system's estimate at row 44 is written whatever the switch says; the sheet's
        // estimate at 88 depends on it. Both use the same cost data, so the totals agree, but the
        // total line is one row lower in the system's estimate.
        for (int top : c.item ? std::vector<int>{44, 88} : std::vector<int>{44}) {
            const int total_line = top + (top == 44 ? 8 : 7);
            EXPECT_DOUBLE_EQ(s.cell_value(total_line, kCostAmount).number, 1200 + 600 + 50);
            for (int row = top; row < top + 43; ++row)
                EXPECT_NE(read_text(s, row, 2).find("Branch Pipes"), 0u) << row;
        }
        EXPECT_NEAR(last_progress(messages), 84, 1e-9);
    }
}

// The expected messages give the path from the family down to the faulty member, with list indexes
// from zero: PIPE[1] is the second pipe. A text that cannot be split counts as one note and fails
// too.
TEST_F(MultiTest, FaultsEndTheRunNamingTheMemberAndLeaveNoOutput) {
    const std::vector<Fault> cases = {
        {"no system strings", [](ojson& f) { f.erase("SystemStrings"); },
         "Multi: missing key \"SystemStrings\""},
        {"one note only", [](ojson& f) { f["SystemStrings"]["Notes"] = "just one"; },
         "Multi.SystemStrings.Notes: expected two notes"},
        {"validity without notes",
         [](ojson& f) { f["System"][0]["ValidProperty"]["Notes"] = ojson::array(); },
         "Multi.System[0].ValidProperty.Notes: needs at least 1 note"},
        {"pipe length not a number", [](ojson& f) { f["System"][0]["PIPE"][1]["Length"] = "long"; },
         "Multi.System[0].PIPE[1].Length: the pipe length is not a number"},
        {"no summary title", [](ojson& f) { f["Summary"].erase("Title"); },
         "Multi.Summary: missing key \"Title\""},
    };
    expect_faults_named(cases);
    // The cases above change the family, so the demo is restored before one key is removed. The
    // whole document is then written to disk, because the program reads a file rather than the
    // fixture's data.
    family = demo_family;
    family.erase("SystemStrings");
    doc["Multi"] = family;
    std::ofstream(dir / "report.json") << doc.dump(2);
    auto program =
        testing_support::run_program({"report", (dir / "report.json").string(), "--headless"});
    EXPECT_EQ(program.status, 1);
    EXPECT_NE(program.err.find("Multi: missing key \"SystemStrings\""), std::string::npos)
        << program.err;
}

}  // namespace
}  // namespace hvac::report::test
