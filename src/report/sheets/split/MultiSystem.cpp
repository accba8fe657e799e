// The detail pages of one multi split system.
#include "report/sheets/split/MultiSystem.h"

#include <fmt/format.h>

#include <algorithm>
#include <iostream>

#include "io/util/Error.h"
#include "report/framework/CostTable.h"
#include "report/framework/Drawing.h"
#include "report/framework/ReportData.h"
#include "report/framework/SystemBlocks.h"
#include "report/framework/TitleText.h"
#include "report/sheets/split/Multi.h"
#include "settings/Config.h"

namespace hvac::report {

namespace {

// One key per column of the design conditions table, so the order matters.
const std::vector<std::string> kDesignKeys = {"-",      "CoolDB", "CoolWB", "CoolRH",
                                              "HeatDB", "HeatWB", "HeatRH"};

}  // namespace

// Leaves the current page before the title changes, so the new title is first used for the page
// top written here.
void MULTI_System::start_page(const std::string& page_title) {
    leave_page();
    title = page_title;
    write_page_top();
}

void MULTI_System::leave_page() {
    next_page();
}

// Takes seven steps whatever the data holds: one each after conditions, outdoor unit, indoor
// units, validity and room area, and two for piping. Drawings and the system's own estimate are
// counted separately.
void MULTI_System::Write() {
    // Every row down to the one above the page number.
    writable_row_range = {first_data_row, rows_in_page - 1};
    title = (*data)["Title"].text();
    table_number = 0;
    const JsonRef strings = *string_data;
    std::vector<std::string> titles = text_list(strings["Title"]);
    // Indexes 0 to 6 are used by the parts below, so fewer than seven titles is an error; more are
    // accepted.
    if (titles.size() < 7) {
        strings["Title"].fail(fmt::format("expected 7 titles, found {}", titles.size()));
    }

    if (auto conditions = data->get("Design_Conditions")) {
        write_page_top();
        writeTable(Table(title_less(titles[0], 3), "C54:AM55", *conditions, kDesignKeys,
                         text_list(strings["Design_Conditions"])));
    }
    cfg.Qstep(cStep);

    if (auto odu = data->get("ODU")) {
        TableOptions columns;
        columns.isData_row_format = false;
        // The same outdoor unit record feeds this table and the next, which differ in the keys
        // they pick.
        writeTable(Table(title_less(titles[1], 2), "C60:AM61", *odu,
                         {"ModelName", "MaxNumIDU", "MaxOverLoad", "IOCombi", "AddRef"},
                         text_list(strings["ODU1"]), columns));
        writeTable(Table("-", "C64:AM65", *odu, {"CoolCapa", "HeatCapa", "CoolPI", "HeatPI"},
                         text_list(strings["ODU2"]), columns));
    }
    cfg.Qstep(cStep);

    if (data->has("IDU")) write_indoor_units(strings, titles);
    cfg.Qstep(cStep);

    write_piping(strings, titles);

    if (auto valid = data->get("ValidProperty")) {
        // A block whose Data is null gets no page, but the step below is still taken.
        if (!(*valid)["Data"].is_null()) write_validity(*valid, strings, titles);
    }
    cfg.Qstep(cStep);

    if (auto area = data->get("MiniRoomArea")) write_min_room_area(*area, strings, titles);
    cfg.Qstep(cStep);

    // Each drawing takes its own step inside write_drawing. For null entries
    // SheetMulti::Write_chapters takes it instead, so none is added here.
    if (Tree) write_drawing(Tree, "Tree");
    if (Schematic) write_drawing(Schematic, "Schematic");

    if (data->has("Cost")) {
        leave_page();
        write_system_cost(true);
    }
    leave_page();
}

void MULTI_System::write_indoor_units(const JsonRef& strings,
                                      const std::vector<std::string>& titles) {
    const JsonRef notes_text = strings["Notes"];
    const auto notes = split_multi_notes(notes_text.text());
    if (notes.size() < 2) notes_text.fail("expected two notes separated by \"\\\" or a line break");
    // Every part of the text: the first at column C, the others (the Part
    // has one more) at column E, each on the rows it needs.
    const auto* style = cfg.Style_FS8_AHorL;
    const auto col_of = [](std::size_t i) { return i == 0 ? 2 : 4; };
    // The height of the notes is worked out before the table is written, because the table call is
    // told how many rows to keep with it.
    int notes_rows = 0;
    for (std::size_t i = 0; i < notes.size(); ++i)
        notes_rows += text_rows(notes[i], style, col_of(i), content_last_col());
    TableOptions options;
    options.numMinRow = 8;
    writeTable(Table(title_less(titles[2], 3), "C69:AM71", (*data)["IDU"],
                     {"SpaceName", "CoolSpaceLoad", "HeatSpaceLoad", "ModelName", "ModelType",
                      "CoolCapa", "HeatCapa", "CorrectionFactor", "CoolCapaRatio", "HeatCapaRatio"},
                     text_list(strings["IDU"]), options),
               TableCase::Plain, std::nullopt, rows_kept_with_table(notes_rows));
    // The rows below the table; on a new page when they would reach the
    // page-number row.
    int row = room_for_rows(*this, data_written_row.back() + 1, rows_kept_with_table(notes_rows));
    for (std::size_t i = 0; i < notes.size(); ++i) {
        // Checked again for each note, since one page may not hold them all. The row returned
        // replaces the old one because it may lie on a new page.
        row = room_for_rows(*this, row, text_rows(notes[i], style, col_of(i), content_last_col()));
        row += write_text(row, col_of(i), notes[i], style);
    }
    // Writing went through the local row, so currow has to catch up before the next part uses it.
    currow = row;
}

void MULTI_System::write_piping(const JsonRef& strings, const std::vector<std::string>& titles) {
    // A list that is missing and one that is null both count as absent.
    const auto present = [&](const char* key) {
        auto list = data->get(key);
        return list && !list->is_null();
    };
    // Both lists must be absent to skip the page; with either one there, the two tables are
    // written side by side.
    if (!present("PIPE") && !present("BDU")) {
        // No piping page; its two steps were counted all the same.
        cfg.Qstep(cStep);
        cfg.Qstep(cStep);
        return;
    }
    const int in_page = get_currow_in_page();
    // Starts a new page from row 40 of the page on, or when the position is outside the writable
    // rows. Within the range, row 39 still stays on the page.
    if (!writable_row_range.contains(in_page) || in_page >= 40) {
        turn_page();
        write_page_top();
    }
    const auto pipe = data->get("PIPE");
    const auto bdu = data->get("BDU");
    // Kept in a local so that the converted lengths exist until the tables are written; without a
    // pipe list it is empty.
    const ojson pipes = pipe ? one_decimal_numbers(*pipe, "Length", "pipe length") : ojson::array();
    TableOptions one_decimal;
    one_decimal.number_forms["Length"] = NumberForm::OneDecimal;
    // One of the two piping steps is taken by the callback handed over here, the other after the
    // call.
    writeTablesSideBySide(
        Table(title_less(titles[3], 3), "C83:W83",
              JsonRef(pipes, pipe ? pipe->path() : data->path() + ".PIPE"),
              {"Code", "TubingSize", "Length"}, text_list(strings["PIPE"]), one_decimal),
        Table(title_less(titles[4], 3), "Z83:AM83", bdu, {"ModelNo", "Quantity"},
              text_list(strings["BDU"])),
        TableCase::Plain, 3, [&] { cfg.Qstep(cStep); });
    cfg.Qstep(cStep);
    leave_page();
}

void MULTI_System::write_validity(const JsonRef& block, const JsonRef& strings,
                                  const std::vector<std::string>& titles) {
    leave_page();
    // The page may set a range and notes of its own, so the range is saved here and put back
    // afterwards, and the notes are cleared, to keep them off the system's later pages.
    const RowRange kept = writable_row_range;
    // Rows whose first cell is a text, an empty one included.
    write_validation_page(*this, block, titles[5], TableTitle(titles[5]), "C195:AM195",
                          text_list(strings["ValidProperty"]), ValidationNote::CellBelow, true);
    Notes.reset();
    writable_row_range = kept;
}

void MULTI_System::write_min_room_area(const JsonRef& block, const JsonRef& strings,
                                       const std::vector<std::string>& titles) {
    leave_page();
    const JsonRef rows = block["Data"];
    // Starts with the four-column form and the R32 texts; the tests below may narrow it.
    RoomAreaForm form{"C203:AM203", {"RoomName", "Area", "Volume", "IDUName"}, {}};
    const char* texts = "MiniRoomAreaR32";
    // The region is tested first, so DOM gets three columns with the R32 texts whatever the rows
    // look like.
    if (version_region() == "DOM") {
        form.head = "C199:AM199";
        // Elsewhere the first row decides: three values mean no area column and the R410A texts.
        // The size test comes first because an empty list has no row to look at, and such a list
        // keeps four columns.
        form.keys = {"RoomName", "Volume", "IDUName"};
    } else if (rows.size() > 0 && rows[std::size_t{0}].size() == 3) {
        form.head = "C199:AM199";
        form.keys = {"RoomName", "Volume", "IDUName"};
        texts = "MiniRoomAreaR410A";
    }
    form.strings = text_list(strings[texts]);
    const RowRange kept = writable_row_range;
    write_min_room_area_page(*this, block, titles[6], TableTitle(titles[6]), form);
    Notes.reset();
    writable_row_range = kept;
}

// Needs a drawing that holds a value, which Write checks before each call.
void MULTI_System::write_drawing(const std::optional<JsonRef>& drawing, const char* trace) {
    std::cout << "\t\t" << trace << '\n';
    const JsonRef entry = *drawing;
    // The title is read and the image opened before the current page is left.
    const std::string page_title = entry["Title"].text();
    const DrawingFile file = open_drawing(entry["ImageName"]);
    start_page(page_title);
    // Places the drawing one row higher than where the page top left off.
    currow -= 1;
    io::ImageOptions options;
    // The scale depends on the image's width and height, so it is set just for a file that opened;
    // otherwise the default options go to place_drawing.
    if (file.ok()) {
        const ImageScale scale = Multi_img_scale({file.width(), file.height()});
        options.x_scale = scale.first;
        options.y_scale = scale.second;
    }
    place_drawing(*this, file, currow, 2, options);
    // This is the step GetProgressCount planned for this entry of the Tree or Schematic list.
    cfg.Qstep(cStep);
    turn_page();
}

}  // namespace hvac::report
