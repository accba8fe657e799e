// Cost estimates of Chapter: cost tables whose total prices are product
// formulas and whose subtotals are SUM formulas, and the standard estimate of a
// system or a sheet with its total line.
#include "report/framework/CostTable.h"

#include <fmt/format.h>

#include <iostream>

#include "io/util/Error.h"
#include "io/util/PyNum.h"
#include "report/framework/Chapter.h"
#include "report/framework/ReportData.h"
#include "report/framework/TextFit.h"
#include "settings/Config.h"

namespace hvac::report {

namespace {

// Columns of the currency cells and of the total line.
constexpr int kCurrencyLabelFirst = 24, kCurrencyLabelLast = 31;
// Columns count from zero and both ends belong to the range, so 2 to 38 runs from C to AM, the
// same width as kCostHead.
constexpr int kCurrencyFirst = 32, kCurrencyLast = 38;
constexpr int kTotalLabelFirst = 2, kTotalLabelLast = 14;
constexpr int kTotalFirst = 15, kTotalLast = 22;

// Only a text can be empty here. A number, even zero, or a formula gives false, so a row named by
// a number still gets its price formula in writeTableDataCost.
bool is_empty_text(const io::CellInput& value) {
    const auto* text = std::get_if<std::string>(&value);
    return text && text->empty();
}

// One table of the standard estimate.
struct StandardTable {
    const char* key;
    // Position of the title in the TableTitle list, counted from 1 as cost_entry expects. It is
    // independent of the order in which the tables are written.
    std::size_t title_entry;
    CostForm form;
    // Least number of data rows. writeTableCost pads a shorter table with blank rows up to it,
    // before the subtotal row is added.
    int numMinRow;
    const char* unit_cost_type;
};

// The order here is the order on the page, and the number of entries is also the number of
// progress steps that cost_estimate_steps reports, so adding a table changes both.
constexpr StandardTable kStandardTables[] = {
    {"ODU", 1, CostForm::Equipment, 1, "Unit"},
    {"IDU", 2, CostForm::Equipment, 1, "Unit"},
    {"ACC", 8, CostForm::Equipment, 2, "ACC&CONTROL"},
    {"YBR", 4, CostForm::Equipment, 2, "BRANCH"},
    {"BDU", 9, CostForm::Equipment, 2, "BRANCH"},
    {"PIPE", 5, CostForm::Pipe, 1, "PIPE"},
    {"REF", 6, CostForm::Refrigerant, 1, "REFRIGERANT"},
};

}  // namespace

// The position of a key matters as much as its name: writeTableDataCost multiplies columns 1 and 2
// into column 3 and looks at the key in column 1 to decide whether the amounts are summed. The
// lists are static, so the returned reference stays valid for the whole run.
const std::vector<std::string>& cost_keys(CostForm form) {
    static const std::vector<std::string> equipment = {"ModelName", "Quantity", "UnitPrice",
                                                       "TotalPrice"};
    static const std::vector<std::string> pipe = {"Diameter", "Length", "UnitPrice", "TotalPrice"};
    static const std::vector<std::string> refrigerant = {"RefType", "AdditionalRef", "UnitPrice",
                                                         "TotalPrice"};
    switch (form) {
        case CostForm::Pipe:
            return pipe;
        case CostForm::Refrigerant:
            return refrigerant;
        default:
            return equipment;
    }
}

JsonRef cost_strings() {
    return common()["CostString"];
}

// n must be at least 1. It is unsigned, so 0 would wrap around to the largest index instead of
// naming the first entry.
std::string cost_entry(std::string_view list_key, std::size_t n) {
    return cost_strings()[list_key][n - 1].text();
}

HeadTexts cost_texts(std::string_view list_key) {
    return text_list(cost_strings()[list_key]);
}

Table make_cost_table(const std::string& title, CostForm form, std::optional<JsonRef> records,
                      int numMinRow, std::optional<std::string> unit_cost_type,
                      const std::string& head, std::vector<std::string> record_paths) {
    const char* heads = form == CostForm::Pipe          ? "PIPE"
                        : form == CostForm::Refrigerant ? "Refrigerant"
                                                        : "Common";
    TableOptions options;
    options.numMinRow = numMinRow;
    // Only equipment has its amount totalled. Pipe lengths and refrigerant amounts get "Blank",
    // which agrees with writeTableDataCost, where the subtotal row has no SUM formula for these
    // two.
    options.total = std::vector<std::string>{form == CostForm::Equipment ? "Quantity" : "Blank"};
    options.unit_cost_type = std::move(unit_cost_type);
    options.record_paths = std::move(record_paths);
    // The formulas multiply and add these: they must be numbers.
    options.amounts_are_numbers = true;
    // This sets the look of the length cell. The value itself is rounded beforehand by
    // pipe_lengths_rounded, so that the price formula multiplies the same length that the reader
    // sees.
    if (form == CostForm::Pipe) options.number_forms["Length"] = NumberForm::OneDecimal;
    return Table(title, head, std::move(records), cost_keys(form), cost_texts(heads), options);
}

ojson pipe_lengths_rounded(const JsonRef& records) {
    return one_decimal_numbers(records, "Length", "pipe length");
}

// Works on copies of the records, so the document keeps its exact values and other chapters
// reading it are not affected. The order and number of records stay the same, and the other
// members are carried over as they are.
ojson one_decimal_numbers(const JsonRef& records, std::string_view key, std::string_view what) {
    ojson result = ojson::array();
    if (records.is_null()) return result;
    records.for_each_element([&](std::size_t, const JsonRef& record) {
        JsonRef member = record[key];
        auto value = read_finite_number(member.raw());
        // The check comes before the value is used below: a missing or unreadable amount ends the
        // estimate with a path instead of becoming a zero price.
        if (!value) member.fail(fmt::format("the {} is not a number", what));
        ojson copy = record.raw();
        // A length of 12.34 is stored as 12.3, and a number given as text becomes a real number if
        // read_finite_number accepts it.
        copy[std::string(key)] = py_round(*value, 1);
        result.push_back(std::move(copy));
    });
    return result;
}

// Rows must be ascending and free of duplicates. With 10, 11, 12 and 20 the first pass runs from
// 10 to 12 and the second takes 20 alone, giving two SUM terms joined by "+". A row listed twice
// would break the run and be added twice.
std::string run_formula(const std::vector<int>& rows, int first_col, int last_col) {
    std::string formula;
    for (std::size_t i = 0; i < rows.size();) {
        // Starting one past i makes each pass take at least one row, so the loop ends even when no
        // two rows are consecutive.
        std::size_t end = i + 1;
        while (end < rows.size() && rows[end] == rows[end - 1] + 1) ++end;
        formula += fmt::format("{}SUM({}:{})", formula.empty() ? "=" : "+",
                               cell_name(rows[i], first_col), cell_name(rows[end - 1], last_col));
        i = end;
    }
    return formula;
}

// Has to run before the first table, because the subtotal rows append their cells to
// pageTotalString. The returned row must be kept and handed to finish_cost_total_line, since the
// chapter has moved on by then.
int start_cost_total_line(Chapter& chapter, bool currency_line) {
    const int row = chapter.currow;
    chapter.pageTotalString = "=";
    // The move happens with or without currency cells, so the tables begin two rows below the
    // total line in both cases.
    chapter.currow += 2;
    if (!currency_line) return row;
    chapter.mySheet.write_merge(row, row, kCurrencyLabelFirst, kCurrencyLabelLast,
                                cost_strings()["Currency"].text(),
                                cfg.Style_FS7_FGgray_B1234_1_AHorL);
    chapter.mySheet.write_merge(row, row, kCurrencyFirst, kCurrencyLast, cfg.currency,
                                cfg.Style_FS7_FGdgray_B1234_1_Ash);
    return row;
}

void finish_cost_total_line(Chapter& chapter, int row) {
    const auto common_heads = cost_texts("Common");
    // The label is the last of the Common heads, the one that stands above the total price column.
    // An empty list gives an empty label rather than a failure.
    chapter.mySheet.write_merge(row, row, kTotalLabelFirst, kTotalLabelLast,
                                common_heads.empty() ? std::string() : common_heads.back(),
                                cfg.Style_FS7_FGgray_B1234_1_AHorL);
    // A copy is trimmed, so the chapter's own string keeps its trailing "+". Two subtotals in AF20
    // and AF31 leave "=AF20+AF31+" there, and "=AF20+AF31" goes into the cell.
    std::string page_total = chapter.pageTotalString;
    if (!page_total.empty()) page_total.pop_back();  // the last "+", or a lone "="
    chapter.mySheet.write_merge(row, row, kTotalFirst, kTotalLast, io::Formula{page_total},
                                cfg.Style_FS7_FGdgray_B1234_1_AHorR_Ash_money);
}

// Prepares the whole table before writing anything: rows are padded, the subtotal is added and all
// heights are measured, because the page decision needs the title, the head and the first rows
// together. The rows then go one by one to writeTableDataCost, which relies on the table and mgIdx
// stored in the chapter here.
void Chapter::writeTableCost(Table t) {
    if (tChapter != ChapterKind::CostEstimate && tChapter != ChapterKind::SystemCostEstimate) {
        throw Error("This chapter is not 'Cost Estimate'.");
    }
    table = std::move(t);
    const WriterScope scope(*mySheet.dstSheet, [&] {
        return block_name("cost table " + (table->title.none() ? table->head_sPosStr
                                                               : "\"" + table->title.text + "\""));
    });
    if (!table->title.none()) {
        // table_number may hold something other than an int; counting then starts at 1. An
        // untitled table leaves the number as it is.
        const auto* n = std::get_if<int>(&table_number);
        table_number = n ? *n + 1 : 1;
        std::cout << "\t\t" << table->title.text << '\n';
    }
    const auto turn_to_fresh_page = [&] {
        turn_page();
        write_page_top();
    };
    const CellRange head = parse_range(table->head_sPosStr);
    mgIdx = table->get_data_merge_format(*rscSheet);
    // The row writer addresses the columns by fixed positions 0 to 3, so a template with another
    // number of merged columns is refused before anything is written.
    if (mgIdx.size() != table->order.size() || mgIdx.size() != 4) {
        throw Error(fmt::format(
            "template sheet \"{}\": the data row below {} has {} merged columns, a cost table "
            "needs 4",
            rscSheet->name(), table->head_sPosStr, mgIdx.size()));
    }
    // Absent data becomes an empty list, so a table without records still gets its blank rows and
    // its subtotal.
    if (!table->data) table->data.emplace();
    // One record with a minimum of 2 gives one blank row. Its empty name later keeps a product
    // formula out of its price cell.
    while (static_cast<int>(table->data->size()) < table->numMinRow) {
        table->data->push_back(TableRow(static_cast<std::size_t>(table->numCols), std::string()));
    }
    // Must follow the padding: the loop at the end recognises the subtotal row by its being the
    // last one.
    table->add_total_row(common_text("SubTotalString"));
    const auto& rows = *table->data;
    // A name longer than its cell makes its row taller.
    const std::vector<const io::Format*> plain(mgIdx.size(), cfg.Style_FS7_B1234_1_ASh);
    std::vector<int> heights;
    for (const auto& row : rows) heights.push_back(row_height(row, plain));

    // The title, the head and two rows must fit; cost pages carry no notes.
    const int in_page = get_currow_in_page();
    const int head_rows = head_height(head, table->strings);
    const int title_rows = title_height(table->title, head, head_rows);
    // Rows that a fresh page has left under title and head. With a range ending at 60, content
    // from row 8, one title row and two head rows, 60 - (8 + 1 + 2) = 49 remain.
    const int most_rows =
        std::max(1, writable_row_range.end - (first_content_row() + title_rows + head_rows));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A row higher than this would not fit on a fresh page either, so its height is limited
        // before the page checks use it.
        if (heights[i] > most_rows) heights[i] = fitted_row_height(rows[i], plain, most_rows);
    }
    // Keeps the head from standing alone at the foot of a page. For a single row one more row is
    // reserved.
    const int first_rows = heights.empty() ? 2 : heights[0] + (heights.size() > 1 ? heights[1] : 1);
    // The position is tested as well as the space, since the current row may already lie outside
    // the writable part of the page.
    if (!writable_row_range.contains(in_page) ||
        !fits(currow, title_rows + head_rows + first_rows, writable_row_range)) {
        turn_to_fresh_page();
    }
    write_table_head(table->head_sPosStr, table->title, table->strings);

    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!fits(currow, heights[i], writable_row_range)) {
            turn_to_fresh_page();
            // The continued part repeats title and head with the same table number, which was
            // raised once above.
            write_table_head(table->head_sPosStr, table->title, table->strings);
        }
        writeTableDataCost(rows[i], i + 1 == rows.size(), heights[i]);
    }
    // Leaves one blank row before whatever follows the table.
    currow += 1;
}

