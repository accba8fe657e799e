/*
 * Turns an order-list document into a protected workbook. main() calls run(), which loads the
 * document, checks paths and structure, fills in prices if asked, then writes one main sheet and,
 * for Values_NA, one sheet per system. Input is checked as far as possible before the workbook is
 * built, and book.close() comes only after all rows were accepted. Settings, price tables, missing
 * models and progress are shared through the global cfg. Failures travel as exceptions up to
 * main(), which reports them through cfg.put.
 */
#include "exports/side/VORN.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <optional>
#include <vector>

#include "io/util/A1.h"
#include "io/util/Error.h"
#include "io/util/Paths.h"
#include "io/util/Problems.h"
#include "io/util/PyNum.h"
#include "io/workbook/Workbook.h"
#include "settings/Config.h"
#include "platform/Desktop.h"
#include "settings/MissingPrices.h"
#include "platform/Files.h"
#include "platform/System.h"

namespace hvac::VORN {

namespace {

namespace fs = std::filesystem;

// Searched in this order; the first table that knows a model gives its prices.
constexpr std::array<const char*, 3> kPriceTables = {"BRANCH", "ACC&CONTROL", "Unit"};
// 0-based positions in a row, the same two that kSingleSheetLayout treats as decimals.
constexpr std::size_t kUnitPricePos = 3, kDiscountedPricePos = 4;

// Sheet names by `numSystemType`.
constexpr std::array<const char*, 7> kSystemSheetNames = {"VeltoZ", "Multi", "Single", "ERV",
                                                          "AHUKit", "ACS",   "STD_AHU"};
// The number of widths also sets the last printed column in set_print_setup: eight entries mean A
// to H.
constexpr std::array<double, 8> kColumnWidths = {17.75, 11.75, 8.25, 16.25, 11.75, 8.5, 12.15, 34};
constexpr int kLastUnlockedColumn = 16333;   // XDF
constexpr int kStampRow = 2, kStampCol = 9;  // J3
// The running total's first advance, once the workbook is set up.
constexpr double kSetupStep = 5;
constexpr const char* kFontName = "QN스마트체2.0 Regular";

// Where the whole-number and decimal values of a row sit.
struct Layout {
    std::size_t whole_number_pos;
    std::array<std::size_t, 2> decimal_pos;
};
// Positions are 0-based columns: here C is the whole number and D and E are decimals; in the
// per-system layout all three sit one column further left.
constexpr Layout kSingleSheetLayout{2, {3, 4}};
constexpr Layout kPerSystemLayout{1, {2, 3}};

// The pointers come from the workbook's add_format and are not freed here; they belong with the
// workbook they were made for.
struct Formats {
    const io::Format* text;
    const io::Format* whole_number;
    const io::Format* decimal;
    const io::Format* unlocked;
    const io::Format* stamp;
};

// whole_number and decimal are copied from text after its font, alignment and lock are set, so
// they share them and differ only in number format. The stamp's ";;;" has empty sections for each
// kind of value, which hides the content, and its lock is left at the default. The returned order
// has to match the members of Formats.
Formats create_formats(io::Workbook& book) {
    io::FormatSpec text;
    text.font_name = kFontName;
    text.valign = io::VAlign::Center;
    text.locked = false;
    io::FormatSpec whole_number = text;
    whole_number.num_format = "0";
    io::FormatSpec decimal = text;
    decimal.num_format = "0.00";
    io::FormatSpec unlocked;
    unlocked.locked = false;
    io::FormatSpec stamp;
    stamp.num_format = ";;;";
    return {book.add_format(text), book.add_format(whole_number), book.add_format(decimal),
            book.add_format(unlocked), book.add_format(stamp)};
}

io::Protection all_permissions() {
    io::Protection p;
    p.objects = p.scenarios = p.format_cells = p.format_columns = p.format_rows = true;
    p.insert_columns = p.insert_rows = p.insert_hyperlinks = p.delete_columns = p.delete_rows =
        true;
    p.select_locked_cells = p.sort = p.autofilter = p.pivot_tables = p.select_unlocked_cells = true;
    return p;
}

// Runs a step that reads the document; its failures name the document first.
template <typename Step>
auto reading(const std::string& document_name, Step&& step) -> decltype(step()) {
    try {
        return step();
    } catch (const Error& e) {
        // Only Error is rewrapped; other exceptions pass through to main(), which adds the file
        // name itself. Calls must not be nested, or the name would appear twice.
        throw Error(fmt::format("{}: {}", document_name, e.what()));
    }
}

std::string cell_name(const std::string& sheet, std::size_t row, std::size_t pos) {
    // The hvac:: is needed, as the plain name would find this function and not the one that turns
    // numbers into a cell reference.
    return fmt::format("sheet \"{}\", cell {}", sheet,
                       hvac::cell_name(static_cast<int>(row), static_cast<int>(pos)));
}

// A cell value as a message shows it: a text quoted, anything else as JSON; cut when long.
std::string shown_value(const JsonRef& value) {
    return value.is_string() ? quote_value(value.str()) : shown_text(value.raw().dump());
}

// A whole-number cell: a number is cut toward zero; a text must spell a whole number.
double whole_number(const JsonRef& value, const std::string& where) {
    // 2.9 gives 2 and -2.9 gives -2. A number that is not finite falls through to the failure
    // below.
    if (value.is_number() && std::isfinite(value.number())) return std::trunc(value.number());
    // Surrounding blanks and one sign are allowed, so " +12 " gives 12. "12.0", "1e3" and an empty
    // text fail, since only digits may follow the sign.
    if (value.is_string()) {
        std::string text = value.str();
        auto first = text.find_first_not_of(" \t\r\n\f\v");
        auto last = text.find_last_not_of(" \t\r\n\f\v");
        std::string digits = first == std::string::npos ? "" : text.substr(first, last - first + 1);
        std::size_t sign = !digits.empty() && (digits[0] == '+' || digits[0] == '-') ? 1 : 0;
        // sign is the number of sign characters, 0 or 1, so a text that is just "+" has no digits
        // left and fails.
        bool spelled = digits.size() > sign &&
                       digits.find_first_not_of("0123456789", sign) == std::string::npos;
        // A very long run of digits overflows to infinity and is refused here.
        if (spelled && std::isfinite(std::strtod(digits.c_str(), nullptr)))
            return std::strtod(digits.c_str(), nullptr);
    }
    value.fail(fmt::format("{} is not a whole number ({})", shown_value(value), where));
}

double decimal_number(const JsonRef& value, const std::string& where) {
    // The boolean test comes first so that true and false are refused without being offered to the
    // number reader.
    std::optional<double> number = value.is_bool() ? std::nullopt : read_finite_number(value.raw());
    if (number) return *number;
    value.fail(fmt::format("{} is not a number ({})", shown_value(value), where));
}

// A value written as it comes keeps its JSON type; null is a formatted blank.
void write_as_it_comes(io::Worksheet& sheet, int row, int col, const JsonRef& value,
                       const io::Format* format) {
    if (value.is_string()) {
        sheet.write_string(row, col, cell_text(value), format);
    } else if (value.is_bool()) {
        sheet.write_bool(row, col, value.boolean(), format);
    } else if (value.is_number()) {
        sheet.write_number(row, col, value.number(), format);
    } else if (value.is_null()) {
        sheet.write_blank(row, col, format);
    } else {
        // Lists and objects end up here; the message names the cell because the value alone would
        // be hard to find in a large document.
        value.fail(fmt::format(
            "{} cannot be written to a cell ({})", json_kind_name(value.raw()),
            cell_name(sheet.name(), static_cast<std::size_t>(row), static_cast<std::size_t>(col))));
    }
}

void write_row(io::Worksheet& sheet, std::size_t r, const JsonRef& row, const Layout& layout,
               const Formats& formats) {
    row.for_each_element([&](std::size_t c, const JsonRef& value) {
        int sheet_row = static_cast<int>(r), sheet_col = static_cast<int>(c);
        bool decimal = c == layout.decimal_pos[0] || c == layout.decimal_pos[1];
        // Row 0 holds the headings, which skip the number rules. Below it, the whole-number
        // position must convert, so null or an empty text there stops the run. In a decimal
        // position an empty text is tolerated and written as text. With kSingleSheetLayout, "3",
        // 12.5 and "" from C on become the number 3, the number 12.50 and an empty text.
        if (r > 0 && c == layout.whole_number_pos) {
            sheet.write_number(sheet_row, sheet_col,
                               whole_number(value, cell_name(sheet.name(), r, c)),
                               formats.whole_number);
        } else if (r > 0 && decimal && !(value.is_string() && value.str().empty())) {
            sheet.write_number(sheet_row, sheet_col,
                               decimal_number(value, cell_name(sheet.name(), r, c)),
                               formats.decimal);
        } else {
            write_as_it_comes(sheet, sheet_row, sheet_col, value, formats.text);
        }
    });
}

std::string system_sheet_name(const JsonRef& system) {
    JsonRef type = system["numSystemType"];
    long long index = type.integer();
    // The range is tested on the wide integer before the cast to an index, so a negative type
    // cannot wrap round. Type 2 gives "Single"; 7 fails with the range 0 to 6 in the message.
    if (index < 0 || index >= static_cast<long long>(kSystemSheetNames.size())) {
        type.fail(
            fmt::format("{} is not a system type (0 to {})", index, kSystemSheetNames.size() - 1));
    }
    return kSystemSheetNames[static_cast<std::size_t>(index)];
}

// A model that is neither text nor number has no key, and get_unit_cost counts it as having no
// price.
std::optional<PriceKey> price_key(const ojson& model) {
    if (model.is_string()) return PriceKey{model.get<std::string>()};
    if (model.is_number()) return PriceKey{model.get<double>()};
    return std::nullopt;
}

std::optional<PricePair> find_price(const PriceKey& key) {
    for (const char* table_name : kPriceTables) {
        auto table = cfg.unit_cost_sheets.find(table_name);
        // A table that was not loaded is passed over, so the search goes on with the next one.
        if (table == cfg.unit_cost_sheets.end()) continue;
        if (auto entry = table->second.find(key); entry != table->second.end())
            return entry->second;
    }
    return std::nullopt;
}

// A network path may arrive with one of its two leading backslashes lost.
std::string output_folder(const std::string& document_folder, const std::string& dir_path) {
    // error_code forms: a name the system refuses (too long, say) is just not a folder.
    std::error_code ec;
    std::string folder = dir_path;
    // The second backslash is added only if the folder is not found as given: \host\share becomes
    // \\host\share. The result is not tested again here; the caller's folder check reports one
    // that still does not exist.
    if (!fs::is_directory(platform::fs_path(resolve_document_path(document_folder, folder)), ec) &&
        folder.starts_with("\\")) {
        folder = "\\" + folder;
    }
    return resolve_document_path(document_folder, folder);
}

// The stamp is "HVAC-", 14 digits of local time from year to second, a dash and the e-mail, so two
// runs within the same second give the same text.
std::string stamp_text(const std::string& email) {
    std::time_t now = std::time(nullptr);
    const std::tm local = platform::local_time(now);
    return fmt::format("HVAC-{:%Y%m%d%H%M%S}-{}", local, email);
}

// Advances the bar by one step. A running total of exactly 100 would end the
// run for the window before the workbook exists, so that one value is kept
// just below it.
void advance(double step) {
    if (cfg.curStep + step == 100.0) {
        // Both the subtraction and the later addition round, so the sum can still come out as 100.
        // The loop lowers step by one representable value at a time until it does not. From 95
        // with a step of 5, the step becomes a value just under 5.
        step = std::nextafter(100.0, 0.0) - cfg.curStep;
        while (cfg.curStep + step >= 100.0) step = std::nextafter(step, 0.0);
    }
    cfg.Qstep(step);
}

// Every sheet prints its data columns on one page across; the main sheet only
// those, so the hidden stamp beside them adds no page.
void set_print_setup(io::Workbook& book, io::Worksheet& main_sheet, std::size_t main_rows) {
    const int last_col = static_cast<int>(kColumnWidths.size()) - 1;
    for (const auto& sheet : book.worksheets()) {
        sheet->set_landscape();
        // One page wide; the 0 leaves the number of pages downwards open.
        sheet->fit_to_pages(1, 0);
    }
    // Rows are 0-based and the area includes its last row, so 12 rows end at index 11. An empty
    // list keeps row 0 to avoid an index of -1.
    main_sheet.set_print_area(0, 0, main_rows == 0 ? 0 : static_cast<int>(main_rows) - 1, last_col);
}

// The order-list document, read and checked before anything is written.
struct OrderList {
    ojson document;
    std::string output_path;
    std::string email;
    Layout layout = kSingleSheetLayout;
    std::vector<std::string> system_sheets;
    std::size_t rows_total = 0;  // rows of every sheet, headings included
};

std::size_t row_count(const JsonRef& rows) {
    // Checked while the document is read, so a member that is no list fails before a workbook
    // exists.
    if (!rows.is_array())
        rows.fail(fmt::format("expected a list of rows, found {}", json_kind_name(rows.raw())));
    return rows.size();
}

void run(const std::string& path) {
    OrderList order;
    // Its errors name the file.
    order.document = load_command_document(path, DocumentKind::Vorn);
    fmt::print("VORN Json file loaded.\n");
    const std::string document_name = file_name_of(path);
    Problems first(Problems::Mode::StopAtFirst);
    const OrderInputs inputs = check_order_inputs(order.document, path, first);
    order.output_path = inputs.output_path;
    // The writing loop reads the rows through root after get_unit_cost has changed order.document
    // in place, so root has to stay a view of that object and order has to outlive it.
    JsonRef root(order.document);

    bool unit_cost = false;
    reading(document_name, [&] {
        order.email = cell_text(root["Email"]);
        cfg.common_data = root["Common"].raw();
        order.rows_total = row_count(root["Values"]);
        unit_cost = root["bUnitCost"].boolean();
        // The presence of Values_NA switches the layout for the main sheet as well, since
        // write_row gets the same order.layout for all sheets.
        if (auto systems = root.get("Values_NA")) {
            order.layout = kPerSystemLayout;
            systems->for_each_element([&](std::size_t, const JsonRef& system) {
                std::string name = system_sheet_name(system);
                // Sheet names come from the type and must be unique in a workbook, so a second
                // system of type 1 is refused instead of asking for another "Multi" sheet.
                if (std::find(order.system_sheets.begin(), order.system_sheets.end(), name) !=
                    order.system_sheets.end()) {
                    system["numSystemType"].fail(
                        fmt::format("a second system of type \"{}\"", name));
                }
                order.system_sheets.push_back(name);
                order.rows_total += row_count(system["Values"]);
            });
        }
    });
    // The template has to be loaded before the prices are looked up, because find_price searches
    // cfg.unit_cost_sheets. Prices go into the rows of the top-level Values only; rows under
    // Values_NA are written with the values they came with.
    if (unit_cost) {
        cfg.is_unit_cost = true;
        reading(document_name, [&] {
            with_member("UnitCostTemplate", [&] {
                cfg.load_unit_cost_template(inputs.unit_cost_template, cfg.curStep + kSetupStep);
            });
        });
        reading(document_name, [&] { get_unit_cost(order.document["Values"]); });
    }
    // Has to follow get_unit_cost, which records the models without a price. The text is prepared
    // before the workbook, so a failure here stops the run early, but it is shown only after
    // saving.
    std::string info = reading(document_name, [&] {
        return missing_price_information([&] { return root["Common"]["CostString"]; });
    });

    fmt::print("{}\n", order.output_path);
    io::Workbook book(order.output_path);
    io::Worksheet& main_sheet =
        book.add_worksheet(order.system_sheets.empty() ? "VORN" : "Combined");
    // Same order as Values_NA, so the writing loop can pick the sheet of system i by index.
    std::vector<io::Worksheet*> system_sheets;
    for (const auto& name : order.system_sheets) system_sheets.push_back(&book.add_worksheet(name));
    Formats formats = create_formats(book);
    for (const auto& sheet : book.worksheets()) {
        for (std::size_t c = 0; c < kColumnWidths.size(); ++c) {
            sheet->set_column_width(static_cast<int>(c), static_cast<int>(c), kColumnWidths[c],
                                    formats.unlocked);
        }
    }
    // Extends the unlocked format far beyond the data columns; it comes after the loop and passes
    // kKeepWidth so that the widths just set remain.
    main_sheet.set_column_width(0, kLastUnlockedColumn, io::Worksheet::kKeepWidth,
                                formats.unlocked);
    set_print_setup(book, main_sheet, root["Values"].size());
    io::Protection everything_allowed = all_permissions();
    // Only the main sheet is protected. Its columns and the text and number formats are unlocked,
    // so rows stay editable, while the stamp's format is not unlocked.
    main_sheet.protect(cfg.sheet_protection_password, everything_allowed);
    cfg.Qstep(kSetupStep);

    double step = static_cast<double>(order.rows_total) / 95;

    // Values are converted while they are written, so a bad cell can still stop the run here,
    // before book.close().
    reading(document_name, [&] {
        if (auto systems = root.get("Values_NA")) {
            systems->for_each_element([&](std::size_t i, const JsonRef& system) {
                system["Values"].for_each_element([&](std::size_t r, const JsonRef& row) {
                    write_row(*system_sheets[i], r, row, order.layout, formats);
                });
                advance(step);
            });
        }
        root["Values"].for_each_element([&](std::size_t r, const JsonRef& row) {
            write_row(main_sheet, r, row, order.layout, formats);
            advance(step);
        });
    });
    // Column J lies outside the eight data columns and the print area, and the format hides the
    // text.
    main_sheet.write_string(kStampRow, kStampCol, stamp_text(order.email), formats.stamp);
    // `check` goes this far and writes nothing.
    if (cfg.dry_run) {
        // The trial run goes through the workbook's own checks, then ends without closing the book
        // or showing the missing-price message.
        book.check_before_write();
        cfg.done();
        return;
    }
    // Closed before the message box, so the workbook is finished while the user reads it.
    book.close();

    if (!info.empty()) desktop::show_info("Info", info);
    cfg.done();
}

}  // namespace

ojson& get_unit_cost(ojson& data) {
    JsonRef rows(data, "Values");
    rows.for_each_element([&](std::size_t r, const JsonRef& row) {
        // The heading row has no model.
        if (r == 0) return;
        const ojson& model = row[0].raw();
        std::optional<PriceKey> key = price_key(model);
        std::optional<PricePair> price = key ? find_price(*key) : std::nullopt;
        if (!price) {
            // The row stays as it is, and a model without a usable key is noted as an empty text.
            // A model missing in two rows is noted twice.
            cfg.missing_price_list.push_back(key ? *key : PriceKey{std::string()});
            return;
        }
        // Rows are padded with nulls up to the discounted price: one with two values grows to
        // five, and index 2 stays null. Growing may move the elements, so model must not be used
        // from here on; key holds its own copy.
        ojson& values = data[r];
        while (values.size() <= kDiscountedPricePos) values.push_back(nullptr);
        values[kUnitPricePos] = price->first;
        values[kDiscountedPricePos] = price->second;
    });
    return data;
}

// Each group of checks runs in its own problems.check, so a Problems object that collects can
// report several faults in one go. Later groups use the results of earlier ones only where those
// succeeded.
OrderInputs check_order_inputs(const ojson& document, const std::string& path, Problems& problems) {
    OrderInputs in;
    const std::string document_folder = parent_folder(path);
    const JsonRef root(document);
    check_path_members(document, DocumentKind::Vorn, path, problems);
    std::string folder;
    const bool have_folder = problems.check(path, [&] {
        folder = output_folder(document_folder, root["DirPath"].str());
        check_output_folder_member("DirPath", folder);
    });
    const bool have_name = problems.check(path, [&] {
        in.output_path = join_path(folder, root["FileName"].str());
        // Without a usable folder the joined path means nothing, so only the presence of FileName
        // is tested then.
        if (have_folder) check_output_folder({"FileName", in.output_path});
    });
    problems.check(path, [&] {
        // Without unit costs the template is neither required nor checked, and its path stays
        // empty.
        if (!root["bUnitCost"].boolean()) return;
        in.unit_cost_template = path_member(root["UnitCostTemplate"], document_folder);
        with_member("UnitCostTemplate", [&] { check_input_file(in.unit_cost_template); });
    });
    // Compares finished paths only. It keeps the run from writing its output over the document or
    // the price template.
    if (have_folder && have_name) {
        problems.check(path, [&] {
            check_output_is_no_input({"FileName", in.output_path},
                                     {{"the document", path}, {"UnitCostTemplate", in.unit_cost_template}});
        });
    }
    return in;
}

// Errors end here as a status of -1 with a text, so the caller learns of a failure through cfg and
// not through an exception. The Error handler comes first because those messages already name the
// document, and the second handler would add the name again.
void main(const std::string& FilePath) {
    try {
        run(FilePath);
    } catch (const Error& e) {
        cfg.put(-1, e.what());
    } catch (const std::exception& e) {
        // A library's own text says what failed, not for which document.
        cfg.put(-1, fmt::format("{}: {}", file_name_of(FilePath), e.what()));
    }
}

}  // namespace hvac::VORN
