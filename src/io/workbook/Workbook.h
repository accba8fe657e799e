#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "io/workbook/LayoutCheck.h"

// The program's own in-memory model of an output .xlsx workbook. Sheets record
// every written cell, merged ranges, images and layout; nothing reaches the disk
// until close(), which writes the package (PackageWriter) atomically.
namespace hvac::io {

enum class HAlign { None, Left, Center, Right };
enum class VAlign { None, Top, Center, Bottom, Distributed };

struct Border {
    int weight = 0;                      // 0 none, 1 thin, 2 medium, 3 thick
    std::optional<std::uint32_t> color;  // RGB, default colour when absent
    bool operator==(const Border&) const = default;
};

struct FormatSpec {
    std::string font_name;  // empty: workbook default
    double font_size = 0;   // points; 0: workbook default
    bool bold = false;
    bool italic = false;
    int underline = 0;  // 0 none, 1 single, 2 double
    HAlign halign = HAlign::None;
    VAlign valign = VAlign::None;
    std::optional<std::uint32_t> fill;  // solid fill colour, RGB
    std::optional<std::uint32_t> font_color;
    Border top, right, bottom, left;
    bool shrink = false;
    bool wrap = false;
    std::string num_format;  // empty: General
    bool locked = true;
    bool operator==(const FormatSpec&) const = default;
};

// A format created on a workbook; cells refer to it by pointer.
class Format {
  public:
    Format(int index, FormatSpec look) : index_(index), spec_(std::move(look)) {}
    int index() const { return index_; }
    const FormatSpec& look() const { return spec_; }

  private:
    int index_;
    FormatSpec spec_;
};

struct Cell {
    enum class Type { Blank, Number, String, Formula, Bool };
    Type type = Type::Blank;
    double number = 0;
    std::string text;  // String, or Formula text including the leading "="
    const Format* format = nullptr;
};

// A formula the program builds itself, with or without its leading "=".
struct Formula {
    std::string text;
    bool operator==(const Formula&) const = default;
};

// A value as the writers hand it over: a number; a text, written as text
// whatever it starts with ("=1F Office" from a document stays text), or a
// blank when empty; or a formula the program built.
using CellInput = std::variant<double, std::string, Formula>;

struct ImageOptions {
    double x_scale = 1, y_scale = 1;
    int x_offset = 0, y_offset = 0;  // pixels
};

struct Image {
    int row = 0, col = 0;
    std::string path;                 // file, or the name of in-memory bytes
    std::vector<std::uint8_t> bytes;  // in-memory PNG; empty for a file image
    ImageOptions options;
};

struct Margins {
    double left = 0.7, right = 0.7, top = 0.75, bottom = 0.75;
};

// The fifteen permission flags of sheet protection, in the order Excel lists
// them; true allows the action on a protected sheet.
struct Protection {
    bool select_locked_cells = true, select_unlocked_cells = true;
    bool format_cells = false, format_columns = false, format_rows = false;
    bool insert_columns = false, insert_rows = false, insert_hyperlinks = false;
    bool delete_columns = false, delete_rows = false;
    bool sort = false, autofilter = false, pivot_tables = false;
    bool objects = false, scenarios = false;
};

struct MergeRange {
    int first_row, first_col, last_row, last_col;  // inclusive
    bool operator==(const MergeRange&) const = default;
};

// Manual page breaks a sheet may carry in each direction. Excel documents
// 1026 and reports a damaged file past 1024; LibreOffice takes any number.
constexpr std::size_t kMaxPageBreaks = 1023;

class Workbook;
struct Slot;
struct PageSetup;
class PackageWriter;
struct ImageInfo;

class Worksheet {
  public:
    Worksheet(Workbook& owner, std::string name);
    const std::string& name() const { return name_; }

