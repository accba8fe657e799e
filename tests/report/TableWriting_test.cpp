/*
 * Lays tables onto sheets after heads and data rows kept as merged ranges in a template sheet, and
 * checks on which rows and columns and in which formats they land. The fixture fills the template;
 * a test then makes a sheet and a chapter and hands tables to the chapter, which writes from
 * currow down. A titled table takes its title, its head and its data rows, and leaves currow past
 * one empty row. Rows count from 0 with 44 to a page, and a table that runs on repeats title and
 * head on rows 7 and 8 of the new page.
 */
#include "report/ReportFixture.h"
#include "report/framework/Chapter.h"

namespace hvac::report::test {
namespace {

// A template head on row 2 (C3:AM3) with three columns, data row below.
class TableWritingTest : public ReportModelTest {
  protected:
    void SetUp() override {
        ReportModelTest::SetUp();
        // The end of a column pair is exclusive: {2, 5} is columns C to E, and {20, 39} ends on
        // AM, which is column 38. Row 2 counts from 0 and is row 3 in the range C3:AM3.
        template_table(2, {{2, 5}, {5, 20}, {20, 39}});
        // Side tables on row 10: C11:T11 (two columns) and X11:AM11 (two columns).
        template_table(10, {{2, 8}, {8, 20}});
        template_table(10, {{23, 30}, {30, 39}});
    }

    // Builds the left or right table of a pair. Its names run P1, P2 and so on at the left and B1,
    // B2 and so on at the right, so a cell's text tells both the table and the data row it came
    // from.
    static Table side(bool left, const std::string& title, int rows) {
        std::vector<TableRow> data;
        for (int i = 1; i <= rows; ++i)
            data.push_back({std::string(left ? "P" : "B") + std::to_string(i), 1.0});
        return Table(title, left ? "C11:T11" : "X11:AM11", data, {"Name", "Qty"}, {"N", "Q"});
    }

    // Logos placed on the first row of each page, page by page.
    static std::vector<int> page_tops(const io::Worksheet& ws) {
        std::vector<int> tops;
        // Rows are kept in the order of placing and repeats are not removed, so a page top written
        // twice shows up as a doubled row.
        for (const auto& image : ws.images()) tops.push_back(image.row);
        return tops;
    }

    // Builds a table over the three-column template whose first column counts from 1, so the
    // number found on a sheet row tells which data row landed there. Each row has a Qty of 2,
    // which makes totals easy to check: 3 rows give 6.
    Table table(const std::string& title, int rows, TableOptions options = {}) {
        std::vector<TableRow> data;
        for (int i = 1; i <= rows; ++i) {
            data.push_back({static_cast<double>(i), std::string("row ") + std::to_string(i), 2.0});
        }
        // The first list names the data columns, by which totals and alignment are chosen; the
        // second holds the texts printed in the head. The middle column is Description in the one
        // and Name in the other.
        return Table(title, "C3:AM3", data, {"No", "Description", "Qty"}, {"No", "Name", "Qty"},
                     options);
    }

