// The unit price workbook: model, branch, refrigerant, accessory and pipe prices,
// the currency and the exchange rate, read once per run into `cfg`.
#include "settings/UnitCost.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "io/util/A1.h"
#include "io/util/Error.h"
#include "io/util/Paths.h"
#include "io/util/PyNum.h"
#include "io/xls/XlsReader.h"

namespace hvac {

namespace {

using io::CellValue;

constexpr const char* kCurrencySheet = "CURRENCY";
constexpr const char* kPipeSheet = "PIPE";
constexpr const char* kUnitTable = "Unit";
const std::vector<std::string> kExpectedSheets = {
    "VELTO_Z", "MULTI", "SINGLE_CAC",  "SINGLE_CAC(SET)", "ACC&CONTROL",
    "BRANCH",  "PIPE",  "REFRIGERANT", "CURRENCY"};
// Model sheets with a table of their own; every other model sheet is pooled
// into "Unit".
const std::vector<std::string> kOwnTableSheets = {"BRANCH", "REFRIGERANT", "ACC&CONTROL"};

constexpr int kFirstDataRow = 1;  // row 1 is a heading
constexpr int kModelColumns = 3;  // model, unit price, discounted price
constexpr int kPipeColumns = 4;   // metric size, imperial size, unit price, discounted price

// Reads the cells of one sheet of the price workbook; every failure names the
// file, the sheet and the cell.
class PriceSheet {
  public:
    PriceSheet(const std::string& file, const io::ReadSheet& sheet, double rate)
        : file_(file), sheet_(sheet), rate_(rate) {}

    const std::string& name() const { return sheet_.name(); }
    int nrows() const { return sheet_.nrows(); }
    const CellValue& at(int row, int col) const {
        const CellValue& value = sheet_.cell_value(row, col);
        if (value.empty() && !sheet_.cell_formula(row, col).empty()) {
            fail(row, col,
                 "holds a formula without a stored result; open the workbook in Excel and save "
                 "it so that the result is stored");
        }
        return value;
    }

    void require_columns(int columns, std::string_view layout) const {
        if (sheet_.nrows() > kFirstDataRow && sheet_.ncols() < columns) {
            throw Error(fmt::format("{}: sheet {} has {} columns; it needs at least {} ({})",
                                    file_, quote_value(name()), sheet_.ncols(), columns, layout));
        }
    }

    [[noreturn]] void fail(int row, int col, std::string_view what) const {
        throw Error(fmt::format("{}: sheet {}, cell {}: {}", file_, quote_value(name()),
                                cell_name(row, col), what));
    }

    // A number, or a text that reads as one; `what` names the value in messages.
    double number(int row, int col, std::string_view what) const {
        const CellValue& value = at(row, col);
        switch (value.type) {
            case CellValue::Type::Number:
                if (!std::isfinite(value.number))
                    fail(row, col, fmt::format("{} is not a finite number", what));
                return value.number;
            case CellValue::Type::Text:
                if (auto parsed = parse_number(value.text); parsed && std::isfinite(*parsed))
                    return *parsed;
                fail(row, col, fmt::format("{} {} is not a number", what, quote_value(value.text)));
            case CellValue::Type::Bool:
                fail(row, col,
                     fmt::format("{} {} is not a number", what,
                                 value.number != 0 ? "TRUE" : "FALSE"));
            case CellValue::Type::Error:
                fail(row, col, fmt::format("{} holds an error value", what));
            case CellValue::Type::Empty:
                break;
        }
        fail(row, col, fmt::format("{} is empty", what));
    }

    // An empty price cell counts as 0; the exchange rate is applied here.
    double price(int row, int col) const {
        if (at(row, col).empty()) return 0;
        return number(row, col, "price") * rate_;
    }

    PricePair price_pair(int row, int first_col) const {
        return {price(row, first_col), price(row, first_col + 1)};
    }

    // A lookup key as read: text stays text, a number stays a number.
    PriceKey key(int row, int col, std::string_view what) const {
        const CellValue& value = at(row, col);
        switch (value.type) {
            case CellValue::Type::Text:
                return value.text;
            case CellValue::Type::Empty:
                return std::string();
            case CellValue::Type::Number:
            case CellValue::Type::Bool:
                // A non-finite key would break the ordering of the price table.
                if (!std::isfinite(value.number))
                    fail(row, col, fmt::format("{} is not a finite number", what));
                return value.number;
            case CellValue::Type::Error:
                break;
        }
        fail(row, col, fmt::format("{} holds an error value", what));
    }

    // The key text of a metric pipe size: numbers as their shortest round-trip
    // text with a decimal digit (22 -> "22.0"), texts unchanged.
    std::string key_text(int row, int col, std::string_view what) const {
        PriceKey k = key(row, col, what);
        if (const auto* number = std::get_if<double>(&k)) return py_repr(*number);
        return std::get<std::string>(k);
    }

