#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "io/util/A1.h"
#include "io/util/Json.h"
#include "io/util/ReadBook.h"
#include "io/workbook/Workbook.h"
#include "report/framework/Sheet.h"
#include "report/framework/Table.h"

namespace hvac::report {

// A half-open range of in-page rows.
struct RowRange {
    int begin = 0, end = 0;
    bool contains(int row) const { return row >= begin && row < end; }
    int last() const { return end - 1; }
    bool operator==(const RowRange&) const = default;
};

// What a chapter's pages are. System pages (a system's own, its estimate and
// its drawings) carry the system line in their page top; cost tables are
// written only on estimate pages.
enum class ChapterKind {
    Proposal,
    Summary,
    System,
    SystemCostEstimate,
    CostEstimate,
    Image,
    OilTrap,
    WaterSetting,
    EEVInfo,
    PipeSummary,
    Analysis,  // the control systems' price analysis
};

// The kind's name in messages ("System chapter").
std::string_view kind_name(ChapterKind kind);

// The case a table and the notes at its page's foot are written in: which
// notes block the page ends with, and the look of some of the table's rows.
enum class TableCase {
    Plain,
    SystemSummary,          // a system's summary page: lead note and the rest joined
    ErvAhri,                // the North American ERV system page with its rating note
    IndoorUnits,            // a lead note over two rows, then one row per note
    MiniRoomArea,           // all notes joined in one block of ten rows
    AcsSystem,              // the control system's four notes
    WaterInfo,              // water information: rows 1 and 4 in bold
    VeltoZModelSummaryODU,  // total row with the quantity beside its label
    VeltoZModelSummaryIDU,
    PipeSummarySubtotal,  // a pipe summary subtotal row (a row look only)
};

// The case's name in messages.
std::string_view case_name(TableCase table_case);

// How far above the page's end the notes block of each case starts with `n`
// notes that fit their places: the block's rows, the page-number row and, for
// some cases, blank rows between.
namespace foot_rows {
// More notes than this go as a lead note and one joined block, in any case
// but the ERV rating one.
inline constexpr int kManyNotes = 8;
// Lead note over two rows, the rest joined over eleven, a blank row, the
// page-number row.
inline constexpr int kManyNotesRows = 15;
// System summary: lead note over two rows, the rest joined over four.
inline constexpr int kSystemSummaryRows = 7;
// ERV rating block: six rows down to the row above the page number.
inline constexpr int kErvAhriRows = 7;
// One row per note.
inline int plain(int n) {
    return n + 1;
}
// The lead note over two rows, then one row per note.
inline int indoor_units(int n) {
    return n + 2;
}
// The control system's second and third notes take two rows each.
inline int acs_system(int n) {
    return n + 3;
}
// One block of ten rows, seven rows more than the notes, and never on the
// page-number row.
inline int mini_room_area(int n) {
    return std::max(n + 7, 10 + 1);
}
}  // namespace foot_rows

// One run of pages of a report worksheet: the page top at the start of every
// page, table rows kept inside the writable rows, notes at the page bottom and
// new pages. Table writing lives in ChapterTables.cpp.
class Chapter {
  public:
    Chapter(int page, std::optional<JsonRef> data, std::optional<JsonRef> string_data,
            const io::ReadSheet* rscSheet, io::Worksheet* dstSheet, ChapterKind tChapter,
            Sheet& mySheet, ProgressStep cStep, std::optional<JsonRef> Tree = std::nullopt,
            std::optional<JsonRef> Schematic = std::nullopt);
    virtual ~Chapter() = default;
    Chapter(const Chapter&) = delete;
    Chapter& operator=(const Chapter&) = delete;

    virtual void Write() = 0;

    // Page frame.
    void set_writable_row_range(TableCase table_case = TableCase::Plain);
    int get_currow_in_page() const { return get_currow_in_page(currow); }
    int get_currow_in_page(int row) const { return row % rows_in_page; }
    // (this unit's number, count of units) for the DOAS number line.
    void write_page_top(std::optional<std::pair<int, int>> DOASNo = std::nullopt);
    // The in-page row where content starts below a page top without a DOAS number line.
    int first_content_row() const;
    void write_page_bottom(TableCase table_case = TableCase::Plain);
    // The in-page row where write_page_bottom(table_case) starts the notes; the
    // page-number row (43) when there are none.
    int notes_first_row(TableCase table_case = TableCase::Plain) const;
    // Rows by which notes longer than their places lift the block of `table_case`.
    int notes_growth(TableCase table_case = TableCase::Plain) const;

