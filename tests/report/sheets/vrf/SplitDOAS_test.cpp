/*
 * Tests the split DOAS sheet on two levels: the static helpers that count tag runs and number rows
 * are called directly on small JSON arrays, and whole report runs are read back from the workbook.
 * For a run, the fixture cuts the demo document down to this one family, a test edits it in place,
 * and run_sheet writes the report and keeps its messages and the opened workbook. Texts, merged
 * ranges and progress values are then checked against those two. Tests that loop over cases share
 * one document and one folder, so they undo the edits that matter and delete the output before the
 * next run.
 */
#include "report/sheets/vrf/SplitDOAS.h"

#include <algorithm>
#include <map>

#include "app/RunProgram.h"
#include "report/ReportRunFixture.h"
#include "report/sheets/vrf/SplitDOASSystem.h"

namespace hvac::report::test {
namespace {

// Rows in a page. Row r of the sheet is on page r / 44, counted from 0, and row 43 of each page
// holds the page number.
constexpr int kPage = 44;

// Builds table rows that differ in their tag only, since the tag alone decides what is merged.
ojson tags(const std::vector<std::string>& values) {
    ojson rows = ojson::array();
    for (const auto& t : values) rows.push_back({{"Tag", t}, {"MinEff", 1}});
    return rows;
}

// A count of n on the first row of a run means a merged cell of n + 1 rows: A, A, A gives 2, 1, 0.
// Only neighbours form a run, so A, B, A gives three zeros, and an empty table gives an empty
// list.
TEST(SplitDOASTags, EachRowCountsTheRowsOfItsRunThatFollowIt) {
    struct Case {
        std::vector<std::string> tags;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{"A", "A", "A", "B", "C", "C"}, {2, 1, 0, 0, 1, 0}},
        {{"A", "B", "A"}, {0, 0, 0}},
        {{"A"}, {0}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        const ojson rows = tags(c.tags);
        EXPECT_EQ(SplitDOASSystem::get_nrow_merge(JsonRef(rows, "rows")), c.expected);
    }
    // Neighbouring rows without a tag count as equal, so the first two form a run, and the row
    // tagged A starts another.
    const ojson untagged = ojson::parse(R"([{"MinEff": 1}, {"MinEff": 2}, {"Tag": "A"}])");
    EXPECT_EQ(SplitDOASSystem::get_nrow_merge(JsonRef(untagged)), (std::vector<int>{1, 0, 0}));
}

TEST(SplitDOASSummary, OutdoorModuleRowsAreNumberedUnderTheirMainRow) {
    const ojson rows = ojson::parse(R"([
        {"ModelName": "VZ-160"}, {"ModelName": "       -VZ-080"}, {"ModelName": "       -VZ-080"},
        {"ModelName": "VZ-120"}, {"ModelName": "       -VZ-060"}])");
    const ojson odu = SplitDOASSummary::get_number(JsonRef(rows), "ODU");
    // Main rows get integers and module rows get texts. The comparison is between JSON values, so
    // the number 1 would not match the text "1".
    const std::vector<ojson> numbers = {1, "1.1", "1.2", 2, "2.1"};
    const std::vector<std::string> models = {"VZ-160", "VZ-080", "VZ-080", "VZ-120", "VZ-060"};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        EXPECT_EQ(odu[i]["No"], numbers[i]) << i;
        EXPECT_EQ(odu[i]["ModelName"], models[i]) << i;
    }
    // With any key but the outdoor one, here "YBR", rows are numbered straight through: the fifth
    // is 5, not "2.1", and the leading blanks and dash stay in the model name.
    const ojson branches = SplitDOASSummary::get_number(JsonRef(rows), "YBR");
    EXPECT_EQ(branches[4]["No"], 5);
    EXPECT_EQ(branches[1]["ModelName"], "       -VZ-080");
}

struct Merge {
    int r1, r2, c1, c2;
};