  private:
    const std::string& file_;
    const io::ReadSheet& sheet_;
    double rate_;
};

// Rows from row 2 on; a row without a model name is skipped, a later row wins.
void read_model_sheet(const PriceSheet& sheet, PriceTable& table) {
    sheet.require_columns(kModelColumns, "model, unit price, discounted price");
    for (int row = kFirstDataRow; row < sheet.nrows(); ++row) {
        if (sheet.at(row, 0).empty()) continue;
        PriceKey model = sheet.key(row, 0, "model name");
        table[model] = sheet.price_pair(row, 1);
    }
}

// Every row from row 2 on, entered under the metric size's text and under the
// imperial size as read.
PriceTable read_pipe_sheet(const PriceSheet& sheet) {
    sheet.require_columns(kPipeColumns, "metric size, imperial size, unit price, discounted price");
    PriceTable table;
    for (int row = kFirstDataRow; row < sheet.nrows(); ++row) {
        std::string metric = sheet.key_text(row, 0, "pipe size");
        PriceKey imperial = sheet.key(row, 1, "pipe size");
        PricePair pair = sheet.price_pair(row, 2);
        table[metric] = pair;
        table[imperial] = pair;
    }
    return table;
}

struct CurrencyInfo {
    std::string currency;
    double exchange_rate = 1;
};

// B2 is the currency text, B3 the exchange rate.
CurrencyInfo read_currency_sheet(const std::string& file, const io::ReadSheet& sheet) {
    if (sheet.nrows() < 3 || sheet.ncols() < 2) {
        throw Error(
            fmt::format("{}: sheet \"{}\" needs at least 3 rows and 2 columns (currency in B2, "
                        "exchange rate in B3)",
                        file, sheet.name()));
    }
    PriceSheet cells(file, sheet, 1);
    return {cells.key_text(1, 1, "currency"), cells.number(2, 1, "exchange rate")};
}

bool has_own_table(const std::string& sheet_name) {
    return std::find(kOwnTableSheets.begin(), kOwnTableSheets.end(), sheet_name) !=
           kOwnTableSheets.end();
}

std::vector<std::string> missing_sheets(const io::ReadBook& book) {
    std::vector<std::string> missing;
    for (const std::string& name : kExpectedSheets) {
        if (!book.has_sheet(name)) missing.push_back(name);
    }
    return missing;
}

// The progress value after the index-th of `count` price sheets: 2, 3, 4, ...
// while they fit below `next_progress`; past that the sheets share the room
// from 2 up to one below it, so that the bar never moves backwards.
double sheet_progress(std::size_t index, std::size_t count, double next_progress) {
    const double last = std::max(2.0, next_progress - 1);
    if (count <= 1 || 2.0 + static_cast<double>(count - 1) <= last)
        return std::min(2.0 + static_cast<double>(index), last);
    return 2.0 + (last - 2.0) * static_cast<double>(index) / static_cast<double>(count - 1);
}

}  // namespace

std::string price_key_text(const PriceKey& key) {
    if (const auto* s = std::get_if<std::string>(&key)) return *s;
    double v = std::get<double>(key);
    if (v == static_cast<double>(static_cast<long long>(v)) && v > -1e15 && v < 1e15) {
        return std::to_string(static_cast<long long>(v));
    }
    return py_repr(v);
}

bool PriceCatalogue::is_missing_price_listed(const PriceKey& key) {
    // The list may have been replaced as a whole; the set follows it then.
    if (missing_price_seen.size() != missing_price_list.size()) {
        missing_price_seen = std::set<PriceKey>(missing_price_list.begin(),
                                                missing_price_list.end());
    }
    return missing_price_seen.count(key) > 0;
}

bool PriceCatalogue::add_missing_price(const PriceKey& key) {
    if (is_missing_price_listed(key)) return false;
    missing_price_list.push_back(key);
    missing_price_seen.insert(key);
    return true;
}

void PriceCatalogue::read_unit_prices(const std::string& path, double next_progress,
                                      const std::function<void(double)>& progress) {
    progress(1);
    std::unique_ptr<io::ReadBook> book = io::open_workbook(path);
    progress(2);
    const std::string file = file_name_of(path);

    // Everything is gathered first and stored at the end, so that a failed
    // load leaves no partial catalogue behind.
    std::map<std::string, PriceTable> catalogue;
    catalogue[kUnitTable] = {};
    CurrencyInfo money{"", 1};
    if (book->has_sheet(kCurrencySheet))
        money = read_currency_sheet(file, book->sheet_by_name(kCurrencySheet));

    const auto price_sheets = static_cast<std::size_t>(
        std::count_if(book->sheets().begin(), book->sheets().end(),
                      [](const auto& sheet) { return sheet->name() != kCurrencySheet; }));
    std::size_t done = 0;
    for (const auto& sheet_ptr : book->sheets()) {
        const io::ReadSheet& sheet = *sheet_ptr;
        if (sheet.name() == kCurrencySheet) continue;
        PriceSheet prices(file, sheet, money.exchange_rate);
        if (sheet.name() == kPipeSheet) {
            catalogue[kPipeSheet] = read_pipe_sheet(prices);
        } else if (has_own_table(sheet.name())) {
            PriceTable table;
            read_model_sheet(prices, table);
            catalogue[sheet.name()] = std::move(table);
        } else {
            read_model_sheet(prices, catalogue[kUnitTable]);
        }
        progress(sheet_progress(done++, price_sheets, next_progress));
    }

    unit_cost_sheets = std::move(catalogue);
    currency = std::move(money.currency);
    exchange_rate = money.exchange_rate;
    missing_sheet_list = missing_sheets(*book);
}

}  // namespace hvac
