/*
 * Turns document values into the typed cells of a report table. The constructor copies the
 * records, may sort and price them, and then converts them by one of three forms (a record per
 * row, one record of columns, or ready rows); a second constructor takes finished cells.
 * Conversion goes through number_form, which decides by column key whether a value is an amount
 * and how it is rounded, so later sums use the printed values. Sorting and pricing write into the
 * copied records and must come before conversion. add_total_row works on the converted cells and
 * comes last.
 */
#include "report/framework/Table.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

#include "io/util/A1.h"
#include "io/util/Error.h"
#include "io/util/PyNum.h"
#include "report/framework/ReportData.h"
#include "settings/Config.h"

namespace hvac::report {

namespace {

// A text of blanks only gives an empty string; without that check the substring would start at
// npos and throw.
std::string strip(const std::string& s) {
    const char* blanks = " \t\r\n\f\v";
    auto first = s.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// The search goes on behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty.
std::string replace_all(std::string s, const std::string& from, const std::string& to) {
    for (auto pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size())) {
        s.replace(pos, from.size(), to);
    }
    return s;
}

// "3/4" gives 0.75. A missing slash, a side that is not a number or a zero divisor gives nothing,
// so the caller can try another reading.
std::optional<double> fraction_of(const std::string& text) {
    auto slash = text.find('/');
    if (slash == std::string::npos) return std::nullopt;
    auto a = parse_number(text.substr(0, slash));
    auto b = parse_number(text.substr(slash + 1));
    if (!a || !b || *b == 0) return std::nullopt;
    return *a / *b;
}

// Sort keys of one pipe record: (late, liquid, gas, second gas).
using PipeKey = std::tuple<bool, double, double, double>;

// False sorts before true, so records flagged late follow the others whatever their sizes.
// "9.52:15.88" gives (false, 9.52, 15.88, 0); a diameter of three sizes is always late. The size
// 1000 stands in for texts that have no plain size, and as the first size it makes the record late
// too.
PipeKey pipe_key_of(const JsonRef& record) {
    JsonRef diameter = record["Diameter"];
    std::string text = diameter.text();
    std::vector<std::string> pieces;
    if (text == "-") {
        // Gives the key (true, 1000, 1000, 0), so a dash sorts behind records with real sizes
        // instead of failing as unreadable.
        pieces = {"1000", "1000"};
    } else if (text.find("DN20") != std::string::npos) {
        pieces = split_text(replace_all(text, "DN20", "1000"), ':');
    } else if (text.find("G3/4") != std::string::npos) {
        pieces = split_text(replace_all(text, "G3/4", "1000"), ':');
    } else {
        pieces = split_text(text, ':');
    }
    // Checked before pieces[0] and pieces[1] are read.
    if (pieces.size() < 2)
        diameter.fail("a pipe diameter needs at least two sizes separated by \":\"");
    try {
        double liquid = pipe_size_of(pieces[0]);
        double gas = pipe_size_of(pieces[1]);
        if (pieces.size() == 3) return {true, liquid, gas, pipe_size_of(pieces[2])};
        return {liquid == 1000, liquid, gas, 0.0};
    } catch (const Error& e) {
        // Raises the error again from the diameter value, so the message also tells which record
        // holds the bad size.
        diameter.fail(e.what());
    }
}

// A document value as a key of the price catalogue.
std::optional<PriceKey> price_key_of(const ojson& value) {
    // Integers are looked up as doubles, so 5 and 5.0 find the same price. Booleans, null, lists
    // and objects have no key and count as not found.
    if (value.is_string()) return PriceKey(value.get<std::string>());
    if (value.is_number()) return PriceKey(value.get<double>());
    return std::nullopt;
}

// A record that gives its own unit price keeps it: the same record then has the
// same price in its family's estimate and in the project's.
bool has_own_price(const ojson& record) {
    // Absent, null and empty text mean no own price; a price of 0 counts as given and is kept.
    auto it = record.find("UnitPrice");
    if (it == record.end() || it->is_null()) return false;
    return !(it->is_string() && it->get_ref<const std::string&>().empty());
}

// The pointer refers into `prices` and holds only as long as that entry does; null means no price.
const PricePair* find_price(const PriceTable& prices, const ojson& value) {
    auto key = price_key_of(value);
    if (!key) return nullptr;
    auto it = prices.find(*key);
    return it == prices.end() ? nullptr : &it->second;
}

// An amount as its column prints it: lengths and refrigerant amounts shown with
// one or two decimals hold the value shown, so what a formula computes with is
// what the page says.
double rounded(double value, NumberForm form) {
    // 12.34 with one decimal becomes 12.3. Other forms keep the full value and leave shortening to
    // the cell style.
    switch (form) {
        case NumberForm::OneDecimal:
            return py_round(value, 1);
        case NumberForm::TwoDecimals:
            return py_round(value, 2);
        default:
            return value;
    }
}

std::string amount_name(const std::string& key) {
    if (key == "Quantity") return "quantity";
    if (key == "Length") return "length";
    if (key == "AdditionalRef") return "refrigerant amount";
    if (key == "UnitPrice") return "unit price";
    if (key == "TotalPrice") return "total price";
    return "value of " + key;
}

}  // namespace

// Readings are tried from plain to mixed: "9.52" is a number, "3/4" is 0.75, and "1-1/8" is split
// at the dash into 1 + 0.125 = 1.125. The error quotes the piece as it was given, blanks included.
double pipe_size_of(const std::string& raw_piece) {
    const std::string piece = strip(raw_piece);
    if (auto v = parse_number(piece)) return *v;
    if (auto v = fraction_of(piece)) return *v;
    auto dash = piece.find('-');
    // A dash in first place has no whole part before it, so it does not count as a separator.
    if (dash != std::string::npos && dash > 0) {
        auto whole = parse_number(piece.substr(0, dash));
        auto part = fraction_of(piece.substr(dash + 1));
        if (whole && part) return *whole + *part;
    }
    throw Error(fmt::format("{} is not a pipe size", quote_value(raw_piece)));
}

TableTitle TableTitle::from_json(const JsonRef& value) {
    // A plain value is the title text itself; an object is marked as a record, and its comment is
    // read only when it has more than one member.
    if (!value.is_object()) return TableTitle(value.text());
    TableTitle t(value["title"].text());
    t.is_record = true;
    if (value.size() > 1) t.comment = value["Comment"].text();
    return t;
}

// `data` is filled from raw_data only in the row form. The other two forms read `raw` directly, so
// numbers and prices set on the copied records do not reach their cells.
Table::Table(TableTitle title_, std::string sPosStr, std::optional<JsonRef> raw,
             std::vector<std::string> order_, HeadTexts strings_,
             TableOptions options)
    : title(std::move(title_)),
      head_sPosStr(std::move(sPosStr)),
      strings(std::move(strings_)),
      order(std::move(order_)),
      numMinRow(options.numMinRow),
      total(std::move(options.total)),
      new_page(options.new_page),
      unit_cost_type(std::move(options.unit_cost_type)),
      number_forms(std::move(options.number_forms)),
      amounts_are_numbers(options.amounts_are_numbers) {
    const bool has_rows = raw && !raw->is_null();
    if (has_rows) {
        if (!options.isData_row_format && !options.rowFormat) {
            // In the column form the whole value is a single record.
            raw_data.push_back({raw->raw(), raw->path()});
        } else {
            raw->for_each_element([&](std::size_t i, const JsonRef& item) {
                // A path given by the caller replaces the element's own, so errors can name where
                // the record came from; records beyond that list fall back to their position.
                raw_data.push_back({item.raw(), i < options.record_paths.size()
                                                    ? options.record_paths[i]
                                                    : item.path()});
            });
        }
    }
    // Both steps change raw_data ("No" and "UnitPrice") and must run before convert_row_form
    // copies those keys into cells.
    if (options.pipe_ordering) pipe_ordering();
    if (unit_cost_type) get_unit_cost();
    if (options.rowFormat) {
        if (has_rows) convert_ready_rows(*raw);
    } else if (!options.isData_row_format) {
        if (has_rows) convert_column_form(*raw);
    } else {
        convert_row_form();
    }
}

Table::Table(TableTitle title_, std::string sPosStr, std::vector<TableRow> rows,
             std::vector<std::string> order_, HeadTexts strings_,
             TableOptions options)
    : title(std::move(title_)),
      head_sPosStr(std::move(sPosStr)),
      strings(std::move(strings_)),
      order(std::move(order_)),
      numRows(static_cast<int>(rows.size())),
      numMinRow(options.numMinRow),
      total(std::move(options.total)),
      new_page(options.new_page),
      number_forms(std::move(options.number_forms)),
      amounts_are_numbers(options.amounts_are_numbers) {
    // The rows are taken as they are, without sorting or pricing; only amounts are rounded or
    // turned into numbers. numCols is not set here but by get_data_merge_format.
    data = std::move(rows);
    amounts_to_numbers();
}

// Styles and `order` are matched by position. Columns past the end of the shorter list, and those
// that are no amounts, keep their style.
std::vector<const io::Format*> with_number_looks(const Table& table,
                                                 std::vector<const io::Format*> styles) {
    for (std::size_t i = 0; i < styles.size() && i < table.order.size(); ++i) {
        if (auto form = table.number_form(table.order[i]))
            styles[i] = cfg.number_style(styles[i], *form);
    }
    return styles;
}

std::optional<NumberForm> Table::number_form(const std::string& key) const {
    // A form given for the table wins over the defaults by key below, even for prices. No form at
    // all means the column is not an amount.
    if (auto it = number_forms.find(key); it != number_forms.end()) return it->second;
    if (key == "UnitPrice" || key == "TotalPrice") return NumberForm::Money;
    if (key == "Quantity" || key == "Length" || key == "AdditionalRef") return NumberForm::General;
    return std::nullopt;
}

io::CellInput Table::cell_of(const std::string& key, const JsonRef& value) const {
    const auto form = number_form(key);
    if (!form || !value.is_string()) {
        io::CellInput cell = cell_value_of(value);
        // A JSON number in an amount column is rounded like a numeric text, so 12.34 and "12.34"
        // give the same cell.
        if (const double* n = std::get_if<double>(&cell); n && form) return rounded(*n, *form);
        return cell;
    }
    const std::string& text = value.raw().get_ref<const std::string&>();
    // A blank amount stays blank, even where amounts must be numbers.
    if (text.empty()) return std::string();
    if (auto n = read_finite_number(value.raw())) return rounded(*n, *form);
    // Without this demand a text such as "-" is kept and printed as it stands.
    if (amounts_are_numbers) {
        value.fail(fmt::format("the {} {} is not a number", amount_name(key), quote_value(text)));
    }
    return cell_value_of(value);
}

// The counterpart of cell_of for finished cells. There is no document value to report on here, so
// text that is not a number is left alone instead of failing.
void Table::amounts_to_numbers() {
    if (!data) return;
    for (TableRow& row : *data) {
        for (std::size_t c = 0; c < row.size() && c < order.size(); ++c) {
            const auto form = number_form(order[c]);
            if (!form) continue;
            if (const auto* text = std::get_if<std::string>(&row[c])) {
                // Infinite or NaN values stay text, since a number cell could not hold them.
                if (auto n = parse_number(*text); n && std::isfinite(*n)) row[c] = rounded(*n, *form);
            } else if (const double* n = std::get_if<double>(&row[c])) {
                row[c] = rounded(*n, *form);
            }
        }
    }
}

std::string Table::name() const {
    return title.none() ? "table " + head_sPosStr : "table " + quote_value(title.text);
}

void Table::convert_row_form() {
    // `data` stays unset for a table without records, and add_total_row then adds nothing.
    if (raw_data.empty()) return;
    std::vector<TableRow> rows;
    for (const Record& rec : raw_data) {
        JsonRef record(rec.value, rec.path);
        if (!record.is_object()) record.fail("expected a record of the table's columns");
        TableRow row;
        for (const auto& key : order) {
            auto value = record.get(key);
            // A missing key gives an empty cell, which keeps the later columns in step with
            // `order`.
            row.push_back(value ? cell_of(key, *value) : io::CellInput(std::string()));
        }
        rows.push_back(std::move(row));
    }
    numRows = static_cast<int>(rows.size());
    numCols = static_cast<int>(order.size());
    data = std::move(rows);
}

// The first column decides the form. If it is no list, the record is one row; otherwise its length
// is the number of rows, and a column that holds a single value repeats it in each row: two pipes
// with the one diameter "9.52" give two rows that both show 9.52.
void Table::convert_column_form(const JsonRef& record) {
    if (order.empty()) return;
    std::vector<TableRow> rows;
    JsonRef first = record[order.front()];
    if (!first.is_array()) {
        TableRow row;
        for (const auto& key : order) row.push_back(cell_of(key, record[key]));
        rows.push_back(std::move(row));
    } else {
        for (std::size_t i = 0; i < first.size(); ++i) {
            TableRow row;
            for (const auto& key : order) {
                JsonRef column = record[key];
                row.push_back(cell_of(key, column.is_array() ? column[i] : column));
            }
            rows.push_back(std::move(row));
        }
    }
    numRows = static_cast<int>(rows.size());
    numCols = static_cast<int>(order.size());
    data = std::move(rows);
}

void Table::convert_ready_rows(const JsonRef& rows_ref) {
    std::vector<TableRow> rows;
    rows_ref.for_each_element([&](std::size_t, const JsonRef& row_ref) {
        TableRow row;
        row_ref.for_each_element([&](std::size_t i, const JsonRef& v) {
            // Cells beyond `order` have no key, so they are taken over without amount handling.
            row.push_back(i < order.size() ? cell_of(order[i], v) : cell_value_of(v));
        });
        rows.push_back(std::move(row));
    });
    numRows = static_cast<int>(rows.size());
    data = std::move(rows);
}

// Takes the column spans from the template row right below the head. The end of a span is
// exclusive: for a head ending at column AM (38) it is cut at 39. It also sets numCols, which
// add_total_row uses for the width of its row.
std::vector<ColumnSpan> Table::get_data_merge_format(const io::ReadSheet& sheet) {
    const CellRange head = parse_range(head_sPosStr);
    const int data_row = head.last_row + 1;
    std::vector<io::MergedRange> ranges;
    for (const auto& m : sheet.merged_cells()) {
        if (m.r1 == data_row && m.c1 >= head.first_col && m.c1 < head.last_col) ranges.push_back(m);
    }
    // Makes the spans independent of the order in which the sheet lists its merged ranges.
    std::sort(ranges.begin(), ranges.end());
    std::vector<ColumnSpan> spans;
    // A data range reaching past the head's last column stops there, as the table does.
    for (const auto& m : ranges) spans.emplace_back(m.c1, std::min(m.c2, head.last_col + 1));
    numCols = static_cast<int>(spans.size());
    return spans;
}

// Call it once, after the rows are complete: the total becomes an ordinary row of `data`, and a
// second call would add it into the sum. numRows is not raised for it.
void Table::add_total_row(const std::string& totalString) {
    if (!data || data->empty() || !total) return;
    // At least one cell, because the label goes into the first even when numCols is 0.
    TableRow row(static_cast<std::size_t>(std::max(numCols, 1)), std::string());
    row[0] = totalString;
    for (const auto& key : *total) {
        auto it = std::find(order.begin(), order.end(), key);
        // A total asked for a column the table does not have is passed over.
        if (it == order.end()) continue;
        const auto c = static_cast<std::size_t>(it - order.begin());
        if (c >= row.size()) row.resize(c + 1, std::string());
        double sum = 0;
        for (std::size_t i = 0; i < data->size(); ++i) {
            // In a pipe summary the rows come in groups of four and only the last of a group
            // counts: rows 3, 7, 11 and so on, counted from 0.
            if (is_pipe_summary() && i % 4 != 3) continue;
            const TableRow& r = (*data)[i];
            if (c >= r.size()) continue;
            const io::CellInput& v = r[c];
            if (const auto* s = std::get_if<std::string>(&v)) {
                if (s->empty() || *s == "-") continue;
                auto n = parse_number(*s);
                if (!n) {
                    throw Error(fmt::format(
                        "{}: the total of column \"{}\" meets {}, which is not a number",
                        name(), key, quote_value(*s)));
                }
                // Outside the pipe summary the fraction is cut from each value before adding, so
                // 2.7 and 3.6 total 5, not 6.
                sum += is_pipe_summary() ? *n : static_cast<double>(truncate_toward_zero(*n));
            } else {
                double n = std::get<double>(v);
                sum += is_pipe_summary() ? n : static_cast<double>(truncate_toward_zero(n));
            }
        }
        if (is_pipe_summary()) {
            double rounded = py_round(sum, 1);
            // The sum is rounded before the test, so 0.04 also prints as a dash.
            row[c] = rounded == 0 ? io::CellInput(std::string("-")) : io::CellInput(rounded);
        } else {
            row[c] = sum;
        }
    }
    data->push_back(std::move(row));
}

// The sort is stable, so records with equal sizes keep their document order. "No" is then given
// anew from 1, replacing any number the record had.
void Table::pipe_ordering() {
    std::vector<std::pair<PipeKey, Record>> keyed;
    for (auto& rec : raw_data) {
        // std::move is only a cast here: the key is computed from the record before the new pair
        // takes its contents.
        keyed.emplace_back(pipe_key_of(JsonRef(rec.value, rec.path)), std::move(rec));
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    raw_data.clear();
    int no = 1;
    for (auto& [key, rec] : keyed) {
        rec.value["No"] = no++;
        raw_data.push_back(std::move(rec));
    }
}

void Table::get_unit_cost() {
    auto sheet = cfg.unit_cost_sheets.find(*unit_cost_type);
    // A type without a price sheet leaves the records unpriced and also skips the check for a
    // pricing key.
    if (sheet == cfg.unit_cost_sheets.end()) return;
    // The order is the priority: a record whose ModelName and Diameter are both in the catalogue
    // gets the price of its ModelName.
    static const std::array<const char*, 4> kPriceKeys = {"ModelName", "BuyerModelName", "Diameter",
                                                          "RefType"};
    for (auto& rec : raw_data) {
        JsonRef record(rec.value, rec.path);
        if (!record.is_object()) record.fail("expected a record to price");
        bool has_key = false;
        bool priced = has_own_price(rec.value);
        for (const char* key : kPriceKeys) {
            if (!rec.value.contains(key)) continue;
            // Noted before the price is looked at, so a record with its own price must still hold
            // one of the keys.
            has_key = true;
            if (priced) continue;
            if (const PricePair* price = find_price(sheet->second, rec.value[key])) {
                rec.value["UnitPrice"] = price->second;
                priced = true;
            }
        }
        if (!has_key) {
            std::string keys;
            for (auto it = rec.value.begin(); it != rec.value.end(); ++it) {
                keys += (keys.empty() ? "" : ", ") + it.key();
            }
            // The keys a record is priced by follow, so the missing one can be told.
            throw Error(rec.path + ": Unit pricing template - data key error: " + keys +
                        " (a priced record holds ModelName, BuyerModelName, Diameter or RefType)");
        }
        // A record without a price is no error: it keeps UnitPrice as it was, and its name goes to
        // the list of missing prices.
        if (priced) continue;
        // The first held name not listed yet, so each record can add a name.
        for (const char* key : {"ModelName", "Diameter", "RefType"}) {
            if (!rec.value.contains(key)) continue;
            auto missing = price_key_of(rec.value[key]);
            if (missing && cfg.add_missing_price(*missing)) break;
        }
    }
}

}  // namespace hvac::report