    // Texts that may be longer than their place. write_text writes `text` at
    // (row, col) as a one-line cell when it stands on one line up to `last_col`
    // (default: the last content column), else wrapped over as many rows as it
    // needs, merged across to `last_col`; returns the rows taken.
    // `max_rows` > 0 caps the rows (the cell keeps the whole text).
    int write_text(int row, int col, const std::string& text, const io::Format* style,
                   int last_col = -1, int max_rows = 0);
    // A merged block of at least `rows` rows over [first_col, last_col], more
    // when the text needs them; returns the rows taken.
    int write_text_block(int row, int rows, int first_col, int last_col, const std::string& text,
                         const io::Format* style, int max_rows = 0);
    // write_text_block at `row`, or under the next page's top when its rows
    // do not fit above this page's page-number row; returns the row below it.
    int write_text_block_on_page(int row, int rows, int first_col, int last_col,
                                 const std::string& text, const io::Format* style);
    // A right-aligned text in `col`, running left up to `first_col`: one cell
    // when it fits there, else wrapped over [first_col, col]; returns the rows.
    int write_right_aligned(int row, int first_col, int col, const std::string& text,
                            const io::Format* style, int max_rows = 0);
    // The most rows a wrapped text takes (0: a page's content rows, less two),
    // and the highest row a page-foot block of notes may start on.
    int max_block_rows() const;
    // The rows a page holds between its top and its page-number row.
    int fresh_page_rows() const { return rows_in_page - 1 - first_content_row(); }
    int highest_foot_row() const;
    // The rows write_text_block would take (at least `rows`, at most
    // `max_rows`, by default max_block_rows()).
    int text_rows(const std::string& text, const io::Format* style, int first_col, int last_col,
                  int rows = 1, int max_rows = 0) const;
    // The style a value takes in a cell of `rows` grid rows over
    // [first_col, last_col]: its own when it stands on one line there, else
    // wrapped, and in the smaller font (max(5 pt, 70 %)) when the wrapped text
    // needs more rows than the cell has. Never a one-line style for a text
    // that does not fit: it would print past the cell.
    const io::Format* cell_style(const std::string& text, const io::Format* style, int first_col,
                                 int last_col, int rows) const;
    // The last column inside the frame.
    int content_last_col() const;
    // Writable rows from in-page row `first` up to, not including, the first row
    // of the notes block of `table_case`, so no table row lands under the notes.
    // For minimum room area pages: set_writable_rows_above_notes(6, TableCase::MiniRoomArea).
    void set_writable_rows_above_notes(int first, TableCase table_case);
    void add_new_page(bool isTableHead = true);
    // Moves to the first row of the next page, without page bottom or top.
    void turn_page();
    bool is_system_page() const;

    // The page-turn rule of every chapter. A page is empty while nothing has
    // been written on it: no page top, and the current row still on its first
    // row. A block never turns away from an empty page.
    bool page_is_empty() const;
    // Ends the current page unless it is empty: a block that stands on pages
    // of its own starts there, and so does the next chapter.
    void next_page();
    // The page the next chapter starts on: this one when it is empty, else the
    // next, also when the last block ended exactly on the last writable row.
    int page_after() const { return page_is_empty() ? page : page + 1; }
    // Rows [row, row + rows) lie on the current page inside `range` (in-page
    // rows, half-open).
    bool fits(int row, int rows, RowRange range) const;
    // Keeps a block of `rows` rows from the current row inside `range`
    // (default: the writable rows): when it does not fit and the page is not
    // empty, the page is closed (with its notes unless `notes_on_page_left` is
    // off) and the next opened with its page top. Returns whether it turned.
    bool make_room(int rows, std::optional<RowRange> range = std::nullopt,
                   bool notes_on_page_left = true);
    // The first row of `rows` rows wanted at `row` that stay on one page above
    // the page-number row: `row`, or the first content row of the next page
    // (with its page top, and no notes on the page left) when they do not fit.
    int room_for(int row, int rows);
    // Rows of a block below a table that the table's last rows keep with them:
    // all of them when they fit a page with two table rows, else the first few.
    int rows_kept_with_table(int block_rows) const;
    // A numbered heading written outside writeTable: untitled tables after it
    // that open a page say they continue it.
    void set_last_title(std::string numbered) { last_title_ = std::move(numbered); }
    // Names a block of this chapter for the layout checker.
    std::string block_name(std::string_view what) const;

