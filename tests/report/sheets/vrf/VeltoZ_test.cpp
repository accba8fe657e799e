/*
 * Checks the sheets that the Velto Z report code writes, by laying out demo data in memory and
 * reading back cells, formats, images and merges. Some tests call the numbering, banding and
 * caution helpers directly; the fixture tests pass a family, often cut down or altered, to
 * write(), which sets ws, sheet and next_page for the checks after it. A page is 44 rows, so a
 * position is top(page) plus an in-page row, and pages are found by the title in their row 3. Many
 * expected rows, titles and counts come from the demo document and template, so a change there can
 * shift them.
 */
#include <algorithm>
#include <map>
#include <regex>

#include "report/FormulaEval.h"
#include "report/sheets/vrf/VeltoZFixture.h"
#include "report/sheets/vrf/VeltoZSystem.h"

namespace hvac::report::test {
namespace {

// Seven spaces and a hyphen. In front of a model name it marks the row as a module of the main
// unit above it.
const std::string kMarker = "       -";

// GetNumber changes the rows in place: it adds "No" to them and, for "ODU", strips the marker from
// the model names.
TEST(VeltoZNumbering, OutdoorRowsCountMainsAndModules) {
    struct Case {
        std::vector<std::string> models;
        std::vector<ojson> numbers;
        std::vector<std::string> shown;
    };
    // Main units get an integer and modules a string, and the comparison is made on JSON values,
    // so 1 and "1" would differ. The module count restarts at each main unit: A is 1, its modules
    // "1.1" and "1.2", then B is 2 and its module "2.1".
    const std::vector<Case> cases = {
        {{"A", kMarker + "A1", kMarker + "A2", "B", kMarker + "B1"},
         {1, "1.1", "1.2", 2, "2.1"},
         {"A", "A1", "A2", "B", "B1"}},
        // The first row is never searched: its marker stays.
        {{kMarker + "X", kMarker + "X1", "Y"}, {1, "1.1", 2}, {kMarker + "X", "X1", "Y"}},
        // Every occurrence goes.
        {{"M", kMarker + "P" + kMarker + "Q"}, {1, "1.1"}, {"M", "PQ"}},
    };
    for (const auto& c : cases) {
        ojson rows = ojson::array();
        for (const auto& m : c.models) rows.push_back({{"ModelName", m}, {"Quantity", 1}});
        VeltoZ_Summary::GetNumber(rows, "ODU");
        for (std::size_t k = 0; k < rows.size(); ++k) {
            EXPECT_EQ(rows[k]["No"], c.numbers[k]) << c.models[k];
            EXPECT_EQ(rows[k]["ModelName"], c.shown[k]);
        }
    }
    // Indoor units have no modules: a marked name is counted like the others and keeps its marker.
    ojson idu = ojson::array({{{"ModelName", kMarker + "I"}}, {{"ModelName", "J"}}});
    VeltoZ_Summary::GetNumber(idu, "IDU");
    EXPECT_EQ(idu[0]["No"], 1);
    EXPECT_EQ(idu[1]["No"], 2);
    EXPECT_EQ(idu[0]["ModelName"], kMarker + "I");
}

TEST(VeltoZSchematic, BandsByDrawingHeight) {
    using Bands = std::vector<std::pair<int, int>>;
    // A band is a pair of top and bottom, and the next one starts where it ends, so no pixel row
    // is lost or doubled. A small remainder stays with the band before it: 2264 is one band and
    // 2265 is two, while 4200 reaches just 72 beyond 4128 and keeps its second band whole.
    const std::vector<std::pair<int, Bands>> cases = {
        {2064, {{0, 2064}}},
        {2200, {{0, 2200}}},
        {2264, {{0, 2264}}},
        {2265, {{0, 2090}, {2090, 2265}}},
        {4200, {{0, 2090}, {2090, 4200}}},
        {5000, {{0, 2090}, {2090, 4128}, {4128, 5000}}},
        {7000, {{0, 2090}, {2090, 4128}, {4128, 6192}, {6192, 7000}}},
    };
    for (const auto& [height, bands] : cases) EXPECT_EQ(schematic_bands(height), bands) << height;
}

TEST(VeltoZWaterSetting, CautionTextJoinsEntriesOneToSeven) {
    // Entry 0 is the heading and is left out of the joined text. Entries 4 and 7 are put in
    // brackets and follow after a single line break; the others are set apart by a blank line.
    const std::vector<std::string> c = {"Caution", "a", "b", "c", "d", "e", "f", "g"};
    EXPECT_EQ(ChapterWaterSetting::caution_text(c), "a\n\nb\n\nc\n(d)\n\ne\n\nf\n(g)");
}

// Every Qstep of a sheet is counted beforehand, block by block.
TEST_F(VeltoZSheetTest, ProgressStepsMatchTheCount) {
    const ojson full = doc["VeltoZ"];
    // Works on a copy, so the cases do not affect one another. Removing a key that the family does
    // not have does nothing.
    auto without = [&](std::vector<std::string> keys) {
        ojson f = full;
        for (const auto& k : keys) f.erase(k);
        return f;
    };
    // Removes the keys inside the systems, where without() removes whole blocks of the family.
    auto system_without = [&](std::vector<std::string> keys) {
        ojson f = full;
        for (auto& s : f["System"]) {
            for (const auto& k : keys) s.erase(k);
        }
        return f;
    };
    // The entry keeps its place in the list but holds null, which is a different case from a
    // missing "Tree" key.
    ojson null_tree = full;
    null_tree["Tree"][1] = nullptr;
    // The key is present with the value 0. The "summary only" case covers the key being absent.
    ojson zero_cost = full;
    zero_cost["Cost"] = 0;
    const std::vector<std::pair<std::string, ojson>> cases = {
        {"every block", full},
        {"images only", without({"System", "Summary"})},
        {"tree only", without({"System", "Schematic", "Summary", "OilTrap", "WaterSetting"})},
        {"summary only", without({"System", "Tree", "Schematic", "Cost", "OilTrap"})},
        {"no detail, validation, cost",
         system_without({"ODUDetail", "ValidProperty", "Cost", "MiniRoomArea"})},
        {"null tree entry", null_tree},
        {"cost 0", zero_cost},
    };
    for (const auto& [name, family] : cases) {
        // curStep goes on growing from one written sheet to the next, so the steps of this sheet
        // are the difference.
        const double before = cfg.curStep;
        SheetVeltoZ& s = write(family);
        // GetProgressCount() works out the steps from the data, and curStep shows those really
        // made. A block that gains or loses a step in one place but not in the other fails here.
        EXPECT_EQ(cfg.curStep - before, s.GetProgressCount()) << name;
    }
}

TEST_F(VeltoZSheetTest, EveryPageHasItsTopAndSystemPagesTheSystemLine) {
    write(doc["VeltoZ"]);
    // Guards the loop below, which would pass without checking anything if no pages were written.
    ASSERT_GT(pages(), 30);
    int system_pages = 0;
    for (int p = 1; p <= pages(); ++p) {
        EXPECT_EQ(at(top(p) + 1, 1), "VELTO Z") << "page " << p;
        const std::string line = at(top(p) + 5, 2);
        // Pages outside a system hold an empty text in this cell, so they are left out of the
        // count.
        if (line.empty()) continue;
        ++system_pages;
        EXPECT_TRUE(line == "System Name: VZ-1 (Floor 1)" || line == "System Name: VZ-2 (Floor 2)")
            << "page " << p << ": " << line;
        // The whole line has to match: the number of the system, 1 or 2, over the demo's two
        // systems.
        EXPECT_TRUE(std::regex_match(at(top(p) + 6, 2), std::regex("System No\\. : [12]/2")))
            << at(top(p) + 6, 2);
    }
    EXPECT_GT(system_pages, 25);
    // write() starts the sheet at page number 1, so the number returned for a following sheet is
    // one more than the pages written.
    EXPECT_EQ(next_page, 1 + pages());
    // The summary, the sheet's estimate, oil trap and water setting carry no system line.
    for (const char* title : {"Velto Z - Model Summary", "Oil Trap", "Antifreeze Setting"}) {
        auto found = pages_titled(title);
        // Without this, a title that is never found would leave the inner loop empty and the check
        // would pass unseen.
        ASSERT_FALSE(found.empty()) << title;
        for (int p : found) EXPECT_EQ(at(top(p) + 5, 2), "") << title;
    }
}

// Numbered titles of one system, in page and row order.
std::vector<std::string> numbered_titles(const VeltoZSheetTest& t, const io::Worksheet& ws,
                                         int first_page, int last_page) {
    std::vector<std::string> found;
    // Takes whole titles such as "10. Indoor Units(3)" and "2-1. GHP(VZ-G160WX)", with a single
    // digit after the hyphen. Table contents without the point and space do not match.
    const std::regex numbered("\\d+(-\\d)?\\. .*");
    // Both pages are included: pages 3 to 4 are rows 88 to 175.
    for (int r = 44 * (first_page - 1); r < 44 * last_page; ++r) {
        // These are the columns where table titles start; 23 is the right-hand table. Going row by
        // row and then left to right puts "3. Refrigerant Pipes" before "4. Branch Pipes" although
        // they can share a row.
        for (int c : {1, 2, 23}) {
            const std::string text = text_at(ws, r, c);
            if (std::regex_match(text, numbered)) found.push_back(text);
        }
    }
    (void)t;
    return found;
}

TEST_F(VeltoZSheetTest, TablesOfASystemWithEveryBlockAreNumberedInOrder) {
    write(doc["VeltoZ"]);
    const auto summaries = pages_titled("System Summary");
    const auto costs = pages_titled("System Cost Estimate");
    // Pages are listed in ascending order, so the first match is where the second system begins.
    // The title alone would also match pages of the first system.
    int first = 0;
    for (int p : summaries) {
        if (at(top(p) + 5, 2) == "System Name: VZ-2 (Floor 2)") {
            first = p;
            break;
        }
    }
    ASSERT_GT(first, 0);
    // The system's pages end where its estimate starts.
    const auto estimate = std::find_if(costs.begin(), costs.end(), [&](int p) { return p > first; });
    // The iterator is dereferenced below to get the last page, so it has to point at a page.
    ASSERT_NE(estimate, costs.end());
    // The numbers run on across the blocks of a system. A continued table repeats its number
    // instead of taking a new one, and the units under the second table use "2-1" and "2-2". The
    // indoor tables also carry their own count in brackets, so the first of them is 8 in the
    // system and (1) among its kind.
    const std::vector<std::string> expected = {
        "1. Design Conditions",         "2. Outdoor Units",
        "2-1. GHP(VZ-G160WX)",
        "2-2. EHP(VZ-W080WX)",
        // Its untitled data table opens the next page and says whose it is.
        "2-2. EHP(VZ-W080WX) (continued)", "3. Refrigerant Pipes",
        "4. Branch Pipes",              "5. Outdoor Unit Piping Detail",
        "6. Water Information - Cooling", "7. Water Information - Heating",
        "8. Indoor Units(1)",           "9. Indoor Units(2)",
        "10. Indoor Units(3)",          "11. Indoor Units(4)",
        "12. Validation of Properties", "13. Minimum Room Area",
    };
    // The page before the estimate is the last one searched.
    EXPECT_EQ(numbered_titles(*this, *ws, first, *estimate - 1), expected);
}

TEST_F(VeltoZSheetTest, SummaryNumbersRowsRewritesLengthsAndKeepsTheDocument) {
    // Numbering and sorting change rows, so this copy shows whether the sheet did that to its own
    // data or to the document's.
    const ojson before = doc["VeltoZ"]["Summary"];
    write(doc["VeltoZ"]);
    // family_ is the very object that the sheet was given a reference to, not the temporary passed
    // to write().
    EXPECT_EQ(family_->at("Summary"), before) << "the document is left as it was";
    const int p = pages_titled("Velto Z - Model Summary").at(0);
    const int odu = row_of(p, 2, "1. Outdoor Units");
    ASSERT_GT(odu, 0);
    const std::vector<std::string> numbers = {"1", "1.1", "1.2", "2"};
    const std::vector<std::string> models = {"VZ-H200DX", "VZ-H120DX", "VZ-H080DX", "VZ-G160WX"};
    // The title is followed by one head row, so the data starts two rows below the title.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(at(odu + 2 + k, 2), numbers[k]);
        EXPECT_EQ(at(odu + 2 + k, 5), models[k]);
    }
    // Pipes sorted by size and numbered again, lengths numbers with one decimal.
    const int pipes = row_of(p, 2, "4. Refrigerant Pipes");
    ASSERT_GT(pipes, 0);
    // The length column is found by its head text, so the test does not depend on the widths of
    // the columns before it.
    int length_col = 0;
    for (int c = 3; c < 40; ++c) {
        if (at(pipes + 1, c) == "Length (m)") length_col = c;
    }
    ASSERT_GT(length_col, 0);
    std::vector<std::string> lengths;
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(at(pipes + 2 + k, 2), std::to_string(k + 1));
        // The number is compared as it would be printed: a length of 12 has to appear as "12.0",
        // which a plain cell value would not show.
        lengths.push_back(printed_at(*ws, pipes + 2 + k, length_col));
    }
    EXPECT_NE(std::find(lengths.begin(), lengths.end(), "12.0"), lengths.end());
    EXPECT_NE(std::find(lengths.begin(), lengths.end(), "22.4"), lengths.end());
}

