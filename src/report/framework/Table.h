#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "io/util/Json.h"
#include "io/util/ReadBook.h"
#include "io/workbook/Workbook.h"
#include "report/framework/ReportData.h"
#include "settings/StyleNames.h"

namespace hvac::report {

using TableRow = std::vector<io::CellInput>;
// (first column, column after last) of one table column.
using ColumnSpan = std::pair<int, int>;

// A table title: a text ("-" for none), or a record with `title` and `Comment`.
struct TableTitle {
    std::string text;
    std::optional<std::string> comment;
    bool is_record = false;

    TableTitle(std::string title = "-") : text(std::move(title)) {}
    TableTitle(const char* title) : text(title) {}
    // A text, or a record whose Comment is required once it has more than one entry.
    static TableTitle from_json(const JsonRef& value);
    bool none() const { return !is_record && text == "-"; }
};

struct TableOptions {
    int numMinRow = 1;
    // Column keys to total; a key not in `order` gives a row with the label alone.
    std::optional<std::vector<std::string>> total;
    bool isData_row_format = true;  // off: one record of columns
    bool new_page = false;
    bool pipe_ordering = false;
    bool rowFormat = false;  // rows given ready, as lists of values
    std::optional<std::string> unit_cost_type;
    // Where each row record came from, when the rows were put together from
    // several members; empty: the entries' own paths.
    std::vector<std::string> record_paths;
    // Columns of amounts whose print differs from the defaults of
    // Table::number_form, by key.
    std::map<std::string, NumberForm> number_forms;
    // A text that is not a number in a column of amounts is an error naming
    // its member (cost tables, whose formulas compute with them); otherwise it
    // is written as text.
    bool amounts_are_numbers = false;
};

// One table before writing: title, head range in the template, head texts, rows
// in a fixed key order, totals, minimum rows and price lookup.
class Table {
  public:
    // `raw_data` may be absent or null (no rows). It is copied, so the document
    // may go before the table is written.
    Table(TableTitle title, std::string sPosStr, std::optional<JsonRef> raw_data,
          std::vector<std::string> order, HeadTexts strings,
          TableOptions options = {});
    // A table of rows built by the caller.
    Table(TableTitle title, std::string sPosStr, std::vector<TableRow> rows,
          std::vector<std::string> order, HeadTexts strings,
          TableOptions options = {});

    // Reads the data spans from the template row below the head; sets numCols.
    std::vector<ColumnSpan> get_data_merge_format(const io::ReadSheet& sheet);
    void add_total_row(const std::string& totalString);
    // How the column `key` prints when it holds amounts (quantities, lengths,
    // refrigerant amounts, prices); nullopt for other columns.
    std::optional<NumberForm> number_form(const std::string& key) const;
    bool is_pipe_summary() const { return head_sPosStr == "B8:AN9"; }

    // One input record with where it came from, for messages.
    struct Record {
        ojson value;
        std::string path;
    };

    TableTitle title;
    std::string head_sPosStr;
    HeadTexts strings;
    std::vector<std::string> order;
    std::vector<Record> raw_data;
    std::optional<std::vector<TableRow>> data;
    int numRows = 0;
    int numCols = 0;
    int numMinRow = 1;
    std::optional<std::vector<std::string>> total;
    bool new_page = false;
    std::optional<std::string> unit_cost_type;
    std::map<std::string, NumberForm> number_forms;
    bool amounts_are_numbers = false;

  private:
    void pipe_ordering();
    void get_unit_cost();
    void convert_row_form();
    void convert_column_form(const JsonRef& record);
    void convert_ready_rows(const JsonRef& rows);
    // The cell of `value` in the column `key`: amounts as numbers (see
    // amounts_are_numbers), everything else as cell_value_of gives it.
    io::CellInput cell_of(const std::string& key, const JsonRef& value) const;
    // Number-like texts in the columns of amounts of rows made by the caller.
    void amounts_to_numbers();
    std::string name() const;
};

// `styles`, one per column of `table`, with the number formats of its columns
// of amounts.
std::vector<const io::Format*> with_number_looks(const Table& table,
                                                 std::vector<const io::Format*> styles);

// Keys of the pipe ordering: a size text ("9.52", "3/8", "1-1/8") as a number.
double pipe_size_of(const std::string& piece);

}  // namespace hvac::report
