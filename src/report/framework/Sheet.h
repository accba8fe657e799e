#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "io/util/Json.h"
#include "io/util/ReadBook.h"
#include "io/workbook/Workbook.h"
#include "settings/ProgressQueue.h"

namespace hvac::report {

class Sheet;

// What a report worksheet is. Its text (the sheet table's `tSheet`, such as
// "VELTO Z") heads its pages and names it in messages; what it is decides the
// page grid, row looks and notes places.
enum class SheetKind {
    Proposal,
    VeltoZ,
    StdAhu,
    EEVKit,
    Multi,
    Single,
    TXV,
    AHU,
    DOAS,
    SplitDOAS,
    ERV,
    ControlSystem,
    CostEstimate,
    PipeSummary,
};

// The kind of a sheet text of the sheet table; any other text fails naming it.
SheetKind sheet_kind(std::string_view text);

// The block that the writes made while it lives belong to, named for the
// layout checker; the name is only built when the checker is on.
class WriterScope {
  public:
    template <class MakeName>
    WriterScope(io::Worksheet& sheet, MakeName&& make_name) : checker_(sheet.layout_checker()) {
        if (checker_) previous_ = checker_->begin_writer(make_name());
    }
    WriterScope(io::Worksheet& sheet, io::WriterRole role) : checker_(sheet.layout_checker()) {
        if (checker_) {
            previous_ = checker_->current_writer();
            checker_->set_role(role);
        }
    }
    ~WriterScope() {
        if (checker_) checker_->restore_writer(previous_);
    }
    WriterScope(const WriterScope&) = delete;
    WriterScope& operator=(const WriterScope&) = delete;

  private:
    io::LayoutChecker* checker_;
    io::LayoutChecker::WriterId previous_ = io::LayoutChecker::kUnnamed;
};

// One worksheet of the report with its grid of 44-row pages: print setup, the
// two cell writes that chapters use, images, and the finishing steps (borders,
// page numbers, row heights, column widths, page breaks).
class Sheet {
  public:
    Sheet(const io::ReadSheet* rscSheet, io::Worksheet& dstSheet, std::optional<JsonRef> sheet_data,
          std::string tSheet, ProgressStep sStep = {});
    virtual ~Sheet() = default;
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    // Writes every chapter, then borders and page numbers; returns the report-wide
    // number of the first page of the next worksheet.
    virtual int Write_chapters() = 0;
    // Progress steps that Write_chapters will make for the data held.
    virtual int GetProgressCount() const = 0;

    // Unguarded write of one cell, stored by its type.
    void write(int row, int col, const io::CellInput& label, const io::Format* style = nullptr);
    // Merged write over rows row1..row2 and columns col1..col2 (inclusive). Dropped
    // when the first cell already holds a record, except on the last row of a page.
    void write_merge(int row1, int row2, int col1, int col2,
                     const io::CellInput& label = std::string(), const io::Format* style = nullptr);
    // The same over an A1 range such as "B4:AS5".
    void write_merge(std::string_view merge_string, const io::CellInput& label,
                     const io::Format* style = nullptr);
    // A merged write that deliberately replaces what other blocks wrote in the
    // range (cell records and merged ranges of one row in it are cleared).
    void rewrite_merge(int row1, int row2, int col1, int col2, const io::CellInput& label,
                       const io::Format* style = nullptr);

    // Places an image from a file; a file that does not exist places nothing.
    void add_image(const std::string& path, int row, int col, const io::ImageOptions& options = {});
    // Places in-memory PNG bytes; `path` only names the image.
    void add_image(const std::string& path, int row, int col, std::vector<std::uint8_t> image_data,
                   const io::ImageOptions& options = {});

    // Borders, page numbers and row heights of the pages not handed to the
    // package yet.
    void draw_page_borders();
    void write_page_number();
    void set_width_height();
    void set_page_breaks();

    bool is_last_row_of_page(int row) const { return row % rows_in_page == rows_in_page - 1; }
    // The grid in pixels, as drawings are sized against it.
    int row_pixels() const;
    int column_pixels() const;
    // The width of every grid column in characters.
    double column_chars() const;
    int first_row_of_page(int pg) const { return rows_in_page * (pg - 1); }

    const io::ReadSheet* rscSheet;
    io::Worksheet* dstSheet;
    std::optional<JsonRef> data;
    std::string tSheet;
    SheetKind kind;  // what tSheet names
    int page = 1;
    int total_page = 0;
    ProgressStep sStep;
    int cols_in_sheet;
    int rows_in_page;

  protected:
    // The common end of Write_chapters: borders, page numbers, next page number.
    int finish_pages();
    // Advances the running total at once by the steps counted for this sheet
    // that its chapters did not make, so the report's total ends where the
    // driver expects.
    void make_up_progress(int counted, int made) const;

    // One chapter per system, each starting on the page the last one ended and
    // told it is system i+1 of n; `make(i)` builds the chapter of system i, and
    // `after(i)` runs once it is written (steps counted for what it skipped).
    template <class Make, class After>
    void write_systems(std::string_view trace, std::size_t n, Make&& make, After&& after) {
        for (std::size_t i = 0; i < n; ++i) {
            trace_system(trace, i, n);
            auto chapter = make(i);
            chapter.systemNo = static_cast<int>(i) + 1;
            chapter.num_system = static_cast<int>(n);
            chapter.Write();
            page = chapter.page_after();
            release_finished_pages();
            after(i);
        }
    }
    template <class Make>
    void write_systems(std::string_view trace, std::size_t n, Make&& make) {
        write_systems(trace, n, std::forward<Make>(make), [](std::size_t) {});
    }

    // One chapter that `make()` builds, starting on the page the last one
    // ended; the next starts where it ends.
    template <class Make>
    void write_chapter(std::string_view trace, Make&& make) {
        trace_chapter(trace);
        auto chapter = make();
        chapter.Write();
        page = chapter.page_after();
        release_finished_pages();
    }

    // The family's sheet cost chapter, written when SystemTypeCost is 1; `make()`
    // builds it. Its `steps` are made either way, so the run's progress still
    // reaches its end.
    template <class Make>
    void write_type_cost(std::string_view trace, Make&& make, int steps = 2) {
        if (type_cost_selected(steps)) write_chapter(trace, std::forward<Make>(make));
    }

    // Finishes the pages before the current one (borders, page numbers, row
    // heights) and hands their rows to the package, so that a long sheet holds
    // only the chapter being written. Chapters never write on an earlier
    // chapter's pages.
    void release_finished_pages();

  private:
    void draw_page_borders(int first_page, int end_page);
    void write_page_number(int first_page, int end_page);
    void set_row_heights(int first_page, int end_page);
    void apply_print_setup();
    static void trace_system(std::string_view trace, std::size_t i, std::size_t n);
    static void trace_chapter(std::string_view trace);
    // True when SystemTypeCost is 1; otherwise makes the cost chapter's `steps`.
    bool type_cost_selected(int steps) const;

    int released_page_ = 1;  // pages before it are in the package
};

// The closing information's lines on sheets printed partly without page
// breaks (Sheet::set_page_breaks); empty when there are none.
std::string unbroken_pages_information();

}  // namespace hvac::report
