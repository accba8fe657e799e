// Table writing of Chapter: title line, head copied from the template, data
// rows in their looks, continuation on new pages and the total row.
#include <fmt/format.h>

#include <algorithm>
#include <iostream>

#include "io/util/Error.h"
#include "report/framework/Chapter.h"
#include "report/framework/ReportData.h"
#include "report/framework/TextFit.h"
#include "settings/Config.h"

namespace hvac::report {

namespace {

// Rows of a table kept with its title and head, and with the block after it.
constexpr int kKeptRows = 2;
// The rows a head may grow to for its longer texts.
constexpr int kMostHeadRows = 8;
constexpr const char* kContinued = "(continued)";

bool is_left_aligned_key(const std::string& key) {
    return key == "Description" || key == "Currents" || key == "Contents";
}

std::string number_text(const std::variant<int, std::string>& number) {
    if (const auto* n = std::get_if<int>(&number)) return std::to_string(*n);
    return std::get<std::string>(number);
}

}  // namespace

void Chapter::number_table(const TableTitle& table_title) {
    const bool plain = !table_title.is_record;
    if (plain && table_title.text.find("GHP") != std::string::npos) {
        table_number = std::string("2-1");
    } else if (plain && table_title.text.find("EHP") != std::string::npos) {
        table_number = std::string("2-2");
    } else if (const auto* n = std::get_if<int>(&table_number)) {
        table_number = *n + 1;
    } else {
        table_number = 3;
    }
}

std::string Chapter::numbered_title(const TableTitle& table_title) const {
    return number_text(table_number) + ". " + table_title.text;
}

void Chapter::writeTable(Table t, TableCase case_, std::optional<std::vector<int>> nrow_merge,
                         int keep_with_next) {
    table = std::move(t);
    table_case = case_;
    const WriterScope scope(*mySheet.dstSheet, [&] {
        return block_name(table->title.none() ? "table " + table->head_sPosStr
                                              : "table \"" + table->title.text + "\"");
    });
    if (!table->title.none()) {
        number_table(table->title);
        std::cout << "\t\t" << table->title.text << '\n';
    }
    if (table->new_page) {
        next_page();
        write_page_top();
    }
    // The notes this table's pages get are never under its rows.
    if (Notes && !Notes->empty() && mySheet.kind != SheetKind::Proposal &&
        mySheet.kind != SheetKind::PipeSummary) {
        writable_row_range.end = std::min(writable_row_range.end, notes_first_row(table_case));
    }
    const CellRange head = parse_range(table->head_sPosStr);
    mgIdx = table->get_data_merge_format(*rscSheet);
    if (mgIdx.size() != table->order.size()) {
        throw Error(fmt::format(
            "template sheet \"{}\": the data row below {} has {} merged columns, the table has {}",
            rscSheet->name(), table->head_sPosStr, mgIdx.size(), table->order.size()));
    }
    col_align_left.assign(mgIdx.size(), false);
    for (std::size_t i = 0; i < mgIdx.size(); ++i)
        col_align_left[i] = is_left_aligned_key(table->order[i]);

    if (!table->data) table->data.emplace();
    while (static_cast<int>(table->data->size()) < table->numMinRow) {
        table->data->push_back(TableRow(static_cast<std::size_t>(table->numCols), std::string()));
    }
    table->add_total_row(common_text("TotalString"));
    data_written_row.clear();
    data_row_spans.clear();

    const auto& rows = *table->data;
    if (nrow_merge && !rows.empty() && nrow_merge->size() + 1 < rows.size()) {
        throw Error(fmt::format("{}: the row groups list {} entries for {} rows",
                                table->head_sPosStr, nrow_merge->size(), rows.size()));
    }
    const auto is_future = [&](int i) {
        return std::find(FutureIDUIdx.begin(), FutureIDUIdx.end(), i) != FutureIDUIdx.end();
    };
    // How each row is written: (total, row case, future unit).
    struct Look {
        bool total = false;
        TableCase row_case = TableCase::Plain;
        bool future = false;
    };
    const auto look_of = [&](std::size_t idx) {
        const int i = static_cast<int>(idx);
        if (idx + 1 == rows.size()) {
            if (table->total) return Look{true, table_case, false};
            return Look{false, TableCase::Plain, is_future(i)};
        }
        if (is_future(i)) return Look{false, TableCase::Plain, true};
        if (mySheet.kind == SheetKind::PipeSummary && i % 4 == 3) {
            return Look{false, TableCase::PipeSummarySubtotal};
        }
        if (table_case == TableCase::WaterInfo && (i == 0 || i == 3)) {
            return Look{false, TableCase::WaterInfo};
        }
        return Look{};
    };
    // Grid rows of each row: one, or more for a value longer than its cell.
    std::vector<int> heights(rows.size(), 1);
    for (std::size_t idx = 0; idx < rows.size(); ++idx) {
        const Look look = look_of(idx);
        heights[idx] = row_height(rows[idx], row_styles(look.total, look.row_case, look.future));
    }
    const auto rows_height = [&](std::size_t from, std::size_t count) {
        int sum = 0;
        for (std::size_t k = from; k < std::min(rows.size(), from + count); ++k) sum += heights[k];
        return sum;
    };

    const int head_rows = head_height(head, table->strings);
    const int title_rows = title_height(table->title, head, head_rows);
    // A row keeps to what a page holds under its title and head.
    const int most_rows =
        std::max(1, writable_row_range.end - (first_content_row() + title_rows + head_rows));
    for (std::size_t idx = 0; idx < rows.size(); ++idx) {
        if (heights[idx] <= most_rows) continue;
        const Look look = look_of(idx);
        heights[idx] = fitted_row_height(rows[idx], row_styles(look.total, look.row_case, look.future),
                                         most_rows);
    }
    const std::size_t kept = std::min<std::size_t>(kKeptRows, rows.size());
    const int first_rows = std::max(1, rows_height(0, kept));
    const int page_number_row = rows_in_page - 1;
    bool turned = false;
    if (!writable_row_range.contains(get_currow_in_page()) ||
        !fits(currow, 1, writable_row_range)) {
        // Also a page without its top: the table opens the next page.
        add_new_page(false);
        turned = true;
    } else if (!fits(currow, title_rows + head_rows + first_rows, writable_row_range) ||
               (rows.size() <= kept && keep_with_next > 0 &&
                !fits(currow, title_rows + head_rows + rows_height(0, rows.size()) + keep_with_next,
                      {writable_row_range.begin, page_number_row}))) {
        // The title and head stay with the first rows, and a short table with
        // the block that follows it.
        add_new_page(false);
        turned = true;
    }
    if (turned && table->title.none() && !last_title_.empty()) {
        // An untitled part that opens a page says whose continuation it is;
        // like a title, the line leaves room for the head and one row.
        currow += write_text(
            currow, head.first_col, last_title_ + " " + kContinued,
            mySheet.kind == SheetKind::DOAS ? cfg.Style_FS12_AHorL : cfg.Style_FS12_Bold_AHorL,
            head.last_col,
            std::max(1, writable_row_range.end - first_content_row() - head_rows - 1));
    }
    write_table_head(table->head_sPosStr, table->title, table->strings);

    // Data rows below the title and head on a page of their own.
    const int fresh_page_rows =
        writable_row_range.end - (first_content_row() + title_rows + head_rows);
    // The last rows stay with the block that follows the table.
    const auto last_rows_move = [&](std::size_t idx) {
        if (keep_with_next <= 0 || idx == 0 || rows.size() - idx != kept) return false;
        const int left = rows_height(idx, kept);
        return !fits(currow, left, writable_row_range) ||
               !fits(currow, left + keep_with_next, {writable_row_range.begin, page_number_row});
    };
    for (std::size_t idx = 0; idx < rows.size(); ++idx) {
        // A group of rows moves to a new page when it does not fit here but
        // does fit there; one longer than a page runs on over pages.
        const bool group_start = idx == 0 || (nrow_merge && (*nrow_merge)[idx - 1] == 0);
        const int group = nrow_merge && idx < nrow_merge->size() && group_start
                              ? rows_height(idx, static_cast<std::size_t>((*nrow_merge)[idx]) + 1)
                              : 0;
        const bool group_moves =
            group > 0 && !fits(currow, group, writable_row_range) && group - 1 < fresh_page_rows;
        if (!fits(currow, heights[idx], writable_row_range) || group_moves ||
            last_rows_move(idx)) {
            add_new_page(true);
        }
        const Look look = look_of(idx);
        write_table_data(rows[idx], look.total, look.row_case, look.future, heights[idx]);
    }
    currow += 1;
}

void Chapter::writeTablesSideBySide(Table left, Table right, TableCase case_, int common_min_rows,
                                    const std::function<void()>& after_left) {
    if (common_min_rows > 0) {
        const auto rows = [](const Table& t) {
            return t.data ? static_cast<int>(t.data->size()) : 0;
        };
        const int n = std::max({rows(left), rows(right), common_min_rows});
        left.numMinRow = right.numMinRow = n;
    }
    const int start_page = page;
    const int start_row = currow;
    side_pages_.emplace();
    side_pages_->recording = true;
    struct Reset {
        std::optional<SidePages>& pages;
        ~Reset() { pages.reset(); }
    } reset{side_pages_};
    writeTable(std::move(left), case_);
    const int left_page = page;
    const int left_row = currow;
    if (after_left) after_left();
    side_pages_->recording = false;
    page = start_page;
    currow = start_row;
    writeTable(std::move(right), case_);
    page = std::max(page, left_page);
    currow = std::max(currow, left_row);
}

int Chapter::fitted_row_height(const TableRow& row, const std::vector<const io::Format*>& styles,
                               int most_rows) const {
    const int height = row_height(row, styles);
    if (height <= most_rows) return height;
    std::vector<const io::Format*> smaller;
    for (const auto* style : styles) {
        smaller.push_back(style ? cfg.wrapped(style, smallest_readable_size(font_of(style)))
                                : style);
    }
    // Past that the cells show what their rows hold; each keeps all its text.
    return std::min(row_height(row, smaller), most_rows);
}

int Chapter::row_height(const TableRow& row, const std::vector<const io::Format*>& styles) const {
    // The Pipe Summary keeps four rows to a system: its rows do not grow.
    if (mySheet.kind == SheetKind::PipeSummary) return 1;
    int height = 1;
    for (std::size_t i = 0; i < row.size() && i < mgIdx.size() && i < styles.size(); ++i) {
        const auto* text = std::get_if<std::string>(&row[i]);
        if (!text || text->empty()) continue;
        height = std::max(height, text_rows(*text, styles[i], mgIdx[i].first,
                                            mgIdx[i].second - 1));
    }
    return height;
}

std::vector<int> Chapter::head_row_heights(const CellRange& sPos, const HeadTexts& strings) const {
    std::vector<int> heights(static_cast<std::size_t>(sPos.height()), 1);
    // The Pipe Summary keeps its fixed rows per page.
    if (mySheet.kind == SheetKind::PipeSummary) return heights;
    auto ranges = get_merge_index(sPos);
    std::sort(ranges.begin(), ranges.end());
    if (ranges.size() != strings.size()) return heights;  // refused when the head is copied
    // Ranges of one row first, so that a taller range gives only what its
    // rows still lack to its last row.
    std::vector<std::size_t> order(ranges.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return ranges[a].r2 - ranges[a].r1 < ranges[b].r2 - ranges[b].r1;
    });
    for (std::size_t i : order) {
        const auto& m = ranges[i];
        if (strings[i].empty()) continue;
        const std::size_t first = static_cast<std::size_t>(m.r1 - sPos.first_row);
        const std::size_t last = static_cast<std::size_t>(m.r2 - 1 - sPos.first_row);
        int have = 0;
        for (std::size_t r = first; r <= last; ++r) have += heights[r];
        const int need =
            text_rows(strings[i], head_style(m.r1, m.c1), m.c1, m.c2 - 1, have, kMostHeadRows);
        if (need > have) heights[last] += need - have;
    }
    // A head keeps room for rows under it: longer texts show what fits.
    int total = 0;
    for (int h : heights) total += h;
    while (total > std::max(kMostHeadRows, sPos.height())) {
        auto tallest = std::max_element(heights.begin(), heights.end());
        *tallest -= 1;
        total -= 1;
    }
    return heights;
}