    // Rows of column 2 that hold `text`.
    static std::vector<int> rows_with(const io::Worksheet& ws, int col, const std::string& text) {
        std::vector<int> rows;
        // max_row() is one past the last row, so the loop reaches that row too.
        for (int r = 0; r < ws.max_row(); ++r) {
            if (text_at(ws, r, col) == text) rows.push_back(r);
        }
        return rows;
    }
};

TEST_F(TableWritingTest, TablesAreNumberedWithGhpAndEhpTitles) {
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
    FakeChapter chapter(1, std::nullopt, std::nullopt, rsc_, &ws, ChapterKind::Summary, sheet, 0);
    chapter.currow = 7;
    // A title with GHP takes the next number with -1, and the EHP title shares that number with
    // -2, even with an untitled table in between. The title "-" means no title: that table takes
    // no number and no title row, so it uses 3 rows with the gap instead of 4.
    const char* titles[] = {"Outdoor", "GHP units", "-", "EHP units", "Indoor"};
    for (const char* t : titles) chapter.writeTable(table(t, 1));
    EXPECT_EQ(text_at(ws, 7, 2), "1. Outdoor");
    EXPECT_EQ(format_at(ws, 7, 2), cfg.Style_FS12_Bold_AHorL);
    EXPECT_EQ(text_at(ws, 11, 2), "2-1. GHP units");
    EXPECT_EQ(text_at(ws, 15, 2), "No");  // untitled: head right away
    EXPECT_EQ(text_at(ws, 18, 2), "2-2. EHP units");
    EXPECT_EQ(text_at(ws, 22, 2), "3. Indoor");
    EXPECT_EQ(chapter.currow, 26);
}

TEST_F(TableWritingTest, TitleRecordCommentAndDoasTitleLook) {
    TableTitle titled("Units");
    titled.is_record = true;
    titled.comment = "Unit: kW";
    for (const char* kind : {"VELTO Z", "DOAS"}) {
        SCOPED_TRACE(kind);
        io::Worksheet& ws = worksheet(kind);
        FakeSheet sheet(rsc_, ws, std::nullopt, kind);
        FakeChapter chapter(1, std::nullopt, std::nullopt, rsc_, &ws, ChapterKind::Summary, sheet,
                            0);
        chapter.currow = 7;
        Table t = table("x", 1);
        // Replaces the title "x" as a whole, so the record flag and the comment come along with
        // the text.
        t.title = titled;
        chapter.writeTable(std::move(t));
        const bool doas = std::string(kind) == "DOAS";
        EXPECT_EQ(text_at(ws, 7, 2), "1. Units");
        EXPECT_EQ(format_at(ws, 7, 2), doas ? cfg.Style_FS12_AHorL : cfg.Style_FS12_Bold_AHorL);
        EXPECT_EQ(text_at(ws, 7, 38), doas ? "<none>" : "Unit: kW");
    }
}

TEST_F(TableWritingTest, LongTableContinuesWithTitleHeadAndNotesOnEveryPage) {
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
    FakeChapter chapter(1, std::nullopt, std::nullopt, rsc_, &ws, ChapterKind::Summary, sheet, 0);
    chapter.Notes = std::vector<std::string>{"N1", "N2"};
    // Has to follow the setting of Notes, since the notes take rows from the bottom of the page:
    // two of them end the writable rows on 39, one on 40.
    chapter.set_writable_row_range();  // rows 7 to 39
    chapter.currow = 7;
    // Title and head take rows 7 and 8, so rows 9 to 39 hold 31 data rows. The other 9 go to page
    // 2 on rows 53 to 61, below the repeated title and head, and currow ends on 63.
    chapter.writeTable(table("Long", 40));
    EXPECT_EQ(rows_with(ws, 2, "1. Long"), (std::vector<int>{7, 51}));
    EXPECT_EQ(rows_with(ws, 2, "No"), (std::vector<int>{8, 52}));
    EXPECT_EQ(text_at(ws, 9, 2), "1");
    EXPECT_EQ(text_at(ws, 39, 2), "31");
    EXPECT_EQ(text_at(ws, 53, 2), "32");
    EXPECT_EQ(text_at(ws, 41, 1), "N1");
    EXPECT_EQ(text_at(ws, 42, 4), "N2");
    EXPECT_EQ(text_at(ws, 44 + 1, 1), "VELTO Z");  // page top of the new page
    EXPECT_EQ(chapter.page, 2);
    // One entry per data row over both pages; the repeated titles and heads are not counted.
    EXPECT_EQ(chapter.data_written_row.size(), 40u);
    EXPECT_EQ(chapter.currow, 53 + 9 + 1);
}

TEST_F(TableWritingTest, TableOnLastWritableRowMovesBeforeItsTitle) {
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
    FakeChapter chapter(1, std::nullopt, std::nullopt, rsc_, &ws, ChapterKind::Summary, sheet, 0);
    chapter.Notes = std::vector<std::string>{"N1"};
    chapter.set_writable_row_range();  // rows 7 to 40
    // The last writable row has room for a title but not for a head and a data row below it, so
    // the table has to move to page 2 before anything is written.
    chapter.currow = 40;
    chapter.writeTable(table("Late", 1), TableCase::IndoorUnits);
    EXPECT_FALSE(ws.has_cell(40, 2));
    EXPECT_EQ(text_at(ws, 41, 2), "N1");  // page bottom in the layout of the table's case
    EXPECT_EQ(text_at(ws, 44 + 7, 2), "1. Late");
}

// A title longer than the frame wraps inside it (it ran past the right border
// onto extra printed pages), and its head and rows move down under it.
TEST_F(TableWritingTest, LongTitleWrapsInsideTheFrame) {
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
    FakeChapter chapter(1, std::nullopt, std::nullopt, rsc_, &ws, ChapterKind::Summary, sheet, 0);
    chapter.currow = 7;
    std::string title;
    while (title.size() < 300) title += "outdoor unit capacity ";
    chapter.writeTable(table(title, 2));
    const std::string numbered = "1. " + title;
    EXPECT_EQ(text_at(ws, 7, 2), numbered);
    // Stays 0 if the title was not merged at all, which then fails the check for at least 3 rows.
    int title_rows = 0;
    for (const auto& m : ws.merged_ranges()) {
        if (m.first_row == 7 && m.first_col == 2) {
            EXPECT_EQ(m.last_col, 38) << "inside its head's columns";
            title_rows = m.last_row - m.first_row + 1;
        }
    }
    EXPECT_GE(title_rows, 3);
    // The exact number of wrapped rows is left open. What counts is that the head follows right
    // below the title and the data right below the head.
    EXPECT_EQ(text_at(ws, 7 + title_rows, 2), "No");
    EXPECT_EQ(text_at(ws, 8 + title_rows, 2), "1");
}

// Titles of tables side by side wrap inside their own heads: the left one
// does not take the right one's cells.
TEST_F(TableWritingTest, LongTitlesOfSideBySideTablesKeepToTheirHeads) {
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "SPLIT DOAS");
    FakeChapter chapter(1, std::nullopt, std::nullopt, rsc_, &ws, ChapterKind::Summary, sheet, 0);
    chapter.currow = 7;
    std::string left = "Pipes", right = "Branches";
    while (left.size() < 120) left += " of the outdoor unit";
    while (right.size() < 120) right += " of the indoor unit";
    // The left head covers columns 2 to 19 and the right one columns 23 to 38, so each title has
    // to wrap within these limits. The left table takes the first number and the right one the
    // second, although both titles start on row 7.
    chapter.writeTablesSideBySide(side(true, left, 2), side(false, right, 2));
    EXPECT_EQ(text_at(ws, 7, 2), "1. " + left);
    EXPECT_EQ(text_at(ws, 7, 23), "2. " + right);
    for (const auto& m : ws.merged_ranges()) {
        if (m.first_row != 7) continue;
        if (m.first_col == 2) {
            EXPECT_EQ(m.last_col, 19);
        } else if (m.first_col == 23) {
            EXPECT_EQ(m.last_col, 38);
        }
    }
}

TEST_F(TableWritingTest, MiniRoomAreaTableNeverReachesItsNotesBlock) {
    for (int n : {1, 3}) {
        SCOPED_TRACE(n);
        io::Worksheet& ws = worksheet("MRA" + std::to_string(n));
        FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
        FakeChapter chapter(1, std::nullopt, std::nullopt, rsc_, &ws, ChapterKind::Summary, sheet,
                            0);
        chapter.Notes = std::vector<std::string>(static_cast<std::size_t>(n), "R32 note");
        // Sets the writable rows for the notes block of this case, which has the same height for
        // one note as for three. The last writable row is therefore 32 in both passes.
        chapter.set_writable_rows_above_notes(6, TableCase::MiniRoomArea);
        chapter.currow = 7;
        // Rows 9 to 32 take 24 data rows and the other 16 go to page 2. Moving on writes the
        // bottom of page 1, but the bottom of the last page is left to the caller, hence the call
        // below.
        chapter.writeTable(table("Rooms", 40), TableCase::MiniRoomArea);
        chapter.write_page_bottom(TableCase::MiniRoomArea);
        // Both pages carry the block on rows 33 to 42; the table stops on row 32.
        EXPECT_EQ(text_at(ws, 32, 2), "24");
        for (int top : {0, 44}) {
            EXPECT_EQ(text_at(ws, top + 33, 2).substr(0, 8), "R32 note") << top;
        }
        EXPECT_EQ(chapter.page, 2);
    }
}

TEST_F(TableWritingTest, SideBySideTablesWithCommonMinimumEndOnTheSameRow) {
    struct Case {
        int left, right, minimum;
        int rows;  // data rows of each table
    };
    // Both tables get as many rows as the longest of left, right and minimum: 2 and 7 with a
    // minimum of 5 give 7, two empty tables give 5, and 5 and 2 with a minimum of 3 give 5.
    const Case cases[] = {{2, 7, 5, 7}, {0, 0, 5, 5}, {5, 2, 3, 5}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        io::Worksheet& ws = worksheet("S" + std::to_string(n++));
        FakeSheet sheet(rsc_, ws, std::nullopt, "DOAS");
        FakeChapter chapter(1, std::nullopt, std::nullopt, rsc_, &ws, ChapterKind::Summary, sheet,
                            0);
        chapter.currow = 7;
        int steps = 0;
        // The callback runs once for the pair, not once per table or per row.
        chapter.writeTablesSideBySide(side(true, "Pipes", c.left), side(false, "Branches", c.right),
                                      TableCase::Plain, c.minimum, [&] { ++steps; });
        EXPECT_EQ(steps, 1);
        EXPECT_EQ(text_at(ws, 7, 2), "1. Pipes");
        EXPECT_EQ(text_at(ws, 7, 23), "2. Branches");
        // Title on row 7 and head on row 8, so the last of the data rows is on 8 + rows; with 7
        // rows that is row 15. Filler rows bring the shorter table down to it, and currow then
        // leaves row 16 empty.
        const int last = 8 + c.rows;
        EXPECT_TRUE(ws.has_cell(last, 2) && ws.has_cell(last, 23)) << "both end on row " << last;
        EXPECT_FALSE(ws.has_cell(last + 1, 2) || ws.has_cell(last + 1, 23));
        EXPECT_EQ(chapter.currow, last + 2);
    }
}

TEST_F(TableWritingTest, SideBySideContinuesAfterTheLaterTableWithOnePageTopPerPage) {
    struct Case {
        int left, right;
        int page, currow;  // where the chapter continues
    };
    // Page 1 holds data rows 9 to 41 (33 rows); a new page's rows start at 53.
    const Case cases[] = {
        {40, 2, 2, 44 + 9 + 7 + 1},   // left runs onto page 2
        {2, 40, 2, 44 + 9 + 7 + 1},   // right runs onto page 2
        {40, 45, 2, 44 + 9 + 12 + 1}, // both, right longer
        {40, 80, 3, 88 + 9 + 14 + 1}, // right runs past the pages the left opened
    };
    // The logo serves as a mark for page tops, so it has to be a real file: a missing image places
    // nothing and the list of tops would stay empty.
    cfg.qnw_image_path = std::string(HVAC_SOURCE_DIR) + "/examples/demo/report_qnw.bmp";
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        io::Worksheet& ws = worksheet("L" + std::to_string(n++));
        FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
        FakeChapter chapter(1, std::nullopt, std::nullopt, rsc_, &ws, ChapterKind::Summary, sheet,
                            0);
        // Places the logo of page 1; the later ones come from the page tops written as the tables
        // run on.
        chapter.write_page_top();
        chapter.writeTablesSideBySide(side(true, "Pipes", c.left),
                                      side(false, "Branches", c.right));
        EXPECT_EQ(chapter.page, c.page);
        EXPECT_EQ(chapter.currow, c.currow);
        std::vector<int> tops;
        // One top per page: 0, 44 and 88 for three pages. The second table has to go on to pages
        // the first has opened without writing their tops again, and may open a new one only past
        // them.
        for (int p = 0; p < c.page; ++p) tops.push_back(44 * p);
        EXPECT_EQ(page_tops(ws), tops);
        // A table that runs on repeats its title and head under the page top of page 2.
        if (c.left > 33) {
            EXPECT_EQ(text_at(ws, 51, 2), "1. Pipes");
            EXPECT_EQ(text_at(ws, 53, 2), "P34");
        }
        if (c.right > 33) {
            EXPECT_EQ(text_at(ws, 51, 23), "2. Branches");
            EXPECT_EQ(text_at(ws, 53, 23), "B34");
        }
    }
}