    // Typed writes; a later write to a cell replaces the earlier record.
    void write_number(int row, int col, double value, const Format* format = nullptr);
    void write_string(int row, int col, const std::string& text, const Format* format = nullptr);
    void write_formula(int row, int col, const std::string& formula,
                       const Format* format = nullptr);
    void write_blank(int row, int col, const Format* format = nullptr);
    void write_bool(int row, int col, bool value, const Format* format = nullptr);
    // Dispatch by type: number; Formula as formula; "" blank; any other text as
    // text, also when it starts with "=" (or as a number when the workbook
    // stores number-like texts as numbers).
    void write(int row, int col, const CellInput& value, const Format* format = nullptr);

    // Registers the merged range, writes `value` to its first cell and a blank
    // with the same format to every other cell. A range that overlaps one
    // already registered (Excel would call the file corrupt) or that is a
    // single cell is not registered: its value is still written, and its
    // blanks go only to cells outside registered ranges. Returns whether the
    // range was registered.
    bool merge_range(int first_row, int first_col, int last_row, int last_col,
                     const CellInput& value, const Format* format = nullptr);

    // Named replacements: the one way to write over a cell (or range) that
    // another block wrote, when the layout checker is on.
    void overwrite(int row, int col, const CellInput& value, const Format* format = nullptr);
    bool overwrite_merge(int first_row, int first_col, int last_row, int last_col,
                         const CellInput& value, const Format* format = nullptr);

    // Holds every later write to the page grid (see LayoutCheck.h).
    void enable_layout_check(const PageGrid& grid);
    LayoutChecker* layout_checker() { return checker_.get(); }
    // A merged write that its guard drops at (row, col): an error when another
    // block holds the cell and the checker is on.
    void check_dropped_write(int row, int col) const;

    bool has_cell(int row, int col) const;
    // nullptr when no record. The pointer stays valid until that cell changes
    // or tens of thousands of other cells have been looked up.
    const Cell* cell(int row, int col) const;
    void clear_cell(int row, int col);
    const std::vector<MergeRange>& merged_ranges() const;
    // Removes the registered range with exactly these bounds; returns whether one was found.
    bool remove_merged_range(int first_row, int first_col, int last_row, int last_col);
    // Removes every registered range equal to one of `ranges` in one pass, the
    // others keeping their order; returns those of `ranges` not registered.
    std::vector<MergeRange> remove_merged_ranges(const std::vector<MergeRange>& ranges);

    void insert_image(int row, int col, const std::string& path, const ImageOptions& options = {});
    void insert_image_buffer(int row, int col, std::vector<std::uint8_t> png_bytes,
                             const std::string& name, const ImageOptions& options = {});
    const std::vector<Image>& images() const { return images_; }

    void set_row_height(int row, double points);
    // Sets width and format of the columns; a later call overrides earlier ones
    // column by column. kKeepWidth leaves each column's width as it is and
    // only sets the format.
    static constexpr double kKeepWidth = -1;
    void set_column_width(int first_col, int last_col, double width,
                          const Format* format = nullptr);
    void set_paper(int paper_code);
    void set_margins(const Margins& margins);
    void set_print_scale(int percent);
    void set_header_footer_margins(double header, double footer);
    void center_horizontally();
    void center_vertically();
    void hide_gridlines();  // on screen and in print
    void set_landscape();
    // Scales the print so that it is at most `width` pages wide and `height`
    // pages high; 0 leaves that direction as long as it needs.
    void fit_to_pages(int width, int height);
    // Rows repeated at the top of every printed page (0-based, inclusive).
    void repeat_rows(int first_row, int last_row);
    // Only this range is printed (0-based, inclusive).
    void set_print_area(int first_row, int first_col, int last_row, int last_col);
    // Breaks before these rows (columns); more than kMaxPageBreaks throws.
    void set_h_pagebreaks(std::vector<int> rows);
    void set_v_pagebreaks(std::vector<int> cols);
    void protect(const std::string& password, const Protection& permissions);

    // Read access for writers and tests.
    int max_row() const;  // one past the last row holding a cell, 0 when empty
    std::optional<double> row_height(int row) const;
    std::optional<double> column_width(int col) const;
    const Format* column_format(int col) const;

