/*
 * Holds writes to a paged sheet to its page grid and to their owners, and throws an Error at the
 * first breach. The checker keeps a current writer id, which begin_writer, set_role and
 * restore_writer change, and the check methods judge a write by that id, so the writer must be set
 * before its cells, merges or images are checked. The owner of a cell is kept by the caller, who
 * passes the slot in. Rows count from 0 over the whole sheet, and dividing by rows_per_page gives
 * the page and the row within it.
 */
#include "io/workbook/LayoutCheck.h"

#include <fmt/format.h>

#include <cmath>

#include "io/util/A1.h"
#include "io/util/Error.h"
#include "io/workbook/Workbook.h"

namespace hvac::io {

// 5 pixels of padding beside the digits, as the package writer sizes columns.
int pixels_of_column(double width) {
    // The two formulas meet at width 1, where both give 12 pixels. Above it, a width of 1.25 gives
    // 8.75 + 0.5, cut to 9, plus 5, so 14 pixels.
    if (width < 1) return static_cast<int>(width * 12 + 0.5);
    return static_cast<int>(width * 7 + 0.5) + 5;
}

int pixels_of_row(double points) {
    // The fraction is cut, not rounded: 17.75 points are 23.67 pixels and give 23.
    return static_cast<int>(4.0 / 3.0 * points);
}

LayoutChecker::LayoutChecker(std::string sheet_name, PageGrid grid)
    : sheet_(std::move(sheet_name)), grid_(grid) {
    names_.resize(kUnnamed + 1);
    names_[kNone] = "nothing";
    names_[kFrame] = "the page frame";
    names_[kPageNumber] = "the page number";
    names_[kUnnamed] = "an unnamed block";
}

LayoutChecker::WriterId LayoutChecker::begin_writer(std::string name) {
    const WriterId previous = current_;
    const WriterId id = next_;
    // Ids are reused after 65,532 blocks; a clash then only hides a breach.
    next_ = next_ == UINT16_MAX ? static_cast<WriterId>(kUnnamed + 1)
                                : static_cast<WriterId>(next_ + 1);
    // Once the ids have wrapped round the slot exists already, and the new name replaces the old
    // one.
    if (names_.size() <= id) names_.resize(static_cast<std::size_t>(id) + 1);
    names_[id] = std::move(name);
    current_ = id;
    return previous;
}

void LayoutChecker::set_role(WriterRole role) {
    switch (role) {
        case WriterRole::Frame:
            current_ = kFrame;
            break;
        case WriterRole::PageNumber:
            current_ = kPageNumber;
            break;
        case WriterRole::Content:
            // Content goes back to the unnamed writer, not to the block that was current before;
            // restore_writer does that.
            current_ = kUnnamed;
            break;
    }
}

const std::string& LayoutChecker::name_of(WriterId id) const {
    return id < names_.size() ? names_[id] : names_[kUnnamed];
}

void LayoutChecker::fail(int row, int col, const std::string& what) const {
    throw Error(fmt::format("internal layout error: sheet \"{}\", cell {}: {}", sheet_,
                            cell_name(row, col), what));
}

void LayoutChecker::check_cell(int row, int col, WriterId& owner, bool replace) const {
    // The frame skips the grid and owner tests and takes the cell over.
    if (current_ == kFrame) {
        owner = kFrame;
        return;
    }
    // With 44 rows a page, row 43 gives 43, the page-number row, and row 44 gives 0, the top row
    // of the next page.
    const int in_page = row % grid_.rows_per_page;
    if (current_ == kPageNumber) {
        if (in_page != grid_.rows_per_page - 1) fail(row, col, "a page number off its row");
        if (owner != kNone && owner != kFrame && owner != kPageNumber) {
            fail(row, col, fmt::format("the page number written over \"{}\"", name_of(owner)));
        }
        owner = kPageNumber;
        return;
    }
    const std::string& writer = name_of(current_);
    if (col == 0 || col >= grid_.columns - 1) {
        fail(row, col, fmt::format("\"{}\" writes in or right of the page frame", writer));
    }
    if (in_page == 0) fail(row, col, fmt::format("\"{}\" writes on the frame's top row", writer));
    if (in_page == grid_.rows_per_page - 1) {
        fail(row, col, fmt::format("\"{}\" writes on the page-number row", writer));
    }
    // Blocks without a name share kUnnamed and so count as one owner. The slot changes only after
    // the tests have passed, since fail throws.
    if (owner != kNone && owner != current_ && !replace) {
        fail(row, col,
             fmt::format("\"{}\" writes over \"{}\"", writer, name_of(owner)));
    }
    owner = current_;
}

void LayoutChecker::check_merge(const MergeRange& r) const {
    // Rows 43 and 44 fall on pages 0 and 1, so a merge over both is refused. Columns are not
    // looked at here.
    if (r.first_row / grid_.rows_per_page != r.last_row / grid_.rows_per_page) {
        fail(r.first_row, r.first_col,
             fmt::format("\"{}\" merges {}:{} across a page boundary", name_of(current_),
                         cell_name(r.first_row, r.first_col), cell_name(r.last_row, r.last_col)));
    }
}

void LayoutChecker::check_dropped(int row, int col, WriterId owner) const {
    if (owner == kNone || owner == current_ || current_ == kFrame || current_ == kPageNumber)
        return;
    fail(row, col, fmt::format("a merged write of \"{}\" is dropped: the cell holds \"{}\"",
                               name_of(current_), name_of(owner)));
}

int LayoutChecker::column_pixels() const {
    return pixels_of_column(grid_.column_width);
}

int LayoutChecker::row_pixels() const {
    return pixels_of_row(grid_.row_height);
}

void LayoutChecker::check_image(int row, int col, int x_offset, int y_offset, double width,
                                double height, const std::string& name) const {
    const int in_page = row % grid_.rows_per_page;
    // Counted from the top of the page, not of the sheet: row 50 is row 6 of its page, so it
    // starts at 6 x 23 = 138 pixels.
    const double top = in_page * row_pixels() + y_offset;
    const double left = col * column_pixels() + x_offset;
    // Fractions of a pixel round as the drawing's extent does.
    const double bottom = top + std::floor(height + 0.5);
    const double right = left + std::floor(width + 0.5);
    const double page_number_row = (grid_.rows_per_page - 1) * row_pixels();
    // The frame's right line is the right edge of the border column.
    const double frame_right = grid_.columns * column_pixels();
    const std::string what = fmt::format("\"{}\" places the drawing {} ({:.0f} x {:.0f} pixels)",
                                         name_of(current_), name, width, height);
    if (top < 0 || left < 0) fail(row, col, what + " above or left of its cell");
    // Touching the line is allowed: from row 40 (pixel 920) a height of 69 ends at 989, where row
    // 43 begins, while 69.5 rounds to 70 and fails.
    if (bottom > page_number_row) {
        fail(row, col, fmt::format("{} down to pixel {:.0f} of its page, over the page-number "
                                   "row (from pixel {:.0f})",
                                   what, bottom, page_number_row));
    }
    if (right > frame_right) {
        fail(row, col, fmt::format("{} across the frame's right line (pixel {:.0f}, the line "
                                   "at {:.0f})",
                                   what, right, frame_right));
    }
}

}  // namespace hvac::io
