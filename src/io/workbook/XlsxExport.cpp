#include "io/workbook/XlsxExport.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "io/util/Error.h"
#include "io/workbook/AtomicFile.h"
#include "io/util/A1.h"
#include "io/workbook/EmfEmbedder.h"
#include "io/util/XmlText.h"
#include "io/workbook/FormulaValues.h"
#include "io/workbook/MergeCountPatch.h"
#include "io/workbook/Workbook.h"
#include "io/workbook/WorksheetImpl.h"

namespace hvac::io {

namespace {

lxw_color_t lxw_color(std::uint32_t rgb) {
    // libxlsxwriter reads 0 as "no colour"; black has its own code.
    return rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : rgb;
}

std::uint8_t lxw_border(int weight) {
    switch (weight) {
        case 1:
            return LXW_BORDER_THIN;
        case 2:
            return LXW_BORDER_MEDIUM;
        case 3:
            return LXW_BORDER_THICK;
        default:
            return LXW_BORDER_NONE;
    }
}

void set_borders(lxw_format* f, const FormatSpec& s) {
    auto side = [f](const Border& b, void (*set)(lxw_format*, uint8_t),
                    void (*set_color)(lxw_format*, lxw_color_t)) {
        if (b.weight == 0) return;
        set(f, lxw_border(b.weight));
        if (b.color) set_color(f, lxw_color(*b.color));
    };
    side(s.top, format_set_top, format_set_top_color);
    side(s.right, format_set_right, format_set_right_color);
    side(s.bottom, format_set_bottom, format_set_bottom_color);
    side(s.left, format_set_left, format_set_left_color);
}

void set_alignment(lxw_format* f, const FormatSpec& s) {
    switch (s.halign) {
        case HAlign::Left:
            format_set_align(f, LXW_ALIGN_LEFT);
            break;
        case HAlign::Center:
            format_set_align(f, LXW_ALIGN_CENTER);
            break;
        case HAlign::Right:
            format_set_align(f, LXW_ALIGN_RIGHT);
            break;
        case HAlign::None:
            break;
    }
    switch (s.valign) {
        case VAlign::Top:
            format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
            break;
        case VAlign::Center:
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
            break;
        case VAlign::Bottom:
            format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM);
            break;
        case VAlign::Distributed:
            format_set_align(f, LXW_ALIGN_VERTICAL_DISTRIBUTED);
            break;
        case VAlign::None:
            break;
    }
}

lxw_format* make_format(lxw_workbook* wb, const FormatSpec& s) {
    lxw_format* f = workbook_add_format(wb);
    if (!s.font_name.empty()) format_set_font_name(f, s.font_name.c_str());
    if (s.font_size > 0) format_set_font_size(f, s.font_size);
    if (s.bold) format_set_bold(f);
    if (s.italic) format_set_italic(f);
    if (s.underline == 1) format_set_underline(f, LXW_UNDERLINE_SINGLE);
    if (s.underline == 2) format_set_underline(f, LXW_UNDERLINE_DOUBLE);
    set_alignment(f, s);
    if (s.fill) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, lxw_color(*s.fill));
    }
    if (s.font_color) format_set_font_color(f, lxw_color(*s.font_color));
    set_borders(f, s);
    if (s.shrink) format_set_shrink(f);
    if (s.wrap) format_set_text_wrap(f);
    if (!s.num_format.empty()) format_set_num_format(f, s.num_format.c_str());
    if (!s.locked) format_set_unlocked(f);
    return f;
}

// One export run: the libxlsxwriter workbook, its formats and the sheet being written.
class Exporter {
  public:
    Exporter(const Workbook& book, const std::string& temp_path) : book_(book) {
        lxw_workbook_options options{};
        // Rows go out in order, so each sheet streams to disk instead of
        // building libxlsxwriter's own cell tree beside the model.
        options.constant_memory = LXW_TRUE;
        wb_ = workbook_new_opt(temp_path.c_str(), &options);
        if (!wb_) fail("libxlsxwriter could not start the workbook");
    }

    ~Exporter() {
        // After a failure the half-built package goes to the temporary file,
        // which is removed; this is libxlsxwriter's only complete clean-up.
        if (wb_) workbook_close(wb_);
    }

    void run(const std::string& temp_path) {
        for (const auto& format : book_.formats())
            formats_.push_back(make_format(wb_, format->look()));
        for (const auto& sheet : book_.worksheets()) write_sheet(*sheet);
        lxw_error err = workbook_close(wb_);
        wb_ = nullptr;
        if (err != LXW_NO_ERROR) fail(lxw_strerror(err));
        emf_.embed(temp_path);
        patch_merge_counts(temp_path, merge_counts_);
    }