class SplitDOASRunTest : public ReportRunTest {
  public:
    // The family is copied out before erase_families and put back after it, so it is in the
    // document whatever that call removes. The report items are switched on here, and a test turns
    // a block off by editing the document.
    void SetUp() override {
        ReportRunTest::SetUp();
        fs::copy(demo / "drawings", dir / "drawings", fs::copy_options::recursive);
        ojson split = doc["SplitDOAS"];
        erase_families();
        doc.erase("Proposal");
        doc["SplitDOAS"] = split;
        ojson& items = doc["Common"]["ReportItems"];
        for (const char* item : {"ModelSummary", "Systems", "Tree", "Schematic", "SystemCost"})
            items[item] = true;
        items["SystemTypeCost"] = 1;
    }
    // Both accessors look the place up in doc on each call. A reference kept from one of them is
    // no longer valid once doc is assigned again, as the tests with a saved copy do.
    ojson& split() { return doc["SplitDOAS"]; }
    ojson& system(std::size_t i) { return doc["SplitDOAS"]["System"][i]; }

    // Runs and reads the sheet back; fails the test when the run fails.
    const io::ReadSheet& run_sheet() {
        cfg.reset();  // the running total starts afresh for every run of a test
        messages_ = run();
        // EXPECT and not ASSERT, because ASSERT can only be used in a function returning void.
        EXPECT_EQ(failure_text(messages_), "<no failure>");
        // Replaces the workbook of the run before, so a sheet reference from an earlier call must
        // not be used after this.
        book_ = io::read_xlsx(output().string());
        return book_->sheet_by_name("SPLIT DOAS");
    }
    // The progress values the sheets put, between 15 and 99.9.
    std::vector<double> steps() const {
        std::vector<double> v;
        bool in = false;
        for (const auto& m : messages_) {
            if (m.value == 99.9) break;
            // The flag is tested before it is set, which keeps the starting 15 out: 15, 40, 84,
            // 99.9 gives 40, 84.
            if (in) v.push_back(m.value);
            if (m.value == 15) in = true;
        }
        return v;
    }
    // Rows (from the top of the sheet) holding `text` in column `col`.
    static std::vector<int> rows_with(const io::ReadSheet& s, int col, const std::string& text) {
        std::vector<int> rows;
        for (int r = 0; r < s.nrows(); ++r) {
            if (read_text(s, r, col) == text) rows.push_back(r);
        }
        return rows;
    }
    // The merged Tag cells (columns C to I): first row, rows spanned, text.
    static std::vector<std::tuple<int, int, std::string>> tag_cells(const io::ReadSheet& s) {
        std::vector<std::tuple<int, int, std::string>> cells;
        for (const auto& m : s.merged_cells()) {
            // Column ends are exclusive, so 2 to 9 is C to I, and r2 - r1 is the number of rows.
            if (m.c1 == 2 && m.c2 == 9) cells.emplace_back(m.r1, m.r2 - m.r1, read_text(s, m.r1, 2));
        }
        // Tuples compare by their first member first, so the cells come out from the top of the
        // sheet down, whatever order the workbook lists them in.
        std::sort(cells.begin(), cells.end());
        return cells;
    }

    std::vector<ProgressMessage> messages_;
    std::unique_ptr<io::ReadBook> book_;
};

// Checks that each merged range stays within one page and that no two ranges share a cell.
void expect_sound_merges(const io::ReadSheet& s) {
    const auto& m = s.merged_cells();
    for (std::size_t i = 0; i < m.size(); ++i) {
        // The end row is exclusive, hence the - 1: rows 41 to 43 have r2 = 44 and stay on page 0,
        // while r2 = 45 would reach into page 1 and fail.
        EXPECT_EQ(m[i].r1 / kPage, (m[i].r2 - 1) / kPage) << "merge crosses a page at row " << m[i].r1;
        for (std::size_t j = i + 1; j < m.size(); ++j) {
            // Two ranges are apart when one ends where the other begins or earlier, in rows or in
            // columns. Ranges that only touch are allowed.
            const bool apart = m[i].r2 <= m[j].r1 || m[j].r2 <= m[i].r1 || m[i].c2 <= m[j].c1 ||
                               m[j].c2 <= m[i].c1;
            EXPECT_TRUE(apart) << "merged ranges overlap at rows " << m[i].r1 << " and " << m[j].r1;
        }
    }
}

