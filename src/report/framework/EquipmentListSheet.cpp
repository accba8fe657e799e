/*
 * Writes an equipment schedule to a worksheet, taking head layout, column widths and number
 * formats from a template sheet. The head comes first, with its texts matched to the template's
 * cells by position; the JSON tables are then checked and gathered into one list of rows, future
 * rows are moved to the end, and the values are written in normal or grey formats with an optional
 * note below. The gathered rows point into the caller's tables instead of copying them, so those
 * tables must live until writing is finished. The shared formats and the loaded template come from
 * cfg.
 */
#include "report/framework/EquipmentListSheet.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <unordered_set>

#include "io/util/A1.h"
#include "io/util/Error.h"
#include "io/util/Paths.h"
#include "report/framework/Paper.h"
#include "settings/Config.h"

namespace hvac {

namespace {

constexpr int kCopiedColumns = 100;  // A to CV
constexpr double kRowHeight = 14.25;
// Rows count from zero here, so 4 is the fifth row of the sheet.
constexpr int kFirstDataRow = 4;  // B5
constexpr int kSampleRow = 4;
// The sample rows belong to the template: their cells show which number format each column takes,
// and sample_row picks between the two by the unit of the room load.
constexpr int kBtuSampleRow = 5;

// True only for the unmerged cells that head_cells adds with equal start and end. Cells from
// merged ranges have ends one past the last row and column, so even a one-cell range gives false
// and goes to mymerge.
bool is_single(const HeadCell& cell) {
    return cell.r1 == cell.r2 && cell.c1 == cell.c2;
}

// The last whitespace-separated word of `text`, empty when there is none.
std::string last_word(const std::string& text) {
    std::istringstream words(text);
    std::string word, last;
    while (words >> word) last = word;
    return last;
}

}  // namespace

// Lists the head's cells in reading order: first the merged ranges cut to the head, then the
// positions none of them covers. The order and number of the result are what write_head matches
// its keys against.
std::vector<HeadCell> head_cells(const io::ReadSheet& template_sheet, const CellRange& head_range) {
    const CellPos first{head_range.first_row, head_range.first_col};
    const CellPos last{head_range.last_row, head_range.last_col};
    const int rows = last.row - first.row + 1;
    const int cols = last.col - first.col + 1;
    auto inside = [&](int r, int c) {
        return r >= first.row && r <= last.row && c >= first.col && c <= last.col;
    };
    // One flag per position, row after row. In a head of 3 columns, the third column of the second
    // row is at 1 * 3 + 2 = 5.
    std::vector<bool> covered(static_cast<std::size_t>(rows) * cols, false);
    std::vector<HeadCell> cells;
    for (const io::MergedRange& merged : template_sheet.merged_cells()) {
        // A range belongs to the head only if its top left corner lies inside. One that starts
        // outside and reaches in is skipped, and the positions it touches count as single cells.
        if (!inside(merged.r1, merged.c1)) continue;
        // A template range may reach far past the head (up to the whole
        // sheet); only its part inside the head is a head cell.
        const HeadCell cell{merged.r1, std::min(merged.r2, last.row + 1), merged.c1,
                            std::min(merged.c2, last.col + 1)};
        cells.push_back(cell);
        for (int r = cell.r1; r < cell.r2; ++r) {
            for (int c = cell.c1; c < cell.c2; ++c) {
                covered[(r - first.row) * cols + (c - first.col)] = true;
            }
        }
    }
    for (int r = first.row; r <= last.row; ++r) {
        for (int c = first.col; c <= last.col; ++c) {
            if (!covered[(r - first.row) * cols + (c - first.col)]) cells.push_back({r, r, c, c});
        }
    }
    // Merged and single cells were collected separately, so sorting is needed to restore the order
    // left to right and top to bottom.
    std::sort(cells.begin(), cells.end(), [](const HeadCell& a, const HeadCell& b) {
        return std::tie(a.r1, a.c1, a.r2, a.c2) < std::tie(b.r1, b.c1, b.r2, b.c2);
    });
    return cells;
}

// The counts must be equal because the keys are matched to the cells by index: with fewer keys
// than cells write_head would read past their end, and with more some texts would be lost.
void check_head_fits(const io::ReadSheet& template_sheet, const std::string& head_range,
                     std::size_t head_texts, const std::optional<std::string>& region) {
    const std::size_t cells = head_cells(template_sheet, parse_range(head_range)).size();
    if (cells == head_texts) return;
    // The region picks the head texts, the template their cells: a template of
    // the other region is the usual cause.
    const std::string template_name =
        cfg.template_book ? file_name_of(cfg.template_book->path()) + ": " : std::string();
    const std::string which = region ? " for REGION " + quote_value(*region) : "";
    throw Error(fmt::format(
        "{}the head {} of the template sheet \"{}\" has {} cells, but the schedule{} has {} "
        "head texts",
        template_name, head_range, template_sheet.name(), cells, which, head_texts));
}

EquipmentListSheet::EquipmentListSheet(const io::ReadSheet& template_book, io::Worksheet& sheet,
                                       std::string sheet_name, JsonRef data, JsonRef string,
                                       double cStep, std::optional<std::string> region)
    : template_book(template_book),
      sheet(sheet),
      sheet_name(std::move(sheet_name)),
      data(std::move(data)),
      string(std::move(string)),
      cStep(cStep),
      region(std::move(region)) {}

void EquipmentListSheet::write_table(const std::string& head_range, const JsonRef& table,
                                     const std::vector<std::string>& head_keys,
                                     const std::optional<std::vector<long long>>& future_rows,
                                     const std::optional<std::string>& note) {
    write_table(head_range, std::vector<JsonRef>{table}, head_keys, future_rows, note);
}

// The head is written even when all tables are null, which leaves a sheet with a head and nothing
// else. One null table among others is just skipped.
void EquipmentListSheet::write_table(const std::string& head_range,
                                     const std::vector<JsonRef>& tables,
                                     const std::vector<std::string>& head_keys,
                                     const std::optional<std::vector<long long>>& future_rows,
                                     const std::optional<std::string>& note) {
    CellRange range = parse_range(head_range);
    sheet.hide_gridlines();
    apply_print_setup(range);
    copy_column_widths();
    write_head(head_range, range, head_keys);
    if (std::all_of(tables.begin(), tables.end(), [](const JsonRef& t) { return t.is_null(); })) {
        return;
    }

    std::vector<TableRow> rows = collect_rows(tables, range.last_col - range.first_col + 1);
    const int n = static_cast<int>(rows.size());
    // Covers the four rows above the data, the n data rows and the blank row after them. The
    // note's row is not included and keeps its default height.
    for (int r = 0; r <= n + 4; ++r) sheet.set_row_height(r, kRowHeight);

    if (future_rows) {
        // The indexes count from zero through the rows of all tables together, in document order,
        // so the marks have to be set before the rows are moved.
        std::unordered_set<long long> future(future_rows->begin(), future_rows->end());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows[i].future = future.count(static_cast<long long>(i)) > 0;
        }
        // Stable, so both groups keep their order: of rows 0 to 3 with 1 marked as future, the
        // sheet shows 0, 2, 3, 1. The mark travels with its row and selects the grey formats
        // later.
        std::stable_partition(rows.begin(), rows.end(),
                              [](const TableRow& row) { return !row.future; });
    }
    write_rows(rows, head_range);

