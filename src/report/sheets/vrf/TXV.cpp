/*
 * Lays out the "TXV" and "AHU" sheets, one TXV_System chapter per system, followed by a cost
 * estimate where one is wanted. SheetTXV pairs each system with the tree of the same index, and
 * prints the trees alone when there is no system list. Within a system, tables and notes share
 * `currow` and the row spans of the last table, so the notes are measured before the table they
 * follow and the control kit is merged straight after its table. Announced progress may exceed the
 * steps the chapters make, and the sheet makes up the difference at the end.
 */
#include "report/sheets/vrf/TXV.h"

#include <fmt/format.h>

#include <algorithm>
#include <iostream>

#include "report/framework/Drawing.h"
#include "io/util/Error.h"
#include "report/framework/ChapterCost.h"
#include "report/framework/ChapterImage.h"
#include "report/framework/ReportData.h"
#include "report/framework/SystemBlocks.h"
#include "report/framework/TextFit.h"
#include "settings/Config.h"

namespace hvac::report {

namespace {

// The least number of rows for the outdoor unit table and the pipe and accessory table, which keep
// this height even with fewer records.
constexpr int kMinRows = 8;

// Treats an explicit JSON null like a missing key, so callers have one case to test.
std::optional<JsonRef> present(std::optional<JsonRef> value) {
    if (value && value->is_null()) return std::nullopt;
    return value;
}

// Cost given as the number 0 means no estimate.
bool has_cost(const JsonRef& sheet) {
    auto cost = present(sheet.get("Cost"));
    return cost && !(cost->is_number() && cost->number() == 0);
}

}  // namespace

SheetTXV::SheetTXV(const io::ReadSheet* rscSheet_, io::Worksheet& dstSheet_,
                   std::optional<JsonRef> sheet_data, std::string tSheet_)
    : Sheet(rscSheet_, dstSheet_, std::move(sheet_data), std::move(tSheet_)) {}

// Reads `data` without a check, so callers have to make sure it is there. A cost section alone is
// not enough: the sheet has to be of the AHU kind and the report has to ask for the system cost.
bool SheetTXV::writes_cost() const {
    return kind == SheetKind::AHU && equals_one(common()["ReportItems"]["SystemTypeCost"]) &&
           has_cost(*data);
}

// The announced number, which counts a cost estimate for each system although one is written for
// the whole sheet. Three systems with a cost give 5 * 3 + 7 * 3 = 36.
int SheetTXV::counted_steps() const {
    if (auto systems = data->get("System")) {
        const int n = static_cast<int>(systems->size());
        return 5 * n + (has_cost(*data) ? 7 * n : 0);
    }
    return 1;
}

// The number the chapters really make. Three systems on an AHU sheet with its estimate give 5 * 3
// + 7 = 22, against the 36 of counted_steps.
int SheetTXV::steps_made() const {
    int made = 0;
    if (auto systems = data->get("System")) {
        made = 5 * static_cast<int>(systems->size());
    } else {
        made = drawing_page_count(present(data->get("Tree")), std::nullopt);
    }
    return made + (writes_cost() ? 7 : 0);
}

int SheetTXV::GetProgressCount() const {
    if (!data) return 1;
    // The larger number is announced, so progress cannot run past its total. Without systems
    // counted_steps is 1, and steps_made is the larger as soon as the trees need more than one
    // step.
    return std::max(counted_steps(), steps_made());
}

// Unlike GetProgressCount, which accepts a missing section, this stops with an error.
int SheetTXV::Write_chapters() {
    if (!data) throw Error(fmt::format("the \"{}\" sheet needs its section of the document", tSheet));
    const auto trees = present(data->get("Tree"));
    if (auto systems = data->get("System")) {
        const JsonRef strings = (*data)["Strings"];
        const std::size_t n = systems->size();
        write_systems("TXV - System", n, [&](std::size_t i) {
            std::optional<JsonRef> tree;
            // The tree list may be shorter than the system list or hold nulls. Such a system is
            // written without a tree page.
            if (trees && i < trees->size()) tree = present((*trees)[i]);
            return TXV_System(page, (*systems)[i], strings, rscSheet, dstSheet, ChapterKind::System,
                              *this, sStep, tree);
        });
    } else if (trees) {
        std::cout << "\tTXV - Images\n";
        write_drawing_pages(*this, trees, std::nullopt);
    }
    if (writes_cost()) {
        write_chapter("AHU - Cost", [&] {
            return ChapterCost(page, (*data)["Cost"], std::nullopt, rscSheet, dstSheet,
                               ChapterKind::CostEstimate, *this, sStep);
        });
    }
    // Makes the steps that were announced but not made, 36 - 22 = 14 for three systems with an
    // estimate.
    make_up_progress(GetProgressCount(), steps_made());
    return finish_pages();
}

// Makes exactly five steps: design conditions, outdoor units, accessories, validation and tree.
// The last two are made even when their page is left out, because the sheet counts 5 for each
// system.
void TXV_System::Write() {
    const JsonRef strings = *string_data;
    const JsonRef titles = strings["Title"];
    const JsonRef system = *data;
    const bool water = flag_on(system["bWater"]);
    const std::string page_title = titles[0].text();

    table_number = 0;
    title = page_title;
    write_page_top();
    write_design_conditions(water);
    cfg.Qstep(cStep);

    TableOptions at_least_eight;
    at_least_eight.numMinRow = kMinRows;
    // Its notes (water source) keep with its last rows: at the page foot, or
    // below it, never alone on a page.
    writeTable(Table(titles[3].text(), "C16:AM18", system["ODU"],
                     {"ModelName", "CoolCapa", "HeatCapa", "CoolPI", "HeatPI", "ProductCharge",
                      "AddRef", "Remark"},
                     text_list(strings["ODU"]), at_least_eight),
               TableCase::Plain, std::nullopt,
               water ? 1 + rows_kept_with_table(table_notes_rows()) : 0);
    cfg.Qstep(cStep);

    // The second note is left-aligned on both source types: centred in its one
    // cell it would run under the border column and lose its start.
    if (water) {
        // On a water source system the notes stand under the unit table too, and the accessory
        // table then starts a new page under the same title. On the other systems both tables
        // follow each other directly.
        write_table_notes(6);
        turn_page();
        write_page_top();
    }

    const auto pipes = system.get("PIPEACC");
    const ojson no_rows = ojson::array();
    writeTable(Table(titles[4].text(), "C29:AM31",
                     pipes ? *pipes : JsonRef(no_rows, system.child_path("PIPEACC")),
                     {"ModelName", "Diameter", "Length", "ConnBranchPipe", "ExpensionKit", "ComKit",
                      "ControlKit"},
                     text_list(strings["PIPEACC"]), at_least_eight),
               TableCase::Plain, std::nullopt, 1 + rows_kept_with_table(table_notes_rows()));
    // Has to come before any other table is written, since it reads the table, the columns and the
    // row spans that writeTable has just left.
    merge_control_kit();
    write_table_notes(water ? 18 : 0);
    cfg.Qstep(cStep);
    turn_page();

    if (auto valid = present(system.get("ValidProperty"))) {
        write_validation_page(*this, *valid, titles[5].text(), titles[7].text(), "C53:AM53",
                              text_list(strings["ValidProperty"]), ValidationNote::MergedTwoRows);
    }
    cfg.Qstep(cStep);

    if (Tree) write_tree();
    cfg.Qstep(cStep);
}

// The two source types use different headings, columns and strings. Air source rows go to the
// table as they are, while water source rows are first completed in a copy, which leaves the
// record unchanged.
void TXV_System::write_design_conditions(bool water) {
    const JsonRef strings = *string_data;
    const TableTitle table_title(strings["Title"][2].text());
    const JsonRef rows = (*data)["Design_Conditions"];
    if (!water) {
        writeTable(Table(table_title, "C10:AM11", rows,
                         {"-", "CoolDB", "CoolWB", "CoolRH", "HeatDB", "HeatWB", "HeatRH"},
                         text_list(strings["Design_Conditions"])));
        return;
    }
    // The heating column shows the heating flow when the record gives one, and
    // the cooling flow otherwise.
    ojson copy = rows.raw();
    if (copy.is_array()) {
        for (auto& row : copy) {
            // Only a missing key is filled. With InletCoolLPM at 120 and no InletHeatLPM the
            // heating column shows 120, but an InletHeatLPM that is present, even as null, stays
            // as it is.
            if (row.is_object() && !row.contains("InletHeatLPM") && row.contains("InletCoolLPM"))
                row["InletHeatLPM"] = row["InletCoolLPM"];
        }
    }
    writeTable(Table(table_title, "C98:AM100", JsonRef(copy, rows.path()),
                     {"ModelName", "InletCoolTemp", "InletCoolLPM", "OutletCoolTemp",
                      "InletHeatTemp", "InletHeatLPM", "OutletHeatTemp", "FluidConcentration"},
                     text_list(strings["Design_Conditions_WaterType"])));
}

// Both the measuring and the writing of the notes go through here. A list that is too short is
// therefore refused before the table it belongs to is written.
std::vector<std::string> TXV_System::table_notes() const {
    const JsonRef list = (*data)["Notes"];
    std::vector<std::string> notes = text_list(list);
    if (notes.size() < 2) list.fail("a TXV system needs at least two notes");
    return notes;
}

// Has to measure with the same styles, columns and least height as write_table_notes uses, or the
// space kept would not match the text. Two notes that fit their lines take 2 + 1 = 3 rows.
int TXV_System::table_notes_rows() const {
    const auto notes = table_notes();
    int rows = text_rows(notes[0], cfg.Style_FS8_AVerBWrap, 2, 39, 2);
    for (std::size_t i = 1; i < notes.size(); ++i)
        rows += text_rows(notes[i], cfg.Style_FS8_AHorL, 2, 39);
    return rows;
}

void TXV_System::write_table_notes(int offset) {
    // Note 0 over two rows (more when longer), then the others one to a line;
    // the Part prints notes 0 and 1 only.
    const auto notes = table_notes();
    const int c = currow;
    const int height = table_notes_rows();
    // The notes are wanted at `c + offset`, and are moved up towards the table when the page foot
    // comes first.
    int row = room_at_or_above_foot(*this, c, c + offset, rows_kept_with_table(height));
    row += write_text_block(row, 2, 2, 39, notes[0], cfg.Style_FS8_AVerBWrap);
    for (std::size_t i = 1; i < notes.size(); ++i) {
        row = room_for(row, text_rows(notes[i], cfg.Style_FS8_AHorL, 2, 39));
        row += write_text(row, 2, notes[i], cfg.Style_FS8_AHorL);
    }
    // The current row is not moved up, even if the notes end above it.
    currow = std::max(currow, row);
}

// Does nothing when the table has no rows or when the first row's kit is an empty string, which
// leaves the cells as writeTable made them. `mgIdx` holds a column range per table column with an
// exclusive end, so the last column runs to `second - 1`.
void TXV_System::merge_control_kit() {
    if (!table || !table->data || table->data->empty() || mgIdx.empty()) return;
    const io::CellInput kit = table->data->front().back();
    if (const auto* text = std::get_if<std::string>(&kit); text && text->empty()) return;
    const int c1 = mgIdx.back().first;
    const int c2 = mgIdx.back().second - 1;
    // Rows of a taller row take the kit cell over all their grid rows. Their
    // own ranges go in one pass; the runs of rows are disjoint, so each is
    // merged again afterwards.
    const auto spans = data_row_spans;
    std::vector<io::MergeRange> cells;
    for (const auto& [first, count] : spans) {
        cells.push_back({first, c1, first + count - 1, c2});
        // The rows' own kit values are removed, since the merged cell shows the first row's value
        // for the whole run.
        dstSheet->clear_cell(first, c1);
    }
    dstSheet->remove_merged_ranges(cells);
    // A kit name longer than its cell wraps in its rows: shrunk on one line,
    // LibreOffice prints blank pages right of the frame for its full width.
    const auto* text = std::get_if<std::string>(&kit);
    const io::Format* style = cfg.Style_FS7_B1234_1_ASh;
    if (text && !fits_on_one_line(mySheet, *text, style, c1, c2)) style = cfg.wrapped(style);
    std::size_t start = 0;
    while (start < spans.size()) {
        std::size_t end = start + 1;
        // A run goes on while a span starts right where the one before it ended. Spans (31, 1),
        // (32, 2) and (34, 1) become one cell over rows 31 to 34. After a gap a new cell starts
        // and repeats the kit.
        while (end < spans.size() &&
               spans[end].first == spans[end - 1].first + spans[end - 1].second) {
            ++end;
        }
        mySheet.rewrite_merge(spans[start].first, spans[end - 1].first + spans[end - 1].second - 1,
                              c1, c2, kit, style);
        start = end;
    }
}

// Expects Tree to be set, which Write checks. A drawing that could not be opened still gets its
// page, with the default scale because its size is not known.
void TXV_System::write_tree() {
    title = (*string_data)["Title"][6].text();
    write_page_top();
    std::cout << "\t\tTree\n";
    const DrawingFile image = open_drawing((*Tree)["ImageName"]);
    io::ImageOptions options;
    if (image.ok()) {
        const ImageScale scale = VeltoZ_img_scale({image.width(), image.height()});
        options.x_scale = scale.first;
        options.y_scale = scale.second;
    }
    place_drawing(*this, image, currow, 2, options);
    turn_page();
}

}  // namespace hvac::report
