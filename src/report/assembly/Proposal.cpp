/*
 * Lays out a proposal document as a run of pages: cover, parties, contents, abbreviations and load
 * summary, the parties coming from the same input member as the cover. Each page method opens with
 * write_page_top, takes the page's top row as currow - 3, places its texts at fixed offsets from
 * there and ends with turn_page. An offset is only the earliest row: a text that wraps pushes the
 * next ones down, and what no longer fits goes on to a further page. Helpers either take and
 * return a row or work through the shared currow, so currow has to be set before a table or the
 * design conditions grid is written.
 */
#include "report/assembly/Proposal.h"

#include <fmt/format.h>

#include <iostream>

#include "report/framework/ReportData.h"
#include "report/framework/TextFit.h"
#include "settings/Config.h"

namespace hvac::report {

namespace {
// Offset from the page's top row of the first contents entry, used on the first page and on
// continuation pages alike.
constexpr int kContentsFirstRow = 7;
}  // namespace

Sheet_Proposal::Sheet_Proposal(const io::ReadSheet* rscSheet_, io::Worksheet& dstSheet_,
                               std::optional<JsonRef> sheet_data, std::string tSheet_)
    : Sheet(rscSheet_, dstSheet_, std::move(sheet_data), std::move(tSheet_)) {}

int Sheet_Proposal::Write_chapters() {
    // The chapter gets no cost strings and a progress step of 0, as its own code makes no Qstep
    // call.
    write_chapter("Proposal", [&] {
        return Chapter_proposal(page, data, std::nullopt, rscSheet, dstSheet, ChapterKind::Proposal,
                                *this, 0);
    });
    return finish_pages();
}

// Needs data to hold a value, as it is dereferenced unchecked. An absent member leaves out its
// pages and the others move up; without "TitlePage" both the cover and the customer page are
// missing.
void Chapter_proposal::Write() {
    const JsonRef& proposal = *data;
    if (auto title_page = proposal.get("TitlePage")) {
        write_cover_page(*title_page);
        write_customer_page(*title_page);
    }
    if (auto contents = proposal.get("Contents")) write_contents_page(*contents);
    if (auto abbreviations = proposal.get("Abbreviations"))
        write_abbreviations_page(*abbreviations);
    if (auto load_summary = proposal.get("LoadSummary")) write_load_summary_page(*load_summary);
}

void Chapter_proposal::write_cover_page(const JsonRef& title_page) {
    write_page_top();
    // Each text on its row of the cover (rows below a page top of three
    // rows), or below the text before it when that one needed more rows; the
    // cover goes on on a further page when its texts reach the page's end.
    const int top = currow - 3;
    int next = top;
    const auto block = [&](int row, int rows, int c1, int c2, const std::string& text,
                           const io::Format* style) {
        // The later of the planned row and the first free row wins. Title2 planned at 9 with two
        // rows ends where Address starts, at 11; if it takes three, Address moves to 12, while the
        // text planned for 19 stays put because the gap absorbs the shift.
        next = write_text_block_on_page(std::max(top + row, next), rows, c1, c2, text, style);
    };
    const JsonRef strings = title_page["Strings"];
    block(3, 2, 1, 44, (*data)["Title"].text(), cfg.Style_FS22_Bold_AWrap);
    block(5, 1, 1, 44, common_text("Date"), cfg.Style_FS14);
    block(9, 2, 4, 41, title_page["Title2"].text(), cfg.Style_FS18_Bold_FGpurple_B1_3_AVerB);
    block(11, 2, 4, 41, title_page["Address"].text(), cfg.Style_FS14_Bold_FGpurple_B3_3_AWrap);
    block(19, 1, 1, 44, strings["Preparedby"].text(), cfg.Style_FS12_AWrap);
    // A missing name leaves its row blank; the address keeps offset 22 either way.
    if (auto name = title_page.get("ContractorName")) {
        block(20, 1, 1, 44, name->text(), cfg.Style_FS12_AWrap);
    }
    if (auto address = title_page.get("ContractorAddress")) {
        block(22, 1, 1, 44, address->text(), cfg.Style_FS12_AWrap);
    }
    turn_page();
}

void Chapter_proposal::write_customer_page(const JsonRef& title_page) {
    write_page_top();
    const int top = currow - 3;
    const JsonRef strings = title_page["Strings"];
    const JsonRef items = strings["Items"];
    int row = top + 3 + write_text_block(top + 3, 1, 1, 44, strings["Title"].text(),
                                         cfg.Style_FS16_ASh);
    row = write_party_block(std::max(row, top + 11), strings["Customer"].text(), items,
                            title_page["Customer"]);
    // The two limits agree when nothing wraps. With 4 items the customer heading is at offset 11
    // and the items at 12 to 15, so 16 is returned, and both 16 + 2 and 14 + 4 give 18. Once the
    // customer block grows or changes page, the first limit takes over and keeps two blank rows
    // between the blocks.
    const int k = static_cast<int>(items.size());
    write_party_block(std::max(row + 2, top + 14 + k), strings["Contractor"].text(), items,
                      title_page["Contractor"]);
    turn_page();
}

// Returns the first row after the block. Labels and values are paired by index and the number of
// items decides how many are read, so both lists must be in the same order.
int Chapter_proposal::write_party_block(int row, const std::string& heading, const JsonRef& items,
                                        const JsonRef& values) {
    // The label at column K up to the column before the value's, the value
    // from column T; each wraps in its columns when longer, and the block goes
    // on on the next page when it reaches the page-number row.
    const auto* style = cfg.Style_FS12_AHorL;
    const int heading_rows =
        text_rows(heading, cfg.Style_FS14_Bold_Italic, 10, content_last_col());
    // Asks for room for the heading plus one row, so that the heading is not left alone at the
    // foot of a page when items follow.
    row = room_for(row, heading_rows + (items.size() > 0 ? 1 : 0));
    row += write_text(row, 10, heading, cfg.Style_FS14_Bold_Italic);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string label = items[i].text() + " :";
        const std::string value = values[i].text();
        // The taller of the two texts sets the height of the pair: a two-row label beside a
        // one-row value moves the next item down by two, and both still start on the same row.
        const int rows = std::max(text_rows(label, style, 10, 18), text_rows(value, style, 19, 44));
        row = room_for(row, rows);
        if (fits_on_one_line(mySheet, label, style, 10, 18)) {
            mySheet.write(row, 10, label, style);
        } else {
            write_text_block(row, rows, 10, 18, label, style);
        }
        if (fits_on_one_line(mySheet, value, style, 19, 44)) {
            mySheet.write(row, 19, value, style);
        } else {
            write_text_block(row, rows, 19, 44, value, style);
        }
        row += rows;
    }
    return row;
}