    // When future rows are given, the note explains them and appears only if at least one index is
    // listed. Otherwise any note that has text is written.
    bool write_note = future_rows ? (!future_rows->empty() && note.has_value())
                                  : (note.has_value() && !note->empty());
    // Centred across the table rather than on column B alone, where a long
    // note would spill past the sheet's left edge and be cut off in print.
    if (write_note) {
        // Three data rows fill rows 4 to 6, row 7 stays blank and the note goes to row 8. A table
        // that ends in column B leaves a single cell, which cannot be merged.
        if (range.last_col > 1) {
            sheet.merge_range(n + 5, 1, n + 5, range.last_col, *note, cfg.equipment_note);
        } else {
            sheet.write(n + 5, 1, *note, cfg.equipment_note);
        }
    }
}

void EquipmentListSheet::apply_print_setup(const CellRange& head) {
    // A schedule is read across its whole width: every column on one page,
    // as many pages down as the rows need, each under the head.
    sheet.set_paper(paper_for_region(paper_region));
    sheet.set_landscape();
    sheet.set_margins({0.3, 0.3, 0.5, 0.5});
    sheet.center_horizontally();
    sheet.fit_to_pages(1, 0);
    sheet.repeat_rows(head.first_row, head.last_row);
}

void EquipmentListSheet::copy_column_widths() {
    for (int col = 0; col < kCopiedColumns; ++col) {
        // Widths are in 1/256 of a character and carry the cell padding;
        // integer division truncates toward zero.
        int width = (template_book.computed_column_width(col) - 160) / 256;
        // A template width of 2560 gives (2560 - 160) / 256 = 9 characters. A hidden column of
        // width 0 gives 0, not a negative width.
        sheet.set_column_width(col, col, width);
    }
}