TEST_F(TableWritingTest, FillerRowsAndTotalRow) {
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
    FakeChapter chapter(1, std::nullopt, std::nullopt, rsc_, &ws, ChapterKind::Summary, sheet, 0);
    chapter.currow = 7;
    TableOptions options;
    // Counts data rows and fillers together but not the total: 3 data rows get 9 fillers, which
    // makes rows 9 to 20.
    options.numMinRow = 12;
    // Totals are asked for by data column name. The fillers are empty and add nothing, so the sum
    // is 3 * 2 = 6.
    options.total = std::vector<std::string>{"Qty"};
    chapter.writeTable(table("Sum", 3, options));
    // title 7, head 8, rows 9..11, fillers 12..20, total 21
    EXPECT_EQ(text_at(ws, 11, 5), "row 3");
    EXPECT_EQ(text_at(ws, 12, 5), "");
    EXPECT_EQ(format_at(ws, 20, 5), cfg.Style_FS7_B1234_1_AHorL_ASh);
    EXPECT_EQ(text_at(ws, 21, 2), "Total");
    EXPECT_EQ(text_at(ws, 21, 20), "6");
    EXPECT_EQ(format_at(ws, 21, 2), cfg.Style_FS7_Bold_FCdgray_B1234_1_Ash);
    EXPECT_EQ(format_at(ws, 21, 20), cfg.Style_FS7_FGdgray_B1234_1_Ash);
    EXPECT_EQ(chapter.currow, 23);
}