void Chapter_proposal::write_contents_page(const JsonRef& contents) {
    write_page_top();
    int row = currow - 3 + 5;
    row += write_text_block(row, 1, 3, 42, contents[0].text(), cfg.Style_FS16_Bold_U2_italic_AHorL);
    // A one-row heading at offset 5 leaves row at 6, and the blank row after it gives 7, the fixed
    // first row; a two-row heading starts the list at 8.
    row = std::max(row + 1, currow - 3 + kContentsFirstRow);
    // Entry 0 is the page heading, so the index doubles as the printed number, starting from 1.
    for (std::size_t i = 1; i < contents.size(); ++i) {
        // More entries than one page holds go on on a continuation page.
        const std::string entry = fmt::format("{}. {}", i, contents[i].text());
        const int rows = text_rows(entry, cfg.Style_FS16_AHorL, 7, 44);
        // Must be read before room_for, which may turn the page; comparing afterwards is how a
        // page change is noticed.
        const int page_before = page;
        row = room_for(row, rows);
        // A continuation page lists from the same row as the first.
        if (page != page_before) row = std::max(row, currow - 3 + kContentsFirstRow);
        // The extra 1 leaves a blank row between entries, so one-row entries land on offsets 7, 9,
        // 11 and so on.
        row += write_text(row, 7, entry, cfg.Style_FS16_AHorL) + 1;
    }
    turn_page();
}