    struct Impl;  // storage and layout, see Workbook.cpp
    Impl& impl() { return *impl_; }
    const Impl& impl() const { return *impl_; }
    ~Worksheet();

    // Whether the sheet is in the package already (Workbook::finish_sheet):
    // its cells are gone and it takes no more writes.
    bool finished() const { return finished_; }

    // Hands the rows before `end_row` to the package now (Workbook::release_rows);
    // their cells are gone, and writing or reading them throws.
    void release_rows(int end_row);
    int released_rows() const { return released_; }

  private:
    friend class Workbook;
    void release_contents();
    void check_open() const;
    void check_place(int row, int col) const;
    void check_held(int row, int col) const;
    void drop_rows(int end_row);
    void check_page_breaks(std::vector<int>& positions, const char* kind) const;
    PageSetup& open_setup();
    std::string where(int row, int col) const;
    void check_cell(int row, int col) const;
    std::uint32_t format_ref(const Format* format) const;
    Slot& record(int row, int col, const Format* format);
    void store_text(int row, int col, const std::string& text, const Format* format, bool formula);
    bool overlaps_merge(const MergeRange& range) const;
    void check_image_place(int row, int col, const ImageInfo& info, const ImageOptions& options,
                           const std::string& name) const;
    void mark_merge(const MergeRange& range, bool covered);

    Workbook& owner_;
    std::string name_;
    std::unique_ptr<Impl> impl_;
    std::vector<Image> images_;
    bool finished_ = false;
    int released_ = 0;           // rows before it are in the package
    int released_max_row_ = 0;   // max_row() of those rows
    std::unique_ptr<LayoutChecker> checker_;
    bool replacing_ = false;  // inside overwrite / overwrite_merge
};

class Workbook {
  public:
    explicit Workbook(std::string target_path);
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    const std::string& target_path() const { return target_path_; }

    // Names are unique per workbook; a repeated name throws an Error naming it.
    Worksheet& add_worksheet(const std::string& name);
    Worksheet* get_worksheet_by_name(const std::string& name);
    const std::vector<std::unique_ptr<Worksheet>>& worksheets() const { return sheets_; }

    const Format* add_format(const FormatSpec& look);
    const std::vector<std::unique_ptr<Format>>& formats() const { return formats_; }

    // Texts written through Worksheet::write that read as numbers are stored as numbers.
    void set_strings_to_numbers(bool on) { strings_to_numbers_ = on; }
    bool strings_to_numbers() const { return strings_to_numbers_; }

    // Serializes the sheet into the package now and lets its cells, merged
    // ranges and in-memory drawings go, so that a workbook of many sheets
    // holds one sheet's cells at a time; later writes to it throw. Nothing
    // reaches the disk before close().
    void finish_sheet(Worksheet& sheet);
    // The same for the sheet's rows before `end_row`, so that a long sheet
    // holds only the rows still being written; rows, merged ranges and
    // drawings after them may still come. A formula handed over here that
    // reads a cell outside these rows carries no cached value.
    void release_rows(Worksheet& sheet, int end_row);
    // Keeps rows in the model until their sheet is finished (release_rows
    // does nothing), for readers of the model such as tests of a sheet writer.
    void keep_rows(bool on) { keep_rows_ = on; }

    // Writes the package to a temporary file beside the target and renames it
    // over the target when complete. On failure no new file is left and an
    // existing target is untouched; throws an Error naming the file.
    void close();
    bool closed() const { return closed_; }
    // What close() checks before it writes anything: no drawing is the output
    // itself and every drawing file can be read. `check` stops here.
    void check_before_write() const;

  private:
    std::string target_path_;
    std::vector<std::unique_ptr<Worksheet>> sheets_;
    std::vector<std::unique_ptr<Format>> formats_;
    bool strings_to_numbers_ = false;
    bool closed_ = false;
    bool keep_rows_ = false;
    std::unique_ptr<PackageWriter> writer_;  // from the first finished sheet on
};

}  // namespace hvac::io
