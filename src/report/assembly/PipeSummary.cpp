/*
 * Adds up the pipe lengths of each system by pipe size and writes them as a refrigerant table and,
 * where there is something to show, a water table. For each table reform_data picks the size
 * columns and turns every system with pipes of those sizes into four rows; write_summary_table
 * writes them, and remerge_system_name then joins the name cells. The steps share pipe_diameter
 * and reformed_pipe_summary, which the next reform_data call replaces, so a table must be written
 * before that. Sums are checked for overflow as they grow, so that the error can point at the
 * input behind it.
 */
#include "report/assembly/PipeSummary.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <map>

#include "io/util/Error.h"
#include "io/util/PyNum.h"
#include "report/framework/ReportData.h"
#include "report/framework/TextFit.h"
#include "settings/Config.h"

namespace hvac::report {

namespace {

constexpr const char* kPipeSummaryHead = "B8:AN9";
const char* const kSystemFamilies[] = {"VeltoZ", "Multi", "TXV", "DOAS", "SplitDOAS", "STD_AHU"};
// In-page rows that hold data rows on every page of a pipe summary table.
// The system name column of the template's data row.
constexpr int kNameFirstCol = 1, kNameLastCol = 5;

// Sizes are matched as text, so "12.70" would not count as "12.7". This list and the one in inches
// both have 15 entries, and the order here is the order of the table's columns.
const std::vector<std::string> kMillimetreSizes = {"6.35", "9.52", "12.7",  "15.88", "19.05",
                                                   "22.2", "25.4", "28.58", "31.8",  "34.9",
                                                   "38.1", "41.3", "44.5",  "50.8",  "53.98"};
const std::vector<std::string> kInchSizes = {"1/4",   "3/8",   "1/2",   "5/8",   "3/4",
                                             "7/8",   "1",     "1-1/8", "1-1/4", "1-3/8",
                                             "1-1/2", "1-5/8", "1-3/4", "2",     "2-1/8"};

// Only the first entry is a real size; the 14 others fill the table up to the same 15 columns.
// They are numbered because sizes serve as map keys, and equal names would fall together into one.
std::vector<std::string> water_sizes(const std::string& connection) {
    std::vector<std::string> sizes = {connection};
    for (int i = 1; i <= 14; ++i) sizes.push_back(std::to_string(i) + "-");
    return sizes;
}

std::string strip(const std::string& s) {
    const char* blanks = " \t\r\n\f\v";
    auto first = s.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// Splits at each colon and trims the blanks: "9.52 : 15.88" gives "9.52" and "15.88". Text without
// a colon gives one piece and is refused.
std::vector<std::string> diameter_pieces(const JsonRef& diameter) {
    const std::string text = diameter.text();
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (auto pos = text.find(':'); pos != std::string::npos; pos = text.find(':', start)) {
        pieces.push_back(strip(text.substr(start, pos - start)));
        start = pos + 1;
    }
    pieces.push_back(strip(text.substr(start)));
    if (pieces.size() < 2)
        diameter.fail("a pipe diameter needs at least two sizes separated by \":\"");
    return pieces;
}

// Lengths of one system per size: rows liquid, gas, second gas, sum.
using SystemLengths = std::array<std::map<std::string, double>, 4>;

SystemLengths lengths_of(const JsonRef& system, const std::vector<std::string>& sizes) {
    SystemLengths rows;
    // Every size starts at 0 in all four rows. The keys also act as the filter for pipe sizes
    // below, and later lookups with at() rely on finding each of them.
    for (auto& row : rows) {
        for (const auto& size : sizes) row[size] = 0;
    }
    const JsonRef pipes = system["Pipe"];
    std::map<std::string, double> size_sums;  // rows 0 to 2 of a size, to name the pipe
    pipes.for_each_element([&](std::size_t, const JsonRef& pipe) {
        JsonRef length_ref = pipe["Length"];
        auto length = read_finite_number(length_ref.raw());
        if (!length) length_ref.fail("the pipe length is not a number");
        // Each pipe is rounded before it is added, so three lengths of 1.04 make 3.0 and not 3.12.
        const double length1 = py_round(*length, 1);
        const auto add = [&](int row, const std::string& piece) {
            auto it = rows[row].find(piece);
            // A size that is not a column of the current table is passed over without an error;
            // this keeps water pipes out of the refrigerant table and the other way round.
            if (it == rows[row].end()) return;
            it->second += length1;
            if (!std::isfinite(it->second) || !std::isfinite(size_sums[piece] += length1))
                length_ref.fail("the pipe length is out of range");
        };
        const auto pieces = diameter_pieces(pipe["Diameter"]);
        add(0, pieces[0]);
        // With three sizes the middle one is the second gas pipe and the last one the gas pipe: 10
        // m of "12.7:28.58:22.2" adds 10 to 12.7 in row 0, to 28.58 in row 2 and to 22.2 in row 1.
        if (pieces.size() == 3) {
            add(2, pieces[1]);
            add(1, pieces[2]);
        } else {
            add(1, pieces[1]);
        }
    });
    for (const auto& size : sizes) {
        // A pipe that has the same size twice counts twice: 10 m of "12.7:12.7" gives 10 in each
        // of the first two rows and 20 in the sum.
        rows[3][size] = rows[0][size] + rows[1][size] + rows[2][size];
        if (!std::isfinite(rows[3][size]))
            pipes.fail(fmt::format("the lengths of size {} add up past the largest number", size));
    }
    return rows;
}

}  // namespace

SheetPipeSummary::SheetPipeSummary(const io::ReadSheet* rscSheet_, io::Worksheet& dstSheet_,
                                   std::optional<JsonRef> sheet_data, std::string tSheet_)
    : Sheet(rscSheet_, dstSheet_, std::move(sheet_data), std::move(tSheet_)) {}

int SheetPipeSummary::Write_chapters() {
    std::cout << "\tPipe Summary\n";
    // Must come before the chapter is built, which reads through `data`.
    if (!data) throw Error("the pipe summary needs the PipeSummary section of the document");
    Chapter_PipeSumamry chapter(page, data, (*data)["String"], rscSheet, dstSheet,
                                ChapterKind::PipeSummary, *this, sStep);
    chapter.Write();
    page = chapter.page_after();
    return finish_pages();
}

std::vector<std::string> Chapter_PipeSumamry::texts_of_string(std::size_t count) const {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < count; ++i) texts.push_back((*string_data)[i].text());
    return texts;
}

// Fills pipe_diameter and reformed_pipe_summary for one kind of pipe. The four rows of a system
// lie next to each other in the order liquid, gas, second gas, sum, and remerge_system_name finds
// the system of a row by dividing its index by 4.
void Chapter_PipeSumamry::reform_data(const std::string& liqType) {
    const bool millimetres = (*data)["DiameterUnit"].text() == "mm";
    if (liqType == "WATER") {
        pipe_diameter = water_sizes(millimetres ? "DN20" : "G3/4");
    } else {
        pipe_diameter = millimetres ? kMillimetreSizes : kInchSizes;
    }
    const auto types = texts_of_string(8);
    reformed_pipe_summary.clear();
    std::map<std::string, double> totals;  // the total row's sums, checked as they grow
    data->for_each_item([&](const std::string& family, const JsonRef& systems) {
        // The section also holds entries such as "Title" and "String", so only the keys named as
        // system families are read as lists of systems.
        if (std::find(std::begin(kSystemFamilies), std::end(kSystemFamilies), family) ==
            std::end(kSystemFamilies)) {
            return;
        }
        systems.for_each_element([&](std::size_t, const JsonRef& system) {
            const SystemLengths rows = lengths_of(system, pipe_diameter);
            double sum = 0;
            for (const auto& [size, length] : rows[3]) sum += length;
            // A system without any length in the current sizes gets no rows at all. If this holds
            // for every system, the summary stays empty, which Write tests for the water table.
            if (!(sum > 0)) return;
            for (const auto& size : pipe_diameter) {
                if (!std::isfinite(totals[size] += rows[3].at(size))) {
                    system["Pipe"].fail(fmt::format(
                        "the lengths of size {} of all systems add up past the largest number",
                        size));
                }
            }
            const io::CellInput name = cell_value_of(system["SystemName"]);
            for (std::size_t r = 0; r < rows.size(); ++r) {
                // The first four strings are column heads and the next four name the row kinds, so
                // row 0 takes string 4 and the sum row string 7.
                TableRow row = {name, types[4 + r]};
                for (const auto& size : pipe_diameter) {
                    const double length = rows[r].at(size);
                    row.push_back(length == 0 ? io::CellInput(std::string("-"))
                                              : io::CellInput(length));
                }
                reformed_pipe_summary.push_back(std::move(row));
            }
        });
    });
    cfg.Qstep(cStep);
}

void Chapter_PipeSumamry::write_summary_table(const std::string& table_title,
                                              std::vector<std::string> strings) {
    // The keys stand in the order in which reform_data filled each row: name, type, then one cell
    // per size. A change to one order needs the same change to the other.
    std::vector<std::string> order = {"SystemName", "Type"};
    order.insert(order.end(), pipe_diameter.begin(), pipe_diameter.end());
    TableOptions options;
    options.total = pipe_diameter;
    writeTable(Table(table_title, kPipeSummaryHead, reformed_pipe_summary, order,
                     std::move(strings), options));
    currow += 1;
    // Every row but the total row is a data row; without systems that is the
    // one filler row, whose one-row merge goes too.
    if (data_row_spans.size() < 2) return;
    remerge_system_name();
}

void Chapter_PipeSumamry::remerge_system_name() {
    // Every written row but the total row, over all its grid rows (a row
    // grows for a long text).
    std::vector<std::pair<int, int>> spans = data_row_spans;
    if (!spans.empty()) spans.pop_back();
    std::vector<io::MergeRange> cells;
    for (const auto& [first, height] : spans)
        cells.push_back({first, kNameFirstCol, first + height - 1, kNameLastCol});
    // The single-row merges have to go before the taller ones are made over the same cells. What
    // comes back are the ranges that were not found, and one is enough to stop, with its row
    // counted from 1 in the message.
    const auto missing = dstSheet->remove_merged_ranges(cells);
    if (!missing.empty()) {
        throw Error(fmt::format(
            "template sheet \"{}\": the data row below {} must give the system name the "
            "columns B to F (row {} has no such merged range)",
            rscSheet->name(), kPipeSummaryHead, missing.front().first_row + 1));
    }
    // A system's four rows share one name cell on each page they are on.
    for (std::size_t i = 0; i < spans.size();) {
        const std::size_t system = i / 4;
        std::size_t end = i + 1;
        // A group ends with its system or where the rows stop adjoining, as at a page break. Spans
        // {20,1}, {21,2}, {60,1} of one system give rows 20 to 22 and then a new group at 60, so
        // the name is written again there.
        while (end < spans.size() && end / 4 == system &&
               spans[end].first == spans[end - 1].first + spans[end - 1].second) {
            ++end;
        }
        const int first = spans[i].first;
        const int last = spans[end - 1].first + spans[end - 1].second - 1;
        // The filler row of a table without systems keeps no name cell.
        if (system * 4 >= reformed_pipe_summary.size()) break;
        const io::CellInput name = reformed_pipe_summary[system * 4][0];
        // A name longer than its rows shows its start.
        const auto* style = cfg.Style_FS7_B1234_1_AWrap;
        // The height is measured against the rows of this group alone, so the same name may be top
        // aligned on one page and not on another.
        if (const auto* text = std::get_if<std::string>(&name);
            text && rows_for_text(mySheet, *text, style, kNameFirstCol, kNameLastCol) >
                        last - first + 1) {
            style = cfg.top_aligned(style);
        }
        mySheet.rewrite_merge(first, last, kNameFirstCol, kNameLastCol, name, style);
        i = end;
    }
}

// The refrigerant table is written even when no system has such pipes, while the water table and
// its new page appear only if there are rows for it.
void Chapter_PipeSumamry::Write() {
    title = (*data)["Title"].text();
    write_page_top();
    set_writable_row_range();
    const JsonRef titles = (*data)["TableTitle"];
    const auto heads = texts_of_string(4);

    reform_data("REF");
    std::vector<std::string> strings = heads;
    strings.insert(strings.end(), pipe_diameter.begin(), pipe_diameter.end());
    write_summary_table(titles[0].text(), strings);

    reform_data("WATER");
    if (!reformed_pipe_summary.empty()) {
        add_new_page(false);
        strings = heads;
        strings.push_back(pipe_diameter.front());
        // The heads of the 14 filler columns show a plain dash in place of their numbered keys.
        strings.insert(strings.end(), 14, "-");
        write_summary_table(titles[1].text(), strings);
    }
    turn_page();
    cfg.Qstep(cStep);
}

}  // namespace hvac::report