TEST_F(TableWritingTest, RowLooksAndLeftAlignedColumns) {
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
    FakeChapter chapter(1, std::nullopt, std::nullopt, rsc_, &ws, ChapterKind::Summary, sheet, 0);
    chapter.currow = 7;
    // An index into the data rows counted from 0, so 1 is the second row, on sheet row 10.
    chapter.FutureIDUIdx = {1};
    chapter.writeTable(table("Looks", 3), TableCase::WaterInfo);
    // The first WaterInfo row turns the alignment round: its first column is left-aligned and
    // Description is not, while in the other two rows it is Description that is left-aligned.
    EXPECT_EQ(format_at(ws, 9, 2), cfg.Style_FS7_Bold_B1234_1_AHorL_ASh);  // WaterInfo row 0
    EXPECT_EQ(format_at(ws, 9, 5), cfg.Style_FS7_Bold_B1234_1_ASh);
    EXPECT_EQ(format_at(ws, 10, 2), cfg.Style_FS7_FCgray_B1234_1_ASh);  // future unit
    EXPECT_EQ(format_at(ws, 10, 5), cfg.Style_FS7_FCgray_B1234_1_AHorL_ASh);
    EXPECT_EQ(format_at(ws, 11, 5), cfg.Style_FS7_B1234_1_AHorL_ASh);  // plain, Description
    EXPECT_EQ(format_at(ws, 11, 20), cfg.Style_FS7_B1234_1_ASh);
}

