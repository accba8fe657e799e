#include "report/framework/Chapter.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "io/util/Error.h"
#include "io/util/Paths.h"
#include "report/framework/ReportData.h"
#include "report/framework/TextFit.h"
#include "settings/Config.h"

namespace hvac::report {

Chapter::Chapter(int page_, std::optional<JsonRef> data_, std::optional<JsonRef> string_data_,
                 const io::ReadSheet* rscSheet_, io::Worksheet* dstSheet_, ChapterKind tChapter_,
                 Sheet& mySheet_, ProgressStep cStep_, std::optional<JsonRef> Tree_,
                 std::optional<JsonRef> Schematic_)
    : page(page_),
      tChapter(tChapter_),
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

std::string_view kind_name(ChapterKind kind) {
    switch (kind) {
        case ChapterKind::Proposal:
            return "proposal";
        case ChapterKind::Summary:
            return "summary";
        case ChapterKind::System:
            return "System";
        case ChapterKind::SystemCostEstimate:
            return "SystemCostEstimate";
        case ChapterKind::CostEstimate:
            return "CostEstimate";
        case ChapterKind::Image:
            return "Image";
        case ChapterKind::OilTrap:
            return "OilTrap";
        case ChapterKind::WaterSetting:
            return "WaterSetting";
        case ChapterKind::EEVInfo:
            return "EEVInfo";
        case ChapterKind::PipeSummary:
            return "pipe_summary";
        case ChapterKind::Analysis:
            return "Analysis";
    }
    return "unknown";
}

std::string_view case_name(TableCase table_case) {
    switch (table_case) {
        case TableCase::Plain:
            return "";
        case TableCase::SystemSummary:
            return "SystemSummary";
        case TableCase::ErvAhri:
            return "ERV-AHRI";
        case TableCase::IndoorUnits:
            return "IDU";
        case TableCase::MiniRoomArea:
            return "MiniRoomArea";
        case TableCase::AcsSystem:
            return "ACSSystem";
        case TableCase::WaterInfo:
            return "WaterInfo";
        case TableCase::VeltoZModelSummaryODU:
            return "VeltoZ_ModelSummary_ODU";
        case TableCase::VeltoZModelSummaryIDU:
            return "VeltoZ_ModelSummary_IDU";
        case TableCase::PipeSummarySubtotal:
            return "PipeSummary_Subtotal";
    }
    return "unknown";
}

std::string Chapter::block_name(std::string_view what) const {
    if (is_system_page() && num_system > 0) {
        return fmt::format("{} ({} chapter, system {}/{}, page {})", what, kind_name(tChapter),
                           systemNo, num_system, page);
    }
    return fmt::format("{} ({} chapter, page {})", what, kind_name(tChapter), page);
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

int Chapter::rows_kept_with_table(int block_rows) const {
    constexpr int kTableRows = 2, kFewRows = 4;
    const int room = rows_in_page - 1 - first_content_row() - kTableRows - 1;
    return block_rows <= room ? block_rows : std::min(block_rows, kFewRows);
}

int Chapter::room_for(int row, int rows) {
    currow = row;
    make_room(rows, RowRange{1, rows_in_page - 1}, false);
    return currow;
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

namespace {
// The date keeps to at most this many columns at the right end of its row; a
// longer one takes a line of its own below the system name.
constexpr int kDateColumns = 12;
// The page top ends on this in-page row at the lowest, so that a page keeps
// room for a table's title, head and rows and for its notes. Longer texts are
// set in a smaller font (down to the smallest readable size) before that; past
// it a text shows what its rows hold (its cell keeps all of it).
constexpr int kLowestTopEnd = 19;

// A text of the page top in columns [first_col, last_col]: the rows it needs
// in its style and in the smaller font, which it is set in, and the most rows
// it may take.
struct TopText {
    std::string text;
    const io::Format* style;
    int first_col, last_col;
    int rows = 1, small_rows = 1;
    bool small = false;
    int cap = 1 << 20;
    int shown() const { return std::min(small ? small_rows : rows, cap); }
};

const io::Format* smaller(const io::Format* style) {
    return cfg.wrapped(style, smallest_readable_size(font_of(style)));
}
}  // namespace

bool Chapter::is_system_page() const {
    return tChapter == ChapterKind::System || tChapter == ChapterKind::SystemCostEstimate ||
           tChapter == ChapterKind::Image;
}

void Chapter::set_writable_row_range(TableCase table_case) {
    const std::size_t n = Notes ? Notes->size() : 0;
    if (n == 0) {
        bottom_blank_rows = 1;
    } else if (n > foot_rows::kManyNotes) {
        bottom_blank_rows = foot_rows::kManyNotesRows;
    } else if (table_case == TableCase::SystemSummary) {
        bottom_blank_rows = foot_rows::kSystemSummaryRows;
    } else {
        bottom_blank_rows = foot_rows::plain(static_cast<int>(n));
    }
    const SheetKind kind = mySheet.kind;
    if (kind == SheetKind::ERV) {
        writable_row_range = {first_data_row - 1, rows_in_page - bottom_blank_rows};
    } else if (kind == SheetKind::Proposal) {
        writable_row_range = {4, 43};
    } else if (kind == SheetKind::PipeSummary) {
        writable_row_range = {first_data_row, 42};
    } else {
        writable_row_range = {first_data_row, rows_in_page - bottom_blank_rows - 1};
    }
    // Notes longer than their places take rows from the tables above them.
    if (n > 0 && kind != SheetKind::Proposal && kind != SheetKind::PipeSummary) {
        writable_row_range.end -= notes_growth(table_case);
    }
}

int Chapter::first_content_row() const {
    // A page top whose texts needed more rows ends lower.
    if (top_end_row_ > 0) return top_end_row_;
    if (mySheet.kind == SheetKind::Proposal) return 3;
    return is_system_page() ? 8 : 7;
}

void Chapter::write_page_top(std::optional<std::pair<int, int>> DOASNo) {
    const WriterScope scope(*mySheet.dstSheet, [&] { return block_name("page top"); });
    top_written_on_ = page;
    // Pages of another title start another run of tables.
    if (title != top_title_) last_title_.clear();
    top_title_ = title;
    const bool proposal = mySheet.kind == SheetKind::Proposal;
    const int heading_col = proposal ? 44 : 39;
    const int top = currow;
    if (version_region() != "TAMSORI" && cfg.logo_placeable) {
        io::ImageOptions logo;
        logo.x_scale = logo.y_scale = 0.26;
        logo.x_offset = logo.y_offset = 8;
        mySheet.add_image(cfg.qnw_image_path, top, 0, logo);
    }
    const std::string heading = proposal ? common_text("ProposaltSystem") : mySheet.tSheet;
    const std::string version =
        common_text(mySheet.kind == SheetKind::ERV ? "Version_ERV" : "Version");
    std::string system_line;
    if (is_system_page()) {
        if (!data) throw Error(fmt::format("the {} page has no system data", mySheet.tSheet));
        system_line = common_text("SystemNameColumn") + ": " + (*data)["SystemName"].text();
    }
    // The date keeps to the right end of its row and the system name to the
    // columns left of it, so that a long name never runs under the date; a
    // date too long for that takes a line of its own.
    const std::string date = common_text("Date");
    const auto* date_style = cfg.Style_FS10_Bold_U1_AHorR;
    int date_cols = 1;
    while (date_cols < kDateColumns &&
           !fits_on_one_line(mySheet, date, date_style, 38 - date_cols + 1, 38)) {
        ++date_cols;
    }
    const bool date_line = !fits_on_one_line(mySheet, date, date_style, 38 - date_cols + 1, 38);
    const int date_first = date_line ? cfg.first_data_col : 38 - date_cols + 1;
    const int name_last = date_line ? 38 : date_first - 1;

    enum { kHeading, kProject, kTitle, kName, kDate, kNumber };
    std::vector<TopText> texts = {
        {heading, cfg.Style_FS11_Bold_B3_2gray_AHorR, 1, heading_col},
        {common_text("ProjectName") + "(" + version + ")", cfg.Style_FS8_AHorR, 1, heading_col}};
    if (!proposal) {
        texts.push_back({title, cfg.Style_FS16_ASh, 1, 39});
        texts.push_back({system_line, cfg.Style_FS10_AHorL, 2, name_last});
        texts.push_back({date, date_style, date_first, 38});
        if (is_system_page()) {
            texts.push_back({fmt::format("{} {}/{}", common_text("SystemNoColumn"), systemNo,
                                         num_system),
                             cfg.Style_FS10_AHorL, cfg.first_data_col, content_last_col()});
        }
    }
    for (TopText& t : texts) {
        if (t.text.empty()) continue;
        t.rows = text_rows(t.text, t.style, t.first_col, t.last_col, 1, rows_in_page);
        t.small_rows = text_rows(t.text, smaller(t.style), t.first_col, t.last_col, 1, rows_in_page);
    }
    const auto end_row = [&] {
        int end = 1 + texts[kHeading].shown() + texts[kProject].shown();
        if (proposal) return end;
        end += texts[kTitle].shown() + 1;
        end += date_line ? texts[kName].shown() + texts[kDate].shown()
                         : std::max(texts[kName].shown(), texts[kDate].shown());
        if (texts.size() > kNumber) end += texts[kNumber].shown();
        return end + (DOASNo ? 1 : 0) + 1;
    };
    // Too tall: the tallest texts first take the smaller font, then fewer rows.
    while (end_row() > kLowestTopEnd) {
        TopText* tallest = nullptr;
        for (TopText& t : texts) {
            if (!t.small && t.small_rows < t.rows && (!tallest || t.rows > tallest->rows))
                tallest = &t;
        }
        if (!tallest) break;
        tallest->small = true;
    }
    while (end_row() > kLowestTopEnd) {
        TopText* tallest = nullptr;
        for (TopText& t : texts) {
            if (t.shown() > 1 && (!tallest || t.shown() > tallest->shown())) tallest = &t;
        }
        if (!tallest) break;
        tallest->cap = tallest->shown() - 1;
    }
    // Each text keeps its one row and place when it stands on one line there
    // (`plain_col`, or merged over its columns when there is none), and wraps
    // over the rows planned for it otherwise; the lines below move down.
    const auto put = [&](int row, const TopText& t, int plain_col) {
        if (!t.small && t.rows == 1 && plain_col >= 0 &&
            fits_on_one_line(mySheet, t.text, t.style, t.first_col, t.last_col)) {
            mySheet.write(row, plain_col, t.text, t.style);
            return 1;
        }
        return write_text_block(row, 1, t.first_col, t.last_col, t.text,
                                t.small ? smaller(t.style) : t.style, t.shown());
    };
    int row = top + 1;
    row += put(row, texts[kHeading], -1);
    row += put(row, texts[kProject], heading_col);
    if (proposal) {
        currow = row;
        top_end_row_ = get_currow_in_page();
        return;
    }
    row += put(row, texts[kTitle], -1);
    row += 1;
    if (date_line) {
        row += put(row, texts[kName], 2);
        row += put(row, texts[kDate], 38);
    } else {
        const int date_rows = put(row, texts[kDate], 38);
        row += std::max(date_rows, put(row, texts[kName], 2));
    }
    if (texts.size() > kNumber) row += put(row, texts[kNumber], cfg.first_data_col);
    if (DOASNo) {
        mySheet.write(row++, 2, fmt::format("DOAS No :{}/{}", DOASNo->first, DOASNo->second),
                      cfg.Style_FS10_AHorL);
    }
    currow = row + 1;
    top_end_row_ = get_currow_in_page();
}

int Chapter::write_right_aligned(int row, int first_col, int col, const std::string& text,
                                 const io::Format* style, int max_rows) {
    if (fits_on_one_line(mySheet, text, style, first_col, col)) {
        mySheet.write(row, col, text, style);
        return 1;
    }
    return write_text_block(row, 1, first_col, col, text, style, max_rows);
}

void Chapter::turn_page() {
    page += 1;
    currow = rows_in_page * (page - 1);
}

void Chapter::add_new_page(bool isTableHead) {
    // The left table of the pair has closed this page and opened a later one
    // (the next, or the one after the continuation pages of this page's notes).
    std::optional<std::pair<int, int>> opened;
    if (side_pages_ && !side_pages_->recording) {
        const auto later = side_pages_->row_below_top.upper_bound(page);
        if (later != side_pages_->row_below_top.end()) opened = *later;
    }
    if (opened) {
        page = opened->first;
        currow = opened->second;
    } else {
        write_page_bottom(table_case);
        turn_page();
        write_page_top();
        if (side_pages_ && side_pages_->recording) side_pages_->row_below_top[page] = currow;
    }
    if (isTableHead && table) write_table_head(table->head_sPosStr, table->title, table->strings);
}

}  // namespace hvac::report