    // Table writing.
    // `keep_with_next`: rows of the block written right after the table (its
    // notes) that must stay on the page of the table's last rows.
    void writeTable(Table table, TableCase table_case = TableCase::Plain,
                    std::optional<std::vector<int>> nrow_merge = std::nullopt,
                    int keep_with_next = 0);
    // Two tables side by side (pipes beside branches), written with writeTable:
    // `left` from the current row and page, `after_left` (a progress step, or
    // nothing), then `right` from the same row and page; the chapter continues
    // where the later of the two ended (row and page). With `common_min_rows` > 0
    // both tables get at least max(rows of either, common_min_rows) rows, so they
    // end on the same row. Pages the left table opened are not opened again.
    void writeTablesSideBySide(Table left, Table right, TableCase table_case = TableCase::Plain,
                               int common_min_rows = 0,
                               const std::function<void()>& after_left = {});
    void write_table_head(const std::string& sPosStr, const TableTitle& table_title,
                          const HeadTexts& strings);
    // The rows a table's title line takes (0 without a title): one when it
    // stands on one line (beside its comment), else the rows it wraps over.
    // With `head_rows` (the rows of the head below it), at most what leaves
    // room for that head and one row on a page.
    int title_height(const TableTitle& table_title, const CellRange& head,
                     int head_rows = -1) const;
    void table_head_copy_with_strings(const CellRange& sPos, CellPos dPos,
                                      const HeadTexts& strings);
    std::vector<io::MergedRange> get_merge_index(const CellRange& sPos) const;
    static CellRange src2dst(const CellRange& sPos, CellPos dPos, int r1, int r2, int c1, int c2);
    // One row at `currow`, `height` grid rows high (a value longer than its
    // cell makes a taller row).
    void write_table_data(const TableRow& data, bool total = false,
                          TableCase row_case = TableCase::Plain, bool FIDU = false, int height = 1);
    // Grid rows a table row in these styles needs, and a head's rows with the
    // rows its longer texts add, per template row and in all.
    int row_height(const TableRow& row, const std::vector<const io::Format*>& styles) const;
    // The grid rows of a table row that may take at most `most_rows`: as
    // row_height, or with its longer texts in the smaller font when those
    // need more (cell_style then sets them in it).
    int fitted_row_height(const TableRow& row, const std::vector<const io::Format*>& styles,
                          int most_rows) const;
    std::vector<int> head_row_heights(const CellRange& sPos, const HeadTexts& strings) const;
    int head_height(const CellRange& sPos, const HeadTexts& strings) const;
    // The title line's rows and the last column its text may use.
    std::pair<int, int> title_line(const TableTitle& table_title, const CellRange& head,
                                   int head_rows = -1) const;
    std::vector<const io::Format*> get_style_list(bool total = false, bool FIDU = false) const;
    static ojson get_empty_data(const std::vector<std::string>& keys);
    // The title line text "<number>. <title>".
    std::string numbered_title(const TableTitle& table_title) const;

    // Cost estimates, with live product and SUM formulas (CostTable.cpp).
    void writeTableCost(Table table);
    void writeTableDataCost(const TableRow& data, bool bTotal = false, int height = 1);
    void write_system_cost(bool isSystem);

    int page;
    ChapterKind tChapter;
    int rows_in_page;
    int first_data_row;
    int bottom_blank_rows;
    std::optional<std::vector<std::string>> Notes;
    Sheet& mySheet;
    RowRange writable_row_range;
    ProgressStep cStep;
    int currow;
    std::optional<JsonRef> data;
    std::optional<JsonRef> string_data;
    const io::ReadSheet* rscSheet;
    io::Worksheet* dstSheet;
    std::string title;
    std::variant<int, std::string> table_number = 0;
    int num_system = 0;
    int systemNo = 0;
    std::vector<ColumnSpan> mgIdx;
    std::string system_path;
    std::optional<Table> table;
    TableCase table_case = TableCase::Plain;
    std::optional<JsonRef> Tree;
    std::optional<JsonRef> Schematic;
    std::string pageTotalString;
    std::vector<int> tableTotalList;
    std::vector<int> FutureIDUIdx;
    // Every grid row the current table's rows were written on, and each row's
    // (first grid row, grid rows).
    std::vector<int> data_written_row;
    std::vector<std::pair<int, int>> data_row_spans;
    std::vector<bool> col_align_left;

  private:
    // The page whose top this chapter wrote last, and the in-page row below it.
    int top_written_on_ = 0;
    int top_end_row_ = 0;
    std::string top_title_;  // the page title of the last page top
    // The numbered title line of the last titled table.
    std::string last_title_;
    // The chapter's own writes, between its blocks.
    std::optional<WriterScope> writer_;
    // While the right table of a side-by-side pair is written: page -> the row
    // below the page top of each page the left table opened.
    struct SidePages {
        bool recording = false;
        std::map<int, int> row_below_top;
    };
    std::optional<SidePages> side_pages_;

    // One note of a page-foot layout: a one-line cell (`merged` off, growing
    // into a wrapped block when longer) or a merged block of `rows` rows.
    struct NotePiece {
        std::string text;
        int first_col, last_col;
        int rows;
        const io::Format* style;
        bool merged;
    };
    struct NotesBlock {
        int first_row = 0;       // in-page, as written
        int spec_first_row = 0;  // where the layout puts it with notes that fit
        int rows = 0, spec_rows = 0;
        std::vector<NotePiece> pieces;
        std::optional<std::size_t> ahri_piece;  // the rating note beside the AHRI mark
        int currow_offset = -1;                 // currow after it: first row + this; -1: below it
        bool currow_at_last_row = false;
    };
    NotesBlock notes_block(TableCase table_case) const;
    NotePiece plain_note(const std::string& text, int col) const;
    void write_note_piece(const NotePiece& piece, int row, const NotesBlock& block,
                          std::size_t index);
    void number_table(const TableTitle& table_title);
    std::string joined_notes(std::size_t from) const;
    const std::string& note(std::size_t index) const;
    void require_notes(std::size_t n, TableCase layout) const;
    const io::Format* head_style(int template_row, int template_col) const;
    std::vector<const io::Format*> row_styles(bool total, TableCase row_case, bool FIDU) const;
};

}  // namespace hvac::report
