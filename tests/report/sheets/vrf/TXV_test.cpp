// The "TXV" and "AHU" worksheets, written end to end and read back.
#include "report/sheets/vrf/TxvDoasFixture.h"

namespace hvac::report::test {
namespace {

// Adds to the shared fixture a document with one air-source system and a maker of pipe rows. Tests
// edit the fixture's family objects and then copy them into doc, which is what the run reads, so
// an edit made after the copy has no effect.
class TXVSheetTest : public TxvDoasRunTest {
  public:
    // One air-source system of the demo with its pipe rows replaced.
    void one_air_system(const ojson& pipes) {
        ojson system = txv["System"][0];
        system["PIPEACC"] = pipes;
        txv["System"] = ojson::array({system});
        // Without trees the sheet holds the system's own pages only, and page numbers in the
        // checks are easy to follow.
        txv.erase("Tree");
        doc["TXV"] = txv;
    }

    // Only the first row gets the given kit, the others get K1, K2 and so on. A merged cell
    // showing the given kit therefore took its text from the first row.
    static ojson pipe_rows(int n, const std::string& first_kit) {
        ojson rows = ojson::array();
        for (int i = 0; i < n; ++i) {
            rows.push_back({{"ModelName", "Coil " + std::to_string(i + 1)},
                            {"Diameter", "9.52 / 19.05"},
                            {"Length", 5 + i},
                            {"ControlKit", i == 0 ? first_kit : "K" + std::to_string(i)}});
        }
        return rows;
    }
};

// The end column is exclusive, so the control kit covers columns 35 to 38.
constexpr int kKitFirstCol = 35, kKitEndCol = 39;

TEST_F(TXVSheetTest, SystemsTakeThePagesOfTheirSourceTypeAndBlocks) {
    // Air source with a tree, water source with a tree, air source with a
    // validation page and no tree entry.
    ojson third = txv["System"][0];
    third["SystemName"] = "TX-3";
    third["ValidProperty"] = ahu["System"][0]["ValidProperty"];
    // The tree list is not extended, so the third system is left without an entry and must get no
    // tree page.
    txv["System"].push_back(third);
    doc["TXV"] = txv;
    ASSERT_EQ(failure_text(run()), "<no failure>");
    const io::ReadSheet& s = sheet("TXV");

    struct Page {
        std::string title, system_no;
    };
    // The air-source systems take one table page and the water-source one takes two. The number
    // after the slash counts systems, not pages.
    const std::vector<Page> pages = {
        {"TXV System", "1/3"}, {"Piping Tree", "1/3"},  {"TXV System", "2/3"},
        {"TXV System", "2/3"}, {"Piping Tree", "2/3"},  {"TXV System", "3/3"},
        {"Validation of Properties", "3/3"}};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const int p = static_cast<int>(i) + 1;
        EXPECT_EQ(read_text(s, at(p, 3), 1), pages[i].title) << "page " << p;
        EXPECT_EQ(read_text(s, at(p, 6), 2), "System No. : " + pages[i].system_no) << "page " << p;
        EXPECT_EQ(read_text(s, at(p, 43), 19), std::to_string(p));
    }
    EXPECT_EQ(read_text(s, at(8, 3), 1), "") << "no page after the validation page";

    // The notes under the tables at the rows of each source type.
    const std::string water_note = "Water loop flow is checked at the unit's inlet.";
    // The water-source notes appear on both of its table pages, at a different row on each. The
    // second note stands two rows below the first, so 39 on page 4 leads to 41.
    EXPECT_EQ(rows_with(s, 2, water_note), (std::vector<int>{at(3, 33), at(4, 39)}));
    EXPECT_TRUE(has_merge(s, {at(3, 33), at(3, 35), 2, 40}));
    EXPECT_EQ(read_text(s, at(4, 41), 2), "Keep the water loop above 10 °C in heating.");
    EXPECT_EQ(read_text(s, at(1, 40), 2), "Notes");
    EXPECT_EQ(read_text(s, at(1, 42), 2), "One control kit serves every coil of the system.");