TEST_F(TableWritingTest, RowGroupsStayTogether) {
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
    FakeChapter chapter(1, std::nullopt, std::nullopt, rsc_, &ws, ChapterKind::Summary, sheet, 0);
    chapter.currow = 38;  // title 38, head 39, first row 40; rows 40 and 41 writable
    // The grouped rows do not fit on the two rows left, so none of them is written on page 1.
    chapter.writeTable(table("Groups", 4), TableCase::Plain, std::vector<int>{2, 1, 0});
    EXPECT_EQ(text_at(ws, 38, 2), "1. Groups");
    // Unlike a table that begins on the last writable row, this one already has its title and head
    // on page 1. They stay there without data, and page 2 repeats them before the first row.
    EXPECT_FALSE(ws.has_cell(40, 2));
    EXPECT_EQ(text_at(ws, 44 + 7, 2), "1. Groups");
    EXPECT_EQ(text_at(ws, 44 + 9, 2), "1");
}

TEST_F(TableWritingTest, JoinedTotalLabelOfModelSummary) {
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
    FakeChapter chapter(1, std::nullopt, std::nullopt, rsc_, &ws, ChapterKind::Summary, sheet, 0);
    chapter.currow = 7;
    std::vector<TableRow> rows = {{1.0, std::string("ODU-1"), 2.0}};
    TableOptions options;
    options.total = std::vector<std::string>{"Qty"};
    chapter.writeTable(
        Table("ODU", "C3:AM3", rows, {"No", "ModelName", "Qty"}, {"No", "Model", "Qty"}, options),
        TableCase::VeltoZModelSummaryODU);
    // Title 7, head 8 and one data row on 9 put the total on row 10. In this case its label is
    // merged over the first two columns, 2 to 19, instead of filling just the first.
    EXPECT_EQ(text_at(ws, 10, 2), "Total");
    EXPECT_EQ(text_at(ws, 10, 20), "2");
    EXPECT_NE(std::find(ws.merged_ranges().begin(), ws.merged_ranges().end(),
                        io::MergeRange{10, 2, 10, 19}),
              ws.merged_ranges().end());
    // The merged label would cover the second column, so a total line with a text there is refused
    // rather than losing it. The table case set by writeTable above still applies to this direct
    // call.
    TableRow bad = {std::string("Total"), std::string("x"), 1.0};
    EXPECT_EQ(error_of([&] { chapter.write_table_data(bad, true); }),
              "Velto Z Model Summary - ODU: The data in total line is not empty!");
}

