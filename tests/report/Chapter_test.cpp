/*
 * Pins down the page frame that report chapters share: the rows left for tables, the place of the
 * notes at the bottom, and the lines at the top with the row where content starts. Each case puts
 * a FakeSheet on a fresh worksheet and a FakeChapter on a given page, sets notes or titles, runs
 * one layout call and reads the cells back. Rows count from 0 and a page has 44 of them, so
 * expectations for page 2 carry an offset of 44 and those for page 3 start at 88. Notes have to be
 * assigned before the layout calls, which compute rows from them.
 */
#include "report/framework/Chapter.h"

#include "report/ReportFixture.h"
#include "report/framework/TextFit.h"

namespace hvac::report::test {
namespace {

using ChapterTest = ReportModelTest;

// Notes are numbered from 1, so a misplaced or reordered note shows in the text; n = 0 gives an
// empty list.
std::vector<std::string> notes(int n) {
    std::vector<std::string> v;
    for (int i = 1; i <= n; ++i) v.push_back("note " + std::to_string(i));
    return v;
}

TEST_F(ChapterTest, WritableRowsFollowNotesCaseAndSheetKind) {
    // One layout with the rows it must keep blank at the bottom and the first and last row left
    // for tables.
    struct Case {
        const char* kind;
        int notes;
        TableCase table_case;
        int blank;
        RowRange range;
    };
    // In the VELTO Z cases the range ends at 43 - blank (3 plain notes: blank 4, last row 39), in
    // the ERV cases at 44 - blank. The Proposal and Pipe Summary cases end at 43 and 42 although
    // they have notes.
    const Case cases[] = {
        {"VELTO Z", 0, TableCase::Plain, 1, {7, 42}},
        {"VELTO Z", 3, TableCase::Plain, 4, {7, 39}},
        {"VELTO Z", 9, TableCase::IndoorUnits, 15, {7, 28}},
        {"VELTO Z", 2, TableCase::SystemSummary, 7, {7, 36}},
        {"VELTO Z", 2, TableCase::IndoorUnits, 3, {7, 40}},
        {"ERV", 0, TableCase::Plain, 1, {6, 43}},
        {"ERV", 3, TableCase::Plain, 4, {6, 40}},
        {"Proposal", 5, TableCase::Plain, 6, {4, 43}},
        {"Pipe Summary", 3, TableCase::Plain, 4, {7, 42}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.notes) + " " +
                     std::string(case_name(c.table_case)));
        io::Worksheet& ws = worksheet("W" + std::to_string(n++));
        FakeSheet sheet(rsc_, ws, std::nullopt, c.kind);
        FakeChapter chapter(1, std::nullopt, std::nullopt, rsc_, &ws, ChapterKind::Summary, sheet,
                            0);
        // With zero notes the optional stays unset, which is a different state from an empty list.
        if (c.notes > 0) chapter.Notes = notes(c.notes);
        chapter.set_writable_row_range(c.table_case);
        EXPECT_EQ(chapter.bottom_blank_rows, c.blank);
        EXPECT_EQ(chapter.writable_row_range, c.range);
    }
}

TEST_F(ChapterTest, NotesAreWrittenAtTheirRowsInEveryLayout) {
    // A cell expected on the page, with its row counted from the top of that page.
    struct Expect {
        int row, col;
        const char* text;
    };
    struct Case {
        TableCase table_case;
        int notes;
        std::vector<Expect> cells;
    };
    // The layouts differ in how they split the notes. Plain gives the first note its own cell and
    // joins the rest with line breaks in a second one, AcsSystem gives each of its four notes a
    // cell, and MiniRoomArea joins them all in one. More notes move the start up: Plain begins at
    // row 41 with two notes and at row 29 with nine.
    const std::vector<Case> cases = {
        {TableCase::Plain, 2, {{41, 1, "note 1"}, {42, 4, "note 2"}}},
        {TableCase::IndoorUnits, 2, {{40, 2, "note 1"}, {42, 4, "note 2"}}},
        {TableCase::SystemSummary, 3, {{37, 1, "note 1"}, {39, 4, "note 2\nnote 3"}}},
        {TableCase::Plain,
         9,
         {{29, 1, "note 1"},
          {31, 4, "note 2\nnote 3\nnote 4\nnote 5\nnote 6\nnote 7\nnote 8\nnote 9"}}},
        {TableCase::IndoorUnits, 9, {{29, 1, "note 1"}}},
        {TableCase::AcsSystem,
         4,
         {{37, 1, "note 1"}, {38, 2, "note 2"}, {40, 2, "note 3"}, {42, 2, "note 4"}}},
        {TableCase::MiniRoomArea, 4, {{33, 2, "note 1\nnote 2\nnote 3\nnote 4"}}},
        {TableCase::ErvAhri, 3, {{37, 2, "note 1"}, {38, 4, "note 2"}, {39, 2, "note 3"}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(case_name(c.table_case)) + " " + std::to_string(c.notes));
        io::Worksheet& ws = worksheet("N" + std::to_string(n++));
        FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
        FakeChapter chapter(2, std::nullopt, std::nullopt, rsc_, &ws, ChapterKind::Summary, sheet,
                            0);
        chapter.Notes = notes(c.notes);
        chapter.write_page_bottom(c.table_case);
        for (const auto& e : c.cells) EXPECT_EQ(text_at(ws, 44 + e.row, e.col), e.text) << e.row;
        // Row 43 is the page number row, so no note may reach it.
        EXPECT_FALSE(ws.has_cell(44 + 43, 1));
    }
}

TEST_F(ChapterTest, MiniRoomAreaBlockStaysAbovePageNumberRowAndTablesStopAboveIt) {
    struct Case {
        int notes;
        int first;  // in-page row of the block; it is ten rows high
    };
    // Up to four notes the block fills rows 33 to 42, just above the page number row. Further
    // notes move it up by one row each: five start at 32, eight at 29.
    const Case cases[] = {{1, 33}, {2, 33}, {3, 33}, {4, 33}, {5, 32}, {8, 29}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notes);
        io::Worksheet& ws = worksheet("M" + std::to_string(n++));
        FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
        FakeChapter chapter(2, std::nullopt, std::nullopt, rsc_, &ws, ChapterKind::Summary, sheet,
                            0);
        chapter.Notes = notes(c.notes);
        chapter.set_writable_rows_above_notes(6, TableCase::MiniRoomArea);
        // The table range has to end at the row where the notes block begins, so both calls must
        // derive the same first row from the notes.
        EXPECT_EQ(chapter.writable_row_range, (RowRange{6, c.first}));
        chapter.write_page_bottom(TableCase::MiniRoomArea);
        // With one note this is rows 77 to 86 of the worksheet, leaving row 87 for the page
        // number.
        EXPECT_EQ(ws.merged_ranges(),
                  (std::vector<io::MergeRange>{{44 + c.first, 2, 44 + c.first + 9, 38}}));
        EXPECT_EQ(text_at(ws, 44 + c.first, 2).substr(0, 6), "note 1");
        EXPECT_FALSE(ws.has_cell(44 + 43, 2));
        // Row 88 is the first row of page 3; a block placed too low would spill onto it.
        EXPECT_FALSE(ws.has_cell(88, 2));
    }
    // The other layouts' first rows, and no notes at all.
    io::Worksheet& ws = worksheet("other");
    FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
    FakeChapter chapter(1, std::nullopt, std::nullopt, rsc_, &ws, ChapterKind::Summary, sheet, 0);
    // Without notes the answer is the page number row itself, so nothing is held back for a block.
    EXPECT_EQ(chapter.notes_first_row(TableCase::MiniRoomArea), 43);
    chapter.Notes = notes(2);
    // These rows match where write_page_bottom puts the first note in the layout test above.
    EXPECT_EQ(chapter.notes_first_row(), 41);
    EXPECT_EQ(chapter.notes_first_row(TableCase::IndoorUnits), 40);
    EXPECT_EQ(chapter.notes_first_row(TableCase::SystemSummary), 37);
    // The row is worked out from the current notes at each call. Nine notes give 29, the same as
    // eight, so the block no longer moves up.
    chapter.Notes = notes(9);
    EXPECT_EQ(chapter.notes_first_row(TableCase::MiniRoomArea), 29);
}

TEST_F(ChapterTest, LayoutsNeedingMoreNotesFail) {
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
    FakeChapter chapter(1, std::nullopt, std::nullopt, rsc_, &ws, ChapterKind::Summary, sheet, 0);
    chapter.Notes = notes(3);
    // AcsSystem has fixed places for four notes, so three must fail with the sheet, the layout and
    // both counts in the message.
    EXPECT_EQ(error_of([&] { chapter.write_page_bottom(TableCase::AcsSystem); }),
              "VELTO Z sheet: the \"ACSSystem\" notes need at least 4 notes, found 3");
    // An empty list, unlike too few notes, is accepted and writes nothing.
    chapter.Notes = std::vector<std::string>{};
    chapter.write_page_bottom(TableCase::IndoorUnits);
    // Both calls used this worksheet, so this also shows that the failed one left no notes behind.
    EXPECT_EQ(ws.max_row(), 0);
}

TEST_F(ChapterTest, PageTopOfSummarySystemAndProposalPages) {
    ojson system = ojson::parse(R"({"SystemName": "S-2"})");
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
    FakeChapter summary(1, std::nullopt, std::nullopt, rsc_, &ws, ChapterKind::Summary, sheet, 0);
    summary.title = "Model Summary";
    summary.write_page_top();
    EXPECT_EQ(summary.currow, 7);
    EXPECT_EQ(text_at(ws, 1, 1), "VELTO Z");
    EXPECT_EQ(text_at(ws, 2, 39), "Proj(V1)");
    EXPECT_EQ(text_at(ws, 3, 1), "Model Summary");
    EXPECT_EQ(text_at(ws, 5, 2), "");
    EXPECT_EQ(text_at(ws, 5, 38), "2024-01-15");
    EXPECT_EQ(format_at(ws, 5, 38), cfg.Style_FS10_Bold_U1_AHorR);

    // The second argument of JsonRef labels where the record sits in the document; error messages
    // quote it.
    FakeChapter sys(2, JsonRef(system, "VeltoZ.System[1]"), std::nullopt, rsc_, &ws,
                    ChapterKind::System, sheet, 0);
    sys.systemNo = 2;
    sys.num_system = 5;
    // The pair adds a DOAS line at in-page row 7, and content then starts at row 9 instead of
    // following the number line.
    sys.write_page_top(std::make_pair(1, 3));
    EXPECT_EQ(text_at(ws, 44 + 5, 2), "System Name: S-2");
    EXPECT_EQ(text_at(ws, 44 + 6, 2), "System No. 2/5");
    EXPECT_EQ(text_at(ws, 44 + 7, 2), "DOAS No :1/3");
    EXPECT_EQ(sys.currow, 44 + 9);

    io::Worksheet& erv_ws = worksheet("ERV");
    FakeSheet erv(rsc_, erv_ws, std::nullopt, "ERV");
    FakeChapter erv_page(1, std::nullopt, std::nullopt, rsc_, &erv_ws, ChapterKind::Summary, erv,
                         0);
    erv_page.write_page_top();
    EXPECT_EQ(text_at(erv_ws, 2, 39), "Proj(E1)");

    // A proposal page has a shorter top: content starts at row 3, the project name sits in column
    // 44 and no title is written.
    io::Worksheet& pws = worksheet("Proposal");
    FakeSheet proposal(rsc_, pws, std::nullopt, "Proposal");
    FakeChapter cover(1, std::nullopt, std::nullopt, rsc_, &pws, ChapterKind::Proposal, proposal,
                      0);
    cover.write_page_top();
    EXPECT_EQ(cover.currow, 3);
    EXPECT_EQ(text_at(pws, 1, 1), "Proposal Caption");
    EXPECT_EQ(text_at(pws, 2, 44), "Proj(V1)");
    EXPECT_FALSE(pws.has_cell(3, 1));
}

// Page-top texts of any length are printed in full: each line takes the rows
// its text needs (in a smaller font when the top would otherwise end too low),
// the lines below move down, and the page's content starts below them, on
// every page alike.
TEST_F(ChapterTest, LongPageTopTextsTakeTheRowsTheyNeed) {
    // Adds whole words until the text has at least the given length, so it has spaces to wrap at
    // and may run slightly over.
    const auto long_text = [](const std::string& name, std::size_t length) {
        std::string t = name;
        const char* words[] = {" refrigerant", " pipe", " outdoor", " branch", " capacity"};
        for (std::size_t i = 0; t.size() < length; ++i) t += words[i % 5];
        return t;
    };
    struct Case {
        const char* name;
        std::string project, title, system_name, date;
        bool smaller_title;  // the title is set in the smaller font
    };
    const Case cases[] = {
        {"system name of 240 characters", "Proj", "Title", long_text("Name", 240), "2024-01-15",
         false},
        {"date of 120 characters", "Proj", "Title", "S-1", long_text("Date", 120), false},
        {"name and date of 240 characters", "Proj", "Title", long_text("Name", 240),
         long_text("Date", 240), false},
        {"long title, project, name and date", long_text("Project", 200),
         long_text("Title", 300), long_text("Name", 240), long_text("Date", 120), true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cfg.common_data["ProjectName"] = c.project;
        cfg.common_data["Date"] = c.date;
        ojson system;
        system["SystemName"] = c.system_name;
        io::Worksheet& ws = worksheet("T" + std::to_string(n++));
        FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
        FakeChapter chapter(1, JsonRef(system, "VeltoZ.System[0]"), std::nullopt, rsc_, &ws,
                            ChapterKind::System, sheet, 0);
        chapter.systemNo = 1;
        chapter.num_system = 1;
        chapter.title = c.title;
        chapter.write_page_top();
        const int content_row = chapter.currow;
        EXPECT_LE(content_row, 19) << "the page keeps room for its content";
        // The same chapter writes its top again on page 2. Repeated page tops must be equally
        // high, or content would start at different rows from page to page.
        chapter.turn_page();
        chapter.write_page_top();
        EXPECT_EQ(chapter.currow, 44 + content_row) << "every page top alike";

        // The lines from top to bottom; the name and the date may share rows.
        const std::vector<std::string> lines = {
            "VELTO Z", c.project + "(V1)", c.title, "System Name: " + c.system_name, c.date,
            "System No. 1/1"};
        int below = 1;  // the first row the next line may start on
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(lines[i].substr(0, 20));
            int row = -1, col = -1;
            // Only the top of page 1 is searched, and the whole text must match, so a line that
            // was cut or split over cells is not found.
            for (int r = 1; r < content_row && row < 0; ++r) {
                for (int cc = 1; cc < 40; ++cc) {
                    if (text_at(ws, r, cc) == lines[i]) {
                        row = r;
                        col = cc;
                        break;
                    }
                }
            }
            // Has to stop the case here, because the format lookup below needs a real row and
            // column.
            ASSERT_GE(row, 0) << "not printed in full";
            const io::Format* style = format_at(ws, row, col);
            int last_row = row;
            bool merged = false;
            for (const io::MergeRange& m : ws.merged_ranges()) {
                // Only a merge that starts at the found cell belongs to this line.
                if (m.first_row != row || m.first_col != col) continue;
                merged = true;
                last_row = m.last_row;
                EXPECT_LE(m.last_col, 39) << "inside the frame";
                // Wrapped text needs enough merged rows for its font and width; text that does not
                // wrap must fit the merged width on one line.
                if (style->look().wrap) {
                    EXPECT_GE(m.last_row - m.first_row + 1,
                              rows_for_text(sheet, lines[i], style, m.first_col, m.last_col))
                        << "clipped";
                } else {
                    EXPECT_TRUE(fits_on_one_line(sheet, lines[i], style, m.first_col, m.last_col));
                }
            }
            if (!merged) {
                EXPECT_TRUE(fits_on_one_line(sheet, lines[i], style, 1, 39));
            }
            if (i == 2) {
                // Index 2 is the title; its normal size is 16, and anything below that counts as
                // the smaller font.
                EXPECT_EQ(font_of(style).size < 16, c.smaller_title);
            }
            // Index 4 is the date. By then the row limit is already below the system name, so a
            // date that starts higher stands beside the name and is not an overlap.
            const bool beside_name = i == 4 && row < below;
            if (!beside_name) {
                EXPECT_GE(row, below) << "over the line above";
            }
            EXPECT_LT(last_row, content_row) << "content would start on it";
            // The maximum matters for a short date beside a tall name: if the name ends at row 9
            // and the date at row 5, the next line must still start at 10 or lower.
            below = std::max(below, last_row + 1);
        }
    }
}

TEST_F(ChapterTest, LogoIsPlacedUnlessRegionIsTamsori) {
    cfg.qnw_image_path = std::string(HVAC_SOURCE_DIR) + "/examples/demo/report_qnw.bmp";
    for (const char* region : {"NA", "EU", "TAMSORI"}) {
        SCOPED_TRACE(region);
        cfg.common_data["Version_region"] = region;
        io::Worksheet& ws = worksheet(region);
        FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
        FakeChapter chapter(3, std::nullopt, std::nullopt, rsc_, &ws, ChapterKind::Summary, sheet,
                            0);
        chapter.write_page_top();
        if (std::string(region) == "TAMSORI") {
            EXPECT_TRUE(ws.images().empty());
        } else {
            ASSERT_EQ(ws.images().size(), 1u);
            // The chapter is on page 3, so the logo belongs in the first row of that page, 2 * 44
            // = 88.
            EXPECT_EQ(ws.images()[0].row, 88);
            EXPECT_EQ(ws.images()[0].options.x_scale, 0.26);
            EXPECT_EQ(ws.images()[0].options.y_offset, 8);
        }
    }
}

TEST_F(ChapterTest, SystemPageWithoutSystemNameFailsNamingThePath) {
    // The record has a name, but under another key; it must not be taken as a substitute.
    ojson system = ojson::parse(R"({"Name": "S-2"})");
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
    FakeChapter sys(1, JsonRef(system, "VeltoZ.System[0]"), std::nullopt, rsc_, &ws,
                    ChapterKind::System, sheet, 0);
    EXPECT_EQ(error_of([&] { sys.write_page_top(); }),
              "VeltoZ.System[0]: missing key \"SystemName\"");
    // The sheet was built before the key is removed, so this failure comes from the chapter's
    // constructor, before any page top is written.
    cfg.common_data.erase("SystemPath");
    EXPECT_EQ(error_of([&] {
                  FakeChapter(1, std::nullopt, std::nullopt, rsc_, &ws, ChapterKind::Summary, sheet,
                              0);
              }),
              "Common: missing key \"SystemPath\"");
}

}  // namespace
}  // namespace hvac::report::test
