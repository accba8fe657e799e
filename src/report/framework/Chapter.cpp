#include "report/framework/Chapter.h"

#include <fmt/format.h>

#include <algorithm>

#include "io/util/Error.h"
#include "io/util/Paths.h"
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
    // Notes longer than their places take rows from the tables above them.
    if (n > 0 && kind != "Proposal" && kind != "Pipe Summary") {
        writable_row_range.end -= notes_growth(table_case);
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