// Data rows and the subtotal row share this method and the chapter's tableTotalList: data rows
// record where they stand, and the subtotal turns those places into SUM formulas. A subtotal must
// therefore come after all data rows of its table.
void Chapter::writeTableDataCost(const TableRow& row, bool bTotal, int height) {
    if (row.size() != mgIdx.size()) {
        throw Error(fmt::format("{}: a cost row has {} values but the template gives {} columns",
                                table ? table->head_sPosStr : std::string(kCostHead), row.size(),
                                mgIdx.size()));
    }
    TableRow values = row;
    std::vector<const io::Format*> styles(values.size(), cfg.Style_FS7_B1234_1_ASh);
    const auto first_col = [&](std::size_t span) { return mgIdx[span].first; };
    const auto last_col = [&](std::size_t span) { return mgIdx[span].second - 1; };
    const int last = currow + std::max(height, 1) - 1;
    if (!bTotal) {
        // A tall row records every sheet row it covers. Its neighbours then stay consecutive and
        // run_formula makes one range of them, while the merged cell's value counts once.
        for (int r = currow; r <= last; ++r) tableTotalList.push_back(r);
        // The product refers to the top left cells of the amount and unit price spans, which is
        // where a merged cell keeps its value. Any total price in the record is replaced.
        values[3] = is_empty_text(values[0]) ? io::CellInput(std::string())
                                             : io::Formula{"=" + cell_name(currow, first_col(1)) +
                                                           "*" + cell_name(currow, first_col(2))};
    } else {
        // Without a table the key is empty, and the amounts are summed as for equipment.
        const std::string& amount_key = table ? table->order[1] : std::string();
        if (amount_key != "Length" && amount_key != "AdditionalRef") {
            values[1] = io::Formula{run_formula(tableTotalList, first_col(1), last_col(1))};
        }
        values[3] = io::Formula{run_formula(tableTotalList, first_col(3), last_col(3))};
        // Adds this subtotal to the page total. The "+" left at the end is removed by
        // finish_cost_total_line.
        pageTotalString += cell_name(currow, first_col(3)) + "+";
        // Rows left in the list would be added again in the next table's subtotal.
        tableTotalList.clear();
        styles.assign(values.size(), cfg.Style_FS7_FGdgray_B1234_1_Ash);
        styles[0] = cfg.Style_FS7_Bold_FCdgray_B1234_1_Ash;
    }
    if (table) styles = with_number_looks(*table, std::move(styles));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const io::Format* style = styles[i];
        // Only texts are fitted to the size of their merged cell; numbers and formulas keep the
        // style chosen above.
        if (const auto* text = std::get_if<std::string>(&values[i])) {
            style = cell_style(*text, style, first_col(i), last_col(i), last - currow + 1);
        }
        mySheet.write_merge(currow, last, first_col(i), last_col(i), values[i], style);
    }
    currow = last + 1;
}