    // Validation: rows whose first cell is a number are left out; note 0
    // merged over the two rows after the table.
    EXPECT_EQ(read_text(s, at(7, 10), 2), "Piping");
    // The table's last row is 14, so the first validation note begins on 15.
    EXPECT_EQ(read_text(s, at(7, 14), 2), "Coil capacity ratio (%)");
    EXPECT_EQ(read_text(s, at(7, 15), 2), "Every property is within the limits of the outdoor unit.");
    EXPECT_TRUE(has_merge(s, {at(7, 15), at(7, 17), 2, 39}));
    EXPECT_FALSE(overlap(s));
}

TEST_F(TXVSheetTest, HeatingFlowShowsTheHeatingValueWhenGiven) {
    ojson water = txv["System"][1];
    ojson cooling_only = water;
    // The second system differs from the first in this key alone, so a difference in the heating
    // column comes from it.
    cooling_only["Design_Conditions"][0].erase("InletHeatLPM");
    txv["System"] = ojson::array({water, cooling_only});
    txv.erase("Tree");
    doc["TXV"] = txv;
    ASSERT_EQ(failure_text(run()), "<no failure>");
    const io::ReadSheet& s = sheet("TXV");
    constexpr int kHeatFlowCol = 25, kCoolFlowCol = 13;
    EXPECT_EQ(read_text(s, at(1, 12), kCoolFlowCol), "96");
    EXPECT_EQ(read_text(s, at(1, 12), kHeatFlowCol), "80");
    // Each water-source system takes two pages, so the second starts on page 3. Without a heating
    // value its heating column shows the cooling flow, 96, instead of 80.
    EXPECT_EQ(read_text(s, at(3, 12), kHeatFlowCol), "96");
}

// The pipe table has at least 8 rows, 31 to 38, and filler rows make up the number. With pipe rows
// present, the control kit is one cell over all table rows on a page. With none, each of the 8
// rows keeps a cell of its own.
TEST_F(TXVSheetTest, ControlKitColumnIsMergedOncePerRunOfRowsOnAPage) {
    struct Case {
        const char* name;
        ojson pipes;
        std::vector<io::MergedRange> kit_cells;  // rows of the merged control-kit cells
        std::string text;
    };
    // Fourteen rows are split 11 and 3: rows 31 to 41 on page 1, then rows 12 to 14 below the
    // repeated head on page 2. The ends 42 and 15 are exclusive.
    const std::vector<Case> cases = {
        {"no pipe rows: one cell per row", ojson::array(), {}, ""},
        {"\"-\" covers the filler rows", pipe_rows(1, "-"), {{at(1, 31), at(1, 39), 35, 39}}, "-"},
        {"table continues on a new page",
         pipe_rows(14, "VZ-CTL02"),
         {{at(1, 31), at(1, 42), 35, 39}, {at(2, 12), at(2, 15), 35, 39}},
         "VZ-CTL02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        one_air_system(c.pipes);
        ASSERT_EQ(failure_text(run()), "<no failure>");
        const io::ReadSheet& s = sheet("TXV");
        std::vector<io::MergedRange> tall;
        int single_rows = 0;
        for (const auto& m : s.merged_cells()) {
            // The pipe and accessory rows, not the head or other tables.
            if (m.c1 != kKitFirstCol || m.c2 != kKitEndCol || m.r1 < at(1, 31) ||
                read_text(s, m.r1, kKitFirstCol) == "Control Kit")
                continue;
            // Cells over several rows are compared one by one below, while cells of one row are
            // only counted.
            if (m.r2 - m.r1 > 1) {
                tall.push_back(m);
            } else {
                ++single_rows;
            }
        }
        // Sorted so that the comparison doesn't depend on the order in which the workbook lists
        // its merges.
        std::sort(tall.begin(), tall.end());
        EXPECT_EQ(tall, c.kit_cells);
        if (c.kit_cells.empty()) {
            EXPECT_EQ(single_rows, 8) << "the control kit of each of the eight rows";
        } else {
            EXPECT_EQ(single_rows, 0);
            // The continued cell on page 2 also shows the first row's kit, although the first pipe
            // row there has K11.
            for (const auto& m : c.kit_cells) EXPECT_EQ(read_text(s, m.r1, 35), c.text);
        }
        EXPECT_FALSE(overlap(s));
    }
}

// The second note stands two rows below the first, and row 43 belongs to the page number, so the
// first note can be on row 40 at the lowest.
TEST_F(TXVSheetTest, NotesThatWouldReachThePageNumberRowMoveUpOrToANewPage) {
    struct Case {
        const char* name;
        int system;  // 0 air, 1 water
        int odu_rows, pipe_rows;
        std::vector<int> note_rows;  // rows holding note 0
    };
    // An air-source table of 8 rows ends on 38 and its notes start on 40, after a blank row. With
    // 11 rows it ends on 41 and the notes would start on 43, so they move to page 2: table rows 12
    // and 13, a blank row, then the note on 15.
    const std::vector<Case> cases = {
        {"water, 8 pipe rows: fixed offset", 1, 1, 1, {at(1, 33), at(2, 39)}},
        {"water, 12 pipe rows: page foot", 1, 1, 12, {at(1, 33), at(2, 40)}},
        // Notes that do not fit take the table's last two rows along: title
        // line 8, head 9 to 11, rows 12 and 13 on the next page.
        {"water, 22 outdoor rows: next page", 1, 22, 1, {at(2, 21), at(3, 39)}},
        {"air, 11 pipe rows: next page", 0, 1, 11, {at(2, 15)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ojson system = txv["System"][c.system];
        system["PIPEACC"] = pipe_rows(c.pipe_rows, "-");
        ojson odu = ojson::array();
        // Repeats the first outdoor unit, so the table gets the wanted length without new data.
        for (int i = 0; i < c.odu_rows; ++i) odu.push_back(system["ODU"][0]);
        system["ODU"] = odu;
        txv["System"] = ojson::array({system});
        txv.erase("Tree");
        doc["TXV"] = txv;
        ASSERT_EQ(failure_text(run()), "<no failure>");
        const io::ReadSheet& s = sheet("TXV");
        const std::string note = system["Notes"][0];
        EXPECT_EQ(rows_with(s, 2, note), c.note_rows);
        for (int row : c.note_rows) {
            EXPECT_EQ(read_text(s, row + 2, 2), system["Notes"][1].get<std::string>());
            // The remainder gives the row within the page. Row 40 passes with 42, row 41 would
            // fail.
            EXPECT_LT(row % 44 + 2, 43) << "above the page-number row";
        }
        EXPECT_FALSE(overlap(s));
    }
}

// Pairs each mix of blocks with the exact list of pages it writes, and expects the same final
// total from all of them.
TEST_F(TXVSheetTest, RunningTotalEndsAt84WhateverTheSheetWrites) {
    struct Case {
        const char* name;
        const char* sheet;
        std::function<void(ojson&)> change;
        std::vector<std::string> page_titles;
    };
    const std::vector<Case> cases = {
        {"TXV with a cost record writes no estimate", "TXV",
         [](ojson& family) { family["Cost"] = ojson{{"ODU", ojson::array()}}; },
         {"TXV System", "Piping Tree", "TXV System", "TXV System", "Piping Tree"}},
        {"AHU with two systems and an estimate", "AHU",
         [](ojson& family) { family["System"].push_back(family["System"][0]); },
         {"AHU System", "Validation of Properties", "Piping Tree", "AHU System",
          "Validation of Properties", "Cost Estimate - AHU"}},
        {"AHU trees without systems", "AHU",
         [](ojson& family) {
             family.erase("System");
             family.erase("Cost");
             for (int i = 0; i < 2; ++i) family["Tree"].push_back(family["Tree"][0]);
         },
         {"Piping Tree", "Piping Tree", "Piping Tree"}},
        {"AHU estimate alone", "AHU",
         [](ojson& family) {
             family.erase("System");
             family.erase("Tree");
         },
         {"Cost Estimate - AHU"}},
        {"AHU estimate given as 0", "AHU",
         [](ojson& family) { family["Cost"] = 0; },
         {"AHU System", "Validation of Properties", "Piping Tree"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The estimate item is on for every case, so a sheet without an estimate page lacks it
        // because of its own family data.
        doc["Common"]["ReportItems"]["SystemTypeCost"] = 1;
        ojson family = std::string(c.sheet) == "TXV" ? txv : ahu;
        c.change(family);
        doc[c.sheet] = family;
        const auto messages = run();
        ASSERT_EQ(failure_text(messages), "<no failure>");
        EXPECT_NEAR(last_running_total(messages), 84, 1e-9);
        const auto v = values(messages);
        // The last two values are left out, so the limit of 84 applies to the ones before them.
        EXPECT_LE(*std::max_element(v.begin(), v.end() - 2), 84 + 1e-9);
        const io::ReadSheet& s = sheet(c.sheet);
        // Goes one page past the list, where the title must be blank, so an extra page fails as
        // well.
        for (std::size_t i = 0; i <= c.page_titles.size(); ++i) {
            const int p = static_cast<int>(i) + 1;
            EXPECT_EQ(read_text(s, at(p, 3), 1),
                      i < c.page_titles.size() ? c.page_titles[i] : std::string())
                << "page " << p;
        }
    }
}

// Covers a missing key, a wrong type and too few notes. The whole message is compared, so the
// wording and the path with its index are both fixed here.
TEST_F(TXVSheetTest, DocumentFaultsEndTheRunNamingThePathAndWriteNothing) {
    struct Case {
        std::function<void(ojson&)> change;
        std::string message;
    };
    const std::vector<Case> cases = {
        {[](ojson& f) { f["Strings"].erase("PIPEACC"); },
         "report.json: TXV.Strings: missing key \"PIPEACC\""},
        {[](ojson& f) { f["System"][1]["bWater"] = "yes"; },
         "report.json: TXV.System[1].bWater: expected a flag (true, false or a number), found "
         "string"},
        {[](ojson& f) { f["System"][0]["Notes"] = ojson::array({"Notes"}); },
         "report.json: TXV.System[0].Notes: a TXV system needs at least two notes"},
        {[](ojson& f) { f["System"][0]["ODU"][0]["CoolCapa"] = ojson::array(); },
         "report.json: TXV.System[0].ODU[0].CoolCapa: expected a number or a text, found array"},
        {[](ojson& f) { f["System"][0]["ValidProperty"] = {{"Notes", ojson::array()}}; },
         "report.json: TXV.System[0].ValidProperty.Notes: needs at least 1 note"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TearDown();
        SetUp();
        // Edits the family that SetUp has just rebuilt, so faults from earlier cases don't add up.
        c.change(txv);
        doc["TXV"] = txv;
        const auto messages = run();
        EXPECT_EQ(messages.back().value, -1);
        EXPECT_EQ(messages.back().text, c.message);
        EXPECT_FALSE(fs::exists(output()));
    }
}

}  // namespace
}  // namespace hvac::report::test
