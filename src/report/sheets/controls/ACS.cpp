/*
 * Turns a control-system record into report pages. SheetACS passes the Summary, System and
 * Analysis members that are present to chapter objects, in that order, and then finishes the
 * pages. A chapter takes its title from the record, writes the page top, builds Tables from JSON
 * rows, a key list and head texts, and turns the page. The current row, the notes and the writable
 * row range are shared between the steps of a chapter, so the order of those steps matters. The
 * progress steps must add up to what GetProgressCount announces.
 */
#include "report/sheets/controls/ACS.h"

#include <fmt/format.h>

#include <iostream>

#include "io/util/Error.h"
#include "report/framework/CostTable.h"
#include "report/framework/Drawing.h"
#include "report/framework/ReportData.h"
#include "settings/Config.h"

namespace hvac::report {

namespace {

const std::vector<std::string> kControllerKeys = {"ModelName", "Quantity", "ControllerName"};
const std::vector<std::string> kAddressKeys = {
    "Controller", "GroupName", "SystemName", "IDUModelName", "Tag", "RoomName", "ControlAddress"};
// TotalPrice must stay at index 3: the analysis finds the column to add up through mgIdx[3].
const std::vector<std::string> kPriceKeys = {"ModelName", "Quantity", "UnitPrice", "TotalPrice"};

// In-page rows of the note under the drawing.
constexpr int kDrawingNoteRow = 41;
// Columns of the analysis total line.
constexpr int kTotalLabelFirst = 2, kTotalLabelLast = 14;
constexpr int kTotalFirst = 15, kTotalLast = 22;

// The total works only for tables whose key list holds "Quantity"; without that key the total row
// would carry its label alone.
TableOptions counted(int numMinRow) {
    TableOptions options;
    options.numMinRow = numMinRow;
    options.total = std::vector<std::string>{"Quantity"};
    return options;
}

// The analysis adds its total prices up: its amounts must be numbers.
TableOptions priced(int numMinRow) {
    // Built on counted, so a price table also ends in a quantity total row, which add_prices
    // relies on when it drops the last written row.
    TableOptions options = counted(numMinRow);
    options.amounts_are_numbers = true;
    return options;
}

}  // namespace

SheetACS::SheetACS(const io::ReadSheet* rscSheet_, io::Worksheet& dstSheet_,
                   std::optional<JsonRef> sheet_data, std::string tSheet_)
    : Sheet(rscSheet_, dstSheet_, std::move(sheet_data), std::move(tSheet_)) {}

int SheetACS::GetProgressCount() const {
    int count = 0;
    if (present_member(data, "Summary")) count += 1;
    // Three steps for each system: controllers, addresses and drawing. Two systems with a summary
    // and an analysis give 1 + 6 + 2 = 9.
    if (auto systems = present_member(data, "System"))
        count += 3 * static_cast<int>(systems->size());
    if (present_member(data, "Analysis")) count += 2;
    return count;
}

int SheetACS::Write_chapters() {
    if (auto summary = present_member(data, "Summary")) {
        write_chapter("ACS - Summary", [&] {
            return ACS_Summary(page, summary, (*summary)["Strings"], rscSheet, dstSheet,
                               ChapterKind::Summary, *this, sStep);
        });
    }
    if (auto systems = present_member(data, "System")) {
        write_systems("ACS - System", systems->size(), [&](std::size_t i) {
            // Systems get no string record, so ACS_System reads "Strings" from its own data and
            // must not dereference string_data as the other two chapters do.
            return ACS_System(page, (*systems)[i], std::nullopt, rscSheet, dstSheet,
                              ChapterKind::System, *this, sStep);
        });
    }
    if (auto analysis = present_member(data, "Analysis")) {
        write_type_cost("ACS - Analysis", [&] {
            return ACS_Analysis(page, analysis, (*analysis)["Strings"], rscSheet, dstSheet,
                                ChapterKind::Analysis, *this, sStep);
        });
    }
    return finish_pages();
}

void ACS_Summary::Write() {
    title = (*data)["Title"].text();
    write_page_top();
    const JsonRef strings = *string_data;
    writeTable(Table(strings["Title"][0].text(), "C8:AM8", present_member(data, "Controller"),
                     kControllerKeys, text_list(strings["Controller"]), counted(12)));
    cfg.Qstep(cStep);
    turn_page();
}

void ACS_System::Write() {
    title = (*data)["Title"].text();
    write_page_top();
    use_system_notes();
    write_controllers();
    write_control_addresses();
    write_drawing();
}

// The system's notes and two empty ones. Table rows end two rows above the
// notes, so no note lands on a table row. More than four notes of the document
// take the long-notes block, which has room for all of them (the four-place
// block would print only the first four).
void ACS_System::use_system_notes() {
    const JsonRef notes = (*data)["Notes"];
    std::vector<std::string> list = text_list(notes);
    if (list.size() < 2) {
        notes.fail(fmt::format("a control system needs at least two notes, found {}", list.size()));
    }
    const std::size_t given = list.size();
    list.resize(given + 2);
    // Five or six notes would give a list of seven or eight entries, still within the four-place
    // block's limit of eight; growing it to nine selects the long block. Seven notes reach nine
    // without this.
    if (given > 4 && list.size() <= 8) list.resize(9);
    Notes = std::move(list);
    set_writable_row_range();
    if (Notes->size() <= 8) {
        // Two notes make a list of four, so the range ends eight rows before rows_in_page; four
        // notes make six and end it ten rows before. Longer lists keep the range from
        // set_writable_row_range.
        writable_row_range.end = rows_in_page - static_cast<int>(Notes->size()) - 4;
    }
}

void ACS_System::write_controllers() {
    const JsonRef strings = (*data)["Strings"];
    writeTable(Table(strings["Title"][0].text(), "C53:AM53", present_member(data, "Controller"),
                     kControllerKeys, text_list(strings["Controller"]), counted(12)),
               TableCase::AcsSystem);
    write_page_bottom(TableCase::AcsSystem);
    cfg.Qstep(cStep);
    turn_page();
}

void ACS_System::write_control_addresses() {
    if (auto addresses = present_member(data, "ControlAddress")) {
        const JsonRef strings = (*data)["Strings"];
        write_page_top();
        writeTable(Table(strings["Title"][1].text(), "C71:AM72", addresses, kAddressKeys,
                         text_list(strings["ControlAddress"])),
                   TableCase::AcsSystem);
        write_page_bottom(TableCase::AcsSystem);
        turn_page();
    }
    // Stepped even when there are no addresses and no page was written, because the progress count
    // allows three steps for every system.
    cfg.Qstep(cStep);
}

void ACS_System::write_drawing() {
    const JsonRef images = (*data)["Images"];
    title = images["Title"].text();
    write_page_top();
    const JsonRef notes = images["Notes"];
    // Replaces the system's notes, so the controller and address pages must be finished before
    // this.
    Notes = text_list(notes);
    if (Notes->empty()) notes.fail("the drawing needs a note to print under it, found none");
    const DrawingFile image = open_drawing(images["ImageName"]);
    io::ImageOptions options;
    if (image.ok()) {
        const ImageScale scale = ACS_img_scale({image.width(), image.height()});
        options.x_scale = scale.first;
        options.y_scale = scale.second;
    }
    // The first note in rows 41 and 42 (more when longer), the others, which
    // the Part leaves out, one to a line above the page number after it; the
    // block rises by the rows it needs beyond those two.
    const auto* line_style = cfg.Style_FS8_AHorL;
    const int first_rows = text_rows(Notes->front(), cfg.Style_FS8_AWrap, 2, 39, 2);
    int notes_rows = first_rows;
    // Measured with the same style and columns as in the writing loop below; if the two differed,
    // the reserved rows would no longer match the printed ones.
    for (std::size_t i = 1; i < Notes->size(); ++i)
        notes_rows += text_rows((*Notes)[i], line_style, 4, 39);
    // A first note of three rows and two further notes of one row each make five, so the block
    // starts at 41 - 3 = 38. It never starts above the row after the current one, however long the
    // notes are.
    const int notes_top = std::max(kDrawingNoteRow - (notes_rows - 2), get_currow_in_page() + 1);
    // The drawing keeps above its notes.
    DrawingRoom room;
    room.end_row = notes_top;
    room.min_part = 0;
    place_drawing(*this, image, currow, 2, options, room);
    int row = mySheet.first_row_of_page(page) + notes_top;
    row += write_text_block(row, 2, 2, 39, Notes->front(), cfg.Style_FS8_AWrap);
    for (std::size_t i = 1; i < Notes->size(); ++i) {
        row = room_for(row, text_rows((*Notes)[i], line_style, 4, 39));
        row += write_text(row, 4, (*Notes)[i], line_style);
    }
    cfg.Qstep(cStep);
    turn_page();
}

// The total beside the label adds the total prices of both tables; the
// quantities' total rows carry no price.
void ACS_Analysis::Write() {
    writable_row_range = {first_data_row - 1, 42};
    title = (*data)["Title"].text();
    write_page_top();
    // The total line stands above the tables but is written last, since its formula needs their
    // rows. Its row is kept here and two rows are set aside for it.
    const int total_row = currow;
    currow += 2;
    const JsonRef strings = *string_data;
    const std::vector<std::string> heads = cost_texts("Common");
    std::string total;
    const auto add_prices = [&] {
        std::vector<int> rows = data_written_row;
        if (!rows.empty()) rows.pop_back();  // the quantity total row
        // Adds the TotalPrice column over the rows of the table just written, so this must run
        // after each writeTable and before the next one. The second value of mgIdx lies one past
        // the last column, hence the -1.
        const std::string sum = run_formula(rows, mgIdx[3].first, mgIdx[3].second - 1);
        if (sum.empty()) return;
        // Drops the leading sign of a later formula to join it: "=V10+V11" and "=V30" become
        // "=V10+V11+V30". A table without a formula leaves the total as it was.
        total += total.empty() ? sum : "+" + sum.substr(1);
    };
    writeTable(Table(strings["Title"][0].text(), "C187:AM187", present_member(data, "Controller"),
                     kPriceKeys, heads, priced(12)));
    add_prices();
    cfg.Qstep(cStep);
    writeTable(Table(strings["Title"][1].text(), "C203:AM203", present_member(data, "Acc"),
                     kPriceKeys, heads, priced(14)));
    add_prices();
    cfg.Qstep(cStep);
    // The label is the last of the common cost heads, or blank when there are none, as back() must
    // not be called on an empty list.
    mySheet.write_merge(total_row, total_row, kTotalLabelFirst, kTotalLabelLast,
                        heads.empty() ? std::string() : heads.back(),
                        cfg.Style_FS7_FGgray_B1234_1_AHorL);
    mySheet.write_merge(total_row, total_row, kTotalFirst, kTotalLast, io::Formula{total},
                        cfg.Style_FS7_FGdgray_B1234_1_AHorR_Ash_money);
    turn_page();
}

}  // namespace hvac::report
