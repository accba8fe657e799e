/*
 * Builds the ventilator sheet from JSON data as a run of chapters: a summary, one chapter per
 * system, and a cost estimate when a cost object is given. The sheet counts its progress steps
 * ahead of writing, and the chapters take the same number through cfg.Qstep, so a changed step has
 * to be changed in both places. Within a chapter, currow marks the next row to write, and
 * writable_row_range decides when a table moves to a new page. A system chapter first settles its
 * notes, because they set that range, then writes its tables, and ends with a chart page. The
 * North American flag chooses the unit data form, the page bottom and the room left for notes.
 */
#include "report/sheets/erv/ERV.h"

#include <fmt/format.h>

#include <iostream>

#include "io/util/Error.h"
#include "report/framework/CostTable.h"
#include "report/framework/Drawing.h"
#include "report/framework/ReportData.h"
#include "report/framework/TitleText.h"
#include "settings/Config.h"

namespace hvac::report {

namespace {

constexpr const char* kErvCostHead = "C186:AM186";
// Columns of the unit data rows: label C:U, value V:AM.
constexpr int kLabelFirst = 2, kLabelLast = 20, kValueFirst = 21, kValueLast = 38;
// Chart places: columns B and V, the second pair fifteen rows lower.
constexpr int kChartLeft = 1, kChartRight = 21, kChartRowStep = 15;

// The cost object; 0 (or anything but an object) stands for no estimate.
std::optional<JsonRef> cost_of(const std::optional<JsonRef>& sheet_data) {
    // GetProgressCount and Write_chapters both ask here, so the two planned cost steps and the
    // cost chapter appear or drop out together.
    auto cost = present_member(sheet_data, "Cost");
    if (!cost || !cost->is_object()) return std::nullopt;
    return cost;
}

// Shared by the plain unit data tables and the three simulation tables, whereas the design
// conditions table keeps the default row format.
TableOptions column_form() {
    TableOptions options;
    options.isData_row_format = false;
    return options;
}

// Priced by the rows themselves: no lookup in the unit price workbook.
Table cost_table(const std::string& title, std::optional<JsonRef> records) {
    return make_cost_table(title, CostForm::Equipment, std::move(records), 1, std::nullopt,
                           kErvCostHead);
}

}  // namespace

SheetERV::SheetERV(const io::ReadSheet* rscSheet_, io::Worksheet& dstSheet_,
                   std::optional<JsonRef> sheet_data, std::string tSheet_)
    : Sheet(rscSheet_, dstSheet_, std::move(sheet_data), std::move(tSheet_)) {}

// Planned steps must equal the Qstep calls made while writing. A summary, three systems and a cost
// object give 2 + 7 * 3 + 2 = 25.
int SheetERV::GetProgressCount() const {
    int count = 0;
    if (present_member(data, "Summary")) count += 2;
    // The seven steps of a system are two in its unit data, one after the simulation tables and
    // one for each of the four charts.
    if (auto systems = present_member(data, "System"))
        count += 7 * static_cast<int>(systems->size());
    if (cost_of(data)) count += 2;
    return count;
}

// Tests the same members as GetProgressCount, in the same order, so a part left out of the count
// is also left out of the sheet.
int SheetERV::Write_chapters() {
    if (auto summary = present_member(data, "Summary")) {
        write_chapter("ERV-Summary", [&] {
            return ERV_Summary(page, summary, (*summary)["Strings"], rscSheet, dstSheet,
                               ChapterKind::Summary, *this, sStep);
        });
    }
    if (auto systems = present_member(data, "System")) {
        write_systems("ERV-System", systems->size(), [&](std::size_t i) {
            return ERV_System(page, (*systems)[i], std::nullopt, rscSheet, dstSheet,
                              ChapterKind::System, *this, sStep);
        });
    }
    if (auto cost = cost_of(data)) {
        write_type_cost("ERV-Cost Estimate", [&] {
            return ERVCost(page, cost, cost_strings(), rscSheet, dstSheet,
                           ChapterKind::CostEstimate, *this, sStep);
        });
    }
    return finish_pages();
}

void ERV_Summary::Write() {
    title = (*data)["Title"].text();
    write_page_top();
    const JsonRef strings = *string_data;
    const JsonRef titles = strings["Title"];
    TableOptions units;
    units.numMinRow = 23;
    units.total = std::vector<std::string>{"Quantity"};
    writeTable(Table(title_less(titles[0].text(), 3), "C8:AM8", present_member(data, "Units"),
                     {"ModelName", "Quantity", "Description"}, text_list(strings["Units"]), units));
    // Taken whether or not the data holds units, since the count depends on the summary alone.
    cfg.Qstep(cStep);
    TableOptions accessories;
    accessories.numMinRow = 7;
    writeTable(Table(title_less(titles[1].text(), 3), "C36:AM36", present_member(data, "ACC"),
                     {"Index", "ModelName", "Quantity", "Description"}, text_list(strings["ACC"]),
                     accessories));
    cfg.Qstep(cStep);
    turn_page();
}

// A missing flag means the plain form; a flag that is there must equal one to select the North
// American form.
bool ERV_System::north_american() const {
    auto flag = (*data)["SystemSummary"].get("bNAModel");
    return flag && equals_one(*flag);
}

// Tables, chart room and page bottoms all take their case from here, so the rows kept free for
// notes match the notes that get written.
TableCase ERV_System::page_bottom_case() const {
    return north_american() ? TableCase::ErvAhri : TableCase::Plain;
}

// The rating notes of the North American form start on a fixed row; table rows
// end above it, and a table that reaches it continues on the next page.
void ERV_System::use_system_notes() {
    const JsonRef summary = (*data)["SystemSummary"];
    if (auto notes = present_member(summary, "Notes")) {
        Notes = text_list(*notes);
        // One or two notes are an error in this form, but an empty list passes, as does a missing
        // one, which becomes an empty list below.
        if (north_american() && !Notes->empty() && Notes->size() < 3) {
            notes->fail(fmt::format(
                "the North American form needs at least three notes (the rating notes), found {}",
                Notes->size()));
        }
    } else {
        Notes = std::vector<std::string>();
    }
    // Runs after Notes is filled and before the first table, because the tables break pages by the
    // range set here.
    if (north_american()) {
        set_writable_rows_above_notes(first_data_row - 1, TableCase::ErvAhri);
    } else {
        set_writable_row_range();
    }
}

// The member table_case is set before the page is added, so the page being left gets the bottom
// that belongs to this system's form.
void ERV_System::turn_with_notes() {
    table_case = page_bottom_case();
    add_new_page(false);
}

void ERV_System::Write() {
    const JsonRef summary = (*data)["SystemSummary"];
    const JsonRef strings = summary["Strings"];
    title = summary["Title"].text();
    write_page_top();
    use_system_notes();
    writeTable(Table(title_less(strings["Title"][0].text(), 3), "C54:AM55",
                     present_member(summary, "DesignConditions1"),
                     {"-", "CoolDB", "CoolWB", "CoolRH", "HeatDB", "HeatWB", "HeatRH"},
                     text_list(strings["Design_Conditions1"])),
               page_bottom_case());
    // Both branches take exactly two progress steps, which keeps the count of seven per system
    // valid for either form.
    if (north_american()) {
        write_unit_data_na(summary, strings);
    } else {
        write_unit_data(summary, strings);
    }
    write_simulation(summary, strings);
    write_page_bottom(page_bottom_case());
    cfg.Qstep(cStep);
    // The charts start on a page of their own, after the bottom of the table page has been
    // written.
    turn_page();
    write_charts();
}

// Writes the rows by hand instead of through writeTable, so it keeps the table number, the last
// title, the page breaks and currow up to date itself.
void ERV_System::write_table_ERV_AHRI(const JsonRef& labels, const JsonRef& values) {
    const std::vector<std::string> label_texts = text_list(labels);
    // Guards the label_texts[i] lookups below. Fewer values than labels are accepted, and the
    // surplus labels are not written.
    if (values.size() > label_texts.size()) {
        values.fail(
            fmt::format("{} values but only {} row labels", values.size(), label_texts.size()));
    }
    // The table number may be an integer or something else. An integer 3 gives the heading "4.
    // ERV"; any other kind gives "3. ERV".
    const auto* number = std::get_if<int>(&table_number);
    const int next = number ? *number + 1 : 3;  // after "2-1" or "2-2" comes 3
    table_number = next;
    const std::string heading = std::to_string(next) + ". ERV";
    set_last_title(heading);
    const auto* label_style = cfg.Style_FS7_FGgray_B1234_1_AHorL_AWrap;
    const auto* value_style = cfg.Style_FS7_B1234_1_ASh;
    // A label or value longer than its row gives the line the rows it needs.
    const auto rows_of = [&](std::size_t i, const io::CellInput& value) {
        // Measured over the same columns and with the same styles as the merges below, so the
        // reserved height suits what is written. A label of one row beside a value of three makes
        // a line of three rows.
        int rows = text_rows(label_texts[i], label_style, kLabelFirst, kLabelLast);
        if (const auto* text = std::get_if<std::string>(&value))
            rows = std::max(rows, text_rows(*text, value_style, kValueFirst, kValueLast));
        return rows;
    };
    const auto fits_here = [&](int rows) { return fits(currow, rows, writable_row_range); };
    const auto write_heading = [&] {
        mySheet.write(currow, 2, heading, cfg.Style_FS12_Bold_AHorL);
        currow += 1;
    };
    // The heading keeps its first line with it.
    const int first_rows =
        values.size() > 0 ? rows_of(0, cell_value_of(values[std::size_t{0}])) : 1;
    // One row for the heading plus the first line. With no values the first line still counts as
    // one row, so the heading needs two.
    if (!fits_here(1 + first_rows)) turn_with_notes();
    write_heading();
    values.for_each_element([&](std::size_t i, const JsonRef& value) {
        const io::CellInput cell = cell_value_of(value);
        const int rows = rows_of(i, cell);
        // A line is never split: if its rows do not fit, the whole line moves to the next page
        // under a repeat of the heading, with its number unchanged.
        if (!fits_here(rows)) {
            turn_with_notes();
            write_heading();
        }
        mySheet.write_merge(currow, currow + rows - 1, kLabelFirst, kLabelLast, label_texts[i],
                            label_style);
        // Wrapping is switched on just for a text value that itself needs several rows. A number,
        // or a short text made tall by its label, keeps the plain style.
        const bool fits_row =
            rows == 1 || !std::holds_alternative<std::string>(cell) ||
            text_rows(std::get<std::string>(cell), value_style, kValueFirst, kValueLast) == 1;
        mySheet.write_merge(currow, currow + rows - 1, kValueFirst, kValueLast, cell,
                            fits_row ? value_style : cfg.wrapped(value_style));
        currow += rows;
    });
    // Leaves one blank row after the table, which write_unit_data_na takes back when a note
    // follows.
    currow += 1;
}

void ERV_System::write_unit_data_na(const JsonRef& summary, const JsonRef& strings) {
    write_table_ERV_AHRI(strings["ERV"], summary["ERV"]);
    if (auto note = present_member(summary, "ERVAHRINote")) {
        // On the row below the unit data, in place of the blank row.
        currow -= 1;
        // Measured from the column the note is written at, so that the fit test and the writing
        // agree on its height.
        const int rows = text_rows(note->text(), cfg.Style_FS8_AHorL, 2, content_last_col());
        if (!fits(currow, rows, writable_row_range)) turn_with_notes();
        currow += write_text(currow, 2, note->text(), cfg.Style_FS8_AHorL) + 1;
    }
    cfg.Qstep(cStep);
    writeTable(Table("-", "C97:AM97", present_member(summary, "ERV2"), {"Text", "SA", "EA"},
                     text_list(strings["ERV2"])),
               page_bottom_case());
    cfg.Qstep(cStep);
    // Ends the first of the two pages; the simulation tables that Write adds next begin on the
    // second.
    turn_with_notes();
}

void ERV_System::write_unit_data(const JsonRef& summary, const JsonRef& strings) {
    writeTable(Table(
        title_less(strings["Title"][1].text(), 3), "C63:AM64", present_member(summary, "ERV"),
        {"ModelName", "CoolTempExEff", "HeatTempExEff", "CoolEntExEff", "HeatEntExEff", "Quantity"},
        text_list(strings["ERV"]), column_form()));
    cfg.Qstep(cStep);
    writeTable(Table("-", "C59:AM59", present_member(summary, "ERV2"),
                     {"ESP", "SAVolume", "EAVolume"}, text_list(strings["ERV2"]), column_form()));
    cfg.Qstep(cStep);
}

void ERV_System::write_simulation(const JsonRef& summary, const JsonRef& strings) {
    // This local hides the member of the same name; all three tables below get the same page
    // bottom case.
    const TableCase table_case = page_bottom_case();
    writeTable(Table(title_less(strings["Title"][2].text(), 3), "C68:AM68",
                     present_member(summary, "SimResults1"), {"RowName", "Summer", "Winter"},
                     text_list(strings["SimResults1"]), column_form()),
               table_case);
    writeTable(Table("-", "C73:AM73", present_member(summary, "SimResults2"),
                     {"RowName", "CoolOA", "CoolRA", "CoolSA", "CoolEA"},
                     text_list(strings["SimResults2"]), column_form()),
               table_case);
    writeTable(Table("-", "C80:AM80", present_member(summary, "SimResults3"),
                     {"RowName", "HeatOA", "HeatRA", "HeatSA", "HeatEA"},
                     text_list(strings["SimResults3"]), column_form()),
               table_case);
}

void ERV_System::write_charts() {
    const JsonRef chart = (*data)["Chart"];
    const JsonRef images = chart["Images"];
    // Checked before the chart page is begun. It makes images[0] to images[3] valid below; further
    // images are ignored.
    if (images.size() < 4) {
        images.fail(fmt::format("a chart page needs four images, found {}", images.size()));
    }
    title = chart["Title"].text();
    write_page_top();
    io::ImageOptions options;
    options.x_scale = options.y_scale = cfg.ERV_img_scale;
    const int first = currow;
    // Fills the quarters row by row: images 0 and 1 at the first row in columns 1 and 21, images 2
    // and 3 fifteen rows lower in the same columns.
    for (std::size_t i = 0; i < 4; ++i) {
        const int row = first + (i < 2 ? 0 : kChartRowStep);
        const int col = i % 2 == 0 ? kChartLeft : kChartRight;
        // Each chart keeps to its quarter: above the lower pair and the notes,
        // left of the right-hand pair.
        DrawingRoom room;
        // The limit is counted within the page, while row is a position on the sheet, hence the
        // conversion of first.
        room.end_row =
            i < 2 ? get_currow_in_page(first) + kChartRowStep : notes_first_row(page_bottom_case());
        if (col == kChartLeft) room.end_col = kChartRight;
        room.min_part = 0;
        place_drawing(*this, open_drawing(images[i]), row, col, options, room);
        cfg.Qstep(cStep);
    }
    write_page_bottom(page_bottom_case());
    turn_page();
}

void ERVCost::Write() {
    title = cost_entry("PageTitle", 2) + " - ERV";
    write_page_top();
    // The total line is begun before the tables and finished after them, so total_row has to be
    // kept until both tables are written.
    const int total_row = start_cost_total_line(*this, false);
    if (auto units = present_member(data, "Units")) {
        writeTableCost(cost_table(cost_entry("TableTitle", 3), units));
    }
    cfg.Qstep(cStep);
    // Stands in for missing accessories, so that their table is still written. It is declared at
    // method level and stays alive until then.
    ojson empty_row = get_empty_data({"ModelName", "Quantity"});
    std::optional<JsonRef> accessories = present_member(data, "ACC");
    if (!accessories) accessories = JsonRef(empty_row, data->child_path("ACC"));
    writeTableCost(cost_table(cost_entry("TableTitle", 8), accessories));
    cfg.Qstep(cStep);
    finish_cost_total_line(*this, total_row);
    turn_page();
}

}  // namespace hvac::report
