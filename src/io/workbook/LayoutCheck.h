#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The layout checker of a paged worksheet: every write is held to the page
// grid (no content in the frame or on the page-number row, no merged range or
// drawing across a page boundary or right of the frame) and to its owner (a
// cell that one block wrote is not written again by another, except through a
// named replacement). A breach is an internal error naming the sheet, the
// cell and both writers.
namespace hvac::io {

// The grid a report sheet is laid out on.
struct PageGrid {
    int rows_per_page = 44;
    int columns = 41;           // columns 0 and columns - 1 carry the border
    double row_height = 17.75;  // points, every row
    double column_width = 1.25; // characters, every column
};

// Reserved writers: the frame may draw over its own cells, the page number
// over the frame's cells on the page-number row.
enum class WriterRole { Content, Frame, PageNumber };

struct MergeRange;

// Pixels of a column `width` characters wide and of a row `points` high, as
// Excel lays the grid out (default font with 7-pixel digits, 96 dpi).
int pixels_of_column(double width);
int pixels_of_row(double points);

class LayoutChecker {
  public:
    using WriterId = std::uint16_t;
    static constexpr WriterId kNone = 0;
    static constexpr WriterId kFrame = 1;
    static constexpr WriterId kPageNumber = 2;
    static constexpr WriterId kUnnamed = 3;

    LayoutChecker(std::string sheet_name, PageGrid grid);

    const PageGrid& grid() const { return grid_; }

    // A new writer (a block of a chapter) with a name for messages; it becomes
    // the current writer. Returns the writer it replaced.
    WriterId begin_writer(std::string name);
    // Makes `id` the current writer again.
    void restore_writer(WriterId id) { current_ = id; }
    WriterId current_writer() const { return current_; }
    void set_role(WriterRole role);

    // Checks a write of (row, col) whose slot is owned by `owner` and gives
    // the owner it gets. `replace` is a named replacement of what is there.
    void check_cell(int row, int col, WriterId& owner, bool replace) const;
    void check_merge(const MergeRange& range) const;
    // A write that the guard of a merged write drops because the cell is
    // taken: lost content when another block holds the cell.
    void check_dropped(int row, int col, WriterId owner) const;
    // The drawing's box in pixels from the top-left corner of cell (row, col),
    // shifted by the offsets, of `width` x `height` pixels as shown.
    void check_image(int row, int col, int x_offset, int y_offset, double width, double height,
                     const std::string& name) const;

    // Pixel sizes as Excel lays the grid out (default font, 96 dpi).
    int column_pixels() const;
    int row_pixels() const;

  private:
    [[noreturn]] void fail(int row, int col, const std::string& what) const;
    const std::string& name_of(WriterId id) const;

    std::string sheet_;
    PageGrid grid_;
    std::vector<std::string> names_;
    WriterId current_ = kUnnamed;
    WriterId next_ = kUnnamed + 1;
};

}  // namespace hvac::io
