// Notes of Chapter: the block at the foot of each page in the layout of its
// case, and texts that wrap over as many rows as they need. Each layout keeps
// its places and sizes for notes that fit them; a note longer than its place
// grows it, and the block then starts that many rows higher. A block too high
// for a page foot goes on over continuation pages.
#include <fmt/format.h>

#include <algorithm>

#include "io/util/Error.h"
#include "io/util/Paths.h"
#include "report/framework/Chapter.h"
#include "report/framework/Drawing.h"
#include "report/framework/ReportData.h"
#include "report/framework/TextFit.h"
#include "settings/Config.h"

namespace hvac::report {

namespace {

// The foot of a page holds notes down from this in-page row at the highest,
// and leaves this many rows below the page top to the tables above it; notes
// that need more go on over continuation pages.
constexpr int kHighestFootRow = 17;
constexpr int kRowsAboveFoot = 12;

}  // namespace

const std::string& Chapter::note(std::size_t index) const {
    return (*Notes)[index];
}

std::string Chapter::joined_notes(std::size_t from) const {
    std::string text;
    for (std::size_t i = from; i < Notes->size(); ++i) {
        if (i > from) text += '\n';
        text += (*Notes)[i];
    }
    return text;
}

void Chapter::require_notes(std::size_t n, TableCase layout) const {
    if (Notes->size() < n) {
        throw Error(fmt::format("{} sheet: the \"{}\" notes need at least {} notes, found {}",
                                mySheet.tSheet, case_name(layout), n, Notes->size()));
    }
}

int Chapter::max_block_rows() const {
    return std::max(1, rows_in_page - 1 - first_content_row() - 2);
}

int Chapter::highest_foot_row() const {
    return std::max(kHighestFootRow, first_content_row() + kRowsAboveFoot);
}

int Chapter::text_rows(const std::string& text, const io::Format* style, int first_col,
                       int last_col, int rows, int max_rows) const {
    const bool wraps = style && style->look().wrap;
    if (!wraps && fits_on_one_line(mySheet, text, style, first_col, last_col)) return rows;
    // A text longer than a page's block shows what its rows hold; the cell
    // keeps all of it.
    if (max_rows <= 0) max_rows = max_block_rows();
    const int needed = rows_for_text(mySheet, text, cfg.wrapped(style), first_col, last_col);
    return std::max(rows, std::min(needed, max_rows));
}

int Chapter::write_text(int row, int col, const std::string& text, const io::Format* style,
                        int last_col, int max_rows) {
    if (last_col < 0) last_col = content_last_col();
    if (fits_on_one_line(mySheet, text, style, col, last_col)) {
        mySheet.write(row, col, text, style);
        return 1;
    }
    const io::Format* wrapping = cfg.wrapped(style);
    const int rows = text_rows(text, wrapping, col, last_col, 1, max_rows);
    mySheet.write_merge(row, row + rows - 1, col, last_col, text, wrapping);
    return rows;
}

int Chapter::write_text_block(int row, int rows, int first_col, int last_col,
                              const std::string& text, const io::Format* style, int max_rows) {
    const int needed = text_rows(text, style, first_col, last_col, rows, max_rows);
    const bool wraps = style && style->look().wrap;
    const io::Format* used =
        wraps || (needed == rows && fits_on_one_line(mySheet, text, style, first_col, last_col))
            ? style
            : cfg.wrapped(style);
    mySheet.write_merge(row, row + needed - 1, first_col, last_col, text, used);
    return needed;
}

int Chapter::write_text_block_on_page(int row, int rows, int first_col, int last_col,
                                      const std::string& text, const io::Format* style) {
    row = room_for(row, text_rows(text, style, first_col, last_col, rows));
    return row + write_text_block(row, rows, first_col, last_col, text, style);
}

const io::Format* Chapter::cell_style(const std::string& text, const io::Format* style,
                                      int first_col, int last_col, int rows) const {
    if (!style || text.empty()) return style;
    const bool wraps = style->look().wrap && !style->look().shrink;
    if (!wraps && fits_on_one_line(mySheet, text, style, first_col, last_col)) return style;
    const io::Format* wrapping = cfg.wrapped(style);
    if (rows_for_text(mySheet, text, wrapping, first_col, last_col) <= rows) return wrapping;
    return cfg.wrapped(style, smallest_readable_size(font_of(style)));
}

int Chapter::content_last_col() const {
    return mySheet.cols_in_sheet - 2;
}

Chapter::NotePiece Chapter::plain_note(const std::string& text, int col) const {
    return {text, col, content_last_col(), 1, cfg.Style_FS8_AHorL, false};
}

Chapter::NotesBlock Chapter::notes_block(TableCase table_case) const {
    NotesBlock block;
    const int n = Notes ? static_cast<int>(Notes->size()) : 0;
    if (n == 0) {
        block.first_row = rows_in_page - 1;
        return block;
    }
    const auto merged = [](std::string text, int c1, int c2, int rows, const io::Format* style) {
        return NotePiece{std::move(text), c1, c2, rows, style, true};
    };
    auto& p = block.pieces;
    if (table_case == TableCase::SystemSummary) {
        require_notes(2, table_case);
        block.first_row = rows_in_page - foot_rows::kSystemSummaryRows;
        p.push_back(merged(note(0), 1, 39, 2, cfg.Style_FS8_AVerBWrap));
        p.push_back(merged(joined_notes(1), 4, 39, 4, cfg.Style_FS8_AVerTWrap));
        block.currow_at_last_row = true;
    } else if (table_case == TableCase::ErvAhri) {
        // Also with more than eight notes: the rating note keeps its mark, and
        // notes after the rating note are listed below it.
        require_notes(3, table_case);
        block.first_row = rows_in_page - foot_rows::kErvAhriRows;
        p.push_back(plain_note(note(0), 2));
        p.push_back(plain_note(note(1), 4));
        bool ahri = false;
        if (data) {
            if (auto summary = data->get("SystemSummary")) {
                if (auto flag = summary->get("bAHRI")) ahri = equals_one(*flag);
            }
        }
        std::size_t next = 3;
        if (ahri) {
            const std::string rating = n == 4 ? note(2) + "\n" + note(3) : note(2);
            if (n == 4) next = 4;
            p.push_back(merged(rating, 2, 29, 4, cfg.Style_FS8_AVerTWrap));
            block.ahri_piece = 2;
        } else {
            p.push_back(merged(note(2), 2, 38, 2, cfg.Style_FS8_AVerTWrap));
        }
        for (std::size_t i = next; i < Notes->size(); ++i) p.push_back(plain_note(note(i), 4));
        block.spec_rows = 6;  // down to the row above the page number
        block.currow_offset = 3;
    } else if (n > foot_rows::kManyNotes) {
        block.first_row = rows_in_page - foot_rows::kManyNotesRows;
        p.push_back(merged(note(0), 1, 39, 2, cfg.Style_FS8_AHorL));
        p.push_back(merged(joined_notes(1), 4, 39, 11, cfg.Style_FS8_AVerDWrap));
        block.currow_offset = 0;
    } else if (table_case == TableCase::IndoorUnits) {
        block.first_row = rows_in_page - foot_rows::indoor_units(n);
        p.push_back(merged(note(0), 2, 39, 2, cfg.Style_FS8_AVerBWrap));
        for (int i = 1; i < n; ++i) p.push_back(plain_note(note(static_cast<std::size_t>(i)), 4));
    } else if (table_case == TableCase::MiniRoomArea) {
        // The block is ten rows high: with fewer than four notes it would reach
        // the page-number row, so it rises to end on the row above it.
        block.first_row = rows_in_page - foot_rows::mini_room_area(n);
        p.push_back(merged(joined_notes(0), 2, 38, 10, cfg.Style_FS8_AVerBWrap));
        block.currow_offset = 0;
    } else if (table_case == TableCase::AcsSystem) {
        require_notes(4, table_case);
        block.first_row = rows_in_page - foot_rows::acs_system(n);
        p.push_back(plain_note(note(0), 1));
        p.push_back(merged(note(1), 2, 39, 2, cfg.Style_FS8_AWrap));
        p.push_back(merged(note(2), 2, 39, 2, cfg.Style_FS8_AWrap));
        p.push_back(plain_note(note(3), 2));
        block.currow_offset = 0;
    } else {
        block.first_row = rows_in_page - foot_rows::plain(n);
        p.push_back(plain_note(note(0), 1));
        for (int i = 1; i < n; ++i) p.push_back(plain_note(note(static_cast<std::size_t>(i)), 4));
    }
    int spec_rows = 0, rows = 0;
    for (NotePiece& piece : p) {
        spec_rows += piece.rows;
        piece.rows = text_rows(piece.text, piece.style, piece.first_col, piece.last_col, piece.rows);
        rows += piece.rows;
    }
    if (block.spec_rows == 0) block.spec_rows = spec_rows;
    block.rows = rows;
    // Notes longer than their places lift the block, up to the highest foot
    // row; it keeps its last row.
    block.spec_first_row = block.first_row;
    block.first_row =
        std::max(highest_foot_row(), block.first_row - std::max(0, rows - block.spec_rows));
    return block;
}

int Chapter::notes_first_row(TableCase table_case) const {
    return notes_block(table_case).first_row;
}

int Chapter::notes_growth(TableCase table_case) const {
    if (!Notes || Notes->empty()) return 0;
    const NotesBlock block = notes_block(table_case);
    return block.spec_first_row - block.first_row;
}

void Chapter::set_writable_rows_above_notes(int first, TableCase table_case) {
    writable_row_range = {first, notes_first_row(table_case)};
}

void Chapter::write_page_bottom(TableCase table_case) {
    if (!Notes || Notes->empty()) return;
    const WriterScope scope(*mySheet.dstSheet, [&] { return block_name("notes at the page foot"); });
    const NotesBlock block = notes_block(table_case);
    const int top = rows_in_page * (page - 1);
    int r = top + block.first_row;
    const int start = r;
    // The pieces that fit the foot; the others go on over continuation pages.
    std::size_t i = 0;
    for (; i < block.pieces.size(); ++i) {
        const NotePiece& piece = block.pieces[i];
        if (r + piece.rows > top + rows_in_page - 1) break;
        write_note_piece(piece, r, block, i);
        r += piece.rows;
    }
    if (block.currow_at_last_row) {
        currow = r - 1;
    } else if (block.currow_offset >= 0) {
        currow = start + block.currow_offset;
    } else {
        currow = r;
    }
    if (i == block.pieces.size()) return;
    // A continuation page under its own page top holds the rest.
    const std::string heading = title;
    while (i < block.pieces.size()) {
        turn_page();
        write_page_top();
        int row = currow;
        for (; i < block.pieces.size(); ++i) {
            const NotePiece& piece = block.pieces[i];
            if (row + piece.rows > mySheet.first_row_of_page(page) + rows_in_page - 1 &&
                row > currow) {
                // Not even a page of its own holds it: it is written anyway.
                break;
            }
            write_note_piece(piece, row, block, i);
            row += piece.rows;
        }
        currow = row;
    }
    title = heading;
}

void Chapter::write_note_piece(const NotePiece& piece, int row, const NotesBlock& block,
                               std::size_t index) {
    if (!piece.merged && piece.rows == 1) {
        mySheet.write(row, piece.first_col, piece.text, piece.style);
    } else {
        write_text_block(row, piece.rows, piece.first_col, piece.last_col, piece.text,
                         piece.style);
    }
    if (block.ahri_piece && *block.ahri_piece == index) {
        io::ImageOptions opts;
        opts.x_scale = opts.y_scale = 0.25;
        opts.x_offset = 10;
        opts.y_offset = 5;
        // The mark keeps beside the rating note.
        DrawingRoom room;
        room.end_row = get_currow_in_page(row) + std::max(piece.rows, 4);
        room.min_part = 0;
        place_drawing(*this, open_drawing_path(join_path(system_path, "AHRI.bmp")), row, 30,
                      opts, room);
    }
}

}  // namespace hvac::report
