/*
 * Writes the pages of each DOAS system: one run of tables with notes at the foot, then a page for
 * the tree drawing if the system has one. SheetDOAS pairs systems with trees by position and
 * creates a DOAS chapter for each pair. The chapter writes its tables from top to bottom, closes
 * that page and only then starts the tree page. Progress is promised at six steps a system, but
 * one without a tree makes five, so the sheet makes up the difference at the end.
 */
#include "report/sheets/vrf/DOAS.h"

#include <fmt/format.h>

#include <algorithm>
#include <iostream>

#include "io/util/Error.h"
#include "report/framework/Drawing.h"
#include "report/framework/ReportData.h"
#include "settings/Config.h"

namespace hvac::report {

namespace {

// Treats a null member like a missing one, so callers need only one test before using it.
std::optional<JsonRef> present(std::optional<JsonRef> value) {
    if (value && value->is_null()) return std::nullopt;
    return value;
}

// Gives no tree when the list is absent or null, is shorter than the systems, or holds null at i.
// Write_chapters and steps_made both ask here, so pages and steps agree.
std::optional<JsonRef> tree_of(const JsonRef& sheet, std::size_t i) {
    auto trees = present(sheet.get("Tree"));
    if (!trees || i >= trees->size()) return std::nullopt;
    return present((*trees)[i]);
}

}  // namespace

SheetDOAS::SheetDOAS(const io::ReadSheet* rscSheet_, io::Worksheet& dstSheet_,
                     std::optional<JsonRef> sheet_data, std::string tSheet_)
    : Sheet(rscSheet_, dstSheet_, std::move(sheet_data), std::move(tSheet_)) {}

int SheetDOAS::GetProgressCount() const {
    // Without data or systems one step is still promised; make_up_progress covers it when the
    // sheet has no systems.
    if (!data) return 1;
    auto systems = data->get("System");
    return systems ? 6 * static_cast<int>(systems->size()) : 1;
}

int SheetDOAS::steps_made() const {
    auto systems = data->get("System");
    if (!systems) return 0;
    int made = 0;
    // Five steps come from the tables: conditions, outdoor units, indoor units and two around the
    // pipe and branch pair. The sixth comes from write_tree.
    for (std::size_t i = 0; i < systems->size(); ++i) made += tree_of(*data, i) ? 6 : 5;
    return made;
}

int SheetDOAS::Write_chapters() {
    if (!data) throw Error("the \"DOAS\" sheet needs its section of the document");
    if (auto systems = data->get("System")) {
        const JsonRef strings = (*data)["Strings"];
        const std::size_t n = systems->size();
        write_systems("DOAS - System", n, [&](std::size_t i) {
            return DOAS(page, (*systems)[i], strings, rscSheet, dstSheet, ChapterKind::System,
                        *this, sStep, tree_of(*data, i));
        });
    }
    // Three systems with one tree promise 18 steps and make 5 + 5 + 6 = 16, leaving two to make
    // up.
    make_up_progress(GetProgressCount(), steps_made());
    return finish_pages();
}

void DOAS::Write() {
    const JsonRef strings = *string_data;
    const JsonRef titles = strings["Title"];
    const JsonRef system = *data;

    title = titles[0].text();
    write_page_top();
    if (auto notes = present(system.get("Notes"))) {
        Notes = text_list(*notes);
        set_writable_row_range();
    }
    table_number = 0;

    if (auto conditions = present(system.get("Design_Conditions"))) {
        TableOptions by_column;
        by_column.isData_row_format = false;
        writeTable(Table(titles[2].text(), "C9:AM11", *conditions,
                         {"InCoolDB", "InCoolWB", "InCoolRH", "OutCoolDB", "OutCoolWB", "InHeatDB",
                          "InHeatWB", "InHeatRH", "OutHeatDB", "OutHeatWB"},
                         text_list(strings["Design_Conditions"]), by_column));
    }
    // Outside the test, like the steps below, so an absent block still counts.
    cfg.Qstep(cStep);

    if (auto odu = present(system.get("ODU"))) write_outdoor_units(*odu);
    cfg.Qstep(cStep);

    if (auto idu = present(system.get("IDU"))) {
        TableOptions four;
        four.numMinRow = 4;
        writeTable(Table(titles[4].text(), "C26:AM27", *idu,
                         {"ModelName", "AirFlowRate", "HeightDiff", "MainCoilCapa", "ReheatCoil",
                          "Remark"},
                         text_list(strings["IDU"]), four));
    }
    cfg.Qstep(cStep);

    write_pipes_and_branches();

    // The foot belongs to the table page and has to be written before turn_page; the tree then
    // starts on the next page.
    write_page_bottom();
    turn_page();
    if (Tree) write_tree();
}

void DOAS::write_outdoor_units(const JsonRef& rows) {
    const JsonRef strings = *string_data;
    TableOptions two;
    two.numMinRow = 2;
    writeTable(Table(strings["Title"][3].text(), "C15:AM16", rows,
                     {"ModelName", "MaxNumIDU", "MaxOverLoad", "IORatio", "ProductCharge", "AddRef",
                      "FluidConcentration"},
                     text_list(strings["ODU1"]), two));
    // The same records fill both tables, so row n here continues row n of the table above. Both
    // keep at least two rows, which holds them level for a single unit.
    writeTable(Table("-", "C20:AM21", rows, {"CoolCapa", "HeatCapa", "CoolPI", "HeatPI"},
                     text_list(strings["ODU2"]), two));
}

void DOAS::write_pipes_and_branches() {
    const JsonRef strings = *string_data;
    const JsonRef system = *data;
    // Declared outside the lambda so that it still exists while the tables are written from it.
    const ojson no_rows = ojson::array();
    const auto rows_of = [&](const char* key) {
        auto rows = present(system.get(key));
        // An absent list becomes an empty one under the path it would have had, so its table is
        // still drawn beside the other.
        return rows ? *rows : JsonRef(no_rows, system.child_path(key));
    };
    // Both tables show as many rows as the longer one, and at least five.
    writeTablesSideBySide(Table(strings["Title"][5].text(), "C34:T34", rows_of("PIPE"),
                                {"Index", "Diameter", "Length"}, text_list(strings["PIPE"])),
                          Table(strings["Title"][6].text(), "W34:AM34", rows_of("YBR"),
                                {"ModelName", "Quantity"}, text_list(strings["YBR"])),
                          TableCase::Plain, 5, [this] { cfg.Qstep(cStep); });
    cfg.Qstep(cStep);
}

// Runs only when the chapter was given a tree, as it reads Tree without a test.
void DOAS::write_tree() {
    title = (*string_data)["Title"][1].text();
    write_page_top();
    io::ImageOptions options;
    // Width is reduced against height by 1.17: an img_scale of 0.585 gives 0.5 across and 0.585
    // down.
    options.x_scale = cfg.img_scale / 1.17;
    options.y_scale = cfg.img_scale;
    // The fixed scale, or smaller for a drawing that would leave its page.
    place_drawing(*this, open_drawing((*Tree)["ImageName"]), currow, 2, options);
    cfg.Qstep(cStep);
    turn_page();
}

}  // namespace hvac::report