int Chapter::head_height(const CellRange& sPos, const HeadTexts& strings) const {
    int rows = 0;
    for (int h : head_row_heights(sPos, strings)) rows += h;
    return rows;
}

void Chapter::write_table_head(const std::string& sPosStr, const TableTitle& table_title,
                               const HeadTexts& strings) {
    const CellRange head = parse_range(sPosStr);
    const int head_rows = head_height(head, strings);
    if (!table_title.none()) {
        const bool doas = mySheet.kind == SheetKind::DOAS;
        last_title_ = numbered_title(table_title);
        const auto* style = doas ? cfg.Style_FS12_AHorL : cfg.Style_FS12_Bold_AHorL;
        const auto [rows, last_col] = title_line(table_title, head, head_rows);
        if (rows == 1 && fits_on_one_line(mySheet, last_title_, style, head.first_col, last_col)) {
            mySheet.write(currow, head.first_col, last_title_, style);
        } else {
            // A title held to fewer rows than it needs (a page with little
            // room under its top) takes the smaller font, and never runs on
            // past the frame from a one-line cell.
            mySheet.write_merge(currow, currow + rows - 1, head.first_col, last_col, last_title_,
                                cell_style(last_title_, style, head.first_col, last_col, rows));
        }
        if (!doas && table_title.comment && !table_title.comment->empty()) {
            mySheet.write(currow, head.last_col, *table_title.comment, cfg.Style_FS7_AHorR);
        }
        currow += rows;
    }
    table_head_copy_with_strings(head, {currow, head.first_col}, strings);
    currow += head_rows;
}