TEST_F(VeltoZSheetTest, FutureUnitsAreGreyInAllFourIndoorTables) {
    write(doc["VeltoZ"]);
    const auto idu_pages = pages_titled("Indoor Units");
    ASSERT_EQ(idu_pages.size(), 8u);  // two systems, four tables each
    // Two styles count as grey, differing in alignment. They are compared by address, so a format
    // that merely looks the same does not count.
    const std::vector<const io::Format*> grey = {cfg.Style_FS7_FCgray_B1234_1_ASh,
                                                 cfg.Style_FS7_FCgray_B1234_1_AHorL_ASh};
    auto is_grey = [&](int row, int col) {
        return std::find(grey.begin(), grey.end(), format_at(*ws, row, col)) != grey.end();
    };
    for (int p : idu_pages) {
        // The indoor unit rows follow the two-row head of IDU3 and the three-row heads.
        int future = row_of(p, 1, "Future Tenant");
        // Not all four tables show the tenant's name in column 1. Where it is missing, the future
        // unit is looked up by its unit name, FCU-106 or FCU-206.
        if (future < 0) future = row_of(p, 1, "FCU-106");
        if (future < 0) future = row_of(p, 1, "FCU-206");
        ASSERT_GT(future, 0) << "page " << p;
        EXPECT_TRUE(is_grey(future, 1)) << "page " << p;
        // The row above belongs to a present unit. This shows that the grey is limited to the
        // future rows and does not colour the whole table.
        EXPECT_FALSE(is_grey(future - 1, 1)) << "page " << p;
    }
}