void Chapter_proposal::write_abbreviations_page(const JsonRef& abbreviations) {
    write_page_top();
    const int top = currow - 3;
    const JsonRef strings = abbreviations["Strings"];
    std::vector<std::string> heads;
    // The whole list is taken, so its first text serves both as the page heading and as the first
    // column head.
    strings.for_each_element([&](std::size_t, const JsonRef& s) { heads.push_back(s.text()); });
    const int rows = write_text_block(top + 3, 1, 3, 42, strings[0].text(), cfg.Style_FS16_ASh);
    // writeTable is given no row, so currow has to be moved first: a one-row heading at offset 3
    // puts it at 5, after one blank row.
    currow = top + 3 + rows + 1;
    TableOptions options;
    options.rowFormat = true;
    writeTable(Table("-", "E266:AF266", abbreviations["Data"], {"Abbreviations", "Description"},
                     heads, options));
    turn_page();
}

void Chapter_proposal::write_load_summary_page(const JsonRef& load_summary) {
    write_page_top();
    const int top = currow - 3;
    const JsonRef strings = load_summary["Strings"];
    const JsonRef titles = strings["Title"];
    const auto* style = cfg.Style_FS12_AHorL_ASh;
    // Rows 3 and 5 to 8, each text moving down when the one before needed more.
    int row = top + 3;
    row = write_text_block_on_page(row, 1, 1, 44, load_summary["Title"].text(),
                                   cfg.Style_FS16_Bold);
    row = std::max(row + 1, top + 5);
    row = write_text_block_on_page(row, 1, 3, 42, titles[0].text(), style);
    row = write_text_block_on_page(row, 1, 3, 42, titles[1].text(), style);
    const std::string location = titles[2].text();
    // The text is split at its first colon so that caption and value can stand in separate
    // columns, the colon going with the value: "Site: Oslo" gives "Site" and ": Oslo". The value
    // ends before a second colon; without one the length computed from npos is huge and substr
    // stops at the end of the text.
    const auto colon = location.find(':');
    if (colon == std::string::npos)
        titles[2].fail("expected a text with \":\" between caption and value");
    const auto second = location.find(':', colon + 1);
    const std::string caption = location.substr(0, colon);
    const std::string place = ":" + location.substr(colon + 1, second - colon - 1);
    const int place_rows =
        std::max(text_rows(caption, style, 3, 8), text_rows(place, style, 9, 42));
    row = room_for(row, place_rows);
    write_text_block(row, place_rows, 3, 8, caption, style);
    write_text_block(row, place_rows, 9, 42, place, style);
    row += place_rows;
    row = write_text_block_on_page(row, 1, 3, 42, titles[3].text(), style);
    // The grid starts at currow and leaves it below its last row, from where the load heading is
    // placed two rows further down.
    currow = row;
    write_design_conditions(strings, load_summary["DesignConditions"]);

    row = room_for(currow + 2, text_rows(titles[4].text(), cfg.Style_FS12_AHorL, 3,
                                         content_last_col()));
    row += write_text(row, 3, titles[4].text(), cfg.Style_FS12_AHorL);
    currow = row;
    std::vector<std::string> heads;
    strings["CoolHeatLoad"].for_each_element(
        [&](std::size_t, const JsonRef& s) { heads.push_back(s.text()); });
    writeTable(Table("-", "E152:AQ153", load_summary["CoolHeatLoad"],
                     {"FloorName", "RoomName", "CoolTotalLoad", "CoolSensLoad", "HeatLoad"},
                     heads));
    turn_page();
}

