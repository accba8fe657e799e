/*
 * Drives sheets through FakeSheet and ChaptersSheet, then reads cells, merges, formats, page
 * breaks and print setup back from the worksheet, and in one test from the workbook on disk. Rows
 * and columns count from 0 and a page has 44 rows, so page p begins on row 44 * (p - 1). The
 * sheet's page counter stands one past its last finished page, and total_page holds the report
 * number of the sheet's first page. Both have to be set before the calls that frame, number, size
 * and break the pages. The name given to the sheet selects its column layout.
 */
#include "report/framework/Sheet.h"

#include "io/workbook/WorksheetImpl.h"
#include "io/xlsx/XlsxReader.h"
#include "report/ReportFixture.h"

namespace hvac::report::test {
namespace {

using SheetTest = ReportModelTest;

// What stands in column 3 before the merged write under test. InsideMerge puts its text in column
// 1 and merges columns 1 to 5, so column 3 is covered without holding the text itself.
enum class Prefill { None, Value, Formula, FormattedBlank, InsideMerge };

struct GuardCase {
    const char* name;
    Prefill prefill;
    // Counted from 0, so the last row of page p is 44 * p - 1: 43 for page 1 and 87 for page 2,
    // while 44 already opens page 2.
    int row;
    // True if the merged write wins, so that its text stands in column 3 afterwards.
    bool written;
};

TEST_F(SheetTest, MergedWriteIsDroppedOnFilledCellsExceptOnLastRowOfPage) {
    // The guard's own rules, on rows the layout checker keeps free.
    cfg.layout_check = false;
    const GuardCase cases[] = {
        {"empty", Prefill::None, 10, true},
        {"value", Prefill::Value, 10, false},
        {"formula", Prefill::Formula, 10, false},
        {"formatted blank", Prefill::FormattedBlank, 10, false},
        {"inside earlier merge", Prefill::InsideMerge, 10, false},
        {"value on last row", Prefill::Value, 43, true},
        {"value on last row of page 2", Prefill::Value, 87, true},
        {"value on row 44", Prefill::Value, 44, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh sheet per case, since what one case leaves on row 10 would block the write of
        // the next.
        io::Worksheet& ws = worksheet("S" + std::to_string(n++));
        FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
        switch (c.prefill) {
            case Prefill::None:
                break;
            case Prefill::Value:
                sheet.write(c.row, 3, 5.0);
                break;
            case Prefill::Formula:
                sheet.write(c.row, 3, io::Formula{"=A1"});
                break;
            case Prefill::FormattedBlank:
                sheet.write(c.row, 3, std::string(), cfg.Style_FS7_B1234_1_ASh);
                break;
            case Prefill::InsideMerge:
                sheet.write_merge(c.row, c.row, 1, 5, std::string("first"),
                                  cfg.Style_FS7_B1234_1_ASh);
                break;
        }
        // The top left cell of this range is the prefilled one. From row 43 the range crosses the
        // page end onto row 44, and it is still written there.
        sheet.write_merge(c.row, c.row + 1, 3, 8, std::string("new"), cfg.Style_FS8_AHorL);
        EXPECT_EQ(text_at(ws, c.row, 3) == "new", c.written);
    }
}

TEST_F(SheetTest, MergedWriteFillsTheRangeAndTakesA1Ranges) {
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "Proposal");
    // B4:AS5 is rows 3 to 4 and columns 1 to 44. The numeric write_merge takes first row, last
    // row, first column, last column, whereas io::MergeRange lists the first row and column before
    // the last ones.
    sheet.write_merge("B4:AS5", std::string("Title"), cfg.Style_FS22_Bold_AWrap);
    EXPECT_EQ(text_at(ws, 3, 1), "Title");
    // The format has to reach the corner farthest from the text, not just the cell that holds it.
    EXPECT_EQ(format_at(ws, 4, 44), cfg.Style_FS22_Bold_AWrap);
    ASSERT_EQ(ws.merged_ranges().size(), 1u);
    EXPECT_EQ(ws.merged_ranges()[0], (io::MergeRange{3, 1, 4, 44}));
    // Only a built formula is a formula; text starting with "=" stays text,
    // also in a merged write.
    sheet.write(10, 2, io::Formula{"=SUM(A1:A2)"});
    sheet.write(11, 2, 3.5);
    sheet.write(12, 2, std::string("=SUM(A1:A2)"));
    sheet.write_merge(13, 13, 2, 5, std::string("=Lobby"));
    EXPECT_EQ(ws.cell(10, 2)->type, io::Cell::Type::Formula);
    EXPECT_EQ(ws.cell(11, 2)->type, io::Cell::Type::Number);
    EXPECT_EQ(ws.cell(12, 2)->type, io::Cell::Type::String);
    EXPECT_EQ(ws.cell(13, 2)->type, io::Cell::Type::String);
    EXPECT_EQ(text_at(ws, 13, 2), "=Lobby");
}

TEST_F(SheetTest, ThreePagesAreFramedAndNumberedFromTheFirstPageNumber) {
    cfg.layout_check = false;  // a chapter's value in the border column, which the checker refuses
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
    sheet.write(50, 0, std::string("chapter text in the border column"));
    // One past the last page, so pages 1 to 3 are framed, on rows 0 to 131.
    sheet.page = 4;
    // The first page is numbered 5, and Write_chapters returns the number for the page that
    // follows: 5 + 3 = 8.
    sheet.total_page = 5;
    EXPECT_EQ(sheet.Write_chapters(), 8);
    for (int i = 0; i < 3; ++i) {
        // The page's bottom row: 43, 87 and 131. Its top row is last - 43, and last - 20 is a row
        // between the two, where the side borders run.
        const int last = 44 * (i + 1) - 1;
        EXPECT_EQ(text_at(ws, last, 19), std::to_string(5 + i));
        EXPECT_EQ(format_at(ws, last, 21), cfg.Style_FS8_B3_1);
        EXPECT_EQ(format_at(ws, last - 43, 0), cfg.lt_border_style);
        EXPECT_EQ(format_at(ws, last - 43, 40), cfg.Style_FS8_B12_1_AHorR);
        EXPECT_EQ(format_at(ws, last, 0), cfg.lb_border_style);
        EXPECT_EQ(format_at(ws, last, 40), cfg.rb_border_style);
        EXPECT_EQ(format_at(ws, last - 43, 20), cfg.Style_Btop);
        EXPECT_EQ(format_at(ws, last, 5), cfg.Style_Bbottom);
        EXPECT_EQ(format_at(ws, last - 20, 0), cfg.Style_Bleft);
        EXPECT_EQ(format_at(ws, last - 20, 40), cfg.Style_Bright);
    }
    // Row 50 lies on page 2. The frame is drawn over what a chapter left in column 0, so the cell
    // keeps the border and loses its text.
    EXPECT_EQ(text_at(ws, 50, 0), "");
    EXPECT_FALSE(ws.has_cell(132, 0));
    sheet.set_page_breaks();
    // A break is named by the first row or column after it: 44 opens page 2, and 41 follows the
    // right border in column 40.
    EXPECT_EQ(ws.impl().setup.h_breaks, (std::vector<int>{44, 88, 132}));
    EXPECT_EQ(ws.impl().setup.v_breaks, (std::vector<int>{41}));
}

// Chapters of `pages` pages each, writing one text on every page; the last
// one writes on the first page, which an earlier chapter finished.
class ChaptersSheet : public Sheet {
  public:
    using Sheet::Sheet;
    class Pages : public Chapter {
      public:
        Pages(int pages, int page, Sheet& sheet)
            : Chapter(page, std::nullopt, std::nullopt, sheet.rscSheet, sheet.dstSheet,
                      ChapterKind::System, sheet, 0),
              pages_(pages) {}
        void Write() override {
            const int first = page;
            // Zero pages selects the write on a finished page: row 5, column 3 is cell D6 of page
            // 1.
            if (pages_ == 0) {
                mySheet.write(5, 3, std::string("back on page 1"));
                return;
            }
            for (int pg = first; pg < first + pages_; ++pg)
                mySheet.write(44 * (pg - 1) + 5, 3, "page " + std::to_string(pg));
            // The chapter leaves page on its own last page, not past it. A chapter of 2 pages
            // begun on page 1 ends on page 2, and the sheet then stands on page 3.
            page = first + pages_ - 1;
            currow = 44 * (page - 1) + 6;
        }