TEST_F(VeltoZSheetTest, NotesOfSummaryIndoorAndRoomAreaPages) {
    write(doc["VeltoZ"]);
    // The system summary notes close the page where the pipes and branches end.
    int summaries = 0;
    for (int p : pages_titled("System Summary")) {
        // A system's summary can take several pages, and those without the branch table are passed
        // over.
        if (row_of(p, 23, "4. Branch Pipes") < 0) continue;
        ++summaries;
        EXPECT_EQ(at(top(p) + 37, 1), "Notes") << "page " << p;
    }
    // One such page for each of the two systems. The count also catches a branch title that was
    // not found at all.
    EXPECT_EQ(summaries, 2);
    for (int p : pages_titled("Indoor Units")) {
        EXPECT_NE(row_of(p, 4, "Grey rows are future indoor units, piped and wired now."), -1)
            << "page " << p;
    }
    const auto rooms = pages_titled("Minimum Room Area");
    ASSERT_EQ(rooms.size(), 2u);
    for (int p : rooms) {
        bool found = false;
        // Looks from row 9 down to row 42, which leaves out the page-number row.
        for (int r = top(p) + 9; r < top(p) + 43; ++r) {
            // The note has to start with the word. The table's own title has its number in front
            // and so does not match.
            found = found || at(r, 2).find("Minimum ") == 0;
        }
        EXPECT_TRUE(found) << "page " << p;
    }
}