  private:
    [[noreturn]] void fail(const std::string& cause) const {
        throw Error("cannot write " + shown_path(book_.target_path()) + ": " + cause);
    }

    [[noreturn]] void fail_at(const Worksheet& sheet, int row, int col, lxw_error err) const {
        fail("sheet \"" + sheet.name() + "\", cell " + cell_name(row, col) + ": " +
             lxw_strerror(err));
    }

    void check(lxw_error err) const {
        if (err != LXW_NO_ERROR) fail(lxw_strerror(err));
    }

    lxw_format* format(std::uint32_t ref) const { return ref ? formats_[ref - 1] : nullptr; }

    void write_sheet(const Worksheet& sheet) {
        lxw_worksheet* ws = workbook_add_worksheet(wb_, sheet.name().c_str());
        if (!ws) fail("libxlsxwriter refused the sheet \"" + sheet.name() + "\"");
        const auto& impl = sheet.impl();
        apply_setup(ws, impl.setup);
        write_columns(ws, impl.columns);
        if (!sheet.images().empty()) apply_common_row_height(ws, impl.row_heights);
        for (const auto& image : sheet.images()) place_image(ws, image);
        register_merges(ws, impl.merges);
        if (impl.merges.size() > kMaxMergeCount) {
            // libxlsxwriter numbers the sheet parts in the order the sheets were added.
            merge_counts_["xl/worksheets/sheet" + std::to_string(++sheet_count_) + ".xml"] =
                impl.merges.size();
        } else {
            ++sheet_count_;
        }
        write_rows(ws, sheet);
    }

    // Rows are handed over one by one and then let go (constant memory), so
    // libxlsxwriter measures the rows an image covers with the sheet's default
    // height. When every row set has one height, that height becomes the
    // default of a sheet with images: a drawing then ends where its scale
    // says, not rows lower.
    static void apply_common_row_height(lxw_worksheet* ws, const std::vector<double>& heights) {
        std::optional<double> common;
        for (double h : heights) {
            if (std::isnan(h)) continue;
            if (common && *common != h) return;
            common = h;
        }
        if (common) worksheet_set_default_row(ws, *common, LXW_FALSE);
    }

    void apply_setup(lxw_worksheet* ws, const PageSetup& setup) {
        if (setup.paper) worksheet_set_paper(ws, static_cast<std::uint8_t>(setup.paper));
        const Margins& m = setup.margins;
        worksheet_set_margins(ws, m.left, m.right, m.top, m.bottom);
        // The API accepts only positive header and footer margins; zero is valid in the file.
        ws->margin_header = setup.header_margin;
        ws->margin_footer = setup.footer_margin;
        worksheet_set_print_scale(ws, static_cast<std::uint16_t>(setup.print_scale));
        if (setup.landscape) worksheet_set_landscape(ws);
        // After the scale, which would switch fitting off again.
        if (setup.fit_pages) {
            worksheet_fit_to_pages(ws, static_cast<std::uint16_t>(setup.fit_pages->first),
                                   static_cast<std::uint16_t>(setup.fit_pages->second));
        }
        if (setup.repeat_rows) {
            check(worksheet_repeat_rows(ws, static_cast<lxw_row_t>(setup.repeat_rows->first),
                                        static_cast<lxw_row_t>(setup.repeat_rows->second)));
        }
        if (const auto& a = setup.print_area) {
            check(worksheet_print_area(ws, static_cast<lxw_row_t>(a->first_row),
                                       static_cast<lxw_col_t>(a->first_col),
                                       static_cast<lxw_row_t>(a->last_row),
                                       static_cast<lxw_col_t>(a->last_col)));
        }
        if (setup.center_h) worksheet_center_horizontally(ws);
        if (setup.center_v) worksheet_center_vertically(ws);
        if (setup.hide_gridlines) worksheet_gridlines(ws, LXW_HIDE_ALL_GRIDLINES);
        set_breaks(ws, setup);
        if (setup.is_protected) protect(ws, setup);
    }

    template <typename T>
    static std::vector<T> break_list(const std::vector<int>& positions) {
        std::vector<T> list;
        for (int p : positions) {
            if (p > 0) list.push_back(static_cast<T>(p));  // a break before row 0 means nothing
        }
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        list.push_back(0);  // libxlsxwriter's end marker
        return list;
    }

    void set_breaks(lxw_worksheet* ws, const PageSetup& setup) {
        h_breaks_.push_back(break_list<lxw_row_t>(setup.h_breaks));
        v_breaks_.push_back(break_list<lxw_col_t>(setup.v_breaks));
        if (h_breaks_.back().size() > 1) worksheet_set_h_pagebreaks(ws, h_breaks_.back().data());
        if (v_breaks_.back().size() > 1) worksheet_set_v_pagebreaks(ws, v_breaks_.back().data());
    }