int cost_estimate_steps() {
    return static_cast<int>(std::size(kStandardTables));
}

// Borrows the chapter for an estimate: kind, template sheet and title are replaced, and the first
// two are put back at the end. The total line is reserved first and filled last, when the subtotal
// cells are known.
void Chapter::write_system_cost(bool isSystem) {
    if (!cfg.Cost_rscSheet) throw Error("the cost template sheet \"TEMPLATE_COST\" is not loaded");
    if (!data) throw Error(mySheet.tSheet + ": a cost estimate needs its data");
    const ChapterKind kept_kind = tChapter;
    const io::ReadSheet* kept_template = rscSheet;
    rscSheet = cfg.Cost_rscSheet;
    std::optional<JsonRef> cost;
    if (isSystem) {
        tChapter = ChapterKind::SystemCostEstimate;
        title = cost_entry("PageTitle", 1);
        // The system's estimate lies under its "Cost" member, while a sheet's own data is already
        // the estimate.
        cost = (*data)["Cost"];
    } else {
        tChapter = ChapterKind::CostEstimate;
        title = cost_entry("PageTitle", 2) + " - " + mySheet.tSheet;
        cost = data;
    }
    // An int zero makes the first titled table number 1, whatever the chapter counted before.
    table_number = 0;
    std::cout << "\t\tSystem Cost Estimate\n";

    write_page_top();
    const int total_line = start_cost_total_line(*this);

    for (const StandardTable& entry : kStandardTables) {
        const std::string key = entry.key;
        std::optional<JsonRef> records = cost->get(key);
        // Branch pipes always have a table, without rows when absent, except on
        // the multi split sheet, which has none.
        const bool written = key == "YBR" ? mySheet.kind != SheetKind::Multi : records.has_value();
        if (written) {
            // Declared outside the inner block because the JsonRef made from it must still find
            // the rounded records while the table is built and written.
            ojson lengths;
            if (records && entry.form == CostForm::Pipe) {
                lengths = pipe_lengths_rounded(*records);
                records = JsonRef(lengths, records->path());
            }
            writeTableCost(make_cost_table(cost_entry("TableTitle", entry.title_entry), entry.form,
                                           records, entry.numMinRow, entry.unit_cost_type));
        }
        // Also counted for a table that is left out, so the steps taken match cost_estimate_steps.
        cfg.Qstep(cStep);
    }

    finish_cost_total_line(*this, total_line);

    // Restored before the page is turned, so the next page starts with the chapter's own kind and
    // template.
    tChapter = kept_kind;
    rscSheet = kept_template;
    turn_page();
}

}  // namespace hvac::report
