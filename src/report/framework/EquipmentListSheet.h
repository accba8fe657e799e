#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "io/util/A1.h"
#include "io/util/Json.h"
#include "io/util/ReadBook.h"
#include "io/workbook/Workbook.h"

namespace hvac {

// A head cell of a template sheet: (first row, row after last, first column,
// column after last) for a merged range, (row, row, column, column) for a
// single cell; all 0-based.
using HeadCell = io::MergedRange;

// The head cells of `head_range` in a template sheet: its merged ranges whose
// top-left cell lies inside (cut at the head's edge), and every other cell of
// the range alone, in reading order.
std::vector<HeadCell> head_cells(const io::ReadSheet& template_sheet, const CellRange& head_range);

// Throws when the head of the template sheet has not one cell per head text:
// checked before a schedule's work and again where its head is written.
void check_head_fits(const io::ReadSheet& template_sheet, const std::string& head_range,
                     std::size_t head_texts, const std::optional<std::string>& region);

// Base of the equipment schedule writers: one output sheet holding one table
// whose head, column widths and number formats come from a template sheet.
class EquipmentListSheet {
  public:
    EquipmentListSheet(const io::ReadSheet& template_book, io::Worksheet& sheet,
                       std::string sheet_name, JsonRef data, JsonRef string, double cStep,
                       std::optional<std::string> region = std::nullopt);
    virtual ~EquipmentListSheet() = default;
    EquipmentListSheet(const EquipmentListSheet&) = delete;
    EquipmentListSheet& operator=(const EquipmentListSheet&) = delete;

    virtual void write() = 0;

    // Writes the head of `head_range` with one text per head key, then the
    // rows of `table` (null: head only) from B5 on. Rows whose index is in
    // `future_rows` go last in grey; `note` goes below the table.
    void write_table(const std::string& head_range, const JsonRef& table,
                     const std::vector<std::string>& head_keys,
                     const std::optional<std::vector<long long>>& future_rows = std::nullopt,
                     const std::optional<std::string>& note = std::nullopt);
    // The same with several tables written one after the other under one head;
    // null tables add no rows, and only all of them null leaves the head alone.
    void write_table(const std::string& head_range, const std::vector<JsonRef>& tables,
                     const std::vector<std::string>& head_keys,
                     const std::optional<std::vector<long long>>& future_rows = std::nullopt,
                     const std::optional<std::string>& note = std::nullopt);

    // One format per column of the head range, taken from the template's sample
    // row for the document's unit system.
    std::vector<const io::Format*> get_cell_format(const std::string& head_range,
                                                   bool future) const;
    std::vector<HeadCell> get_merge_index(const std::string& head_range) const;
    std::vector<HeadCell> get_merge_index(const CellRange& head_range) const;
    void mymerge(const HeadCell& cell, const io::CellInput& value,
                 const io::Format* format = nullptr);
    void mywrite(const std::string& a1_cell, const io::CellInput& value,
                 const io::Format* format = nullptr);
    void mywrite(const HeadCell& cell, const io::CellInput& value,
                 const io::Format* format = nullptr);

    const io::ReadSheet& template_book;
    io::Worksheet& sheet;
    std::string sheet_name;
    JsonRef data;
    JsonRef string;
    double cStep;
    std::optional<std::string> region;
    // The document's region, which picks the paper of every schedule, also of
    // those whose writer gets no `region`.
    std::string paper_region;

  private:
    struct TableRow {
        const JsonRef* table;
        std::size_t index;  // in its table
        std::size_t width;  // values written: the length of its table's first row
        bool future = false;
    };

    void apply_print_setup(const CellRange& head);
    void copy_column_widths();
    void write_head(const std::string& head_range, const CellRange& range,
                    const std::vector<std::string>& head_keys);
    io::CellInput head_text(const std::string& key) const;
    std::vector<TableRow> collect_rows(const std::vector<JsonRef>& tables, int head_columns) const;
    void write_rows(const std::vector<TableRow>& rows, const std::string& head_range);
    void write_value(int row, int col, const ojson& value, const io::Format* format,
                     const TableRow& source);
    int sample_row() const;
};

}  // namespace hvac
