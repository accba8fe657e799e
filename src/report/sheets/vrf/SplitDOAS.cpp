// The "SPLIT DOAS" sheet: chapter sequence and progress count, the model
// summary and the oil trap page. The system pages are in SplitDOASSystem.cpp.
#include "report/sheets/vrf/SplitDOAS.h"

#include <fmt/format.h>

#include <algorithm>
#include <iostream>

#include "report/framework/ChapterCost.h"
#include "report/framework/ChapterImage.h"
#include "report/framework/CostTable.h"
#include "report/framework/ReportData.h"
#include "report/framework/SystemBlocks.h"
#include "report/sheets/vrf/SplitDOASSystem.h"
#include "report/sheets/vrf/VeltoZ.h"
#include "settings/Config.h"

namespace hvac::report {

namespace {

// An absent or null list is no list.
std::optional<JsonRef> list_of(const JsonRef& data, std::string_view key) {
    auto list = data.get(key);
    if (list && list->is_null()) return std::nullopt;
    return list;
}

// True for 0 but not for 0.0, text or null. The type tests come first, so integer() is asked only
// of a whole number.
bool is_integer_zero(const JsonRef& value) {
    return value.is_number() && !value.raw().is_number_float() && value.integer() == 0;
}

// Steps of the sheet before "a sheet with nothing still counts one".
int counted_steps(const std::optional<JsonRef>& data) {
    // Mirrors the branches of Write_chapters: each chapter written there needs its steps here. A
    // summary and an oil trap page with an empty System list give 6 + 1 = 7.
    if (!data || data->is_null()) return 0;
    int n = 0;
    if (data->get("Summary")) n += 6;
    if (auto systems = list_of(*data, "System")) {
        systems->for_each_element(
            [&](std::size_t, const JsonRef& record) { n += SplitDOASSystem::progress_count(record); });
    } else {
        // Reached only when System is absent or null. An empty System list counts as a list, so
        // the drawings are then neither counted nor written.
        n += drawing_page_count(list_of(*data, "Tree"), list_of(*data, "Schematic"));
    }
    // Counted also when the estimate is not written; Write_chapters then steps over it.
    if (data->get("Cost")) n += cost_estimate_steps();
    if (data->get("OilTrap")) n += 1;
    return n;
}

}  // namespace

SheetSplitDOAS::SheetSplitDOAS(const io::ReadSheet* rscSheet_, io::Worksheet& dstSheet_,
                               std::optional<JsonRef> sheet_data, std::string tSheet_)
    : Sheet(rscSheet_, dstSheet_, std::move(sheet_data), std::move(tSheet_)) {}

int SheetSplitDOAS::GetProgressCount() const {
    // Raises an empty sheet from 0 to 1, the step that Write_chapters takes in its early return.
    return std::max(1, counted_steps(data));
}

int SheetSplitDOAS::Write_chapters() {
    // Also covers absent or null data, so `data` can be dereferenced below.
    if (counted_steps(data) == 0) {
        // The one step counted for an empty sheet.
        cfg.Qstep(sStep);
        return finish_pages();
    }
    const JsonRef& sheet = *data;
    if (auto summary = sheet.get("Summary")) {
        write_chapter("SplitDOAS  - Summary", [&] {
            return SplitDOASSummary(page, *summary, (*summary)["Strings"], rscSheet, dstSheet,
                                    ChapterKind::Summary, *this, sStep);
        });
    }
    const auto trees = list_of(sheet, "Tree");
    const auto schematics = list_of(sheet, "Schematic");
    if (auto systems = list_of(sheet, "System")) {
        const std::size_t n = systems->size();
        // Each record brings its own Strings, and its tree and schematic are taken from the two
        // lists at the same position.
        write_systems("SplitDOAS - System", n, [&](std::size_t i) {
            JsonRef record = (*systems)[i];
            return SplitDOASSystem(page, record, record["Strings"], rscSheet, dstSheet,
                                   ChapterKind::System, *this, sStep, list_entry(trees, i),
                                   list_entry(schematics, i));
        });
    } else {
        write_drawing_pages(*this, trees, schematics);
    }
    if (auto cost = sheet.get("Cost")) {
        auto item = common()["ReportItems"].get("SystemTypeCost");
        // The estimate needs both the report's SystemTypeCost switch at one and a Cost entry other
        // than the integer 0.
        if (item && equals_one(*item) && !is_integer_zero(*cost)) {
            write_chapter("DOAS - Cost", [&] {
                return ChapterCost(page, *cost, std::nullopt, rscSheet, dstSheet,
                                   ChapterKind::CostEstimate, *this, sStep);
            });
        } else {
            // counted_steps adds these steps whenever Cost is present, so they are taken here one
            // by one when the estimate is left out.
            for (int i = 0; i < cost_estimate_steps(); ++i) cfg.Qstep(sStep);
        }
    }
    if (auto oil_trap = sheet.get("OilTrap")) {
        write_chapter("VELTO Z - OilTrap", [&] {
            return split_doas::Chapter_Oiltrap(page, *oil_trap, std::nullopt, rscSheet, dstSheet,
                                               ChapterKind::OilTrap, *this, sStep);
        });
    }
    return finish_pages();
}

// Numbers a copy, so the document keeps its rows as they were. Callers join the result with the
// original path, which keeps messages pointing at the place in the document.
ojson SplitDOASSummary::get_number(const JsonRef& rows, const std::string& unitType) {
    // Every row is checked to be a record before GetNumber works on them, so a wrong row is
    // reported with its own place.
    rows.for_each_element([](std::size_t, const JsonRef& row) {
        if (!row.is_object()) row.fail("expected a record of the table's columns");
    });
    ojson numbered = rows.raw();
    VeltoZ_Summary::GetNumber(numbered, unitType);
    return numbered;
}

// Takes six steps, one for each table position, matching the 6 in counted_steps.
void SplitDOASSummary::Write() {
    const JsonRef& summary = *data;
    const JsonRef& strings = *string_data;
    JsonRef titles = strings["TableTitle"];
    title = summary["Title"].text();
    write_page_top();
    const ojson empty = ojson::array();
    // Turns an absent or null list into an empty one, so the branch, pipe, accessory and
    // refrigerant tables are drawn even with nothing to show. The unit tables below are left out
    // instead when their key is absent.
    const auto list = [&](const char* key) {
        auto rows = summary.get(key);
        return rows && !rows->is_null() ? *rows : JsonRef(empty, summary.child_path(key));
    };
    const std::vector<std::string> unit_keys = {"No", "ModelName", "Quantity", "Description"};

    const std::pair<const char*, TableCase> units[] = {{"ODU", TableCase::VeltoZModelSummaryODU},
                                                       {"IDU", TableCase::VeltoZModelSummaryIDU}};
    // Position i ties the key, the table case and the title together: ODU takes titles[0] and IDU
    // titles[1].
    for (std::size_t i = 0; i < 2; ++i) {
        const auto [key, table_case] = units[i];
        if (auto rows = summary.get(key)) {
            // Kept in a local because the table's JsonRef is built on it and is used until
            // writeTable returns.
            const ojson numbered = get_number(*rows, key);
            TableOptions options;
            options.total = std::vector<std::string>{"Quantity"};
            // Both unit tables take the outdoor unit head strings.
            writeTable(Table(TableTitle::from_json(titles[i]), "C98:AM98",
                             JsonRef(numbered, rows->path()), unit_keys,
                             text_list(strings["ODU"]), options),
                       table_case);
        }
        // Outside the test, so a missing unit list still takes its step.
        cfg.Qstep(cStep);
    }

    const JsonRef branches = list("YBR");
    const ojson numbered_branches = get_number(branches, "YBR");
    writeTable(Table(TableTitle::from_json(titles[2]), "C103:AM103",
                     JsonRef(numbered_branches, branches.path()), {"No", "ModelName", "Quantity"},
                     text_list(strings["YBR"])));
    cfg.Qstep(cStep);

    const JsonRef pipes = list("PIPE");
    // Lengths are rounded before the table is built and then shown with one decimal. Pipes do not
    // go through get_number; pipe_ordering is set for them instead.
    const ojson lengths = pipe_lengths_rounded(pipes);
    TableOptions pipe_options;
    pipe_options.pipe_ordering = true;
    pipe_options.number_forms["Length"] = NumberForm::OneDecimal;
    writeTable(Table(TableTitle::from_json(titles[3]), "C103:AM103",
                     JsonRef(lengths, pipes.path()), {"No", "Diameter", "Length"},
                     text_list(strings["PIPE"]), pipe_options));
    cfg.Qstep(cStep);

    writeTable(Table(TableTitle::from_json(titles[4]), "C246:AM246", list("ACC"),
                     {"ModelName", "Quantity", "Description"}, text_list(strings["ACC"])));
    cfg.Qstep(cStep);
    writeTable(Table(TableTitle::from_json(titles[5]), "C292:AM292", list("REF"),
                     {"RefType", "AdditionalRef"}, text_list(strings["REF"])));
    cfg.Qstep(cStep);
    turn_page();
}

namespace split_doas {

// Only sets the layout for this sheet, with the drawing scaled less in width than in height, and
// leaves the page to write_oil_trap_page. The step afterwards is the one counted for OilTrap.
void Chapter_Oiltrap::Write() {
    OilTrapLayout layout;
    layout.x_scale = 0.5555555555555556;
    layout.y_scale = 0.65;
    layout.last_note_apart = true;
    write_oil_trap_page(*this, *data, layout);
    cfg.Qstep(cStep);
}

}  // namespace split_doas

}  // namespace hvac::report