TEST_F(TableWritingTest, HeadStylesComeFromTheTemplateCellFormat) {
    // A two-row head on rows 20-21: ranges sorted as (r1, r2, c1, c2).
    struct Case {
        int xf;
        // Points at the cfg member that holds the format, so the format is looked up when the
        // check runs.
        const io::Format* const* style;
    };
    const Case cases[] = {
        {1, &cfg.Style_FS7_FGgray_B1234_1_AHorL_ASh},  {2, &cfg.Style_FS7_FGgray_B1234_1_ASh},
        {3, &cfg.Style_FS6_FGgray_B1234_1_AHorR_ASh},  {4, &cfg.Style_FS5_FGgray_B1234_1_AHorLWrap},
        {5, &cfg.Style_FS6_FGgray_B1234_1_AHorLWrap},  {6, &cfg.Style_FS8_FCgray_B1234_1_AHorLWrap},
        {7, &cfg.Style_FS7_FGgray_B1234_1_AHorL_AWrap}};
    int col = 2;
    std::vector<std::string> texts;
    for (const auto& c : cases) {
        // Both ends are exclusive, so this is row 20 alone and two columns wide. The seven ranges
        // take columns 2 to 15 and leave col on 16.
        template_merge(20, 21, col, col + 2, c.xf);
        texts.push_back("h" + std::to_string(c.xf));
        col += 2;
    }
    template_merge(20, 22, col, col + 2);  // both rows
    // Begins on row 21 and so sorts after the ranges that begin on row 20, although it starts in
    // column 2. The texts have to be given in that order: h1 to h7, "both", then the one for this
    // range.
    template_merge(21, 22, 2, col);        // second row
    texts.push_back("both");
    texts.push_back("");  // left unwritten
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
    FakeChapter chapter(1, std::nullopt, std::nullopt, rsc_, &ws, ChapterKind::Summary, sheet, 0);
    chapter.currow = 7;
    chapter.write_table_head("C21:AM22", "-", texts);
    col = 2;
    for (const auto& c : cases) {
        EXPECT_EQ(text_at(ws, 7, col), "h" + std::to_string(c.xf));
        EXPECT_EQ(format_at(ws, 7, col), *c.style) << c.xf;
        col += 2;
    }
    EXPECT_EQ(text_at(ws, 7, col), "both");
    // The far corner of the range over both rows, which has the format as well. No format code was
    // given for it in the template, and it gets the same look as code 7.
    EXPECT_EQ(format_at(ws, 8, col + 1), cfg.Style_FS7_FGgray_B1234_1_AHorL_AWrap);
    // An empty head text leaves its range without any cell, yet currow still moves down by both
    // head rows, from 7 to 9.
    EXPECT_FALSE(ws.has_cell(8, 2));
    EXPECT_EQ(chapter.currow, 9);
    // Leaves 8 texts for the 9 ranges. The counts have to agree, since texts are matched to ranges
    // by position alone.
    texts.pop_back();
    EXPECT_EQ(error_of([&] { chapter.write_table_head("C21:AM22", "-", texts); }),
              "template sheet \"TEMPLATE_TEST\": the head C21:AM22 has 9 merged ranges but 8 head "
              "texts were given");
}