std::pair<int, int> Chapter::title_line(const TableTitle& table_title, const CellRange& head,
                                       int head_rows) const {
    // A title leaves room on a page below its top for its head and one row;
    // a longer one shows what its rows hold (its cell keeps all of it).
    const int most =
        head_rows < 0 ? 0
                      : std::max(1, writable_row_range.end - first_content_row() - head_rows - 1);
    const bool doas = mySheet.kind == SheetKind::DOAS;
    const auto* style = doas ? cfg.Style_FS12_AHorL : cfg.Style_FS12_Bold_AHorL;
    const std::string text = numbered_title(table_title);
    // A title keeps to its head's columns: a table beside it has its own.
    const int last = head.last_col;
    if (doas || !table_title.comment || table_title.comment->empty()) {
        return {text_rows(text, style, head.first_col, last, 1, most), last};
    }
    const std::string& comment = *table_title.comment;
    const auto* comment_style = cfg.Style_FS7_AHorR;
    if (fit_side_by_side(mySheet, text, style, comment, comment_style, head.first_col,
                         head.last_col)) {
        return {1, last};
    }
    // The comment keeps the fewest columns at the head's right end that hold
    // it; the title wraps left of them.
    int cols = 1;
    while (head.last_col - cols > head.first_col &&
           !fits_on_one_line(mySheet, comment, comment_style, head.last_col - cols + 1,
                             head.last_col)) {
        ++cols;
    }
    const int title_last = std::max(head.first_col, head.last_col - cols);
    return {text_rows(text, style, head.first_col, title_last, 1, most), title_last};
}

