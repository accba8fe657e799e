#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

// What the program reads from a workbook (legacy .xls or .xlsx): sheets by name
// and order, cell values with the index of their formatting record, merged
// ranges, computed column widths, formatting records, fonts and number formats.
namespace hvac::io {

// Cells copy the shared strings they refer to; a hostile file could refer to
// one long string millions of times, so readers stop past this much copied text.
constexpr std::size_t kMaxSharedTextBytes = std::size_t{64} << 20;

struct CellValue {
    enum class Type { Empty, Number, Text, Bool, Error };
    Type type = Type::Empty;
    double number = 0;  // Number, Bool (0/1) and Error (the error code)
    std::string text;   // Text

    static CellValue make_number(double v) { return {Type::Number, v, {}}; }
    static CellValue make_text(std::string s) { return {Type::Text, 0, std::move(s)}; }
    static CellValue make_bool(bool b) { return {Type::Bool, b ? 1.0 : 0.0, {}}; }
    static CellValue make_error(int code) { return {Type::Error, static_cast<double>(code), {}}; }

    bool empty() const { return type == Type::Empty || (type == Type::Text && text.empty()); }
    bool is_number() const { return type == Type::Number; }
    bool is_text() const { return type == Type::Text; }
    bool operator==(const CellValue&) const = default;
};

// Zero-based, half-open: rows r1 .. r2-1, columns c1 .. c2-1. Ordered as the
// quadruple (r1, r2, c1, c2).
struct MergedRange {
    int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
    auto operator<=>(const MergedRange&) const = default;
};

struct XFRecord {
    int hor_align = 0;  // 0 general, 1 left, 2 centred, 3 right, 4 fill, 5 justified, ...
    bool shrink_to_fit = false;
    bool wrap = false;
    int font_index = 0;  // index into ReadBook::fonts(), already corrected for the missing font 4
    int format_key = 0;  // key into ReadBook::number_formats()
};

struct FontRecord {
    int height = 200;  // twentieths of a point
    bool bold = false;
    bool italic = false;
    std::string name;
};

class ReadSheet {
  public:
    ReadSheet(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    int nrows() const { return nrows_; }  // one past the last row holding a cell
    int ncols() const { return ncols_; }

    // Empty outside the used range.
    const CellValue& cell_value(int row, int col) const;
    // Formatting record of the cell; the default record (15) for a cell never written.
    int cell_xf_index(int row, int col) const;
    // The formula of the cell without its leading "=", or the empty text. Only
    // the .xlsx reader keeps formulas (as text); legacy files store them compiled.
    const std::string& cell_formula(int row, int col) const;
    const std::vector<MergedRange>& merged_cells() const { return merged_; }
    // Width in 1/256 of a character, as the column information and the sheet's
    // default width give it.
    int computed_column_width(int col) const;

    // Filled by the readers.
    void set_cell(int row, int col, CellValue value, int xf_index);
    void set_formula(int row, int col, std::string formula);
    void add_merged(MergedRange range) { merged_.push_back(range); }
    void set_column_width(int first_col, int last_col, int width);  // inclusive
    void set_default_column_width(int width) { default_width_ = width; }

  private:
    struct Cell {
        CellValue value;
        int xf = -1;
    };
    std::string name_;
    std::map<std::pair<int, int>, Cell> cells_;
    std::map<std::pair<int, int>, std::string> formulas_;
    std::vector<MergedRange> merged_;
    std::map<int, int> col_widths_;
    int default_width_ = 8 * 256 + 0;
    int nrows_ = 0, ncols_ = 0;
};

class ReadBook {
  public:
    explicit ReadBook(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }
    std::vector<std::string> sheet_names() const;
    bool has_sheet(const std::string& name) const;
    // Throws an Error naming the file and the sheet when absent.
    const ReadSheet& sheet_by_name(const std::string& name) const;
    const std::vector<std::unique_ptr<ReadSheet>>& sheets() const { return sheets_; }

    const std::vector<XFRecord>& xf_list() const { return xfs_; }
    const std::vector<FontRecord>& font_list() const { return fonts_; }
    const std::map<int, std::string>& format_map() const { return formats_; }

    // Filled by the readers.
    ReadSheet& add_sheet(std::string name);
    std::vector<XFRecord>& mutable_xfs() { return xfs_; }
    std::vector<FontRecord>& mutable_fonts() { return fonts_; }
    std::map<int, std::string>& mutable_formats() { return formats_; }

  private:
    std::string path_;
    std::vector<std::unique_ptr<ReadSheet>> sheets_;
    std::vector<XFRecord> xfs_;
    std::vector<FontRecord> fonts_;
    std::map<int, std::string> formats_;
};

}  // namespace hvac::io