TEST_F(SplitDOASRunTest, DemoSheetKeepsTagRunsWholeAndReachesTheFullProgress) {
    ojson& fans = system(0)["IDUDOAS"]["FanPerform"];
    fans[2]["Type"] = "Supply";
    fans.push_back(fans[1]);  // Supply, Exhaust, Supply, Exhaust of two units
    const io::ReadSheet& s = run_sheet();
    expect_sound_merges(s);

    // Every run of equal tags is one merged cell of exactly its rows.
    std::map<std::string, std::vector<int>> heights;
    // The cells arrive sorted by row, so each tag's list reads down the sheet, table after table.
    for (const auto& [row, height, text] : tag_cells(s)) heights[text].push_back(height);
    EXPECT_EQ(heights["DOAS-1"], (std::vector<int>{1, 1, 1, 2, 2, 1, 2, 2, 1}));
    EXPECT_EQ(heights["DOAS-2"], std::vector<int>(9, 1));
    for (const char* tag : {"DOAS-3", "DOAS-4", "DOAS-5"})
        EXPECT_EQ(heights[tag], (std::vector<int>{1, 1, 1, 4, 4, 2, 2, 1})) << tag;
    // The second system's efficiency table runs onto a new page with the run that
    // did not fit; nothing but page numbers and borders is on a page-number row.
    for (int r = kPage - 1; r < s.nrows(); r += kPage) {
        for (int c = 1; c < 40; ++c) {
            if (c == 19) continue;
            EXPECT_EQ(read_text(s, r, c), "") << "row " << r << " col " << c;
        }
    }

    std::vector<std::string> doas_lines;
    for (int r = 0; r < s.nrows(); ++r) {
        const std::string t = read_text(s, r, 2);
        // rfind with position 0 matches only at the start of the text, so it is a prefix test.
        if (t.rfind("DOAS No :", 0) == 0) doas_lines.push_back(t);
    }
    // The whole list is compared in sheet order, so a page that is missing, doubled or out of
    // place shows up here.
    EXPECT_EQ(doas_lines,
              (std::vector<std::string>{"DOAS No :1/2", "DOAS No :1/2", "DOAS No :2/2",
                                        "DOAS No :2/2", "DOAS No :1/1", "DOAS No :1/1",
                                        "DOAS No :1/3", "DOAS No :1/3", "DOAS No :2/3",
                                        "DOAS No :3/3", "DOAS No :1/1"}));
    // The heating-only chart of the second system is one page after its last fan.
    const auto heating = rows_with(s, 1, "Energy Recovery - Heating");
    // ASSERT, because heating[1] is read below and would be out of range with fewer than two
    // charts.
    ASSERT_EQ(heating.size(), 2u);
    const auto fan_pages = rows_with(s, 1, "Supply Fan Chart");
    EXPECT_EQ(heating[1], fan_pages.back() + kPage);
    EXPECT_TRUE(rows_with(s, 1, "Energy Recovery - Cooling").size() == 1);

    // The water-source system has no outdoor unit table 1.
    const auto outdoor_titles = rows_with(s, 2, "2. Outdoor Units");
    EXPECT_EQ(outdoor_titles.size(), 1u);

    const auto v = steps();
    ASSERT_FALSE(v.empty());
    EXPECT_NEAR(v.back(), 84, 1e-9);
    // The largest value is checked as well as the last, since a total that went past 84 and came
    // back would otherwise go unseen.
    EXPECT_NEAR(*std::max_element(v.begin(), v.end()), 84, 1e-9);
}