int Chapter::title_height(const TableTitle& table_title, const CellRange& head,
                          int head_rows) const {
    return table_title.none() ? 0 : title_line(table_title, head, head_rows).first;
}

std::vector<io::MergedRange> Chapter::get_merge_index(const CellRange& sPos) const {
    std::vector<io::MergedRange> found;
    for (const auto& m : rscSheet->merged_cells()) {
        if (m.r1 >= sPos.first_row && m.r1 <= sPos.last_row && m.c1 >= sPos.first_col &&
            m.c1 <= sPos.last_col) {
            // Only the part inside the block is copied: a template range may
            // reach far past the head, up to the whole sheet.
            found.push_back({m.r1, std::min(m.r2, sPos.last_row + 1), m.c1,
                             std::min(m.c2, sPos.last_col + 1)});
        }
    }
    return found;
}

CellRange Chapter::src2dst(const CellRange& sPos, CellPos dPos, int r1, int r2, int c1, int c2) {
    const int dr = dPos.row - sPos.first_row;
    const int dc = dPos.col - sPos.first_col;
    return {r1 + dr, r2 - 1 + dr, c1 + dc, c2 - 1 + dc};
}

const io::Format* Chapter::head_style(int template_row, int template_col) const {
    if (mySheet.kind == SheetKind::Proposal) return cfg.Style_FS7_FGgray_B1234_1_AHorL_AWrap;
    const int xf_index = rscSheet->cell_xf_index(template_row, template_col);
    if (!cfg.xf_list || xf_index < 0 || static_cast<std::size_t>(xf_index) >= cfg.xf_list->size()) {
        throw Error(fmt::format("template sheet \"{}\": cell {} has no formatting record",
                                rscSheet->name(), cell_name(template_row, template_col)));
    }
    const io::XFRecord& xf = (*cfg.xf_list)[static_cast<std::size_t>(xf_index)];
    if (xf.shrink_to_fit && !xf.wrap) {
        if (xf.hor_align == 1) return cfg.Style_FS7_FGgray_B1234_1_AHorL_ASh;
        if (xf.hor_align == 2) return cfg.Style_FS7_FGgray_B1234_1_ASh;
        return cfg.Style_FS6_FGgray_B1234_1_AHorR_ASh;
    }
    int height = 0;
    if (cfg.font_list && xf.font_index >= 0 &&
        static_cast<std::size_t>(xf.font_index) < cfg.font_list->size()) {
        height = (*cfg.font_list)[static_cast<std::size_t>(xf.font_index)].height;
    }
    if (height == 100) return cfg.Style_FS5_FGgray_B1234_1_AHorLWrap;
    if (height == 120) return cfg.Style_FS6_FGgray_B1234_1_AHorLWrap;
    if (height == 160) return cfg.Style_FS8_FCgray_B1234_1_AHorLWrap;
    return cfg.Style_FS7_FGgray_B1234_1_AHorL_AWrap;
}