// Row and column bounds are inclusive, hence <=. Ranges share a cell only when both their rows and
// their columns meet: rows 3 to 5 and 5 to 7 meet in row 5, yet they overlap only if their columns
// do too.
bool overlap(const io::MergeRange& a, const io::MergeRange& b) {
    return a.first_row <= b.last_row && b.first_row <= a.last_row && a.first_col <= b.last_col &&
           b.first_col <= a.last_col;
}

TEST_F(VeltoZSheetTest, NoMergedRangesOverlapAndNothingOnThePageNumberRow) {
    write(doc["VeltoZ"]);
    const auto& merges = ws->merged_ranges();
    for (std::size_t i = 0; i < merges.size(); ++i) {
        // Starting after i compares each pair once and never a range with itself.
        for (std::size_t j = i + 1; j < merges.size(); ++j) {
            ASSERT_FALSE(overlap(merges[i], merges[j]))
                << merges[i].first_row << "," << merges[i].first_col << " and "
                << merges[j].first_row << "," << merges[j].first_col;
        }
        // Only the page number may take row 43 of a page.
        const auto& m = merges[i];
        // The last row of the page on which the range starts: first row 50 is in-page row 6, so 50
        // - 6 + 43 = 87.
        const int row43 = m.first_row - m.first_row % 44 + 43;
        // Using >= also catches a range that runs past the page number onto the next page.
        if (m.last_row >= row43) {
            EXPECT_TRUE(m.first_row == row43 && m.first_col == 19)
                << "merge from row " << m.first_row << " col " << m.first_col << " to row "
                << m.last_row;
        }
    }
    for (int p = 1; p <= pages(); ++p) {
        for (int c = 1; c < 40; ++c) {
            if (c == 19) continue;
            // A cell may be absent, or present with a format but no content. Both are fine here; a
            // value of any kind is not.
            const io::Cell* cell = ws->cell(top(p) + 43, c);
            if (cell && cell->type != io::Cell::Type::Blank) ADD_FAILURE() << "page " << p << " col " << c;
        }
    }
}

}  // namespace
}  // namespace hvac::report::test