TEST_F(TableWritingTest, TemplateRangesReachingPastTheHeadAreCopiedOnlyInsideIt) {
    // Head C21:AM21 of two ranges over a data row of one column; the second
    // head range and the data range run on past the table, up to the whole
    // sheet (A1:IV65536 is the largest range a legacy workbook holds).
    const std::pair<int, int> reaches[] = {{24, 45}, {65536, 256}};
    for (auto [row_after, col_after] : reaches) {
        SCOPED_TRACE(row_after);
        // The ranges of both passes start on the same cells, so each pass gets a template sheet of
        // its own.
        rsc_ = &book_.add_sheet("WIDE" + std::to_string(row_after));
        template_merge(20, 21, 2, 20);
        template_merge(20, row_after, 20, col_after);
        template_merge(21, 22, 2, col_after);
        io::Worksheet& ws = worksheet(rsc_->name());
        FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
        FakeChapter chapter(1, std::nullopt, std::nullopt, rsc_, &ws, ChapterKind::Summary, sheet,
                            0);
        chapter.currow = 7;
        chapter.writeTable(Table("-", "C21:AM21", std::vector<TableRow>{{std::string("v")}},
                                 {"V"}, {"a", "b"}));
        // Sheet row 7 takes the head and row 8 the data, as there is no title. The second head
        // range is cut to the head's one row and its last column, 38, and the data range is cut to
        // column 38 too.
        const std::vector<io::MergeRange> merged = {{7, 2, 7, 19}, {7, 20, 7, 38}, {8, 2, 8, 38}};
        ASSERT_EQ(ws.merged_ranges(), merged);
        EXPECT_EQ(text_at(ws, 7, 20), "b");
        EXPECT_EQ(text_at(ws, 8, 2), "v");
        // The last row is 8: nothing of the long head range was written below the data row.
        EXPECT_EQ(ws.max_row(), 9);
    }
}

TEST_F(TableWritingTest, TemplateDataRowMustMatchTheColumns) {
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
    FakeChapter chapter(1, std::nullopt, std::nullopt, rsc_, &ws, ChapterKind::Summary, sheet, 0);
    chapter.currow = 7;
    std::vector<TableRow> rows = {{1.0, 2.0}};
    EXPECT_EQ(error_of([&] {
                  // Three head texts fit the three head ranges, so the head is accepted and it is
                  // the two-column data that fails against the template's data row.
                  chapter.writeTable(Table("-", "C3:AM3", rows, {"A", "B"}, {"a", "b", "c"}));
              }),
              "template sheet \"TEMPLATE_TEST\": the data row below C3:AM3 has 3 merged columns, "
              "the table has 2");
}

}  // namespace
}  // namespace hvac::report::test
