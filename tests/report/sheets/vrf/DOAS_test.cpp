// The "DOAS" worksheet, written end to end and read back.
#include "report/sheets/vrf/TxvDoasFixture.h"

namespace hvac::report::test {
namespace {

class DOASSheetTest : public TxvDoasRunTest {
  public:
    // The demo's first system, alone, with pipes, branches and notes replaced.
    ojson first_system(int pipes, int branches, std::optional<int> notes) {
        // Copied by value, so the replacements below leave the fixture's doas as it was until a
        // test puts the result back.
        ojson system = doas["System"][0];
        system["PIPE"] = ojson::array();
        for (int i = 0; i < pipes; ++i)
            system["PIPE"].push_back({{"Index", i + 1}, {"Diameter", "9.52 / 15.88"}, {"Length", 3}});
        system["YBR"] = ojson::array();
        for (int i = 0; i < branches; ++i)
            system["YBR"].push_back({{"ModelName", "Y" + std::to_string(i + 1)}, {"Quantity", 1}});
        // Erased in every case, so nullopt means no "Notes" key at all, which differs from an
        // empty list.
        system.erase("Notes");
        if (notes) {
            system["Notes"] = ojson::array();
            for (int i = 0; i < *notes; ++i) system["Notes"].push_back("note " + std::to_string(i));
        }
        return system;
    }
};

// First columns of the pipe table's No. span and the branch table's model span.
constexpr int kPipeCol = 2, kPipeEnd = 5, kBranchCol = 22, kBranchEnd = 34;

// Runs the whole demo and fixes the page order: each system writes its table pages first and its
// tree page after them, and every page repeats the system's number.
TEST_F(DOASSheetTest, DemoSystemsTakeATablePageAndATreePageEach) {
    doc["DOAS"] = doas;
    const auto messages = run();
    ASSERT_EQ(failure_text(messages), "<no failure>");
    EXPECT_NEAR(last_running_total(messages), 84, 1e-9);
    const io::ReadSheet& s = sheet("DOAS");
    // The second system's three notes leave room for three side rows; the
    // other four continue on a page of their own.
    const std::vector<std::pair<std::string, std::string>> pages = {
        {"DOAS System", "1/2"}, {"Piping Tree", "1/2"}, {"DOAS System", "2/2"},
        {"DOAS System", "2/2"}, {"Piping Tree", "2/2"}};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const int p = static_cast<int>(i) + 1;
        EXPECT_EQ(read_text(s, at(p, 3), 1), pages[i].first) << "page " << p;
        EXPECT_EQ(read_text(s, at(p, 6), 2), "System No. : " + pages[i].second) << "page " << p;
    }
    // A sixth page would have its title here, so the blank cell proves that the run stopped after
    // five.
    EXPECT_EQ(read_text(s, at(6, 3), 1), "");
    // Design conditions read column by column: one value per key gives one
    // row, lists give a row per index.
    EXPECT_EQ(read_text(s, at(1, 12), 2), "26");
    EXPECT_EQ(read_text(s, at(1, 13), 2), "");
    EXPECT_EQ(read_text(s, at(3, 12), 2), "26");
    EXPECT_EQ(read_text(s, at(3, 13), 2), "24");
    // Plain numbered titles, the unnumbered second outdoor table.
    EXPECT_EQ(read_text(s, at(1, 8), 2), "1. Design Conditions");
    EXPECT_EQ(read_text(s, at(1, 14), 2), "2. Outdoor Units");
    EXPECT_EQ(read_text(s, at(1, 25), 2), "3. DOAS Units");
    EXPECT_EQ(read_text(s, at(1, 33), 2), "4. Refrigerant Pipes");
    EXPECT_EQ(read_text(s, at(1, 33), kBranchCol), "5. Branch Pipes");
    // Both side tables continue on page 4 with their heads and end together.
    EXPECT_EQ(read_text(s, at(4, 8), kBranchCol), "5. Branch Pipes");
    // The repeated title is on row 8 and the first continued row on row 10, so the four remaining
    // rows take rows 10 to 13. Merges have exclusive ends: {13, 14} is the last row alone, and
    // nothing may be merged on row 14.
    EXPECT_EQ(read_text(s, at(4, 10), kBranchCol), "VZ-HD01");
    EXPECT_TRUE(has_merge(s, {at(4, 13), at(4, 14), kPipeCol, kPipeEnd}));
    EXPECT_TRUE(has_merge(s, {at(4, 13), at(4, 14), kBranchCol, kBranchEnd}));
    EXPECT_FALSE(has_merge(s, {at(4, 14), at(4, 15), kPipeCol, kPipeEnd}));
    EXPECT_FALSE(overlap(s));