void Chapter::table_head_copy_with_strings(const CellRange& sPos, CellPos dPos,
                                           const HeadTexts& strings) {
    auto ranges = get_merge_index(sPos);
    std::sort(ranges.begin(), ranges.end());
    if (ranges.size() != strings.size()) {
        const std::string head =
            fmt::format("template sheet \"{}\": the head {}:{} has {} merged ranges",
                        rscSheet->name(), cell_name(sPos.first_row, sPos.first_col),
                        cell_name(sPos.last_row, sPos.last_col), ranges.size());
        // Texts read from the document: the member is what the user can fix.
        if (!strings.path.empty()) {
            throw Error(fmt::format("{}: {} head texts, but the {}", strings.path,
                                    strings.size(), head));
        }
        throw Error(fmt::format("{} but {} head texts were given", head, strings.size()));
    }
    // Template rows move down by the rows that longer texts above them added.
    const std::vector<int> heights = head_row_heights(sPos, strings);
    std::vector<int> offset(heights.size() + 1, 0);
    for (std::size_t r = 0; r < heights.size(); ++r) offset[r + 1] = offset[r] + heights[r] - 1;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        if (strings[i].empty()) continue;
        const auto& m = ranges[i];
        CellRange d = src2dst(sPos, dPos, m.r1, m.r2, m.c1, m.c2);
        d.first_row += offset[static_cast<std::size_t>(m.r1 - sPos.first_row)];
        d.last_row += offset[static_cast<std::size_t>(m.r2 - sPos.first_row)];
        const io::Format* style = head_style(m.r1, m.c1);
        const int rows = d.last_row - d.first_row + 1;
        style = cell_style(strings[i], style, d.first_col, d.last_col, rows);
        mySheet.write_merge(d.first_row, d.last_row, d.first_col, d.last_col, strings[i], style);
    }
}