    static void protect(lxw_worksheet* ws, const PageSetup& setup) {
        const Protection& p = setup.protection;
        lxw_protection options{};
        // libxlsxwriter's flags name what stays allowed on the protected sheet.
        options.no_select_locked_cells = !p.select_locked_cells;
        options.no_select_unlocked_cells = !p.select_unlocked_cells;
        options.format_cells = p.format_cells;
        options.format_columns = p.format_columns;
        options.format_rows = p.format_rows;
        options.insert_columns = p.insert_columns;
        options.insert_rows = p.insert_rows;
        options.insert_hyperlinks = p.insert_hyperlinks;
        options.delete_columns = p.delete_columns;
        options.delete_rows = p.delete_rows;
        options.sort = p.sort;
        options.autofilter = p.autofilter;
        options.pivot_tables = p.pivot_tables;
        options.objects = p.objects;
        options.scenarios = p.scenarios;
        worksheet_protect(ws, setup.password.empty() ? nullptr : setup.password.c_str(), &options);
    }

    void write_columns(lxw_worksheet* ws, const std::vector<ColumnSetting>& columns) {
        // Runs of equal settings become one <col> element each; overlapping
        // elements would make Excel repair the file.
        std::size_t start = 0;
        while (start < columns.size()) {
            std::size_t end = start;
            while (end + 1 < columns.size() && columns[end + 1] == columns[start]) ++end;
            const ColumnSetting& s = columns[start];
            if (!std::isnan(s.width) || s.format) {
                double width = std::isnan(s.width) ? LXW_DEF_COL_WIDTH : s.width;
                worksheet_set_column(ws, static_cast<lxw_col_t>(start), static_cast<lxw_col_t>(end),
                                     width, format(s.format));
            }
            start = end + 1;
        }
    }

    void place_image(lxw_worksheet* ws, const Image& image) {
        lxw_image_options options{};
        options.x_offset = image.options.x_offset;
        options.y_offset = image.options.y_offset;
        options.x_scale = image.options.x_scale;
        options.y_scale = image.options.y_scale;
        auto row = static_cast<lxw_row_t>(image.row);
        auto col = static_cast<lxw_col_t>(image.col);
        lxw_error err;
        if (!image.bytes.empty()) {
            err = worksheet_insert_image_buffer_opt(ws, row, col, image.bytes.data(),
                                                    image.bytes.size(), &options);
        } else if (is_emf(image.path)) {
            const auto& placeholder = emf_.placeholder(image.path);
            err = worksheet_insert_image_buffer_opt(ws, row, col, placeholder.data(),
                                                    placeholder.size(), &options);
        } else if (auto first = placed_files_.find(image.path); first != placed_files_.end()) {
            place_again(ws, *first->second, row, col, options);
            err = LXW_NO_ERROR;
        } else {
            err = worksheet_insert_image_opt(ws, row, col, image.path.c_str(), &options);
            if (err == LXW_NO_ERROR) placed_files_.emplace(image.path, last_image(ws));
        }
        if (err != LXW_NO_ERROR) {
            throw Error("cannot write " + book_.target_path() + ": image " + image.path +
                        " cannot be placed: " + lxw_strerror(err));
        }
    }

    static const lxw_object_properties* last_image(lxw_worksheet* ws) {
        const lxw_object_properties* last = nullptr;
        lxw_object_properties* props;
        STAILQ_FOREACH(props, ws->image_props, list_pointers) last = props;
        return last;
    }

    bool is_emf(const std::string& path) {
        auto known = emf_files_.find(path);
        if (known == emf_files_.end())
            known = emf_files_.emplace(path, EmfEmbedder::is_emf(path)).first;
        return known->second;
    }

    static char* copy_text(const char* text) {
        if (!text) return nullptr;
        char* copy = strdup(text);
        if (!copy) throw std::bad_alloc();
        return copy;
    }

    // A further placement of an image file already placed: libxlsxwriter
    // would open, measure and hash the file again for every page that shows
    // the logo. The placement takes the first one's measurements and hash
    // instead (the package still holds the file once, found by that hash).
    static void place_again(lxw_worksheet* ws, const lxw_object_properties& first, lxw_row_t row,
                            lxw_col_t col, const lxw_image_options& options) {
        auto* props =
            static_cast<lxw_object_properties*>(std::calloc(1, sizeof(lxw_object_properties)));
        if (!props) throw std::bad_alloc();
        props->image_type = first.image_type;
        props->width = first.width;
        props->height = first.height;
        props->x_dpi = first.x_dpi;
        props->y_dpi = first.y_dpi;
        try {
            props->filename = copy_text(first.filename);
            props->description = copy_text(first.description);
            props->extension = copy_text(first.extension);
            props->md5 = copy_text(first.md5);
        } catch (...) {
            std::free(props->filename);
            std::free(props->description);
            std::free(props->extension);
            std::free(props->md5);
            std::free(props);
            throw;
        }
        props->row = row;
        props->col = col;
        props->x_offset = options.x_offset;
        props->y_offset = options.y_offset;
        props->x_scale = options.x_scale != 0 ? options.x_scale : 1;
        props->y_scale = options.y_scale != 0 ? options.y_scale : 1;
        props->object_position = options.object_position;
        STAILQ_INSERT_TAIL(ws->image_props, props, list_pointers);
    }