namespace hvac::report::test {
namespace {

// One system of the demo, without drawings unless asked, for block tests.
class VeltoZBlockTest : public VeltoZSheetTest {
  protected:
    // Returns a changed copy, so tests can edit it freely without touching doc. The chosen system
    // stays inside an array because the sheet reads "System" as a list.
    ojson one_system(std::size_t index = 0) const {
        ojson family = doc["VeltoZ"];
        family["System"] = ojson::array({family["System"][index]});
        family.erase("Tree");
        family.erase("Schematic");
        return family;
    }
    // The reference points into the family, so edits made through it have to come before write(),
    // which takes its own copy.
    static ojson& system_of(ojson& family) { return family["System"][0]; }
    // Merged cells of a head range of the template.
    std::size_t head_cells(const std::string& range) const {
        // Counts the merged ranges whose top left cell lies in the given range, bounds included.
        // Each comparison adds 0 or 1.
        const CellRange r = parse_range(range);
        std::size_t n = 0;
        for (const auto& m : template_sheet()->merged_cells()) {
            n += m.r1 >= r.first_row && m.r1 <= r.last_row && m.c1 >= r.first_col &&
                 m.c1 <= r.last_col;
        }
        return n;
    }
};

TEST_F(VeltoZBlockTest, OutdoorDetailWritesEveryNote) {
    // A single row, so the height of the table is the same in all cases that have it.
    const ojson table = ojson::array({{{"Pipe", "A"}, {"Diameter", "9.52"}, {"Length", 2}}});
    struct Case {
        int notes;
        bool with_table;
        std::vector<int> rows;  // in-page rows of the notes, note 0 first
        bool next_page = false;
    };
    const std::vector<Case> cases = {
        {1, false, {21}},          // the single note on the row below the drawing
        {3, false, {21, 22, 23}},  // the later notes below note 0, not over it
        {1, true, {24}},           // on the blank row after the table
        {3, true, {21, 24, 25}},
        // 24 notes do not fit below the table: it goes on the next page with
        // them, under its heading marked as continued.
        {25, true, {21}, true},
    };
    for (const auto& c : cases) {
        ojson family = one_system();
        ojson& detail = system_of(family)["ODUDetail"];
        // The demo's own notes and tables are cleared first, so the rows below depend on nothing
        // but the case.
        detail["Notes"] = ojson::array();
        for (int i = 0; i < c.notes; ++i) detail["Notes"].push_back("note " + std::to_string(i));
        detail.erase("BranchBranch");
        detail.erase("ODUBranch");
        detail.erase("HeightDiff");
        if (c.with_table) detail["BranchBranch"] = table;
        write(family);
        const auto found = pages_titled("System Summary");
        int p = 0;
        for (int q : found) {
            // A continued heading has a different text and is not taken for the start of the
            // block.
            if (at(top(q) + 8, 2) == "5. Outdoor Unit Piping Detail") p = q;
        }
        ASSERT_GT(p, 0);
        const std::string what = std::to_string(c.notes) + (c.with_table ? " with table" : "");
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            const int note = c.notes == 1 ? 0 : static_cast<int>(i);
            EXPECT_EQ(at(top(p) + c.rows[i], 2), "note " + std::to_string(note)) << what;
        }
        if (c.next_page) {
            EXPECT_EQ(at(top(p + 1) + 1, 1), "VELTO Z") << "a page top opens the next page";
            EXPECT_EQ(at(top(p + 1) + 8, 2), "5. Outdoor Unit Piping Detail (continued)") << what;
            // With the table on page p, notes 1 to 24 would start at row 24 and end at row 47,
            // beyond the 44 rows of the page. On the next page they take rows 11 to 34.
            EXPECT_EQ(at(top(p + 1) + 11, 2), "note 1") << what;
            EXPECT_EQ(at(top(p + 1) + 34, 2), "note 24") << what;
        }
        const auto& image = ws->images();
        // The sheet's images include the logos, so the drawing is picked by its file name.
        auto it = std::find_if(image.begin(), image.end(), [&](const io::Image& im) {
            return im.path.ends_with("ODU_Detail.png");
        });
        ASSERT_NE(it, image.end());
        EXPECT_EQ(it->row, top(p) + 9);
        EXPECT_EQ(it->col, 3);
        EXPECT_EQ(it->options.x_offset, 9);
        EXPECT_DOUBLE_EQ(it->options.x_scale, 0.65);
        EXPECT_DOUBLE_EQ(it->options.y_scale, 0.78);
    }
}

TEST_F(VeltoZBlockTest, ValidationKeepsTextRowsAndMovesItsNoteWhenTheTableEndsLow) {
    ojson family = one_system();
    // A reference into the family: assigning to it again further down changes what the next
    // write(family) sees.
    ojson& data = system_of(family)["ValidProperty"]["Data"];
    // A row is kept when its first entry is a text that is not empty. The number, the empty text
    // and the null drop their rows, and the two rows left close up with the note directly below
    // them.
    data = ojson::array({{"Kept", "1", "2"}, {3, "number", ""}, {"", "empty", ""},
                         {nullptr, "null", ""}, {"Also kept", "3", "4"}});
    write(family);
    int p = pages_titled("Validation of Properties").at(0);
    const int title = row_of(p, 2, "10. Validation of Properties");
    ASSERT_GT(title, 0);
    EXPECT_EQ(at(title + 2, 2), "Kept");
    EXPECT_EQ(at(title + 3, 2), "Also kept");
    EXPECT_EQ(at(title + 4, 2), "All values are within the limits of the outdoor unit.");

    // The rows end above the notes a continued table leaves at the page foot,
    // so the note below the table stays above the page-number row; when it
    // does not fit there, the table's last two rows go with it.
    for (int rows : {31, 32}) {
        data = ojson::array();
        for (int i = 0; i < rows; ++i) data.push_back({"Row " + std::to_string(i), "1", "2"});
        write(family);
        p = pages_titled("Validation of Properties").at(0);
        // The data starts at row 10. With 31 rows, "Row 30" lands on row 40 and the note on row
        // 41. With 32 rows the note would no longer fit, so rows 30 and 31 move to rows 10 and 11
        // of the next page and the note follows on row 12.
        EXPECT_EQ(at(top(p) + 40, 2), rows == 31 ? "Row 30" : "<none>") << rows;
        if (rows == 32) {
            EXPECT_EQ(at(top(p + 1) + 10, 2), "Row 30");
        }
        const int note_page = rows == 31 ? p : p + 1;
        // Column 2 finds the note that belongs below the table. The copy at the foot of a
        // continued page is in column 1.
        const int note = row_of(note_page, 2, "All values are within the limits of the outdoor unit.");
        EXPECT_EQ(note % 44, rows == 31 ? 41 : 12) << rows;
        if (rows == 32) {
            // The page that the table leaves still shows the note, on its foot row 42.
            EXPECT_EQ(at(top(p) + 42, 1), "All values are within the limits of the outdoor unit.");
        }
    }
}

TEST_F(VeltoZBlockTest, MinimumRoomAreaFormFollowsRefrigerantAndHeads) {
    struct Case {
        int ref_type;
        std::string head;
        int columns;
    };
    // The same refrigerant type gives three different forms, depending on the number of heads and
    // data columns. The last case repeats the first form with another type.
    const std::vector<Case> cases = {
        {3, "C878:AM878", 3}, {3, "B923:AN924", 7}, {3, "C901:AM902", 4}, {1, "C878:AM878", 3}};
    for (const auto& c : cases) {
        ojson family = one_system();
        ojson& sys = system_of(family);
        sys["refType"] = c.ref_type;
        ojson heads = ojson::array();
        // One string is made for each merged head cell, so the number of heads follows the
        // template.
        for (std::size_t i = 0; i < head_cells(c.head); ++i) heads.push_back("h" + std::to_string(i));
        sys["Strings"]["MiniRoomArea"] = heads;
        ojson row = ojson::array();
        for (int i = 0; i < c.columns; ++i) row.push_back("c" + std::to_string(i));
        sys["MiniRoomArea"]["Data"] = ojson::array({row});
        write(family);
        const int p = pages_titled("Minimum Room Area").at(0);
        // A form whose range starts in column B has its title and data in sheet column 1; those
        // starting in C use column 2.
        const int title = row_of(p, c.head[0] == 'B' ? 1 : 2, "11. Minimum Room Area");
        ASSERT_GT(title, 0) << c.head;
        // The range C878:AM878 is a single head row, so data starts two rows below the title. The
        // other forms have two head rows and start one row later.
        const int data_row = title + 1 + (c.head == "C878:AM878" ? 1 : 2);
        EXPECT_EQ(at(data_row, c.head[0] == 'B' ? 1 : 2), "c0") << c.head;
    }
}

}  // namespace
}  // namespace hvac::report::test