std::vector<const io::Format*> Chapter::get_style_list(bool total, bool FIDU) const {
    std::vector<const io::Format*> styles;
    for (std::size_t i = 0; i < mgIdx.size(); ++i) {
        const bool left = i < col_align_left.size() && col_align_left[i];
        if (total) {
            styles.push_back(i == 0 ? cfg.Style_FS7_Bold_FCdgray_B1234_1_Ash
                                    : cfg.Style_FS7_FGdgray_B1234_1_Ash);
        } else if (FIDU) {
            styles.push_back(left ? cfg.Style_FS7_FCgray_B1234_1_AHorL_ASh
                                  : cfg.Style_FS7_FCgray_B1234_1_ASh);
        } else {
            styles.push_back(left ? cfg.Style_FS7_B1234_1_AHorL_ASh : cfg.Style_FS7_B1234_1_ASh);
        }
    }
    return styles;
}

std::vector<const io::Format*> Chapter::row_styles(bool total, TableCase row_case,
                                                   bool FIDU) const {
    const std::size_t n = mgIdx.size();
    const SheetKind kind = mySheet.kind;
    if (kind == SheetKind::Proposal)
        return std::vector<const io::Format*>(n, cfg.Style_FS7_B1234_1_ASh);
    if (kind == SheetKind::PipeSummary) {
        if (row_case == TableCase::PipeSummarySubtotal) {
            return std::vector<const io::Format*>(n, cfg.Style_FS7_FGgray_B1234_1_ASh_num1);
        }
        if (total)
            return std::vector<const io::Format*>(n, cfg.Style_FS7_Bold_FGdgray_B1234_1_Ash_num1);
        return std::vector<const io::Format*>(n, cfg.Style_FS7_B1234_1_ASh_num1);
    }
    if (row_case == TableCase::WaterInfo) {
        auto styles = get_style_list();
        const io::Format* bold[] = {cfg.Style_FS7_Bold_B1234_1_AHorL_ASh,
                                    cfg.Style_FS7_Bold_B1234_1_ASh, cfg.Style_FS7_Bold_B1234_1_ASh};
        for (std::size_t i = 0; i < std::min<std::size_t>(3, n); ++i) styles[i] = bold[i];
        return table ? with_number_looks(*table, std::move(styles)) : styles;
    }
    auto styles = get_style_list(total, FIDU);
    return table ? with_number_looks(*table, std::move(styles)) : styles;
}

void Chapter::write_table_data(const TableRow& row, bool total, TableCase row_case, bool FIDU,
                               int height) {
    if (row.size() > mgIdx.size()) {
        throw Error(fmt::format("{}: a row has {} values but the template gives {} columns",
                                table ? table->head_sPosStr : std::string("table"), row.size(),
                                mgIdx.size()));
    }
    auto styles = row_styles(total, row_case, FIDU);
    std::vector<io::CellInput> values(row.begin(), row.end());
    std::vector<ColumnSpan> spans = mgIdx;
    const bool joined = total && (table_case == TableCase::VeltoZModelSummaryODU ||
                                  table_case == TableCase::VeltoZModelSummaryIDU ||
                                  mySheet.kind == SheetKind::PipeSummary);
    if (joined && values.size() >= 2) {
        const auto* second = std::get_if<std::string>(&values[1]);
        if (!second || !second->empty()) {
            throw Error("Velto Z Model Summary - ODU: The data in total line is not empty!");
        }
        values.erase(values.begin() + 1);
        styles.erase(styles.begin() + 1);
        spans[0].second = spans[1].second;
        spans.erase(spans.begin() + 1);
    }
    const int last = currow + std::max(height, 1) - 1;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const io::Format* style = styles[i];
        // A value longer than its cell wraps over the row's rows.
        if (const auto* text = std::get_if<std::string>(&values[i])) {
            style = cell_style(*text, style, spans[i].first, spans[i].second - 1,
                               last - currow + 1);
        }
        mySheet.write_merge(currow, last, spans[i].first, spans[i].second - 1, values[i], style);
    }
    data_row_spans.emplace_back(currow, last - currow + 1);
    for (int r = currow; r <= last; ++r) data_written_row.push_back(r);
    currow = last + 1;
}

ojson Chapter::get_empty_data(const std::vector<std::string>& keys) {
    ojson record = ojson::object();
    for (const auto& key : keys) record[key] = "";
    return ojson::array({record});
}

}  // namespace hvac::report
