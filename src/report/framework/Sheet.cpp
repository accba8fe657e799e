/*
 * Lays out a report worksheet as a stack of equal pages whose numbers run on from sheet to sheet.
 * The constructor turns the sheet's text into a kind, which picks the page grid, the column width
 * and the place of the page number. Pages count from 1; `page` is one past the last finished page
 * and `released_page_` is the first page not yet released. Pages between the two still need
 * borders, numbers and row heights, which release_finished_pages adds along the way, and
 * finish_pages and set_width_height at the end.
 */
#include "report/framework/Sheet.h"

#include <fmt/format.h>

#include <algorithm>
#include <iostream>

#include "io/image/Image.h"
#include "io/util/A1.h"
#include "io/util/Error.h"
#include "report/framework/Paper.h"
#include "report/framework/ReportData.h"
#include "settings/Config.h"

namespace hvac::report {

namespace {
// Shared by the heights and widths set on the sheet, the pixel sizes and the layout check, so that
// all of them measure the same grid.
constexpr double kRowHeight = 17.75;
constexpr double kProposalColumnWidth = 1.2;
constexpr double kColumnWidth = 1.25;
}  // namespace

// The whole text must match, case included, so "SPLIT DOAS" is not taken for "DOAS"; an unknown
// text throws.
SheetKind sheet_kind(std::string_view text) {
    static constexpr std::pair<std::string_view, SheetKind> kinds[] = {
        {"Proposal", SheetKind::Proposal},
        {"VELTO Z", SheetKind::VeltoZ},
        {"STD AHU", SheetKind::StdAhu},
        {"Comm.Kit Installation Guide", SheetKind::EEVKit},
        {"MULTI", SheetKind::Multi},
        {"SINGLE", SheetKind::Single},
        {"TXV", SheetKind::TXV},
        {"AHU", SheetKind::AHU},
        {"DOAS", SheetKind::DOAS},
        {"SPLIT DOAS", SheetKind::SplitDOAS},
        {"ERV", SheetKind::ERV},
        {"Control System", SheetKind::ControlSystem},
        {"Cost Estimate", SheetKind::CostEstimate},
        {"Pipe Summary", SheetKind::PipeSummary},
    };
    for (const auto& [name, kind] : kinds) {
        if (name == text) return kind;
    }
    throw Error(fmt::format("\"{}\" is not a report sheet", text));
}

// `kind` is worked out from the member tSheet, because the parameter has been moved from by then,
// and the page size in turn from `kind`; the members must stay declared in that order. The region
// is read from the Common section here, so cfg must hold the document before a sheet is made.
Sheet::Sheet(const io::ReadSheet* rscSheet_, io::Worksheet& dstSheet_,
             std::optional<JsonRef> sheet_data, std::string tSheet_, ProgressStep sStep_)
    : rscSheet(rscSheet_),
      dstSheet(&dstSheet_),
      data(std::move(sheet_data)),
      tSheet(std::move(tSheet_)),
      kind(sheet_kind(tSheet)),
      sStep(sStep_),
      cols_in_sheet(kind == SheetKind::Proposal ? cfg.proposal_page_cols : cfg.veltoz_page_cols),
      rows_in_page(kind == SheetKind::Proposal ? cfg.proposal_page_rows : cfg.veltoz_page_rows) {
    apply_print_setup();
    if (cfg.layout_check) {
        io::PageGrid grid;
        grid.rows_per_page = rows_in_page;
        grid.columns = cols_in_sheet;
        grid.row_height = kRowHeight;
        grid.column_width = kind == SheetKind::Proposal ? kProposalColumnWidth : kColumnWidth;
        dstSheet->enable_layout_check(grid);
    }
}

int Sheet::row_pixels() const {
    return io::pixels_of_row(kRowHeight);
}

double Sheet::column_chars() const {
    return kind == SheetKind::Proposal ? kProposalColumnWidth : kColumnWidth;
}

int Sheet::column_pixels() const {
    return io::pixels_of_column(kind == SheetKind::Proposal ? kProposalColumnWidth : kColumnWidth);
}

void Sheet::apply_print_setup() {
    dstSheet->set_paper(paper_for_region(version_region()));
    // The same region test picks Letter paper, so the 96 percent scale goes with Letter and 100
    // percent with A4.
    if (version_region() == "NA") {
        dstSheet->set_margins({0.2, 0.2, 0.2, 0.2});
        dstSheet->set_print_scale(96);
    } else {
        dstSheet->set_margins({0.2, 0.2, 0.25, 0.25});
        dstSheet->set_print_scale(100);
    }
    dstSheet->set_header_footer_margins(0, 0);
    dstSheet->center_horizontally();
    dstSheet->center_vertically();
    dstSheet->hide_gridlines();
}

void Sheet::write(int row, int col, const io::CellInput& label, const io::Format* style) {
    dstSheet->write(row, col, label, style);
}

void Sheet::write_merge(int row1, int row2, int col1, int col2, const io::CellInput& label,
                        const io::Format* style) {
    // The first write wins: when the top-left cell is already there, the new label is dropped
    // after being reported to the layout check. The last row of a page is let through, since the
    // page number goes there after the bottom border has filled its cells.
    if (dstSheet->has_cell(row1, col1) && !is_last_row_of_page(row1)) {
        dstSheet->check_dropped_write(row1, col1);
        return;
    }
    if (row1 == row2 && col1 == col2) {
        // A one-cell range is no merge in the file format.
        dstSheet->write(row1, col1, label, style);
        return;
    }
    dstSheet->merge_range(row1, col1, row2, col2, label, style);
}

void Sheet::write_merge(std::string_view merge_string, const io::CellInput& label,
                        const io::Format* style) {
    CellRange r = parse_range(merge_string);
    write_merge(r.first_row, r.last_row, r.first_col, r.last_col, label, style);
}

// Replaces what is there, where write_merge would drop the new label. The cells of the range are
// cleared first, then a single cell or a merge is written over them.
void Sheet::rewrite_merge(int row1, int row2, int col1, int col2, const io::CellInput& label,
                          const io::Format* style) {
    for (int row = row1; row <= row2; ++row) {
        for (int col = col1; col <= col2; ++col) dstSheet->clear_cell(row, col);
    }
    if (row1 == row2 && col1 == col2) {
        dstSheet->overwrite(row1, col1, label, style);
        return;
    }
    dstSheet->overwrite_merge(row1, col1, row2, col2, label, style);
}

// An image file that does not exist is skipped without an error.
void Sheet::add_image(const std::string& path, int row, int col, const io::ImageOptions& options) {
    if (!io::file_exists(path)) return;
    dstSheet->insert_image(row, col, path, options);
}

// The bytes come from memory, so `path` is passed on without a check that such a file exists.
void Sheet::add_image(const std::string& path, int row, int col,
                      std::vector<std::uint8_t> image_data, const io::ImageOptions& options) {
    dstSheet->insert_image_buffer(row, col, std::move(image_data), path, options);
}

void Sheet::draw_page_borders() {
    draw_page_borders(released_page_, page);
}

// Frames the pages from first_page up to but not including end_page. The side and edge loops leave
// out the corners, which get their own styles afterwards.
void Sheet::draw_page_borders(int first_page, int end_page) {
    const WriterScope frame(*dstSheet, io::WriterRole::Frame);
    const int c = cols_in_sheet - 1;
    for (int pg = first_page; pg < end_page; ++pg) {
        const int t = first_row_of_page(pg);
        const int b = t + rows_in_page - 1;
        for (int row = t + 1; row < b; ++row) {
            write(row, c, std::string(), cfg.Style_Bright);
            write(row, 0, std::string(), cfg.Style_Bleft);
        }
        for (int col = 1; col < c; ++col) {
            write(t, col, std::string(), cfg.Style_Btop);
            write(b, col, std::string(), cfg.Style_Bbottom);
        }
        write(t, 0, std::string(), cfg.lt_border_style);
        write(t, c, std::string(), cfg.Style_FS8_B12_1_AHorR);
        write(b, 0, std::string(), cfg.lb_border_style);
        write(b, c, std::string(), cfg.rb_border_style);
    }
}

void Sheet::write_page_number() {
    write_page_number(released_page_, page);
}

void Sheet::write_page_number(int first_page, int end_page) {
    const bool proposal = kind == SheetKind::Proposal;
    const int col1 = proposal ? 22 : 19;
    const int col2 = proposal ? 23 : 21;
    const WriterScope number(*dstSheet, io::WriterRole::PageNumber);
    // `i` is the page's 0-based index. With 60 rows a page and total_page 5, page 2 has i = 1, so
    // its number 6 goes in row 119, the last row of that page.
    for (int i = first_page - 1; i + 1 < end_page; ++i) {
        const int row = rows_in_page * (i + 1) - 1;
        write_merge(row, row, col1, col2, static_cast<double>(total_page + i), cfg.Style_FS8_B3_1);
    }
}

void Sheet::set_row_heights(int first_page, int end_page) {
    for (int row = first_row_of_page(first_page); row < first_row_of_page(end_page); ++row)
        dstSheet->set_row_height(row, kRowHeight);
}

// Does nothing until `page` has moved past the released pages. Borders, numbers and heights must
// go in before release_rows; moving released_page_ afterwards keeps the closing calls from writing
// to those rows again.
void Sheet::release_finished_pages() {
    if (page <= released_page_) return;
    draw_page_borders(released_page_, page);
    write_page_number(released_page_, page);
    set_row_heights(released_page_, page);
    dstSheet->release_rows(first_row_of_page(page));
    released_page_ = page;
}

void Sheet::set_width_height() {
    // Through the page after the last one, as the sheets have always had it.
    set_row_heights(released_page_, page + 1);
    if (kind == SheetKind::Proposal) {
        dstSheet->set_column_width(0, 45, kProposalColumnWidth);  // A to AT
    } else {
        dstSheet->set_column_width(0, 40, kColumnWidth);  // A to AO
    }
}

void Sheet::set_page_breaks() {
    // Equals the number of columns given a width in set_width_height: 0 to 45 makes 46, 0 to 40
    // makes 41.
    dstSheet->set_v_pagebreaks({kind == SheetKind::Proposal ? 46 : 41});
    std::vector<int> rows;
    const int breaks = std::min(page - 1, static_cast<int>(io::kMaxPageBreaks));
    // A break at rows_in_page * pg falls on the top row of page pg + 1: with 60 rows a page, 60
    // starts page 2.
    for (int pg = 1; pg <= breaks; ++pg) rows.push_back(rows_in_page * pg);
    dstSheet->set_h_pagebreaks(std::move(rows));
    // Past the last break Excel and LibreOffice break by the paper's length,
    // which does not fall on page tops; the last page needs no break after it.
    // The user is told where that starts.
    if (breaks + 1 < page - 1)
        cfg.unbroken_pages.emplace_back(dstSheet->name(), total_page + breaks);
}

// Collects the entries that set_page_breaks left in cfg for the sheets so far; the text is empty
// when there are none, and otherwise ends with a blank line.
std::string unbroken_pages_information() {
    if (cfg.unbroken_pages.empty()) return {};
    std::string text = fmt::format(
        "A worksheet carries at most {} page breaks, so these sheets print by the paper's "
        "length from the page named on, and their pages may run into each other:",
        io::kMaxPageBreaks);
    for (const auto& [name, first] : cfg.unbroken_pages)
        text += fmt::format("\n - \"{}\" from page {}", name, first);
    return text + "\n\n";
}

// Advances the progress by the steps that were counted beforehand but not made: 10 counted and 7
// made adds 3. Nothing is taken back when more were made.
void Sheet::make_up_progress(int counted, int made) const {
    if (counted > made) cfg.Qstep(sStep, counted - made);
}

void Sheet::trace_system(std::string_view trace, std::size_t i, std::size_t n) {
    std::cout << fmt::format("\t{}({}/{})\n", trace, i + 1, n);
}

void Sheet::trace_chapter(std::string_view trace) {
    std::cout << '\t' << trace << '\n';
}

// When the item is off, the caller's steps are still used up here, one by one, so the progress
// does not fall short of its count.
bool Sheet::type_cost_selected(int steps) const {
    if (equals_one(common()["ReportItems"]["SystemTypeCost"])) return true;
    for (int i = 0; i < steps; ++i) cfg.Qstep(sStep);
    return false;
}

// Returns the number for the page after this sheet's last: with total_page 5 and `page` 4, pages
// 5, 6 and 7 are numbered and 8 comes back. Borders go before numbers, as in
// release_finished_pages. released_page_ stays put, so a second call would write the same pages
// again.
int Sheet::finish_pages() {
    draw_page_borders();
    write_page_number();
    return total_page + page - 1;
}

}  // namespace hvac::report