void EquipmentListSheet::write_head(const std::string& head_range, const CellRange& range,
                                    const std::vector<std::string>& head_keys) {
    // Comes before the loop because head_keys is indexed below without a check of its own.
    check_head_fits(template_book, head_range, head_keys.size(), region);
    std::vector<HeadCell> cells = get_merge_index(range);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        io::CellInput text = head_text(head_keys[i]);
        if (is_single(cells[i])) {
            mywrite(cells[i], text, cfg.equipment_text);
        } else {
            mymerge(cells[i], text, cfg.equipment_text);
        }
    }
}

// A key without an entry is shown as it is, while an entry that is null gives an empty head cell.
// Numbers stay numbers in the sheet.
io::CellInput EquipmentListSheet::head_text(const std::string& key) const {
    std::optional<JsonRef> member = string.get(key);
    if (!member) return key;
    if (member->is_null()) return std::string();
    if (member->is_number()) return member->number();
    return cell_text(*member);
}

// Checks the shape of all rows before any of them is written, so a bad row stops the schedule with
// its path instead of leaving a half-filled table.
std::vector<EquipmentListSheet::TableRow> EquipmentListSheet::collect_rows(
    const std::vector<JsonRef>& tables, int head_columns) const {
    std::vector<TableRow> rows;
    for (const JsonRef& table : tables) {
        if (table.is_null()) continue;
        if (!table.is_array()) {
            table.fail(
                fmt::format("expected a list of rows, found {}", json_kind_name(table.raw())));
        }
        const ojson& list = table.raw();
        // Starts afresh for each table, so tables of different widths can follow one another.
        std::size_t width = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const ojson& row = list[i];
            JsonRef where(row, table.index_path(i));
            if (!row.is_array()) {
                where.fail(fmt::format("expected a list of values, found {}", json_kind_name(row)));
            }
            // The first row sets the width that is written. If it has 5 values, a later row of 7
            // under a head of 8 columns is accepted, but its last two values are not written.
            if (i == 0) width = row.size();
            if (row.size() < width) {
                where.fail(fmt::format("the row has {} values, fewer than the {} of the first row",
                                       row.size(), width));
            }
            if (row.size() > static_cast<std::size_t>(head_columns)) {
                where.fail(
                    fmt::format("the row has {} values, more than the {} columns of the head",
                                row.size(), head_columns));
            }
            // Holds the address of the caller's JsonRef, so the vector of tables must not change
            // until write_rows is done.
            rows.push_back({&table, i, width});
        }
    }
    return rows;
}

void EquipmentListSheet::write_rows(const std::vector<TableRow>& rows,
                                    const std::string& head_range) {
    // Both format lists are worked out once for the whole table, as they depend on the column and
    // not on the row.
    const std::vector<const io::Format*> normal = get_cell_format(head_range, false);
    const std::vector<const io::Format*> grey = get_cell_format(head_range, true);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const TableRow& row = rows[r];
        const std::vector<const io::Format*>& formats = row.future ? grey : normal;
        const ojson& values = row.table->raw()[row.index];
        // The sheet row follows the position after reordering, while row.index still names the
        // place in the document, so error paths stay correct.
        const int sheet_row = kFirstDataRow + static_cast<int>(r);
        for (std::size_t c = 0; c < row.width; ++c) {
            // Values start in column B, and formats start at the head's first column. The two line
            // up for a head that begins in column B.
            write_value(sheet_row, static_cast<int>(c) + 1, values[c], formats[c], row);
        }
        cfg.Qstep(cStep);
    }
}