    // Trees at the fixed scale, whatever their size.
    const auto& images = cfg.output->get_worksheet_by_name("DOAS")->images();
    int trees = 0;
    for (const auto& image : images) {
        // Other pictures on the sheet have their own places and scales, so the path picks out the
        // trees.
        if (image.path.find("_Tree.png") == std::string::npos) continue;
        ++trees;
        // Pages are 44 rows high, so the remainder is the row within the page, whichever page the
        // tree is on.
        EXPECT_EQ(image.row % 44, 8);
        EXPECT_EQ(image.col, 2);
        EXPECT_DOUBLE_EQ(image.options.x_scale, 0.55 / 1.17);
        EXPECT_DOUBLE_EQ(image.options.y_scale, 0.55);
    }
    // Without this count the loop would pass even if the sheet held no tree picture.
    EXPECT_EQ(trees, 2);
}

// The two side tables stand next to each other and get the same number of rows: the longer list
// decides, with five as the least. So 2 pipes and 7 branches give 7 rows each, while 3 and 1 give
// 5.
TEST_F(DOASSheetTest, PipesAndBranchesShareTheirRowCount) {
    struct Case {
        int pipes, branches, rows;
    };
    for (const Case c : {Case{2, 7, 7}, Case{7, 2, 7}, Case{0, 0, 5}, Case{3, 1, 5}}) {
        SCOPED_TRACE(testing::Message() << c.pipes << " pipes, " << c.branches << " branches");
        // GoogleTest calls these once per test, so each case calls them itself to begin with a
        // fresh document and folder.
        TearDown();
        SetUp();
        doas["System"] = ojson::array({first_system(c.pipes, c.branches, std::nullopt)});
        doas.erase("Tree");
        doc["DOAS"] = doas;
        ASSERT_EQ(failure_text(run()), "<no failure>");
        const io::ReadSheet& s = sheet("DOAS");
        // Rows start at 35, below the title and head. With 7 rows the last is 35 + 7 - 1 = 41,
        // with 5 rows it is 39.
        const int last = at(1, 35 + c.rows - 1);
        for (auto [first, end] : {std::pair{kPipeCol, kPipeEnd}, std::pair{kBranchCol, kBranchEnd}}) {
            EXPECT_TRUE(has_merge(s, {at(1, 35), at(1, 36), first, end})) << first;
            EXPECT_TRUE(has_merge(s, {last, last + 1, first, end})) << first;
            // The row after the last must not be merged, otherwise a table with one row too many
            // would pass.
            EXPECT_FALSE(has_merge(s, {last + 1, last + 2, first, end})) << first;
        }
        EXPECT_FALSE(overlap(s));
    }
}

TEST_F(DOASSheetTest, NotesStandAtThePageFootOfEveryTablePage) {
    struct Case {
        std::optional<int> notes;
        int pages;
        std::vector<std::pair<int, int>> cells;  // (in-page row, column) of each note
    };
    // The block of notes ends on row 42, just above the page number, and grows upwards: n notes
    // start on row 43 - n, so 2 start on 41 and 4 on 39. The first stands in column 1, the others
    // in column 4.
    const std::vector<Case> cases = {
        {std::nullopt, 1, {}},
        {2, 1, {{41, 1}, {42, 4}}},
        // Four notes end the writable rows on row 37: the side tables continue.
        {4, 2, {{39, 1}, {40, 4}, {41, 4}, {42, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notes.value_or(-1));
        TearDown();
        SetUp();
        doas["System"] = ojson::array({first_system(2, 2, c.notes)});
        doas.erase("Tree");
        doc["DOAS"] = doas;
        ASSERT_EQ(failure_text(run()), "<no failure>");
        const io::ReadSheet& s = sheet("DOAS");
        // The notes are looked for on each page the system takes, so a continued page has to
        // repeat them.
        for (int p = 1; p <= c.pages; ++p) {
            for (std::size_t i = 0; i < c.cells.size(); ++i) {
                EXPECT_EQ(read_text(s, at(p, c.cells[i].first), c.cells[i].second),
                          "note " + std::to_string(i));
            }
            if (c.cells.empty()) {
                // Without notes the rows they could take stay blank in the column of the first
                // note.
                for (int row = 36; row <= 42; ++row) EXPECT_EQ(read_text(s, at(p, row), 1), "");
            }
            EXPECT_EQ(read_text(s, at(p, 43), 19), std::to_string(p));
        }
        EXPECT_EQ(read_text(s, at(c.pages + 1, 3), 1), "");
        EXPECT_FALSE(overlap(s));
    }
}

// The page number runs on from sheet to sheet. TXV takes page 1, DOAS writes none, and the cost
// sheet must go on with 2.
TEST_F(DOASSheetTest, WithoutSystemsNoPagesAndTheNextSheetKeepsThePageNumber) {
    ojson one_page = txv;
    one_page["System"] = ojson::array({txv["System"][0]});
    // With one system and no tree, TXV writes a single page, which makes the expected numbers 1
    // and 2.
    one_page.erase("Tree");
    doc["TXV"] = one_page;
    doas.erase("System");
    doc["DOAS"] = doas;
    doc["Common"]["ReportItems"]["ProjectCost"] = 1;
    const auto messages = run();
    ASSERT_EQ(failure_text(messages), "<no failure>");
    // A sheet without pages must still bring the running total to its full value.
    EXPECT_NEAR(last_running_total(messages), 84, 1e-9);
    EXPECT_EQ(read_text(sheet("DOAS"), 3, 1), "");
    EXPECT_EQ(read_text(book->sheet_by_name("TXV"), 43, 19), "1");
    EXPECT_EQ(read_text(book->sheet_by_name("Project Cost Estimate"), 43, 19), "2");
}

// A fault in the document ends the run with the value -1 and the full path of the key, and no
// workbook is left behind.
TEST_F(DOASSheetTest, MissingHeadTextsEndTheRunNamingThePath) {
    doas["Strings"].erase("YBR");
    doc["DOAS"] = doas;
    const auto messages = run();
    EXPECT_EQ(messages.back().value, -1);
    EXPECT_EQ(messages.back().text, "report.json: DOAS.Strings: missing key \"YBR\"");
    EXPECT_FALSE(fs::exists(output()));
}

}  // namespace
}  // namespace hvac::report::test
