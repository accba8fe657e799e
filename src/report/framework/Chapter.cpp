#include "report/framework/Chapter.h"

#include <fmt/format.h>

#include <algorithm>

#include "io/util/Error.h"
#include "io/util/Paths.h"
#include "report/framework/Drawing.h"
#include "report/framework/ReportData.h"
#include "settings/Config.h"

namespace hvac::report {

Chapter::Chapter(int page_, std::optional<JsonRef> data_, std::optional<JsonRef> string_data_,
                 const io::ReadSheet* rscSheet_, io::Worksheet* dstSheet_, std::string tChapter_,
                 Sheet& mySheet_, ProgressStep cStep_, std::optional<JsonRef> Tree_,
                 std::optional<JsonRef> Schematic_)
    : page(page_),
      tChapter(std::move(tChapter_)),
      rows_in_page(mySheet_.rows_in_page),
      first_data_row(cfg.first_data_row),
      bottom_blank_rows(cfg.summary_bottom_blank_row),
      mySheet(mySheet_),
      cStep(cStep_),
      currow(mySheet_.rows_in_page * (page_ - 1)),
      data(std::move(data_)),
      string_data(std::move(string_data_)),
      rscSheet(rscSheet_),
      dstSheet(dstSheet_),
      Tree(std::move(Tree_)),
      Schematic(std::move(Schematic_)) {
    // A null drawing entry is an absent drawing.
    if (Tree && Tree->is_null()) Tree.reset();
    if (Schematic && Schematic->is_null()) Schematic.reset();
    set_writable_row_range();
    common()["ProjectPath"].str();
    system_path = document_path(common()["SystemPath"].str());
    writer_.emplace(*mySheet.dstSheet, [&] { return block_name("the chapter's own cells"); });
}

std::string Chapter::block_name(std::string_view what) const {
    if (is_system_page() && num_system > 0) {
        return fmt::format("{} ({} chapter, system {}/{}, page {})", what, tChapter, systemNo,
                           num_system, page);
    }
    return fmt::format("{} ({} chapter, page {})", what, tChapter, page);
}

bool Chapter::page_is_empty() const {
    return top_written_on_ != page && currow == rows_in_page * (page - 1);
}

void Chapter::next_page() {
    if (!page_is_empty()) turn_page();
}

bool Chapter::fits(int row, int rows, RowRange range) const {
    const int top = rows_in_page * (page - 1);
    if (row < top || row >= top + rows_in_page) return false;
    const int in_page = row - top;
    return range.contains(in_page) && in_page + rows <= range.end;
}

bool Chapter::make_room(int rows, std::optional<RowRange> range, bool notes_on_page_left) {
    if (fits(currow, std::max(rows, 1), range.value_or(writable_row_range))) return false;
    if (page_is_empty()) return false;
    if (notes_on_page_left) {
        add_new_page(false);
    } else {
        turn_page();
        write_page_top();
    }
    return true;
}

bool Chapter::is_system_page() const {
    return tChapter == "System" || tChapter == "SystemCostEstimate" || tChapter == "Image";
}

void Chapter::set_writable_row_range(const std::string& table_case) {
    const std::size_t n = Notes ? Notes->size() : 0;
    if (n == 0) {
        bottom_blank_rows = 1;
    } else if (n > 8) {
        bottom_blank_rows = 15;
    } else if (table_case == "SystemSummary") {
        bottom_blank_rows = 7;
    } else {
        bottom_blank_rows = static_cast<int>(n) + 1;
    }
    const std::string& kind = mySheet.tSheet;
    if (kind == "ERV") {
        writable_row_range = {first_data_row - 1, rows_in_page - bottom_blank_rows};
    } else if (kind == "Proposal") {
        writable_row_range = {4, 43};
    } else if (kind == "Pipe Summary") {
        writable_row_range = {first_data_row, 42};
    } else {
        writable_row_range = {first_data_row, rows_in_page - bottom_blank_rows - 1};
    }
}

int Chapter::first_content_row() const {
    if (mySheet.tSheet == "Proposal") return 3;
    return is_system_page() ? 8 : 7;
}

void Chapter::write_page_top(std::optional<std::pair<int, int>> DOASNo) {
    const WriterScope scope(*mySheet.dstSheet, [&] { return block_name("page top"); });
    top_written_on_ = page;
    const bool proposal = mySheet.tSheet == "Proposal";
    const int heading_col = proposal ? 44 : 39;
    const int top = currow;
    if (version_region() != "TAMSORI" && cfg.logo_placeable) {
        io::ImageOptions logo;
        logo.x_scale = logo.y_scale = 0.26;
        logo.x_offset = logo.y_offset = 8;
        mySheet.add_image(cfg.qnw_image_path, top, 0, logo);
    }
    const std::string heading = proposal ? common_text("ProposaltSystem") : mySheet.tSheet;
    mySheet.write_merge(top + 1, top + 1, 1, heading_col, heading,
                        cfg.Style_FS11_Bold_B3_2gray_AHorR);
    const std::string version = common_text(mySheet.tSheet == "ERV" ? "Version_ERV" : "Version");
    mySheet.write(top + 2, heading_col, common_text("ProjectName") + "(" + version + ")",
                  cfg.Style_FS8_AHorR);
    if (proposal) {
        currow = top + 3;
        return;
    }
    mySheet.write_merge(top + 3, top + 3, 1, 39, title, cfg.Style_FS16_ASh);
    std::string system_line;
    if (is_system_page()) {
        if (!data) throw Error(fmt::format("the {} page has no system data", mySheet.tSheet));
        system_line = common_text("SystemNameColumn") + ": " + (*data)["SystemName"].text();
    }
    mySheet.write(top + 5, 2, system_line, cfg.Style_FS10_AHorL);
    mySheet.write(top + 5, 38, common_text("Date"), cfg.Style_FS10_Bold_U1_AHorR);
    int row = top + 6;
    if (is_system_page()) {
        mySheet.write(row++, cfg.first_data_col,
                      fmt::format("{} {}/{}", common_text("SystemNoColumn"), systemNo, num_system),
                      cfg.Style_FS10_AHorL);
    }
    if (DOASNo) {
        mySheet.write(row++, 2, fmt::format("DOAS No :{}/{}", DOASNo->first, DOASNo->second),
                      cfg.Style_FS10_AHorL);
    }
    currow = row + 1;
}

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

void Chapter::require_notes(std::size_t n, const std::string& layout) const {
    if (Notes->size() < n) {
        throw Error(fmt::format("{} sheet: the \"{}\" notes need at least {} notes, found {}",
                                mySheet.tSheet, layout, n, Notes->size()));
    }
}

int Chapter::notes_first_row(const std::string& table_case) const {
    const int n = Notes ? static_cast<int>(Notes->size()) : 0;
    if (n == 0) return rows_in_page - 1;
    if (table_case == "SystemSummary") return rows_in_page - 7;
    if (n > 8) return rows_in_page - 15;
    if (table_case == "IDU") return rows_in_page - (n + 2);
    if (table_case == "ACSSystem") return rows_in_page - (n + 3);
    // The block is ten rows high: with fewer than four notes it would reach the
    // page-number row, so it rises to end on the row above it.
    if (table_case == "MiniRoomArea") return rows_in_page - std::max(n + 7, 11);
    if (table_case == "ERV-AHRI") return rows_in_page - 7;
    return rows_in_page - (n + 1);
}

void Chapter::set_writable_rows_above_notes(int first, const std::string& table_case) {
    writable_row_range = {first, notes_first_row(table_case)};
}

void Chapter::write_page_bottom(const std::string& table_case) {
    if (!Notes || Notes->empty()) return;
    const WriterScope scope(*mySheet.dstSheet, [&] { return block_name("notes at the page foot"); });
    const int r = rows_in_page * (page - 1) + notes_first_row(table_case);
    currow = r;
    write_notes(r, table_case);
}

void Chapter::write_notes(int r, const std::string& table_case) {
    const std::size_t n = Notes->size();
    if (table_case == "SystemSummary") {
        require_notes(2, table_case);
        mySheet.write_merge(r, r + 1, 1, 39, note(0), cfg.Style_FS8_AVerBWrap);
        mySheet.write_merge(r + 2, r + 5, 4, 39, joined_notes(1), cfg.Style_FS8_AVerTWrap);
        currow = r + 5;
    } else if (n > 8) {
        mySheet.write_merge(r, r + 1, 1, 39, note(0), cfg.Style_FS8_AHorL);
        mySheet.write_merge(r + 2, r + 12, 4, 39, joined_notes(1), cfg.Style_FS8_AVerDWrap);
    } else if (table_case == "IDU") {
        mySheet.write_merge(r, r + 1, 2, 39, note(0), cfg.Style_FS8_AVerBWrap);
        int row = r + 2;
        for (std::size_t i = 1; i < n; ++i) mySheet.write(row++, 4, note(i), cfg.Style_FS8_AHorL);
        currow = row;
    } else if (table_case == "MiniRoomArea") {
        mySheet.write_merge(r, r + 9, 2, 38, joined_notes(0), cfg.Style_FS8_AVerBWrap);
    } else if (table_case == "ACSSystem") {
        require_notes(4, table_case);
        mySheet.write(r, 1, note(0), cfg.Style_FS8_AHorL);
        mySheet.write_merge(r + 1, r + 2, 2, 39, note(1), cfg.Style_FS8_AWrap);
        mySheet.write_merge(r + 3, r + 4, 2, 39, note(2), cfg.Style_FS8_AWrap);
        mySheet.write(r + 5, 2, note(3), cfg.Style_FS8_AHorL);
    } else if (table_case == "ERV-AHRI") {
        require_notes(3, table_case);
        mySheet.write(r, 2, note(0), cfg.Style_FS8_AHorL);
        mySheet.write(r + 1, 4, note(1), cfg.Style_FS8_AHorL);
        bool ahri = false;
        if (data) {
            if (auto summary = data->get("SystemSummary")) {
                if (auto flag = summary->get("bAHRI")) ahri = equals_one(*flag);
            }
        }
        if (ahri) {
            const std::string rating = n == 4 ? note(2) + "\n" + note(3) : note(2);
            mySheet.write_merge(r + 2, r + 5, 2, 29, rating, cfg.Style_FS8_AVerTWrap);
            io::ImageOptions opts;
            opts.x_scale = opts.y_scale = 0.25;
            opts.x_offset = 10;
            opts.y_offset = 5;
            // The mark keeps beside the rating note.
            DrawingRoom room;
            room.end_row = get_currow_in_page(r) + 6;
            room.min_part = 0;
            place_drawing(*this, open_drawing_path(join_path(system_path, "AHRI.bmp")), r + 2, 30,
                          opts, room);
        } else {
            mySheet.write_merge(r + 2, r + 3, 2, 38, note(2), cfg.Style_FS8_AVerTWrap);
        }
        currow = r + 3;
    } else {
        mySheet.write(r, 1, note(0), cfg.Style_FS8_AHorL);
        int row = r + 1;
        for (std::size_t i = 1; i < n; ++i) mySheet.write(row++, 4, note(i), cfg.Style_FS8_AHorL);
        currow = row;
    }
}

void Chapter::turn_page() {
    page += 1;
    currow = rows_in_page * (page - 1);
}

void Chapter::add_new_page(bool isTableHead) {
    const bool reuse = side_pages_ && !side_pages_->recording &&
                       side_pages_->row_below_top.count(page + 1) > 0;
    if (reuse) {
        // The left table of the pair has closed this page and opened the next.
        turn_page();
        currow = side_pages_->row_below_top.at(page);
    } else {
        write_page_bottom(table_case);
        turn_page();
        write_page_top();
        if (side_pages_ && side_pages_->recording) side_pages_->row_below_top[page] = currow;
    }
    if (isTableHead && table) write_table_head(table->head_sPosStr, table->title, table->strings);
}

}  // namespace hvac::report