// Expects currow at the wanted start row and leaves it on the row after the last condition.
void Chapter_proposal::write_design_conditions(const JsonRef& strings, const JsonRef& conditions) {
    // The grid from the current row (row 9 under texts that fit their rows):
    // its heading row, then one row per condition (more for a longer text),
    // the first three under the outdoor label, the next three under the
    // indoor one; it goes on under its heading on the next page when it
    // reaches the page-number row.
    const auto* head = cfg.Style_FS7_FGgray_B1234_1_AHorL_AWrap;
    const auto* cell = cfg.Style_FS7_B1234_1_ASh;
    const int head_rows = std::max({1, text_rows(strings["Cooling"].text(), head, 22, 31),
                                    text_rows(strings["Heating"].text(), head, 32, 42)});
    const auto write_heading = [&] {
        mySheet.write_merge(currow, currow + head_rows - 1, 4, 21, std::string(), head);
        write_text_block(currow, head_rows, 22, 31, strings["Cooling"].text(), head);
        write_text_block(currow, head_rows, 32, 42, strings["Heating"].text(), head);
        currow += head_rows;
    };
    // A value that is not a string measures as empty text and so counts as one row.
    const auto text = [](const JsonRef& v) {
        return v.is_string() ? v.str() : std::string();
    };
    // Heights are worked out before anything is drawn, because the heading may only be placed
    // where the first condition fits below it.
    std::vector<int> heights;
    conditions.for_each_element([&](std::size_t, const JsonRef& c) {
        heights.push_back(std::max({1, text_rows(text(c["-"]), cell, 9, 21),
                                    text_rows(text(c["Cooling"]), cell, 22, 31),
                                    text_rows(text(c["Heating"]), cell, 32, 42)}));
    });
    currow = room_for(currow, head_rows + (heights.empty() ? 0 : heights[0]));
    write_heading();
    // The labels span their conditions' rows on the page they start on.
    struct Label {
        std::string text;
        // Row range still to be labelled; first is -1 while no range is open.
        int first = -1, last = -1;
    };
    Label labels[2] = {{strings["Outdoor"].text()}, {strings["Indoor"].text()}};
    // Writes the label over its open range and marks it closed. Calling it on a closed label does
    // nothing, so the page change and the final loop can call it for both labels.
    const auto close_label = [&](Label& label) {
        if (label.first < 0) return;
        const int rows = label.last - label.first + 1;
        write_text_block(label.first, rows, 4, 8, label.text, cell, rows);
        label.first = -1;
    };
    conditions.for_each_element([&](std::size_t i, const JsonRef& condition) {
        const int rows = heights[i];
        if (!fits(currow, rows, writable_row_range)) {
            // Open labels must be written before the page changes, since their ranges belong to
            // the old page. If conditions of that group remain, the next one opens a new range and
            // the label is printed again there.
            for (Label& label : labels) close_label(label);
            add_new_page(false);
            write_heading();
        }
        // Indexes 0 to 2 give label 0 and 3 to 5 give label 1; from index 6 on, conditions get no
        // label.
        if (i < 6) {
            Label& label = labels[i / 3];
            if (label.first < 0) label.first = currow;
            label.last = currow + rows - 1;
        }
        const auto put = [&](const JsonRef& v, int c1, int c2) {
            const io::CellInput value = cell_value_of(v);
            const auto* s = std::get_if<std::string>(&value);
            // Wrapping is used only for a string too long for one line in a row that is already
            // taller than one; short strings and other values keep the plain style but are still
            // merged over the full height, so the grid stays closed.
            if (rows > 1 && s && !fits_on_one_line(mySheet, *s, cell, c1, c2)) {
                mySheet.write_merge(currow, currow + rows - 1, c1, c2, value, cfg.wrapped(cell));
            } else {
                mySheet.write_merge(currow, currow + rows - 1, c1, c2, value, cell);
            }
        };
        put(condition["-"], 9, 21);
        put(condition["Cooling"], 22, 31);
        put(condition["Heating"], 32, 42);
        currow += rows;
        if (i == 2 || i == 5) close_label(labels[i / 3]);
    });
    // Closes a group that ended early: with four conditions the second label is still open here,
    // covering one condition. With three it was never opened and is skipped.
    for (Label& label : labels) close_label(label);
    // The Part's grid: labels over rows 10 to 15 when there are six conditions.
}

}  // namespace hvac::report