TEST_F(SplitDOASRunTest, RunFromTheLastWritableRowMovesWholeAndALongRunGoesOverPages) {
    split().erase("Summary");
    split().erase("Cost");
    split().erase("OilTrap");
    split().erase("Tree");
    split().erase("Schematic");
    ojson record = system(0);
    // Without these blocks the efficiency table is the first thing on the system's page, which the
    // row numbers below rely on.
    for (const char* key : {"Summary", "ODUDetail", "ValidProperty"}) record.erase(key);
    ojson doas = {{"nDOAS", 1}};
    // Title on row 8, head on rows 9 and 10: rows 11 to 40 hold the fillers,
    // the first A would be on row 41, the last writable row.
    std::vector<std::string> first;
    // Each filler has a tag of its own and so makes a run of one row. F0 is on row 11 and F29 on
    // row 40.
    for (int i = 0; i < 30; ++i) first.push_back("F" + std::to_string(i));
    for (const char* t : {"A", "A", "B", "A"}) first.push_back(t);
    doas["ASHRAE"] = tags(first);
    record["IDUDOAS"] = doas;
    ojson long_run = record;
    // A page has room for 31 rows, 11 to 41. A run of 40 fits on no page, so it is split into 31
    // and 9.
    long_run["IDUDOAS"]["ASHRAE"] = tags(std::vector<std::string>(40, "L"));
    split()["System"] = ojson::array({record, long_run});

    const io::ReadSheet& s = run_sheet();
    expect_sound_merges(s);
    EXPECT_EQ(read_text(s, 40, 2), "F29");
    // The run A, A needs rows 41 and 42. Only row 41 is free, so it stays blank and both rows move
    // on.
    EXPECT_EQ(read_text(s, 41, 2), "");
    const auto cells = tag_cells(s);
    using Cell = std::tuple<int, int, std::string>;
    const auto has = [&](Cell c) { return std::find(cells.begin(), cells.end(), c) != cells.end(); };
    // Next page: page top, the title and head again, then the run.
    EXPECT_EQ(read_text(s, kPage + 8, 2), "1. Efficiency Compliance (ASHRAE 90.1)");
    EXPECT_TRUE(has({kPage + 11, 2, "A"}));
    EXPECT_TRUE(has({kPage + 13, 1, "B"}));
    EXPECT_TRUE(has({kPage + 14, 1, "A"}));  // equal tags apart are cells of their own
    // The second system starts on page 3; its run of 40 fills page 3 and goes on
    // to page 4, one merged cell a page.
    EXPECT_TRUE(has({2 * kPage + 11, 31, "L"}));
    EXPECT_TRUE(has({3 * kPage + 11, 9, "L"}));
    const auto v = steps();
    EXPECT_NEAR(v.back(), 84, 1e-9);
}

// The total is made up of steps counted beforehand, so it ends on 84 only if the sheet makes as
// many steps as were counted. Each case takes away or adds blocks that both sides have to treat
// alike, down to a family with no members.
TEST_F(SplitDOASRunTest, StepsMadeEqualStepsCountedForEveryMixOfBlocks) {
    struct Case {
        const char* name;
        std::function<void(SplitDOASRunTest&)> change;
    };
    const Case cases[] = {
        {"every block", [](SplitDOASRunTest&) {}},
        {"systems without summary, detail or performance",
         [](SplitDOASRunTest& t) {
             for (std::size_t i = 0; i < 2; ++i) {
                 for (const char* key : {"Summary", "ODUDetail", "IDUDOAS", "ValidProperty"})
                     t.system(i).erase(key);
             }
         }},
        {"system costs on one system only",
         [](SplitDOASRunTest& t) { t.system(1)["Cost"] = t.split()["Cost"]; }},
        {"fewer trees than systems", [](SplitDOASRunTest& t) { t.split()["Tree"].erase(1); }},
        {"a null tree entry", [](SplitDOASRunTest& t) { t.split()["Tree"][0] = nullptr; }},
        {"drawings only", [](SplitDOASRunTest& t) { t.split().erase("System"); }},
        {"sheet cost 0", [](SplitDOASRunTest& t) { t.split()["Cost"] = 0; }},
        {"sheet cost item off",
         [](SplitDOASRunTest& t) { t.doc["Common"]["ReportItems"]["SystemTypeCost"] = 0; }},
        {"no member at all", [](SplitDOASRunTest& t) { t.split() = ojson::object(); }},
    };
    const ojson saved = doc;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc = saved;
        // Deletes the last case's workbook, so that a run that wrote nothing can't be judged by
        // the old one.
        fs::remove_all(dir / "out");
        c.change(*this);
        run_sheet();
        const auto v = steps();
        ASSERT_FALSE(v.empty());
        EXPECT_NEAR(v.back(), 84, 1e-9);
        EXPECT_NEAR(*std::max_element(v.begin(), v.end()), 84, 1e-9);
    }
}