      private:
        int pages_;
    };
    int Write_chapters() override {
        for (int pages : {2, 1, 3}) {
            // The lambda reads the sheet's page when it is called, so the three chapters begin on
            // pages 1, 3 and 4.
            write_chapter("chapter", [&] { return Pages(pages, page, *this); });
            // Rows are released as soon as their chapter is finished: 88, 132 and 264 of them
            // after the three chapters.
            EXPECT_EQ(dstSheet->released_rows(), 44 * (page - 1));
        }
        // This chapter's write throws, so finish_pages is not reached in the test.
        write_chapter("chapter", [&] { return Pages(0, page, *this); });
        return finish_pages();
    }
    int GetProgressCount() const override { return 0; }
};

// Each finished chapter's pages go to the package framed, numbered and with
// their row heights; a chapter writing on an earlier chapter's page fails; the
// workbook reads back whole.
TEST_F(SheetTest, FinishedChaptersPagesGoToThePackageFramedAndNumbered) {
    const std::string path = ::testing::TempDir() + "/chapters.xlsx";
    cfg.get_output_workbook(path);
    io::Worksheet& ws = worksheet("VELTO Z");
    ChaptersSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
    sheet.total_page = 3;
    try {
        sheet.Write_chapters();
        ADD_FAILURE() << "a write on a finished page was taken";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "chapters.xlsx: sheet \"VELTO Z\", cell D6 is in the package already and "
                  "cannot be changed");
    }
    // 2 + 1 + 3 pages leave the counter on 7, and the chapter that failed has not moved it.
    EXPECT_EQ(sheet.page, 7);
    sheet.set_width_height();
    sheet.set_page_breaks();
    cfg.output->finish_sheet(ws);
    cfg.output->close();
    auto read = io::read_xlsx(path);
    const io::ReadSheet& back = read->sheet_by_name("VELTO Z");
    for (int pg = 1; pg <= 6; ++pg) {
        SCOPED_TRACE(pg);
        const int top = 44 * (pg - 1);
        EXPECT_EQ(back.cell_value(top + 5, 3).text, "page " + std::to_string(pg));
        EXPECT_EQ(back.cell_value(top + 43, 19).number, 2 + pg);
    }
    EXPECT_EQ(back.nrows(), 44 * 6);
}

// A sheet carries a limited number of page breaks. Past them the pages print
// by the paper's length, and the closing information names the first report
// page affected; the last page needs no break after it.
TEST_F(SheetTest, PagesPastThePageBreakLimitAreNamedInTheClosingInformation) {
    struct Case {
        int pages;
        std::size_t breaks;
        const char* information;
    };
    const int limit = static_cast<int>(io::kMaxPageBreaks);
    // The last page needs no break, so limit + 1 pages still fit. With limit + 2, page 1024 of the
    // sheet lacks the break after it; page 1 has number 7, so that page has number 6 + 1024 =
    // 1030.
    const Case cases[] = {
        {limit, io::kMaxPageBreaks, ""},
        {limit + 1, io::kMaxPageBreaks, ""},
        {limit + 2, io::kMaxPageBreaks,
         "A worksheet carries at most 1023 page breaks, so these sheets print by the paper's "
         "length from the page named on, and their pages may run into each other:\n"
         " - \"VELTO Z\" from page 1030\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pages);
        // The cases share cfg, so entries of an earlier case must not show up in this one's text.
        cfg.unbroken_pages.clear();
        cfg.get_output_workbook(::testing::TempDir() + "/never_written.xlsx");
        io::Worksheet& ws = worksheet("VELTO Z");
        FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
        // No page is written here: the counter alone decides how many breaks are set.
        sheet.page = c.pages + 1;
        sheet.total_page = 7;
        sheet.set_page_breaks();
        const auto& breaks = ws.impl().setup.h_breaks;
        ASSERT_EQ(breaks.size(), c.breaks);
        EXPECT_EQ(breaks.back(), 44 * limit);
        EXPECT_EQ(unbroken_pages_information(), c.information);
    }
}

TEST_F(SheetTest, ProposalNumbersSitInItsOwnColumnsAndWidths) {
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "Proposal");
    sheet.page = 2;
    sheet.total_page = 1;
    EXPECT_EQ(sheet.Write_chapters(), 2);
    // The number sits in column 22 instead of the 19 of the VELTO Z layout, and the right border
    // in column 45 instead of 40, which moves the vertical break from 41 to 46.
    EXPECT_EQ(text_at(ws, 43, 22), "1");
    EXPECT_EQ(format_at(ws, 20, 45), cfg.Style_Bright);
    sheet.set_width_height();
    sheet.set_page_breaks();
    EXPECT_EQ(ws.column_width(45), 1.2);
    EXPECT_EQ(ws.impl().setup.v_breaks, (std::vector<int>{46}));
    // Row heights cover the page the counter stands on as well: with page at 2 they run to row 87,
    // though one page is framed.
    EXPECT_EQ(ws.row_height(87), 17.75);
    EXPECT_FALSE(ws.row_height(88).has_value());
}

TEST_F(SheetTest, SheetWithoutPagesGetsNoFrameButOnePageOfRowHeights) {
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "MULTI");
    sheet.total_page = 7;
    // No page was finished, so the number comes back unchanged for whatever follows.
    EXPECT_EQ(sheet.Write_chapters(), 7);
    sheet.set_width_height();
    sheet.set_page_breaks();
    EXPECT_EQ(ws.max_row(), 0);
    EXPECT_EQ(ws.row_height(43), 17.75);
    EXPECT_FALSE(ws.row_height(44).has_value());
    EXPECT_EQ(ws.column_width(40), 1.25);
    EXPECT_TRUE(ws.impl().setup.h_breaks.empty());
}

