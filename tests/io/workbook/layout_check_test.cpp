/*
 * Drives a worksheet that has its layout check switched on and compares the text of the thrown
 * error, if there is one, with the expected parts. A test first announces a writer or a role on
 * the checker and then writes through the sheet. The write throws when the cell belongs to another
 * writer or lies where that writer may not go, so the announcement must come before the writes it
 * covers. Image boxes are handed to the checker directly, and a sheet without a grid has no
 * checker at all.
 */
#include "io/workbook/LayoutCheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "io/util/Error.h"
#include "io/workbook/Workbook.h"

namespace hvac::io {
namespace {

using ::testing::HasSubstr;

// Turns the outcome into text, so that passing and failing cases share one comparison. Only Error
// is caught; another exception type leaves the function and fails the test.
std::string error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "<no error>";
}

class LayoutCheckTest : public ::testing::Test {
  protected:
    // The checker is fetched after enable_layout_check, because a sheet without a grid returns
    // null for it. Both pointers are reached through book_, which has to live as long as they are
    // used.
    LayoutCheckTest() : book_("never-written.xlsx") {
        sheet_ = &book_.add_worksheet("Grid");
        sheet_->enable_layout_check(PageGrid{});
        checker_ = sheet_->layout_checker();
    }
    Workbook book_;
    Worksheet* sheet_;
    LayoutChecker* checker_;
};

TEST_F(LayoutCheckTest, EveryBreachNamesSheetCellAndWriters) {
    struct Case {
        const char* name;
        std::function<void(Worksheet&, LayoutChecker&)> act;
        std::vector<std::string> message;  // parts of the error, or empty: no error
    };
    // Calls take zero-based positions while messages use spreadsheet names: write(10, 3) is
    // reported as D11 and write(20, 40) as AO21. A page is 44 rows tall, so row 87 is 44 + 43, the
    // page-number row of the second page, and row 44 is that page's top row.
    const std::vector<Case> cases = {
        {"another block over a cell",
         [](Worksheet& s, LayoutChecker& c) {
             c.begin_writer("table A");
             s.write(10, 3, std::string("a"));
             c.begin_writer("notes B");
             s.write(10, 3, std::string("b"));
         },
         {"sheet \"Grid\", cell D11", "\"notes B\" writes over \"table A\""}},
        {"a merge over another block's cells",
         [](Worksheet& s, LayoutChecker& c) {
             c.begin_writer("table A");
             s.write(12, 5, 1.0);
             c.begin_writer("notes B");
             // The merge covers rows 11 to 12 and columns 2 to 8, with table A's cell (12, 5)
             // inside it. The error names that cell, F13, and not the corner of the merge.
             s.merge_range(11, 2, 12, 8, std::string("b"));
         },
         {"cell F13", "\"notes B\" writes over \"table A\""}},
        {"the same block again",
         [](Worksheet& s, LayoutChecker& c) {
             c.begin_writer("table A");
             s.write(10, 3, std::string("a"));
             s.write(10, 3, std::string("again"));
         },
         {}},
        {"a named replacement",
         [](Worksheet& s, LayoutChecker& c) {
             c.begin_writer("table A");
             s.merge_range(10, 2, 10, 8, std::string("a"));
             c.begin_writer("tag cells");
             s.remove_merged_range(10, 2, 10, 8);
             // overwrite_merge lets one writer take over another's cells on purpose. The old range
             // goes first, since the new one, rows 10 to 11, overlaps it.
             s.overwrite_merge(10, 2, 11, 8, std::string("t"));
         },
         {}},
        {"content on the page-number row",
         [](Worksheet& s, LayoutChecker& c) {
             c.begin_writer("notes B");
             s.write(87, 4, std::string("n"));
         },
         {"cell E88", "\"notes B\" writes on the page-number row"}},
        {"content in the border column",
         [](Worksheet& s, LayoutChecker& c) {
             c.begin_writer("line C");
             s.write(20, 40, std::string("x"));
         },
         {"cell AO21", "in or right of the page frame"}},
        {"content on the frame's top row",
         [](Worksheet& s, LayoutChecker& c) {
             c.begin_writer("line C");
             s.write(44, 3, std::string("x"));
         },
         {"cell D45", "frame's top row"}},
        {"a merge across a page boundary",
         [](Worksheet& s, LayoutChecker& c) {
             c.begin_writer("notes B");
             // Row 43 is the last of the first page, so rows 41 to 45 span two pages.
             s.merge_range(41, 2, 45, 9, std::string("n"));
         },
         {"merges C42:J46 across a page boundary"}},
        {"the frame and the page number over their cells",
         [](Worksheet& s, LayoutChecker& c) {
             c.set_role(WriterRole::Frame);
             s.write(43, 20, std::string(), nullptr);
             c.set_role(WriterRole::PageNumber);
             // Both roles touch cell (43, 20), and neither is held against the other as two named
             // writers would be.
             s.merge_range(43, 19, 43, 21, 2.0);
         },
         {}},
        {"a page number off its row",
         [](Worksheet& s, LayoutChecker& c) {
             c.set_role(WriterRole::PageNumber);
             s.write(42, 19, 2.0);
         },
         {"a page number off its row"}},
        {"a guarded write dropped over another block",
         [](Worksheet& s, LayoutChecker& c) {
             c.begin_writer("table A");
             s.write(10, 3, std::string("a"));
             c.begin_writer("head B");
             s.check_dropped_write(10, 3);
         },
         {"a merged write of \"head B\" is dropped: the cell holds \"table A\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own workbook: several write to (10, 3), and table A's cell from an
        // earlier case would otherwise count as a breach in a later one.
        Workbook book("never-written.xlsx");
        Worksheet& sheet = book.add_worksheet("Grid");
        sheet.enable_layout_check(PageGrid{});
        const std::string message = error_of([&] { c.act(sheet, *sheet.layout_checker()); });
        if (c.message.empty()) {
            EXPECT_EQ(message, "<no error>");
        } else {
            EXPECT_THAT(message, HasSubstr("internal layout error"));
            for (const auto& part : c.message) EXPECT_THAT(message, HasSubstr(part));
        }
    }
}

TEST_F(LayoutCheckTest, ClearedCellsBelongToNoOne) {
    checker_->begin_writer("table A");
    sheet_->write(10, 3, std::string("a"));
    // Clearing has to drop the cell's owner along with its content, or the write by notes B below
    // would throw.
    sheet_->clear_cell(10, 3);
    checker_->begin_writer("notes B");
    EXPECT_EQ(error_of([&] { sheet_->write(10, 3, std::string("b")); }), "<no error>");
}

TEST_F(LayoutCheckTest, DrawingBoxStaysAboveThePageNumberAndInsideTheFrame) {
    // Grid pixels: 14 per column, 23 per row; the page-number row starts at
    // pixel 989 of a page, the frame's right line lies at pixel 574.
    EXPECT_EQ(checker_->column_pixels(), 14);
    EXPECT_EQ(checker_->row_pixels(), 23);
    struct Case {
        int row, col, x_offset, y_offset;
        double width, height;
        const char* breach;  // empty: fits
    };
    // The lower edge is row * 23 + y_offset + height, with the row counted within its page: 7 * 23
    // + 828 = 989 still fits, and 829 does not. The right edge is col * 14 + x_offset + width: 2 *
    // 14 + 546 = 574 fits, and an x_offset of 1 gives 575, which does not.
    const Case cases[] = {
        {7, 2, 0, 0, 546, 828, ""},                // ends on pixel 989 exactly
        {7, 2, 0, 0, 546, 829, "over the page-number row"},
        {44 + 7, 2, 0, 8, 546, 820, ""},           // rows count from its own page
        {44 + 7, 2, 0, 9, 546, 821, "over the page-number row"},
        {8, 2, 0, 0, 546, 100, ""},                // right edge on the frame line
        {8, 2, 1, 0, 546, 100, "across the frame's right line"},
        {0, 0, 8, 8, 154, 40, ""},                 // the logo in the frame's corner
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + std::to_string(c.height));
        const std::string message = error_of([&] {
            checker_->check_image(c.row, c.col, c.x_offset, c.y_offset, c.width, c.height,
                                  "tree.png");
        });
        if (*c.breach == 0) {
            EXPECT_EQ(message, "<no error>");
        } else {
            EXPECT_THAT(message, HasSubstr(c.breach));
            EXPECT_THAT(message, HasSubstr("tree.png"));
        }
    }
}

TEST(LayoutCheckOff, SheetsWithoutAGridAreNotChecked) {
    Workbook book("never-written.xlsx");
    Worksheet& sheet = book.add_worksheet("List");
    sheet.write(43, 0, std::string("a"));
    sheet.write(43, 0, std::string("b"));
    // With a grid this merge would cross a page boundary and run past the frame. Here an error
    // from it would escape and fail the test.
    sheet.merge_range(40, 1, 50, 60, std::string("c"));
    EXPECT_EQ(sheet.layout_checker(), nullptr);
}

}  // namespace
}  // namespace hvac::io