namespace hvac::report::test {
namespace {

using VeltoZClosingTest = VeltoZSheetTest;

TEST_F(VeltoZClosingTest, OilTrapNotesFromRow31ContinueOnANewPage) {
    struct Case {
        int notes;
        std::vector<std::pair<int, int>> at;  // (page, in-page row) of notes 1, 2, ...
    };
    // Note 0 stands apart on row 29, and note n from 1 on goes to row 30 + n. Note 12 reaches row
    // 42, the last before the page number, so note 13 opens page 2 at row 7.
    const std::vector<Case> cases = {
        {1, {}},
        {3, {{1, 31}, {1, 32}}},
        {15, {{1, 31}, {1, 42}, {2, 7}, {2, 8}}},  // notes 1, 12, 13, 14
    };
    for (const auto& c : cases) {
        ojson oil = doc["VeltoZ"]["OilTrap"];
        oil["Notes"] = ojson::array();
        for (int i = 0; i < c.notes; ++i) oil["Notes"].push_back("n" + std::to_string(i));
        // The family holds nothing but the oil trap, so its first page is page 1 and in-page rows
        // are also sheet rows.
        write(ojson{{"OilTrap", oil}});
        EXPECT_EQ(at(29, 2), "n0");
        EXPECT_EQ(format_at(*ws, 29, 2), cfg.Style_FS10_AHorL);
        EXPECT_EQ(at(30, 2), "<none>");
        if (c.notes == 1) {
            EXPECT_EQ(at(31, 2), "<none>");
        }
        // Pairs by index with the positions of the case. With a single note that list is empty and
        // the loop does not run.
        const std::vector<int> which = c.notes == 15 ? std::vector<int>{1, 12, 13, 14}
                                                     : std::vector<int>{1, 2};
        for (std::size_t i = 0; i < c.at.size(); ++i) {
            EXPECT_EQ(at(top(c.at[i].first) + c.at[i].second, 2), "n" + std::to_string(which[i]))
                << c.notes;
        }
        EXPECT_EQ(pages(), c.notes == 15 ? 2 : 1);
        if (c.notes == 15) {
            EXPECT_EQ(page_title(2), "Oil Trap");
        }
        ASSERT_EQ(ws->images().size(), c.notes == 15 ? 3u : 2u);  // logo per page, drawing
        // The logo of the first page is placed before the drawing, and the logo of a second page
        // after it.
        const io::Image& drawing = ws->images()[1];
        EXPECT_EQ(drawing.row, 7);
        EXPECT_EQ(drawing.col, 2);
        EXPECT_DOUBLE_EQ(drawing.options.x_scale, 8.0 / 13.0);
        EXPECT_DOUBLE_EQ(drawing.options.y_scale, 0.72);
    }
}

TEST_F(VeltoZClosingTest, WaterSettingCautionFollowsTheTableOrMovesToANewPage) {
    struct Case {
        int howto_lines;
        int table_rows;
        int heading_page, heading_row;
    };
    // A table without rows takes as much room as one with a single row: the heading is on row 21,
    // and on row 22 with two rows. Heading and text need thirteen rows, here 22 to 34, and have to
    // end above row 43. When moved, they take rows 7 to 19 of the new page.
    const std::vector<Case> cases = {
        {3, 0, 1, 21},   // an empty table still has its head and one row
        {3, 2, 1, 22},
        {20, 2, 2, 7},   // thirteen rows do not fit: heading and text on a new page
    };
    for (const auto& c : cases) {
        ojson water = doc["VeltoZ"]["WaterSetting"];
        ojson& howto = water["Strings"]["Howto"];
        howto = ojson::array();
        for (int i = 0; i < c.howto_lines; ++i) howto.push_back("h" + std::to_string(i));
        ojson rows = ojson::array();
        // Repeats the demo's first table row, so the rows have the fields the chapter reads.
        for (int i = 0; i < c.table_rows; ++i) rows.push_back(doc["VeltoZ"]["WaterSetting"]["Table"][0]);
        water["Table"] = rows;
        write(ojson{{"WaterSetting", water}});
        const int heading = top(c.heading_page) + c.heading_row;
        EXPECT_EQ(at(heading, 2), "Caution") << c.howto_lines << "/" << c.table_rows;
        EXPECT_EQ(at(heading + 1, 2),
                  ChapterWaterSetting::caution_text(
                      text_list(JsonRef(water["Strings"]["Caution"]))));
        // The text is one cell merged over twelve rows and columns 2 to 38. Checking the merge
        // shows that the whole height was reserved, not just the first row written.
        bool merged = false;
        for (const auto& m : ws->merged_ranges()) {
            merged = merged || (m.first_row == heading + 1 && m.last_row == heading + 12 &&
                                m.first_col == 2 && m.last_col == 38);
        }
        EXPECT_TRUE(merged);
        // The caution is the last thing written, so no page may follow it.
        EXPECT_EQ(pages(), c.heading_page);
    }
}

TEST_F(VeltoZClosingTest, DrawingsArePlacedOnTheirPagesAtTheirScales) {
    write(doc["VeltoZ"]);
    const auto schematic_pages = pages_titled("Schematic");
    ASSERT_EQ(schematic_pages.size(), 5u);  // 5000 pixels: three bands; 2265: two
    std::map<int, const io::Image*> drawing_on;
    for (const auto& image : ws->images()) {
        // Logos and the outdoor detail drawing stand in other columns, so column 2 picks out the
        // page drawings. An image on row 51 gives 51 / 44 + 1, page 2.
        if (image.col == 2) drawing_on[image.row / 44 + 1] = &image;
    }
    const std::vector<std::pair<int, int>> bands = {{0, 2090}, {2090, 4128}, {4128, 5000},
                                                    {0, 2090}, {2090, 2265}};
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const int p = schematic_pages[i];
        ASSERT_TRUE(drawing_on.count(p)) << "page " << p;
        const io::Image& band = *drawing_on[p];
        EXPECT_EQ(band.row, top(p) + 7);
        // A schematic band is a piece cut from the drawing and is carried as image data, while a
        // piping tree below is placed from its file and has no bytes.
        EXPECT_FALSE(band.bytes.empty());
        // The scale comes from the size of the band, 1400 wide, not from the height of the whole
        // drawing.
        const auto scale = VeltoZ_img_scale({1400, bands[i].second - bands[i].first});
        EXPECT_DOUBLE_EQ(band.options.x_scale, scale.first);
        EXPECT_DOUBLE_EQ(band.options.y_scale, scale.second);
        // Makes sure that the header bytes read below exist.
        ASSERT_GT(band.bytes.size(), 24u);
        const auto& b = band.bytes;  // PNG header: height in bytes 20 to 23
        // The height is stored with its highest byte first. It has to equal bottom minus top, for
        // the second band 4128 - 2090 = 2038, which shows that the image was really cut and not
        // just scaled.
        EXPECT_EQ((b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23],
                  bands[i].second - bands[i].first);
    }
    for (int p : pages_titled("Piping Tree")) {
        ASSERT_TRUE(drawing_on.count(p));
        EXPECT_TRUE(drawing_on[p]->bytes.empty());
        EXPECT_EQ(drawing_on[p]->row, top(p) + 7);
        EXPECT_DOUBLE_EQ(drawing_on[p]->options.y_scale, 0.5);
    }
}

TEST_F(VeltoZClosingTest, BranchesLongerThanPipesCarryTheNotesAndTheNextBlockOn) {
    // The two tables stand side by side, so both ways of one outrunning the other are tried.
    for (const char* longer : {"YBR", "PIPE"}) {
        ojson family = doc["VeltoZ"];
        family["System"] = ojson::array({family["System"][0]});
        family.erase("Tree");
        family.erase("Schematic");
        ojson& summary = family["System"][0]["Summary"];
        ojson rows = ojson::array();
        // Forty rows are more than the space left on the page, while the other table keeps its
        // short demo data.
        for (int i = 0; i < 40; ++i) {
            // The two tables read different fields, so the rows are built to suit the table. The
            // conversion to std::string compares the text and not the pointers.
            rows.push_back(std::string(longer) == "YBR"
                               ? ojson{{"ModelName", "BK-" + std::to_string(i)}, {"Quantity", 1}}
                               : ojson{{"Diameter", "9.52:15.88"}, {"Length", i}});
        }
        summary[longer] = rows;
        write(family);
        int start = 1;
        while (start < pages() && row_of(start, 23, "4. Branch Pipes") < 0) ++start;
        // Both titles have to be on the same row, which is why the pipe title is looked up on the
        // page found by the branch title.
        const int pipes = row_of(start, 2, "3. Refrigerant Pipes");
        ASSERT_GT(pipes, 0) << longer;
        EXPECT_EQ(row_of(start, 23, "4. Branch Pipes"), pipes) << "side by side";
        // The longer table runs onto the next page; notes and the detail follow it.
        EXPECT_EQ(at(top(start + 1) + 37, 1), "Notes") << longer;
        EXPECT_EQ(at(top(start) + 37, 1), "Notes") << longer;
        // The detail comes after the end of the longer table and not of the shorter one, so it
        // opens the third page.
        EXPECT_EQ(at(top(start + 2) + 8, 2), "5. Outdoor Unit Piping Detail") << longer;
    }
}

TEST_F(VeltoZClosingTest, DischargeTemperaturesGiveTheSevenColumnTable) {
    // Set in cfg and not in doc, because SetUp() has already copied the common data from there.
    cfg.common_data["Properties"]["bDischargeTemp"] = 1;
    ojson family = doc["VeltoZ"];
    family["System"] = ojson::array({family["System"][0]});
    family.erase("Tree");
    family.erase("Schematic");
    ojson& sys = family["System"][0];
    // The heads are replaced together with the switch, since this form of the table has a
    // different set of them.
    ojson heads = ojson::array();
    for (int i = 0; i < 9; ++i) heads.push_back("d" + std::to_string(i));
    sys["Strings"]["IDU2"] = heads;
    // The demo rows are given both temperatures, and the values are chosen so that they can be
    // recognised in the output.
    for (auto& row : sys["IDU"]["IDU2"]) {
        row["CoolDisTemp"] = 13.5;
        row["HeatDisTemp"] = 38.5;
    }
    write(family);
    // With one system, the second page of this title is the second indoor table.
    const int p = pages_titled("Indoor Units").at(1);
    const int title = row_of(p, 1, "7. Indoor Units(2)");
    ASSERT_GT(title, 0);
    std::vector<std::string> first_row;
    // Gathers the filled cells of the first data row from left to right, skipping unwritten and
    // empty ones, so the check does not depend on exact columns.
    for (int c = 1; c < 40; ++c) {
        const std::string t = at(title + 4, c);
        if (t != "<none>" && !t.empty()) first_row.push_back(t);
    }
    ASSERT_GE(first_row.size(), 6u);
    EXPECT_EQ(first_row[0], "FCU-101");
    EXPECT_NE(std::find(first_row.begin(), first_row.end(), "13.5"), first_row.end());
    EXPECT_NE(std::find(first_row.begin(), first_row.end(), "38.5"), first_row.end());
}

}  // namespace
}  // namespace hvac::report::test