    static void register_merges(lxw_worksheet* ws, const std::vector<MergeRange>& merges) {
        // In constant-memory mode worksheet_merge_range() writes its blank
        // cells ahead of the current row and so drops the rest of that row.
        // The model has already written every cell of each range, so only the
        // range itself is handed over, the way worksheet_merge_range() stores it.
        for (const MergeRange& m : merges) {
            auto* range = static_cast<lxw_merged_range*>(std::calloc(1, sizeof(lxw_merged_range)));
            if (!range) throw std::bad_alloc();
            range->first_row = static_cast<lxw_row_t>(m.first_row);
            range->last_row = static_cast<lxw_row_t>(m.last_row);
            range->first_col = static_cast<lxw_col_t>(m.first_col);
            range->last_col = static_cast<lxw_col_t>(m.last_col);
            STAILQ_INSERT_TAIL(ws->merged_ranges, range, list_pointers);
        }
        // Held in 16 bits; a larger count is set in the package afterwards.
        ws->merged_range_count =
            static_cast<std::uint16_t>(std::min<std::size_t>(merges.size(), kMaxMergeCount));
    }

    void write_rows(lxw_worksheet* ws, const Worksheet& sheet) {
        const auto& impl = sheet.impl();
        FormulaValues values(sheet);
        std::size_t row_count = std::max(impl.rows.size(), impl.row_heights.size());
        for (std::size_t r = 0; r < row_count; ++r) {
            auto row = static_cast<lxw_row_t>(r);
            if (r < impl.row_heights.size() && !std::isnan(impl.row_heights[r])) {
                worksheet_set_row(ws, row, impl.row_heights[r], nullptr);
            }
            if (r >= impl.rows.size()) continue;
            const auto& cells = impl.rows[r];
            for (std::size_t c = 0; c < cells.size(); ++c) {
                lxw_error err = write_cell(ws, row, static_cast<lxw_col_t>(c), cells[c],
                                           impl.texts, values);
                if (err != LXW_NO_ERROR)
                    fail_at(sheet, static_cast<int>(r), static_cast<int>(c), err);
            }
        }
    }

    lxw_error write_cell(lxw_worksheet* ws, lxw_row_t row, lxw_col_t col, const Slot& s,
                         const TextPool& texts, FormulaValues& values) {
        lxw_format* f = format(s.format);
        switch (s.kind) {
            case Slot::Empty:
                return LXW_NO_ERROR;
            case Slot::Blank:
                return f ? worksheet_write_blank(ws, row, col, f) : LXW_NO_ERROR;
            case Slot::Number:
                return worksheet_write_number(ws, row, col, s.number, f);
            case Slot::Bool:
                return worksheet_write_boolean(ws, row, col, s.number != 0, f);
            case Slot::String:
                return worksheet_write_string(
                    ws, row, col, escape_xstring(texts.text(s.text_id)).c_str(), f);
            case Slot::Formula: {
                const char* formula = texts.text(s.text_id).c_str();
                auto value = values.value_of_cell(static_cast<int>(row), static_cast<int>(col));
                return value ? worksheet_write_formula_num(ws, row, col, formula, f, *value)
                             : worksheet_write_formula(ws, row, col, formula, f);
            }
        }
        return LXW_NO_ERROR;
    }

    const Workbook& book_;
    lxw_workbook* wb_ = nullptr;
    std::vector<lxw_format*> formats_;
    std::vector<std::vector<lxw_row_t>> h_breaks_;
    std::vector<std::vector<lxw_col_t>> v_breaks_;
    EmfEmbedder emf_;
    std::unordered_map<std::string, bool> emf_files_;
    int sheet_count_ = 0;
    std::map<std::string, std::size_t> merge_counts_;
    // Image file -> its first placement, owned by libxlsxwriter until the close.
    std::unordered_map<std::string, const lxw_object_properties*> placed_files_;
};

}  // namespace

void write_xlsx_atomically(const Workbook& book) {
    AtomicFile file(book.target_path());
    {
        Exporter exporter(book, file.temp_path());
        exporter.run(file.temp_path());
    }
    file.commit();
}

}  // namespace hvac::io