TEST_F(SheetTest, PrintSetupFollowsTheRegion) {
    struct Case {
        const char* region;
        int paper, scale;
        double top;
    };
    const Case cases[] = {{"NA", 1, 96, 0.2}, {"EU", 9, 100, 0.25}, {"", 9, 100, 0.25}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.region);
        // Has to be set before the sheet is built, because the constructor does the print setup:
        // nothing else is called on the sheet here.
        cfg.common_data["Version_region"] = c.region;
        io::Worksheet& ws = worksheet("P" + std::to_string(n++));
        FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
        const auto& setup = ws.impl().setup;
        EXPECT_EQ(setup.paper, c.paper);
        EXPECT_EQ(setup.print_scale, c.scale);
        EXPECT_EQ(setup.margins.top, c.top);
        EXPECT_EQ(setup.margins.bottom, c.top);
        EXPECT_EQ(setup.margins.left, 0.2);
        EXPECT_EQ(setup.header_margin, 0);
        EXPECT_TRUE(setup.center_h && setup.center_v && setup.hide_gridlines);
    }
}

TEST_F(SheetTest, MissingImageFilePlacesNothing) {
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
    // An image file that is not there must neither throw nor leave an entry in the sheet's images.
    sheet.add_image("/no/such/logo.bmp", 0, 0);
    EXPECT_TRUE(ws.images().empty());
}

}  // namespace
}  // namespace hvac::report::test