namespace hvac::report::test {
namespace {

TEST_F(VeltoZSheetTest, SystemEstimateTotalsThePricedRows) {
    // Prices are looked up by price sheet and model. The expected total uses the second number of
    // each pair: 900, 150 and 40.
    cfg.is_unit_cost = true;
    cfg.unit_cost_sheets["Unit"][PriceKey(std::string("VZ-H120DX"))] = {1000, 900};
    cfg.unit_cost_sheets["Unit"][PriceKey(std::string("VZ-D028CS"))] = {200, 150};
    cfg.unit_cost_sheets["BRANCH"][PriceKey(std::string("BK-Y22A"))] = {50, 40};
    ojson family = doc["VeltoZ"];
    family["System"] = ojson::array({family["System"][0]});
    family.erase("Tree");
    family.erase("Schematic");
    // Without the family's own cost block, the system's estimate is the one examined.
    family.erase("Cost");
    write(family);
    const int p = pages_titled("System Cost Estimate").at(0);
    // 1 x 900 + 3 x 150 + 5 x 40; the grand total is the largest formula value.
    double largest = 0;
    for (int r = top(p); r < top(p) + 44; ++r) {
        for (int c = 0; c < 41; ++c) {
            const io::Cell* cell = ws->cell(r, c);
            // Formula cells hold the formula and not its result, so they have to be worked out
            // before they can be compared.
            if (cell && cell->type == io::Cell::Type::Formula) {
                largest = std::max(largest, evaluate_formula(*ws, cell->text));
            }
        }
    }
    // 900 + 450 + 200 = 1550. None of the prices is negative, so no partial sum can exceed the
    // grand total, and the total is found without knowing its cell.
    EXPECT_DOUBLE_EQ(largest, 900 + 3 * 150 + 5 * 40);
}

}  // namespace
}  // namespace hvac::report::test

