/*
 * Lays out headings, drawings, tables and notes on a chapter's page grid. A block is measured with
 * text_rows, given a row by room_for_rows and then written, and the row count that comes back
 * moves the cursor on. The functions share the state of the Chapter passed in: page, currow,
 * title, Notes and table_number. A request for room may start a new page, so rows worked out
 * before it may belong to the page before. The page writers set the title before write_page_top
 * and finish with turn_page, while write_odu_detail leaves currow below its last note for the
 * block that follows.
 */
#include "report/framework/SystemBlocks.h"

#include <iostream>

#include "report/framework/Drawing.h"
#include "io/util/Error.h"
#include "report/framework/ReportData.h"
#include "settings/Config.h"

namespace hvac::report {

namespace {

// In-page row, counted from 0, that block content must end above: a block of height 3 at the foot
// takes rows 40 to 42.
constexpr int kPageNumberRow = 43;
// The notes' heading lies this many rows below the drawing's row (row 29).
constexpr int kOilTrapNotesBelow = 22;

// Advances the chapter's counter as it formats it, so call it once per heading. A counter of 4
// becomes 5 and gives "5"; a counter that holds no int restarts at 3.
std::string next_number_text(Chapter& chapter) {
    if (const auto* n = std::get_if<int>(&chapter.table_number)) {
        chapter.table_number = *n + 1;
    } else {
        chapter.table_number = 3;  // after the "2-1"/"2-2" pair
    }
    return std::to_string(std::get<int>(chapter.table_number));
}

// Callers index notes[0] without a check of their own, so they must ask for at least one note
// here. Too few notes fail on the `Notes` value itself, which lets the message point at the right
// place in the document.
std::vector<std::string> notes_of(const JsonRef& block, std::size_t at_least) {
    JsonRef list = block["Notes"];
    auto notes = text_list(list);
    if (notes.size() < at_least) {
        list.fail("needs at least " + std::to_string(at_least) + " note" +
                  (at_least == 1 ? "" : "s"));
    }
    return notes;
}

// Row of the sheet, not of the page: with 44 rows in a page, page 3 starts at row 88.
int page_top_row(const Chapter& chapter) {
    return chapter.rows_in_page * (chapter.page - 1);
}

}  // namespace

bool fits_above_page_number(const Chapter& chapter, int row, int height) {
    return chapter.fits(row, height, {1, kPageNumberRow});
}

// May turn the chapter's page, so continue from the returned row and not from the one passed in.
int room_for_rows(Chapter& chapter, int row, int height) {
    return chapter.room_for(row, height);
}

// The foot is the lowest start that still ends above the page-number row: on page 1 a block of 2
// rows gets 0 + 43 - 2 = 41. It is refused when it lies above `free_from`, since the block would
// then overwrite rows already in use.
int room_at_or_above_foot(Chapter& chapter, int free_from, int row, int height) {
    if (row >= free_from && fits_above_page_number(chapter, row, height)) return row;
    const int foot = page_top_row(chapter) + kPageNumberRow - height;
    if (foot >= free_from && fits_above_page_number(chapter, foot, height)) return foot;
    return room_for_rows(chapter, row, height);
}

void write_odu_detail(Chapter& chapter, const JsonRef& detail, const JsonRef& head_strings,
                      const std::string& title, bool water_source, const OduDetailHeads& heads) {
    const std::string heading = next_number_text(chapter) + ". " + title;
    // A long title wraps inside the frame rather than printing past it.
    chapter.currow = room_for_rows(chapter, chapter.currow,
                                   chapter.text_rows(heading, cfg.Style_FS12_Bold_AHorL, 2,
                                                     chapter.content_last_col()));
    // write_text returns the rows the heading took, so a wrapped title pushes the drawing down
    // with it.
    chapter.currow += chapter.write_text(chapter.currow, 2, heading, cfg.Style_FS12_Bold_AHorL);
    chapter.set_last_title(heading);

    const DrawingFile image = open_drawing(detail["ImageName"]);
    io::ImageOptions options;
    options.x_scale = 0.65;
    options.y_scale = water_source ? 0.73 : 0.78;
    options.x_offset = 9;
    // Place from `placed.row` and not from the old currow, because the drawing may have been put
    // somewhere other than the row asked for.
    const PlacedDrawing placed = place_drawing(chapter, image, chapter.currow, 3, options);
    // The rows the drawing of the usual size takes, or more for a larger one.
    chapter.currow = std::max(placed.row + (water_source ? 15 : 12), placed.end_row);

    const auto notes = notes_of(detail, 1);
    const auto* style = cfg.Style_FS8_AHorL;
    if (notes.size() > 1) {
        chapter.currow = room_for_rows(chapter, chapter.currow,
                                       chapter.text_rows(notes[0], style, 2, 39));
        chapter.currow += chapter.write_text(chapter.currow, 2, notes[0], style);
    } else {
        // A single note is held back for the end of the block, so only a blank row is left under
        // the drawing.
        chapter.currow += 1;
    }
    // The notes after note 0 (a single note is written here only), each on
    // the rows its text needs.
    const std::size_t first = notes.size() > 1 ? 1 : 0;
    // Height of the notes still to come, measured before the tables are written because the last
    // table has to reserve room for them.
    int notes_rows = 0;
    for (std::size_t i = first; i < notes.size(); ++i)
        notes_rows += chapter.text_rows(notes[i], style, 2, 39);

    struct DetailTable {
        const char* key;
        const std::string& head;
        std::vector<std::string> keys;
        const char* strings;
    };
    const DetailTable tables[] = {
        {"BranchBranch", heads.branch_branch, {"Pipe", "Diameter", "Length"}, "BranchBranch"},
        {"ODUBranch", heads.odu_branch, {"Pipe", "Diameter", "Length"}, "OutdoorBranch"},
        {"HeightDiff", heads.height_diff, {"Pipe", "Length"}, "HeightDiff"},
    };
    // Absent tables are dropped first, so that present.back() is the last one really written and
    // the reserve goes to it even when HeightDiff is missing.
    std::vector<const DetailTable*> present;
    for (const DetailTable& t : tables) {
        if (detail.get(t.key)) present.push_back(&t);
    }
    const int kept = chapter.rows_kept_with_table(notes_rows);
    for (const DetailTable* t : present) {
        // The last table keeps its last rows with the notes below it.
        chapter.writeTable(
            Table("-", t->head, detail[t->key], t->keys, text_list(head_strings[t->strings])),
            TableCase::Plain, std::nullopt, t == present.back() ? kept : 0);
    }
    // After a table, the notes start one row above currow, on the blank row below it. With a
    // single note and no table the same step back cancels the blank row added above: currow 20
    // became 21 and the note goes to 20. With several notes and no table, currow is already the
    // row below note 0.
    int row = !present.empty() || first == 0 ? chapter.currow - 1 : chapter.currow;
    // Asks for the whole reserve first, so the notes start together where possible; the request
    // for each note in the loop still lets a later one go over to a new page.
    row = room_for_rows(chapter, row, kept);
    for (std::size_t i = first; i < notes.size(); ++i) {
        const int rows = chapter.text_rows(notes[i], style, 2, 39);
        row = room_for_rows(chapter, row, rows);
        row += chapter.write_text(row, 2, notes[i], style);
    }
    chapter.currow = row + 1;
}

void write_validation_page(Chapter& chapter, const JsonRef& block, const std::string& page_title,
                           const TableTitle& table_title, const std::string& head,
                           HeadTexts head_strings, ValidationNote note_place,
                           bool keep_empty_first) {
    std::cout << "\t\tValidation Property\n";
    chapter.title = page_title;
    const auto notes = notes_of(block, 1);
    chapter.Notes = notes;
    // A table running onto a further page gets these notes at that page's foot,
    // so its rows must end above them.
    chapter.set_writable_row_range();
    chapter.write_page_top();

    std::vector<TableRow> rows;
    block["Data"].for_each_element([&](std::size_t, const JsonRef& row) {
        // Rows that are not arrays, are empty or do not start with a text are left out silently
        // and do not fail the page.
        if (!row.is_array() || row.size() == 0) return;
        JsonRef first = row[std::size_t{0}];
        if (!first.is_string() || (!keep_empty_first && first.str().empty())) return;
        TableRow cells;
        row.for_each_element([&](std::size_t, const JsonRef& v) { cells.push_back(cell_value_of(v)); });
        rows.push_back(std::move(cells));
    });
    TableOptions options;
    options.rowFormat = true;
    const bool merged = note_place == ValidationNote::MergedTwoRows;
    const auto* style = merged ? cfg.Style_FS8_AWrap : cfg.Style_FS8_AHorL;
    // Measured before the table is written, since the table needs the height to keep its last rows
    // with note 0. The columns and style must match those of the write below, or the reserve would
    // not fit the text.
    const int note_rows = merged ? chapter.text_rows(notes[0], style, 2, 38, 2)
                                 : chapter.text_rows(notes[0], style, 3, 39);
    // Taken before the table, so that a page turned by the table or by the request for note 0's
    // room shows up in the comparison below.
    const int first_page = chapter.page;
    chapter.writeTable(Table(table_title, head, std::move(rows), {"Contents", "Limits", "Currents"},
                             std::move(head_strings), options),
                       TableCase::Plain, std::nullopt, chapter.rows_kept_with_table(note_rows));

    // currow is one past the blank row after the table, so the note starts right under the last
    // table row.
    int row = room_for_rows(chapter, chapter.currow - 1, note_rows);
    if (merged) {
        row += chapter.write_text_block(row, 2, 2, 38, notes[0], style);
    } else {
        row += chapter.write_text(row, 3, notes[0], style);
    }
    // A table that filled no page foot has had no other note printed: they
    // follow note 0, one to a line.
    if (chapter.page == first_page) {
        for (std::size_t i = 1; i < notes.size(); ++i) {
            const int rows = chapter.text_rows(notes[i], cfg.Style_FS8_AHorL, 4, 39);
            row = room_for_rows(chapter, row, rows);
            row += chapter.write_text(row, 4, notes[i], cfg.Style_FS8_AHorL);
        }
    }
    chapter.turn_page();
}

void write_min_room_area_page(Chapter& chapter, const JsonRef& block,
                              const std::string& page_title, const TableTitle& table_title,
                              const RoomAreaForm& form) {
    chapter.title = page_title;
    chapter.Notes = text_list(block["Notes"]);
    // Needs `Notes` to be set already, because the height of the notes decides where the writable
    // rows end.
    chapter.set_writable_rows_above_notes(chapter.first_data_row - 1, TableCase::MiniRoomArea);
    chapter.write_page_top();
    TableOptions options;
    options.rowFormat = true;
    chapter.writeTable(
        Table(table_title, form.head, block["Data"], form.keys, form.strings, options),
        TableCase::MiniRoomArea);
    // Prints the notes in the rows kept free above; the table must be written before it, while
    // this page is still the current one.
    chapter.write_page_bottom(TableCase::MiniRoomArea);
    chapter.turn_page();
}

void write_oil_trap_page(Chapter& chapter, const JsonRef& oil_trap, const OilTrapLayout& layout) {
    chapter.title = oil_trap["Title"].text();
    chapter.write_page_top();
    // Row 7 below a page top whose texts fit their rows.
    const int first = chapter.currow;

    io::ImageOptions options;
    options.x_scale = layout.x_scale;
    options.y_scale = layout.y_scale;
    // The drawing keeps above the notes.
    DrawingRoom room;
    // In-page row where the notes heading belongs: 7 + 22 = 29 on a page whose top texts fit their
    // rows.
    room.end_row = chapter.get_currow_in_page(first) + kOilTrapNotesBelow;
    room.min_part = 0;
    place_drawing(chapter, open_drawing(oil_trap["ImageName"]), first, 2, options, room);

    const auto notes = notes_of(oil_trap, 1);
    const auto* note_style = cfg.Style_FS8_AHorL;
    const auto rows_of = [&](const std::string& text, const io::Format* style) {
        return chapter.text_rows(text, style, 2, chapter.content_last_col());
    };
    // Each note, and the heading with the first one, on one page; notes that do
    // not fit above the page-number row go on on the next page.
    const int heading_rows = rows_of(notes[0], cfg.Style_FS10_AHorL);
    int row = room_for_rows(chapter, first + kOilTrapNotesBelow,
                            heading_rows + (notes.size() > 1 ? 1 + rows_of(notes[1], note_style) : 0));
    row += chapter.write_text(row, 2, notes[0], cfg.Style_FS10_AHorL);
    row += 1;
    // With last_note_apart and a single note this is 0, so the loop is skipped and the block below
    // prints notes[0] again under the heading.
    const std::size_t end = layout.last_note_apart ? notes.size() - 1 : notes.size();
    for (std::size_t i = 1; i < end; ++i) {
        row = room_for_rows(chapter, row, rows_of(notes[i], note_style));
        row += chapter.write_text(row, 2, notes[i], note_style);
    }
    if (layout.last_note_apart) {
        // The extra row leaves a blank one before the last note. With a single one-row note the
        // heading is at 29, row moves to 30 and then 31, and the note lands on 32.
        row = room_for_rows(chapter, row + 1, rows_of(notes.back(), note_style));
        chapter.write_text(row, 2, notes.back(), note_style);
    }
    chapter.turn_page();
}

}  // namespace hvac::report
