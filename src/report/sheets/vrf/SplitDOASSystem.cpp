// The pages of one split DOAS system. Four of the DOAS tables keep each run of
// rows with the same Tag on one page under one merged Tag cell.
#include "report/sheets/vrf/SplitDOASSystem.h"

#include <fmt/format.h>

#include <algorithm>
#include <iostream>

#include "io/util/Error.h"
#include "report/framework/ChapterImage.h"
#include "report/framework/CostTable.h"
#include "report/framework/Drawing.h"
#include "report/framework/ReportData.h"
#include "report/framework/SystemBlocks.h"
#include "report/framework/TextFit.h"
#include "report/sheets/vrf/SplitDOAS.h"
#include "settings/Config.h"

namespace hvac::report {

namespace {

// Rows without a Tag share one default value, so neighbours that both lack a tag compare equal and
// form a run. That value is static because the function returns a reference, which has to outlive
// the call. A row that is no record is refused here, before its tag is compared.
const ojson& tag_of(const JsonRef& row) {
    static const ojson none;
    if (!row.is_object()) row.fail("expected a record of the table's columns");
    auto tag = row.get("Tag");
    return tag ? tag->raw() : none;
}

// Steps of the DOAS performance block: nine tables, the fan pages, the recovery pages.
constexpr int kPerformanceSteps = 11;

// One table of the performance block. `title` is an index into the TableTitle list, `head` the
// cell range of the heading, and `keys` the record fields in column order. `tag_runs` selects the
// path through get_nrow_merge and remerge_tag_column.
struct DoasTable {
    const char* key;
    std::size_t title;
    const char* head;
    std::vector<std::string> keys;
    bool tag_runs;
};

// The order of the entries is the order in which write_performance prints the tables. Each entry
// makes one progress step, so adding or removing one means changing kPerformanceSteps too: nine
// entries and two page groups give 11.
const std::vector<DoasTable>& doas_tables() {
    static const std::vector<DoasTable> tables = {
        {"DesignConditionDOAS", 9, "C146:AM147",
         {"Tag", "CoolDB", "CoolWB", "HeatDB", "SA", "EA"}, false},
        {"UnitSpec", 10, "C151:AM152", {"Tag", "DOASType", "Weight", "Installation", "UnitETL"},
         false},
        {"Configuration", 11, "C156:AM157",
         {"Tag", "OAIntake", "OADischarge", "EAIntake", "EADischarge"}, false},
        {"ASHRAE", 12, "C161:AM162", {"Tag", "-", "MinEff", "CalcEff", "Compliance"}, true},
        {"EnergyRecovery", 13, "C168:AM170",
         {"Tag", "DesignCondition", "OADB", "OAWB", "SADB", "SAWB", "RADB", "RAWB", "EADB", "EAWB",
          "Capacity"},
         true},
        {"Specification", 14, "C287:AM288",
         {"Tag", "CoolCoilCapa", "CoolWheelCapa", "SensCoolCapa", "ReheatCapa", "HeatCapa"}, false},
        {"AirPerform", 15, "C216:AM217",
         {"Tag", "Type", "TotalVolume", "ESP", "TotalSP", "FRPM", "FanQty", "FanType",
          "FanDriveType"},
         true},
        {"MotorSpec", 16, "C196:AM197",
         {"Tag", "Motor", "Qty", "Power", "Size", "Efficiency", "RPM"}, true},
        {"ElecSpec", 17, "C201:AM201", {"Tag", "Phase", "Volt", "Hz", "MCA", "MOP", "FanPower"},
         false},
    };
    return tables;
}

// Used twice for the same table, by row_of to pick the cells and by Table to name the columns.
// Sharing one list keeps the values under their own headings.
const std::vector<std::string> kFanKeys = {"TotalVolume", "ESP",       "TotalSP", "RPM",
                                           "Power",       "MotorQty",  "MotorSize", "FanQty",
                                           "FanType",     "FanDriveType"};

// Turns one record into the cells of a row, in the order of `keys`. A missing field becomes an
// empty string instead of being left out, since otherwise the later cells would shift one column
// to the left.
TableRow row_of(const JsonRef& record, const std::vector<std::string>& keys) {
    if (!record.is_object()) record.fail("expected a record of the table's columns");
    TableRow row;
    for (const auto& key : keys) {
        auto value = record.get(key);
        row.push_back(value ? cell_value_of(*value) : io::CellInput(std::string()));
    }
    return row;
}

}  // namespace

// Has to agree with the Qstep calls that Write and its helpers make. The base is 1 + 11 + 1 + 1 =
// 14 and is counted even for parts the record lacks, because Write steps for those as well. A
// record with Summary and ODUDetail but no Cost gives 14 + 7 + 1 = 22.
int SplitDOASSystem::progress_count(const JsonRef& record) {
    if (!record.is_object()) record.fail("expected a system record");
    int n = 1 + kPerformanceSteps + 1 + 1;  // validation, performance, tree, schematic
    if (record.get("Summary")) n += 7;
    if (record.get("ODUDetail")) n += 1;
    if (record.get("Cost")) n += cost_estimate_steps();
    return n;
}

// Finds runs of neighbouring rows and counts down within each. Tags A, A, B, B, B give 1, 0, 2, 1,
// 0. Equal tags that are not neighbours stay separate runs, so A, B, A gives 0, 0, 0, and an empty
// list gives an empty result.
std::vector<int> SplitDOASSystem::get_nrow_merge(const JsonRef& rows) {
    const std::size_t n = rows.size();
    std::vector<int> follow(n, 0);
    for (std::size_t i = 0; i < n;) {
        std::size_t end = i + 1;
        while (end < n && tag_of(rows[end]) == tag_of(rows[i])) ++end;
        for (std::size_t k = i; k < end; ++k) follow[k] = static_cast<int>(end - 1 - k);
        i = end;
    }
    return follow;
}

// Works on the row spans the last writeTable left behind, so it has to run right after that call
// and with the same `rows`. It takes the single Tag merges apart first and then writes one merge
// per run.
void SplitDOASSystem::remerge_tag_column(const std::string& col1, const std::string& col2,
                                         const JsonRef& rows) {
    // The columns arrive as letters. Adding a row number makes them a cell name that parse_cell
    // can read, and the row is then ignored.
    const int c1 = parse_cell(col1 + "1").col;
    const int c2 = parse_cell(col2 + "1").col;
    // Each written row's Tag cell, over all its grid rows.
    const auto spans = data_row_spans;
    std::vector<io::MergeRange> cells;
    for (const auto& [first, height] : spans) cells.push_back({first, c1, first + height - 1, c2});
    // The old merges have to go before the larger ones are written, because merged ranges on a
    // sheet may not overlap. The call returns the ranges it did not find, and one such range is
    // enough to stop with an error naming the cell.
    const auto missing = dstSheet->remove_merged_ranges(cells);
    if (!missing.empty()) {
        const io::MergeRange& m = missing.front();
        throw Error(fmt::format("sheet \"{}\": the Tag cell {}:{} of a written row is not merged",
                                mySheet.tSheet, cell_name(m.first_row, m.first_col),
                                cell_name(m.last_row, m.last_col)));
    }
    // Span k is taken to belong to record k. Spans beyond the last record have no tag to compare,
    // so each of them becomes a run of its own with an empty Tag cell.
    const std::size_t paired = std::min(spans.size(), rows.size());
    const auto end_of = [&](std::size_t k) { return spans[k].first + spans[k].second; };
    // A run ends where the tag changes or where the rows go on on another page.
    for (std::size_t i = 0; i < spans.size();) {
        std::size_t end = i + 1;
        if (i < paired) {
            // The tag is compared with that of the run's first row, and the span has to start
            // exactly where the one before it ended. A gap between the spans therefore ends the
            // run even when the tags are equal, and the tag is written again for the next part.
            while (end < paired && tag_of(rows[end]) == tag_of(rows[i]) &&
                   spans[end].first == end_of(end - 1)) {
                ++end;
            }
        }
        const int first = spans[i].first;
        // `end_of` gives the row after a span, hence the 1 taken off. Spans (10, 1) and (11, 2)
        // with equal tags give first = 10 and last = 11 + 2 - 1 = 12.
        const int last = end_of(end - 1) - 1;
        const io::CellInput tag = i < paired ? cell_value_of(JsonRef(tag_of(rows[i]), rows[i].path()))
                                             : io::CellInput(std::string());
        // A tag longer than its cell wraps in the run's rows.
        const auto* text = std::get_if<std::string>(&tag);
        const auto* style = text && !fits_on_one_line(mySheet, *text, cfg.Style_FS7_B1234_1_ASh,
                                                      c1, c2)
                                ? cfg.wrapped(cfg.Style_FS7_B1234_1_ASh)
                                : cfg.Style_FS7_B1234_1_ASh;
        mySheet.rewrite_merge(first, last, c1, c2, tag, style);
        i = end;
    }
    // The spans are used up here. A second call before another table is written finds no rows to
    // merge.
    data_written_row.clear();
    data_row_spans.clear();
}

// Table titles come from the strings, while page_title reads its list from the system record
// itself. The two index ranges are therefore unrelated.
TableTitle SplitDOASSystem::table_title(std::size_t entry) const {
    return TableTitle::from_json((*string_data)["TableTitle"][entry]);
}

std::string SplitDOASSystem::page_title(std::size_t entry) const {
    return (*data)["PageTitle"][entry].text();
}

HeadTexts SplitDOASSystem::head_strings(const JsonRef& strings,
                                                       const std::string& key) const {
    return text_list(strings[key]);
}

// Writes the pages in print order and keeps the progress in step with progress_count. Summary,
// ODUDetail and Cost are counted when the record has them, so their steps belong to their own
// writers. The steps for validation, tree and schematic are made here, whether or not there is
// anything to print.
void SplitDOASSystem::Write() {
    table_number = 0;
    const JsonRef& record = *data;
    if (auto summary = record.get("Summary")) write_summary(*summary);
    if (auto detail = record.get("ODUDetail")) write_outdoor_detail(*detail);
    if (auto valid = record.get("ValidProperty")) write_validation(*valid);
    cfg.Qstep(cStep);

    std::cout << "\t\tPerformance\n";
    if (auto doas = record.get("IDUDOAS")) {
        write_performance(*doas);
    } else {
        // Without the DOAS record the steps of the block are still made, since progress_count
        // includes them for every system.
        for (int i = 0; i < kPerformanceSteps; ++i) cfg.Qstep(cStep);
    }

    if (Tree) write_drawing(*Tree, "Tree");
    cfg.Qstep(cStep);
    if (Schematic) write_drawing(*Schematic, "Schematic");
    cfg.Qstep(cStep);

    if (record.get("Cost")) write_system_cost(true);
}

// Writes five stacked tables, then the pipe and branch tables side by side. Tables the record
// lacks are left out, but their progress steps are not.
void SplitDOASSystem::write_summary(const JsonRef& summary) {
    const JsonRef& strings = *string_data;
    title = page_title(0);
    write_page_top();
    struct Part {
        const char* key;
        std::optional<std::size_t> title;
        const char* head;
        std::vector<std::string> keys;
    };
    // A bWaterType of 0 means air source. The ODU1 table is written for that case alone.
    const bool air_source = (*data)["bWaterType"].number() == 0;
    const Part parts[] = {
        {"DesignConditions", 0, "C107:AM108",
         {"-", "CoolDB", "CoolWB", "CoolRH", "HeatDB", "HeatWB", "HeatRH"}},
        {"ODU1", 1, "C240:AM242",
         {"ModelName", "MaxNumIDU", "IORatio", "BlockLoad", "ProductCharge", "AddRef"}},
        {"ODU2", std::nullopt, "C126:AM126", {"ModelName", "Combination"}},
        {"ODU3", std::nullopt, "C118:AM119", {"CoolCapa", "HeatCapa", "CoolPI", "HeatPI"}},
        {"ODU4", std::nullopt, "C122:AM123",
         {"CoolEffc", "HeatEffc", "Weight", "Dimension", "Volt", "Phase", "Hz", "MCA", "MFA/MOP"}},
    };
    for (const Part& part : parts) {
        auto rows = summary.get(part.key);
        const bool skipped = std::string(part.key) == "ODU1" && !air_source;
        if (rows && !skipped) {
            writeTable(Table(part.title ? table_title(*part.title) : TableTitle(), part.head, *rows,
                             part.keys, head_strings(strings, part.key)));
        }
        cfg.Qstep(cStep);
    }

    // Pipes on the left, branches beside them on the right.
    const ojson empty = ojson::array();
    // A missing list becomes an empty one, so the pair of tables is still written. It carries the
    // path of the missing key, which lets a message about it name the right place in the document.
    const auto list = [&](const char* key) {
        auto rows = summary.get(key);
        return rows ? *rows : JsonRef(empty, summary.child_path(key));
    };
    TableOptions pipe_options;
    pipe_options.pipe_ordering = true;
    writeTablesSideBySide(Table(table_title(2), "C130:T130", list("PIPE"), {"Diameter", "Length"},
                                head_strings(strings, "PIPE"), pipe_options),
                          Table(table_title(3), "X130:AM130", list("YBR"),
                                {"ModelName", "Quantity"}, head_strings(strings, "YBR")),
                          TableCase::Plain, 0, [this] { cfg.Qstep(cStep); });
    // With the five steps of the loop and the one from the callback above, this makes the 7 that
    // progress_count adds for a Summary.
    cfg.Qstep(cStep);
    turn_page();
}

// Shares its page title with the summary. The three heads are the cell ranges of the heading rows
// for the tables that write_odu_detail prints, and its flag is true for any bWaterType other than
// 0.
void SplitDOASSystem::write_outdoor_detail(const JsonRef& detail) {
    title = page_title(0);
    write_page_top();
    OduDetailHeads heads;
    heads.branch_branch = "C268:AM268";
    heads.odu_branch = "C273:AM273";
    heads.height_diff = "C280:AM280";
    write_odu_detail(*this, detail, (*string_data)["ODUDetail"], table_title(4).text,
                     (*data)["bWaterType"].number() != 0, heads);
    turn_page();
    cfg.Qstep(cStep);
}

// Makes no progress step itself. Write does that after the call, so that a system without this
// page is counted in the same way.
void SplitDOASSystem::write_validation(const JsonRef& valid) {
    write_validation_page(*this, valid, page_title(4), table_title(7), "C142:AM142",
                          head_strings(*string_data, "ValidProperty"), ValidationNote::CellBelow);
}

// Prints the nine tables one after another, then the fan and recovery pages. The table count
// starts again at 0, so these tables are not numbered on from the summary and validation pages.
void SplitDOASSystem::write_performance(const JsonRef& doas) {
    const JsonRef& strings = *string_data;
    title = page_title(6);
    Notes.reset();
    set_writable_row_range();
    write_page_top();
    table_number = 0;
    for (const DoasTable& t : doas_tables()) {
        if (auto rows = doas.get(t.key)) {
            Table table(table_title(t.title), t.head, *rows, t.keys, head_strings(strings, t.key));
            // The ASHRAE note follows its table on the row after it, on as many
            // rows as it needs, with the table's last rows.
            const bool ashrae = std::string(t.key) == "ASHRAE";
            const std::string note = ashrae ? strings["ASHRAENote"].text() : std::string();
            // The note is measured before the table is written, because writeTable needs the
            // number of rows to keep free behind the table's last rows. For the other tables this
            // is 0.
            const int note_rows = ashrae ? text_rows(note, cfg.Style_FS8_AVerBWrap, 2, 38) : 0;
            if (t.tag_runs) {
                // The run lengths tell writeTable how many rows have to stay together with each
                // row. The merge follows at once, while the spans of this table are still the
                // current ones.
                writeTable(std::move(table), TableCase::Plain, get_nrow_merge(*rows), note_rows);
                remerge_tag_column("C", "I", *rows);
            } else {
                writeTable(std::move(table), TableCase::Plain, std::nullopt, note_rows);
            }
            if (ashrae) {
                // writeTable leaves `currow` one row beyond the row after the table, so the note
                // starts at `currow - 1`, and the 1 added at the end restores that gap. With
                // `currow` at 30 and a note of two rows that has room, it starts at 29 and
                // `currow` becomes 29 + 2 + 1 = 32.
                const int row = room_for(currow - 1, note_rows);
                currow = row + write_text_block(row, 1, 2, 38, note, cfg.Style_FS8_AVerBWrap) + 1;
            }
        }
        cfg.Qstep(cStep);
    }
    write_fan_pages(doas);
    cfg.Qstep(cStep);
    write_recovery_pages(doas);
    cfg.Qstep(cStep);
    // The fan and recovery writers turn the page before each page they start and leave their last
    // one open. This call closes it, or closes the table page when there are no charts.
    turn_page();
}

// The scale is worked out from the drawing's own size, so it is set only when the drawing could be
// opened. A failed drawing is still handed to place_drawing, with the default scale.
void SplitDOASSystem::place_chart(const JsonRef& name, int col, bool fan) {
    const DrawingFile image = open_drawing(name);
    io::ImageOptions options;
    if (image.ok()) {
        const std::pair<double, double> pixels(image.width(), image.height());
        const ImageScale scale =
            fan ? DOAS_fan_img_scale(pixels) : DOAS_recovery_img_scale(pixels);
        options.x_scale = scale.first;
        options.y_scale = scale.second;
    }
    if (fan) options.x_offset = 9;
    place_drawing(*this, image, currow, col, options);
}

// Gives each fan a page with a one-row table and its chart. Only supply fans advance the number,
// so another fan takes that of the supply fan before it: supply, other, supply, other prints 1, 1,
// 2, 2, out of nDOAS.
void SplitDOASSystem::write_fan_pages(const JsonRef& doas) {
    auto fans = doas.get("FanPerform");
    if (!fans) return;
    const int units = static_cast<int>(doas["nDOAS"].integer());
    const std::vector<std::string> heads = head_strings(*string_data, "FanPerformChart");
    int supply = 0;
    fans->for_each_element([&](std::size_t, const JsonRef& fan) {
        table_number = 0;
        turn_page();
        // A Type that is missing or is not a string counts as not supply, instead of failing.
        const bool is_supply = fan.get("Type") && fan["Type"].is_string() && fan["Type"].str() == "Supply";
        if (is_supply) supply += 1;
        title = page_title(is_supply ? 7 : 8);
        write_page_top(std::make_pair(supply, units));
        writeTable(Table(table_title(is_supply ? 18 : 19), "C206:AM207",
                         std::vector<TableRow>{row_of(fan, kFanKeys)}, kFanKeys, heads));
        currow += 1;
        place_chart(fan["ImageName"], 4, true);
    });
}

// A chart record gives up to two pages, cooling and then heating, which share one number. The
// total counts records and not pages, so three records with both sides make six pages numbered 1,
// 1, 2, 2, 3, 3 of 3.
void SplitDOASSystem::write_recovery_pages(const JsonRef& doas) {
    auto charts = doas.get("RecoveryPerformChart");
    if (!charts) return;
    const int count = static_cast<int>(charts->size());
    const std::vector<std::string> keys = {"No", "Point", "DBT", "WBT", "RH"};
    const std::vector<std::string> heads = head_strings(*string_data, "RecoveryPerformChart");
    charts->for_each_element([&](std::size_t i, const JsonRef& chart) {
        // Set back per record and not per side, so the heating page does not start the table count
        // again.
        table_number = 0;
        const struct {
            const char* rows;
            std::size_t page_title;
            const char* image;
        } sides[] = {{"Cooling", 9, "CoolImageName"}, {"Heating", 10, "HeatImageName"}};
        for (const auto& side : sides) {
            auto rows = chart.get(side.rows);
            // A side without rows prints no page at all, and its image name is not read.
            if (!rows) continue;
            turn_page();
            title = page_title(side.page_title);
            write_page_top(std::make_pair(static_cast<int>(i) + 1, count));
            writeTable(Table(table_title(20), "C236:AM237", *rows, keys, heads));
            currow += 1;
            place_chart(chart[side.image], 2, false);
        }
    });
}

void SplitDOASSystem::write_drawing(const JsonRef& entry, const char* trace) {
    std::cout << "\t\t" << trace << '\n';
    write_drawing_page(*this, entry);
}

}  // namespace hvac::report
