/*
 * Turns the section for single split sets into report pages: a summary, one or two pages for each
 * set, then a cost estimate. SheetSingle picks the chapters from the keys present and gives each
 * the current page, the worksheet and its progress step. A chapter writes downwards from currow,
 * which moves on by the rows each block takes, and leaves its page when done. GetProgressCount
 * promises the steps in advance, so the chapters call Qstep even where a block is absent, and the
 * counts and the calls have to change together.
 */
#include "report/sheets/split/Single.h"

#include <fmt/format.h>

#include <algorithm>
#include <iostream>

#include "io/util/Error.h"
#include "report/framework/CostTable.h"
#include "report/framework/Drawing.h"
#include "report/framework/ReportData.h"
#include "report/framework/SystemBlocks.h"
#include "report/framework/TextFit.h"
#include "report/framework/TitleText.h"
#include "settings/Config.h"

namespace hvac::report {

namespace {

// Equals the Qstep calls in SingleCost::Write: one each after the ODU, IDU, ACC and REF tables.
// GetProgressCount and write_type_cost both rely on it.
constexpr int kCostSteps = 4;
constexpr const char* kCostHeadSingle = "C98:AM98";
// The chart's fixed place: the rows it covers and its scale.
constexpr int kChartRows = 21;
// Width and height are scaled separately, about 0.510 against 0.520, so the chart comes out
// slightly narrower than its own proportions.
constexpr double kChartXScale = 0.5101143359718557;
constexpr double kChartYScale = 0.52;

// The order sets the table columns and has to match the heads in the Design_Conditions strings,
// which are paired with these keys by position.
const std::vector<std::string> kDesignKeys = {"-",      "CoolDB", "CoolWB", "CoolRH",
                                              "HeatDB", "HeatWB", "HeatRH"};

// Checks the length once, so callers can index up to n - 1 afterwards. A short list is reported
// through list.fail, at its own place in the document; surplus texts are accepted and left unused.
std::vector<std::string> texts_at_least(const JsonRef& list, std::size_t n, const char* what) {
    auto texts = text_list(list);
    if (texts.size() < n) {
        list.fail(fmt::format("expected at least {} {}, found {}", n, what, texts.size()));
    }
    return texts;
}

}  // namespace

SheetSingle::SheetSingle(const io::ReadSheet* rscSheet_, io::Worksheet& dstSheet_,
                         std::optional<JsonRef> sheet_data, std::string tSheet_)
    : Sheet(rscSheet_, dstSheet_, std::move(sheet_data), std::move(tSheet_)) {}

// With a summary, five sets and a cost entry this gives 3 + 4 * 5 + 4 = 27. The optional chart
// page of a set adds no step, as write_psychrometric does not call Qstep.
int SheetSingle::GetProgressCount() const {
    if (!data) return 0;
    int count = data->has("Summary") ? 3 : 0;
    if (auto sets = data->get("System")) count += 4 * static_cast<int>(sets->size());
    if (data->has("Cost")) count += kCostSteps;
    return count;
}

int SheetSingle::Write_chapters() {
    const JsonRef single = *data;
    if (auto summary = single.get("Summary")) {
        // The chapter is built inside the lambda so that `page` is read when the chapter starts,
        // after earlier chapters have moved it on.
        write_chapter("Single-Summary", [&] {
            return Single_Summary(page, *summary, (*summary)["Strings"], rscSheet, dstSheet,
                                  ChapterKind::Summary, *this, sStep);
        });
    }
    if (auto sets = single.get("System")) {
        const std::size_t n = sets->size();
        // Strings are looked up only when there is at least one set, so an empty System list does
        // not need them.
        std::optional<JsonRef> strings;
        if (n > 0) strings = single["Strings"];
        write_systems("Single-System", n, [&](std::size_t i) {
            return Single_System(page, (*sets)[i], strings, rscSheet, dstSheet, ChapterKind::System,
                                 *this, sStep);
        });
    }
    if (auto cost = single.get("Cost")) {
        // The step count goes along so that the promised steps can still be taken when the
        // estimate is not written.
        write_type_cost(
            "Single-Cost Estimate",
            [&] {
                return SingleCost(page, *cost, cost_strings(), rscSheet, dstSheet,
                                  ChapterKind::CostEstimate, *this, sStep);
            },
            kCostSteps);
    }
    return finish_pages();
}

void Single_Summary::Write() {
    title = (*data)["Title"].text();
    write_page_top();
    Notes = text_list((*data)["Notes"]);
    set_writable_row_range();
    table_number = 0;
    const JsonRef strings = *string_data;
    const auto titles = texts_at_least(strings["Title"], 3, "table titles");
    // Writes summary table n: `key` names both its rows and its column heads, and min_rows sets
    // how many rows it shows at least. The step is taken here, so three calls give the three steps
    // counted for the summary.
    const auto table = [&](std::size_t n, const char* head, const char* key,
                           std::vector<std::string> keys, int min_rows) {
        TableOptions options;
        options.numMinRow = min_rows;
        writeTable(Table(titles[n], head, data->get(key), std::move(keys), text_list(strings[key]),
                         options));
        cfg.Qstep(cStep);
    };
    table(0, "B8:AN10", "Units",
          {"SystemName", "TotalCoolRoomLoad", "SensCoolRoomLoad", "HeatRoomLoad", "ModelName",
           "ModelType", "TotalCoolCapa", "SensCoolCapa", "HeatCapa", "TotalCoolCapaRatio",
           "SensCoolCapaRatio", "HeatCapaRatio", "Remark"},
          10);
    table(1, "B24:AN24", "ACC", {"ModelName", "Quantity", "Description"}, 10);
    table(2, "B38:AN38", "REF", {"RefType", "AdditionalRef"}, 1);
    write_page_bottom();
    turn_page();
}

void Single_System::keep_on_page(int rows) {
    // room_for_rows returns the row to go on at, which is a different one after a page change, so
    // currow has to take the result before anything is written.
    currow = room_for_rows(*this, currow, rows);
}

// Works in two passes: it first measures every line to decide where the block may start, then
// writes with the same measuring lambdas. Both passes must agree, or text would run into the next
// line or over the page end.
void Single_System::_write_data(const std::string& block_title, const JsonRef& values,
                                const std::vector<std::string>& keys,
                                const std::optional<std::vector<std::string>>& right_keys) {
    // The (label, value) pairs present, in key order.
    const auto present = [&](const std::vector<std::string>& list) {
        std::vector<std::pair<io::CellInput, io::CellInput>> pairs;
        for (const auto& key : list) {
            auto member = values.get(key);
            if (!member) continue;
            // A present key must hold exactly a label and a value; only an absent key is skipped.
            if (!member->is_array() || member->size() != 2) {
                member->fail("expected a label and a value");
            }
            pairs.emplace_back(cell_value_of((*member)[std::size_t{0}]),
                               cell_value_of((*member)[std::size_t{1}]));
        }
        return pairs;
    };
    const auto left = present(keys);
    const auto right = right_keys ? present(*right_keys) : decltype(left){};
    struct Column {
        // Refers to left or right below rather than copying them, so both lists must outlive
        // `columns`.
        const std::vector<std::pair<io::CellInput, io::CellInput>>& pairs;
        int label_col, value_col;
    };
    std::vector<Column> columns;
    if (!right_keys) {
        // Columns count from 0: one column spans D to AL; two columns span D to T and V to AL. In
        // the one-column case `right` stays empty and adds no lines.
        columns.push_back({left, 3, 37});
    } else {
        columns.push_back({left, 3, 19});
        columns.push_back({right, 21, 37});
    }
    const std::size_t count = std::max(left.size(), right.size());
    // Rows of line i: one when label and value share a row, else the label's
    // rows over the value's, each wrapped inside its column.
    const auto* label_style = cfg.Style_FS10_AHorL;
    const auto* value_style = cfg.Style_FS10_AHorR;
    // Numbers have no text to measure, so ten digits stand in for their width. The cell itself
    // still gets the number.
    const auto text_of = [](const io::CellInput& v) {
        const auto* s = std::get_if<std::string>(&v);
        return s ? *s : std::string("0000000000");
    };
    const auto shares_row = [&](const Column& c, std::size_t i) {
        const auto& [label, value] = c.pairs[i];
        return fit_side_by_side(mySheet, text_of(label), label_style, text_of(value), value_style,
                                c.label_col, c.value_col);
    };
    // A label over its value takes at most a page's rows less one, which
    // leaves a row for the "(continued)" heading above it.
    const int most_rows = std::max(2, fresh_page_rows() - 1);
    // Rows for a label over its value, cut to most_rows when they need more. The shorter text
    // keeps its rows if it fits in half. With most_rows 40, label 5 and value 50 become 5 and 35,
    // label 35 and value 10 become 30 and 10, and 30 and 30 become 20 and 20.
    const auto stacked_rows = [&](const Column& c, std::size_t i) {
        int label = text_rows(text_of(c.pairs[i].first), label_style, c.label_col, c.value_col);
        int value = text_rows(text_of(c.pairs[i].second), value_style, c.label_col, c.value_col);
        if (label + value > most_rows) {
            const int half = most_rows / 2;
            if (label <= half) {
                value = most_rows - label;
            } else if (value <= most_rows - half) {
                label = most_rows - value;
            } else {
                label = half;
                value = most_rows - half;
            }
        }
        return std::pair{label, value};
    };
    // The taller column sets the height of line i, which keeps the next line level in both. A
    // column that has run out of pairs adds nothing.
    const auto rows_of = [&](std::size_t i) {
        int rows = 1;
        for (const Column& c : columns) {
            if (i >= c.pairs.size() || shares_row(c, i)) continue;
            const auto [label, value] = stacked_rows(c, i);
            rows = std::max(rows, label + value);
        }
        return rows;
    };
    int all_rows = 0;
    for (std::size_t i = 0; i < count; ++i) all_rows += rows_of(i);
    // Title, the lines and the blank row on one page when they fit one;
    // else the title with the first line, and the lines go on under the
    // title marked "(continued)".
    // A long title wraps inside the frame.
    const auto* n = std::get_if<int>(&table_number);
    // Continues the chapter's numbering: Write sets 0 first, so a block with no table before it
    // becomes number 1. Anything but an int also restarts at 1.
    table_number = n ? *n + 1 : 1;
    const std::string heading = numbered_title(TableTitle(block_title));
    const auto* heading_style = cfg.Style_FS12_Bold_AHorL;
    const int heading_rows = text_rows(heading, heading_style, 2, content_last_col());
    // With 40 rows on a fresh page, 30 line rows and a one-row heading need 32 and are kept
    // together. With 45 line rows only the heading and the first line are, so a heading is not
    // left alone at the page end.
    keep_on_page(all_rows + heading_rows + 1 <= fresh_page_rows()
                     ? all_rows + heading_rows + 1
                     : heading_rows + (count > 0 ? rows_of(0) : 0));

    currow += write_text(currow, 2, heading, heading_style);
    set_last_title(heading);
    for (std::size_t i = 0; i < count; ++i) {
        const int rows = rows_of(i);
        // Remembered because keep_on_page may change the page, and that is the only sign that the
        // heading must be repeated.
        const int page_before = page;
        keep_on_page(rows);
        // The heading goes on above the line, in the rows the line leaves.
        if (page != page_before) {
            // The repeated heading may take only what the line leaves: on a 40-row page a 39-row
            // line leaves one row. This is why most_rows holds one row back.
            currow += write_text(currow, 2, heading + " (continued)", heading_style, -1,
                                 std::max(1, fresh_page_rows() - rows));
        }
        for (const Column& c : columns) {
            if (i >= c.pairs.size()) continue;
            const auto& [label, value] = c.pairs[i];
            // Must give the same answer as in rows_of, since currow later moves by the height
            // found there.
            if (shares_row(c, i)) {
                mySheet.write(currow, c.label_col, label, label_style);
                mySheet.write(currow, c.value_col, value, value_style);
                continue;
            }
            const auto [label_rows, value_rows] = stacked_rows(c, i);
            // Each column starts again from currow and moves its own `row`, so a tall label on the
            // left does not push down the right column.
            int row = currow;
            if (std::holds_alternative<std::string>(label)) {
                row += write_text(row, c.label_col, text_of(label), label_style, c.value_col,
                                  label_rows);
            } else {
                mySheet.write(row++, c.label_col, label, label_style);
            }
            // A text value may use the full column width, from label_col to value_col, as it has
            // its rows to itself; a number goes into value_col alone.
            if (std::holds_alternative<std::string>(value)) {
                write_right_aligned(row, c.label_col, c.value_col, text_of(value), value_style,
                                    value_rows);
            } else {
                mySheet.write(row, c.value_col, value, value_style);
            }
        }
        // Moves on only after both columns are written, by the height of the taller one.
        currow += rows;
    }
    currow += 1;
}

void Single_System::Write() {
    const JsonRef set_titles_ref = (*data)["Title"];
    const bool chart = data->has("Psychrometric");
    // Titles are checked before the page top is written. A set with a chart needs two page titles
    // and six table titles, as write_psychrometric reads set_titles[1], titles[4] and titles[5];
    // without one, one and four are enough.
    const auto set_titles = texts_at_least(set_titles_ref, chart ? 2 : 1, "titles");
    const JsonRef notes = (*data)["Notes"];
    Notes = texts_at_least(notes, 3, "notes");
    set_writable_row_range();
    const JsonRef strings = *string_data;
    const auto titles = texts_at_least(strings["Title"], chart ? 6 : 4, "titles");

    title = set_titles[0];
    write_page_top();
    table_number = 0;
    if (auto conditions = data->get("Design_Conditions")) {
        writeTable(Table(title_less(titles[0], 3), "C53:AL54", *conditions, kDesignKeys,
                         text_list(strings["Design_Conditions"])));
    }
    // Taken whether or not the block was there, as are the next two; with the one after the notes
    // they make the four steps per set.
    cfg.Qstep(cStep);
    if (auto requirements = data->get("Requirements")) {
        _write_data(title_less(titles[1], 3), *requirements,
                    {"RoomName", "TotalCoolLoad", "SensCoolLoad"},
                    std::vector<std::string>{"PercentMixAir", "HeatLoad", "ReqAirFlow"});
    }
    cfg.Qstep(cStep);
    if (auto product = data->get("ProductInfo")) {
        _write_data(
            title_less(titles[2], 3), *product,
            {"ProductType", "ProductName", "Hz", "Refrigerant", "Type", "CoolPI", "HeatPI",
             "MotorType"},
            std::vector<std::string>{"TotalCoolCapa", "SenCoolCapa", "HeatCapa", "AirFlowRate",
                                     "PipeLength", "PipeElevation", "ElecHeater", "ESP", "Filter"});
    }
    cfg.Qstep(cStep);
    // The next block follows without a blank row.
    currow -= 1;
    if (auto results = data->get("SimulResults")) {
        _write_data(
            title_less(titles[3], 3), *results,
            {"TotalCoolCapa", "SensCoolCapa", "HeatCapa", "SHF", "CoolPI", "HeatPI", "AddRef"});
    }
    // The notes on consecutive rows: the first two at column C, the others
    // (the Part has three) at column E; a note longer than its row takes more.
    const auto* style = cfg.Style_FS8_AHorL;
    // Zero-based, so 2 is column C and 4 is column E. The column also sets the width left for
    // wrapping, so measuring and writing both use it.
    const auto col_of = [](std::size_t i) { return i < 2 ? 2 : 4; };
    int all_rows = 0;
    for (std::size_t i = 0; i < Notes->size(); ++i)
        all_rows += text_rows((*Notes)[i], style, col_of(i), content_last_col());
    // Up to six rows of notes stay together: three one-row notes ask for 3. Longer notes, say 9
    // rows in all, ask for 6 to start here and may then break between notes.
    keep_on_page(std::min(all_rows, 6));
    for (std::size_t i = 0; i < Notes->size(); ++i) {
        // Measured again for each note, so that a wrapped note moves to the next page whole
        // instead of being split.
        keep_on_page(text_rows((*Notes)[i], style, col_of(i), content_last_col()));
        currow += write_text(currow, col_of(i), (*Notes)[i], style);
    }
    cfg.Qstep(cStep);
    turn_page();

    if (auto psychrometric = data->get("Psychrometric")) {
        write_psychrometric(*psychrometric, set_titles, titles);
    }
}

// Called after the set's first page is turned. It relies on the longer title lists that Write
// checked for a chart.
void Single_System::write_psychrometric(const JsonRef& chart,
                                        const std::vector<std::string>& set_titles,
                                        const std::vector<std::string>& titles) {
    // Opened before the page top, so an image that fails to open does not leave a started page
    // behind.
    const DrawingFile image = open_drawing(chart["ImageName"]);
    title = set_titles[1];
    write_page_top();
    table_number = 0;
    io::ImageOptions options;
    options.x_scale = kChartXScale;
    options.y_scale = kChartYScale;
    // The chart keeps to its rows above the tables.
    DrawingRoom room;
    // The limit counts rows within the page, while currow is the row on the sheet; hence
    // get_currow_in_page() here.
    room.end_row = get_currow_in_page() + kChartRows;
    room.min_part = 0;
    place_drawing(*this, image, currow, 2, options, room);
    // Moves by the fixed rows, not by the drawing's real height, so the tables start at the same
    // place under any chart.
    currow += kChartRows;
    const std::vector<std::string> keys = {"-", "RA", "OA", "MA", "SA"};
    const std::vector<std::string> heads = {" ", "RA", "OA", "MA", "SA"};
    writeTable(Table(titles[4], "C159:AM159", chart["Cooling"], keys, heads));
    // Heating is optional and uses the same head and columns as Cooling, which must be present.
    if (auto heating = chart.get("Heating")) {
        writeTable(Table(titles[5], "C159:AM159", *heating, keys, heads));
    }
    next_page();
}

void SingleCost::Write() {
    const JsonRef strings = *string_data;
    title = strings["PageTitle"][1].text() + " - Single";
    write_page_top();
    // The returned line is kept until the tables are written and then goes to
    // finish_cost_total_line, so the two calls have to enclose the tables.
    const int total_line = start_cost_total_line(*this, false);
    // Takes table numbers from 1: table_title(8) reads entry 7.
    const auto table_title = [&](std::size_t n) { return strings["TableTitle"][n - 1].text(); };
    // An absent list is one empty row: nothing to price.
    writeTableCost(make_cost_table(table_title(1), CostForm::Equipment, data->get("ODU"), 1, "Unit",
                                   kCostHeadSingle));
    cfg.Qstep(cStep);
    // Unlike ODU and ACC, an absent IDU or REF list leaves its table out altogether; the step
    // after it is still taken.
    if (auto idu = data->get("IDU")) {
        writeTableCost(
            make_cost_table(table_title(2), CostForm::Equipment, *idu, 1, "Unit", kCostHeadSingle));
    }
    cfg.Qstep(cStep);
    writeTableCost(make_cost_table(table_title(8), CostForm::Equipment, data->get("ACC"), 1,
                                   "ACC&CONTROL", kCostHeadSingle));
    cfg.Qstep(cStep);
    if (auto ref = data->get("REF")) {
        writeTableCost(make_cost_table(table_title(6), CostForm::Refrigerant, *ref, 1,
                                       "REFRIGERANT", kCostHeadSingle));
    }
    cfg.Qstep(cStep);
    finish_cost_total_line(*this, total_line);
    turn_page();
}

}  // namespace hvac::report