namespace hvac::report::test {
namespace {

TEST_F(VeltoZSheetTest, KitGuideIsSevenPagesOfItsMetafiles) {
    cfg.common_data["SystemPath"] = "drawings";
    ws = &cfg.output->add_worksheet("Comm.Kit Installation Guide");
    // The guide has no data in the document, so it is given none and draws everything from its
    // images.
    SheetEEVDetail guide(template_sheet(), *ws, std::nullopt, "Comm.Kit Installation Guide");
    guide.sStep = 1;
    // The first page takes number 20, so seven pages use 20 to 26 and the call returns 27 for the
    // sheet after it.
    guide.total_page = 20;
    const double before = cfg.curStep;
    EXPECT_EQ(guide.Write_chapters(), 27);
    EXPECT_EQ(cfg.curStep - before, guide.GetProgressCount());
    std::vector<const io::Image*> drawings;
    for (const auto& image : ws->images()) {
        // Leaves out the logos, which are placed in another column.
        if (image.col == 2) drawings.push_back(&image);
    }
    ASSERT_EQ(drawings.size(), 7u);
    for (int x = 1; x <= 7; ++x) {
        // The images are kept in the order of writing, so the drawing at index x - 1 belongs to
        // page x.
        const io::Image& d = *drawings[static_cast<std::size_t>(x - 1)];
        EXPECT_EQ(d.row, top(x) + 7);
        EXPECT_TRUE(d.path.ends_with("EEVKit_Details_" + std::to_string(x) + ".emf")) << d.path;
        EXPECT_DOUBLE_EQ(d.options.x_scale, 0.71);
        EXPECT_DOUBLE_EQ(d.options.y_scale, 0.71);
        EXPECT_EQ(text_at(*ws, top(x) + 3, 1), "Communication Kit Installation Guide");
        EXPECT_EQ(text_at(*ws, top(x) + 43, 19), std::to_string(19 + x));
    }
}

TEST_F(VeltoZSheetTest, StdAhuDiffersInItsLabelAndEstimateTitle) {
    ojson family = doc["STD_AHU"];
    // The Velto Z cost block is lent to this family so that the sheet has an estimate whose title
    // can be checked.
    family["Cost"] = doc["VeltoZ"]["Cost"];
    write(family, "STD AHU");
    for (int p = 1; p <= pages(); ++p) EXPECT_EQ(at(top(p) + 1, 1), "STD AHU") << "page " << p;
    // The label ends the title of the estimate but begins that of the model summary, so both forms
    // are checked.
    EXPECT_FALSE(pages_titled("Cost Estimate - STD AHU").empty());
    EXPECT_EQ(pages_titled("STD AHU - Model Summary").size(), 1u);
}

}  // namespace
}  // namespace hvac::report::test