// The JSON type alone decides how a value is written, so a text made of digits is not turned into
// a number here.
void EquipmentListSheet::write_value(int row, int col, const ojson& value, const io::Format* format,
                                     const TableRow& source) {
    switch (value.type()) {
        case ojson::value_t::null:
            sheet.write_blank(row, col, format);
            return;
        case ojson::value_t::boolean:
            sheet.write_bool(row, col, value.get<bool>(), format);
            return;
        case ojson::value_t::number_integer:
        case ojson::value_t::number_unsigned:
        case ojson::value_t::number_float:
            // Integers pass through double as well, so those beyond 2^53 can lose their last
            // digits.
            sheet.write_number(row, col, value.get<double>(), format);
            return;
        case ojson::value_t::string: {
            // Subtracting 1 turns the sheet column back into the value's index within its row,
            // which the path needs.
            JsonRef where(value,
                          fmt::format("{}[{}]", source.table->index_path(source.index), col - 1));
            sheet.write(row, col, cell_text(where), format);
            return;
        }
        default: {
            JsonRef where(value,
                          fmt::format("{}[{}]", source.table->index_path(source.index), col - 1));
            where.fail(
                fmt::format("expected a number, a text or null, found {}", json_kind_name(value)));
        }
    }
}

int EquipmentListSheet::sample_row() const {
    std::string room_load = string["RoomLoad"].str();
    // Only the last word counts, and upper and lower case matter: "Room load (BTU/h)" selects the
    // BTU row. An empty text has no last word and selects the usual row.
    return last_word(room_load).find("BTU/h") != std::string::npos ? kBtuSampleRow : kSampleRow;
}

// Finds a format for each head column by following its sample cell to a formatting record, from
// there to a number format text, and from that to one of the shared formats. The result is indexed
// from the head's first column.
std::vector<const io::Format*> EquipmentListSheet::get_cell_format(const std::string& head_range,
                                                                   bool future) const {
    if (!cfg.template_book || !cfg.xf_list) throw Error("no equipment schedule template is loaded");
    const CellRange range = parse_range(head_range);
    const int row = sample_row();
    const auto& xfs = *cfg.xf_list;
    const auto& number_formats = cfg.template_book->format_map();
    std::vector<const io::Format*> formats;
    for (int col = range.first_col; col <= range.last_col; ++col) {
        int xf = template_book.cell_xf_index(row, col);
        // Tested before the index is used; a negative one would otherwise turn into a huge
        // unsigned position.
        if (xf < 0 || static_cast<std::size_t>(xf) >= xfs.size()) {
            throw Error(
                fmt::format("template sheet \"{}\", row {} column {}: no formatting record {}",
                            template_book.name(), row + 1, col + 1, xf));
        }
        auto it = number_formats.find(xfs[xf].format_key);
        const std::string text = it == number_formats.end() ? std::string() : it->second;
        // The whole text must match, with its trailing space. A column with another or unknown
        // number format is written with the text format.
        if (text == "0.00_ ") {
            formats.push_back(future ? cfg.equipment_grey_num2 : cfg.equipment_num2);
        } else if (text == "0.0_ ") {
            formats.push_back(future ? cfg.equipment_grey_num1 : cfg.equipment_num1);
        } else if (text == "0_ ") {
            formats.push_back(future ? cfg.equipment_grey_num0 : cfg.equipment_num0);
        } else {
            formats.push_back(future ? cfg.equipment_grey_text : cfg.equipment_text);
        }
    }
    return formats;
}

std::vector<HeadCell> EquipmentListSheet::get_merge_index(const std::string& head_range) const {
    return get_merge_index(parse_range(head_range));
}

std::vector<HeadCell> EquipmentListSheet::get_merge_index(const CellRange& head_range) const {
    return head_cells(template_book, head_range);
}

void EquipmentListSheet::mymerge(const HeadCell& cell, const io::CellInput& value,
                                 const io::Format* format) {
    // The ends in a HeadCell are exclusive, while merge_range takes the last row and column
    // themselves.
    const int last_row = cell.r2 - 1;
    const int last_col = cell.c2 - 1;
    // A one-cell range cannot be merged; the value still belongs in that cell.
    if (last_row <= cell.r1 && last_col <= cell.c1) {
        sheet.write(cell.r1, cell.c1, value, format);
        return;
    }
    sheet.merge_range(cell.r1, cell.c1, last_row, last_col, value, format);
}

void EquipmentListSheet::mywrite(const std::string& a1_cell, const io::CellInput& value,
                                 const io::Format* format) {
    CellPos pos = parse_cell(a1_cell);
    sheet.write(pos.row, pos.col, value, format);
}

void EquipmentListSheet::mywrite(const HeadCell& cell, const io::CellInput& value,
                                 const io::Format* format) {
    // Uses the top left corner alone and ignores the ends, which suits the single cells write_head
    // passes.
    sheet.write(cell.r1, cell.c1, value, format);
}

}  // namespace hvac