// The first note stands on row 29, the middle ones from row 31 on, and the last one after a blank
// row, on row 32 plus the number of middle notes. One middle note puts the last on 33. A single
// note is both first and last, so it appears twice, on 29 and 32.
TEST_F(SplitDOASRunTest, OilTrapNotesStayAboveThePageNumber) {
    struct Case {
        std::vector<std::string> notes;
        std::vector<std::pair<int, std::string>> expected;  // sheet row from the oil trap page top
    };
    std::vector<std::string> many = {"Head"};
    for (int i = 1; i <= 14; ++i) many.push_back("N" + std::to_string(i));
    const Case cases[] = {
        {{"Only"}, {{29, "Only"}, {30, ""}, {31, ""}, {32, "Only"}}},
        {{"Head", "N1", "Last"}, {{29, "Head"}, {31, "N1"}, {32, ""}, {33, "Last"}}},
        // Notes 1 to 12 fill rows 31 to 42; 13 and the last go on to the next page.
        {many, {{42, "N12"}, {43, ""}, {kPage + 7, "N13"}, {kPage + 8, ""}, {kPage + 9, "N14"}}},
    };
    // With the other blocks gone the oil trap page is the first of the sheet, so its page rows are
    // also sheet rows.
    split().erase("System");
    split().erase("Tree");
    split().erase("Schematic");
    split().erase("Cost");
    split().erase("Summary");
    for (const auto& c : cases) {
        // Each case replaces the notes and nothing else, so the document needs no restoring
        // between runs.
        split()["OilTrap"]["Notes"] = c.notes;
        fs::remove_all(dir / "out");
        const io::ReadSheet& s = run_sheet();
        for (const auto& [row, text] : c.expected) EXPECT_EQ(read_text(s, row, 2), text) << row;
    }
}

// Each fault must be reported with the path down to the array index, and no workbook may be left.
// The first cases call run() directly, since run_sheet expects success.
TEST_F(SplitDOASRunTest, FaultsFailTheRunNamingThePlaceAndLeaveNoOutput) {
    struct Case {
        const char* name;
        std::function<void(SplitDOASRunTest&)> change;
        std::string expected;
    };
    const Case cases[] = {
        {"page titles", [](SplitDOASRunTest& t) { t.system(1).erase("PageTitle"); },
         "SplitDOAS.System[1]: missing key \"PageTitle\""},
        {"validation notes", [](SplitDOASRunTest& t) {
             t.system(0)["ValidProperty"].erase("Notes");
         }, "SplitDOAS.System[0].ValidProperty: missing key \"Notes\""},
        {"tag of a merged run", [](SplitDOASRunTest& t) {
             t.system(1)["IDUDOAS"]["ASHRAE"][2]["Tag"] = ojson::array();
         }, "SplitDOAS.System[1].IDUDOAS.ASHRAE[2].Tag"},
        {"oil trap notes", [](SplitDOASRunTest& t) {
             t.split()["OilTrap"]["Notes"] = ojson::array();
         }, "SplitDOAS.OilTrap.Notes"},
    };
    const ojson saved = doc;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc = saved;
        fs::remove_all(dir / "out");
        c.change(*this);
        const auto messages = run();
        EXPECT_NE(failure_text(messages).find(c.expected), std::string::npos)
            << failure_text(messages);
        EXPECT_FALSE(fs::exists(output()));
    }
    doc = saved;
    fs::remove_all(dir / "out");
    system(0).erase("Strings");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the program reads it.
    std::ofstream(dir / "report.json") << doc.dump(2);
    const auto result =
        testing_support::run_program({"report", (dir / "report.json").string(), "--headless"});
    // The same kind of fault seen from the command line: exit status 1, and the path on the error
    // stream.
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("SplitDOAS.System[0]: missing key \"Strings\""), std::string::npos)
        << result.err;
    EXPECT_FALSE(fs::exists(output()));
}

}  // namespace
}  // namespace hvac::report::test
