/*
 * Holds a workbook's cells, drawings and page settings until they are serialized. The cell writers
 * go through record(), which checks place, format and layout before the slot takes its new
 * content; texts are pooled per sheet and slots carry their ids. finish_sheet() and release_rows()
 * hand a sheet or its leading rows to one shared PackageWriter and drop the model's copy
 * afterwards, from when on changes to those cells throw. close() checks the drawings, has the
 * writer write the package and then bars further output.
 */
#include "io/workbook/Workbook.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "io/image/Image.h"
#include "io/image/ImageCheck.h"
#include "io/util/A1.h"
#include "io/util/Error.h"
#include "io/util/Paths.h"
#include "io/util/PyNum.h"
#include "io/util/XmlText.h"
#include "io/workbook/WorksheetImpl.h"
#include "io/workbook/PackageWriter.h"

namespace hvac::io {

namespace {

constexpr std::size_t kMaxLookups = 65536;

// Row 2, column 3 gives 2 * 65536 + 3 = 131075. Keys stay distinct while col is below 65536 and
// neither number is negative; callers come here after check_cell() or a successful find().
std::uint64_t cell_key(int row, int col) {
    return (static_cast<std::uint64_t>(row) << 16) | static_cast<std::uint32_t>(col);
}

bool is_valid_sheet_name(const std::string& name) {
    if (name.empty() || excel_length(name) > 31) return false;
    if (name.front() == '\'' || name.back() == '\'') return false;
    return name.find_first_of("[]:*?/\\") == std::string::npos;
}

std::string lower_ascii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

// Equal texts share one id, counted from 0 in order of first use. The index entry is made from the
// stored copy, as the caller's view may end with the call.
std::uint32_t TextPool::intern(std::string_view text) {
    auto found = ids_.find(text);
    if (found != ids_.end()) return found->second;
    auto id = static_cast<std::uint32_t>(texts_.size());
    texts_.emplace_back(text);
    ids_.emplace(texts_.back(), id);
    return id;
}

// Rows are ragged, each reaching as far as the rightmost column touched in it, so a place beyond
// the stored slots is an untouched cell and gives null. The pointer holds until slot() lengthens
// that row.
const Slot* Worksheet::Impl::find(int row, int col) const {
    if (row < 0 || col < 0 || static_cast<std::size_t>(row) >= rows.size()) return nullptr;
    const auto& cells = rows[static_cast<std::size_t>(row)];
    if (static_cast<std::size_t>(col) >= cells.size()) return nullptr;
    return &cells[static_cast<std::size_t>(col)];
}

// Grows the storage to reach the place: on an empty sheet, row 9 and column 4 make ten rows, the
// last with five slots. Arguments must be checked beforehand, since a negative one would turn into
// a huge index.
Slot& Worksheet::Impl::slot(int row, int col) {
    auto r = static_cast<std::size_t>(row);
    auto c = static_cast<std::size_t>(col);
    if (r >= rows.size()) rows.resize(r + 1);
    auto& cells = rows[r];
    if (c >= cells.size()) cells.resize(c + 1);
    return cells[c];
}

// Drops the copy that cell() made of this place, so a pointer it returned earlier must not be used
// after a write there.
void Worksheet::Impl::forget_lookup(int row, int col) const {
    if (!looked_up.empty()) looked_up.erase(cell_key(row, col));
}

Worksheet::Worksheet(Workbook& owner, std::string name)
    : owner_(owner), name_(std::move(name)), impl_(std::make_unique<Impl>()) {}

Worksheet::~Worksheet() = default;

std::string Worksheet::where(int row, int col) const {
    return "sheet \"" + name_ + "\", cell " + cell_name(row, col);
}

void Worksheet::check_open() const {
    if (finished_) {
        throw Error(file_name_of(owner_.target_path()) + ": sheet \"" + name_ +
                    "\" is in the package already and cannot be changed");
    }
}

// Setters of the print setup fetch it here, which is how a finished sheet refuses them.
PageSetup& Worksheet::open_setup() {
    check_open();
    return impl_->setup;
}

void Worksheet::release_contents() {
    Impl& impl = *impl_;
    // Only the print setup stays: the workbook part names print areas and titles.
    PageSetup setup = std::move(impl.setup);
    // Frees slots, texts, merges, row heights and column settings in one step; the setup had to be
    // moved out before.
    impl = Impl{};
    impl.setup = std::move(setup);
    // Drawing files stay named for close()'s check that no output replaces an
    // input; cut bands are in the package already.
    std::erase_if(images_, [](const Image& image) { return !image.bytes.empty(); });
    images_.shrink_to_fit();
    checker_.reset();  // it holds the cells' writers
    finished_ = true;
}

void Worksheet::check_cell(int row, int col) const {
    check_place(row, col);
    check_held(row, col);
}

// Rows handed to the package are final: nothing may land there or read them.
void Worksheet::check_held(int row, int col) const {
    // released_ is the first row still held: at 100, row 99 throws and row 100 passes. Negative
    // rows pass too, and find() answers null for them.
    if (row >= 0 && row < released_) {
        throw Error(file_name_of(owner_.target_path()) + ": " + where(row, col) +
                    " is in the package already and cannot be changed");
    }
}

// Lets released rows through, unlike check_cell(), because print areas, repeated rows and page
// breaks may name rows that are already serialized.
void Worksheet::check_place(int row, int col) const {
    check_open();
    if (row < 0 || row >= kMaxSheetRows || col < 0 || col >= kMaxSheetCols) {
        throw Error(file_name_of(owner_.target_path()) + ": sheet \"" + name_ + "\": cell (" +
                    std::to_string(row) + ", " + std::to_string(col) +
                    ") lies outside the worksheet");
    }
}

// Returns the format's index plus one, as 0 stands for no format; cell() and column_format()
// subtract it again. Comparing the pointer as well catches a format of another workbook whose
// index happens to exist here.
std::uint32_t Worksheet::format_ref(const Format* format) const {
    if (!format) return 0;
    const auto& formats = owner_.formats();
    auto index = static_cast<std::size_t>(format->index());
    if (format->index() < 0 || index >= formats.size() || formats[index].get() != format) {
        throw Error(file_name_of(owner_.target_path()) + ": sheet \"" + name_ +
                    "\": format does not belong to this workbook");
    }
    return static_cast<std::uint32_t>(index + 1);
}

// The checks that can throw come before the slot's format, kind or value changes, so a refused
// write leaves an existing cell's content as it was. Callers must set kind and value themselves;
// in_merge is left alone.
Slot& Worksheet::record(int row, int col, const Format* format) {
    check_cell(row, col);
    auto format_id = format_ref(format);
    impl_->forget_lookup(row, col);
    Slot& s = impl_->slot(row, col);
    if (checker_) checker_->check_cell(row, col, s.writer, replacing_);
    s.format = format_id;
    return s;
}

void Worksheet::write_number(int row, int col, double value, const Format* format) {
    if (!std::isfinite(value)) {
        // Lets a wrong place or a finished sheet be reported ahead of the bad value.
        check_cell(row, col);
        throw Error(file_name_of(owner_.target_path()) + ": " + where(row, col) +
                    ": a workbook cell cannot hold the number " + std::to_string(value));
    }
    Slot& s = record(row, col, format);
    s.kind = Slot::Number;
    s.number = value;
}

void Worksheet::store_text(int row, int col, const std::string& text, const Format* format,
                           bool formula) {
    // The byte count is a cheap first test, as a UTF-8 text has no more characters than bytes.
    // 40000 bytes of two-byte letters get past it, count as 20000 characters and are accepted.
    if (text.size() > kMaxCellText && excel_length(text) > kMaxCellText) {
        check_cell(row, col);
        throw Error(file_name_of(owner_.target_path()) + ": " + where(row, col) +
                    ": text longer than 32767 characters");
    }
    Slot& s = record(row, col, format);
    s.kind = formula ? Slot::Formula : Slot::String;
    // Interned after record() has accepted the place, so a refused write adds nothing to the pool.
    s.text_id = impl_->texts.intern(text);
}

void Worksheet::write_string(int row, int col, const std::string& text, const Format* format) {
    if (text.empty()) {
        write_blank(row, col, format);
        return;
    }
    store_text(row, col, text, format, false);
}

// The equals sign is added where it is missing, so "SUM(A1:A3)" and "=SUM(A1:A3)" are stored as
// the same text.
void Worksheet::write_formula(int row, int col, const std::string& formula, const Format* format) {
    store_text(row, col, formula.starts_with("=") ? formula : "=" + formula, format, true);
}

// A blank is a recorded cell: has_cell() and max_row() count it, unlike the Empty slot that
// clear_cell() leaves.
void Worksheet::write_blank(int row, int col, const Format* format) {
    Slot& s = record(row, col, format);
    s.kind = Slot::Blank;
    s.number = 0;
}

void Worksheet::write_bool(int row, int col, bool value, const Format* format) {
    Slot& s = record(row, col, format);
    s.kind = Slot::Bool;
    s.number = value ? 1 : 0;
}

void Worksheet::write(int row, int col, const CellInput& value, const Format* format) {
    if (const double* number = std::get_if<double>(&value)) {
        write_number(row, col, *number, format);
        return;
    }
    if (const Formula* formula = std::get_if<Formula>(&value)) {
        // An empty formula (a SUM over no rows) leaves a formatted blank.
        if (formula->text.empty() || formula->text == "=") {
            write_blank(row, col, format);
        } else {
            write_formula(row, col, formula->text, format);
        }
        return;
    }
    const auto& text = std::get<std::string>(value);
    if (text.empty()) {
        write_blank(row, col, format);
    } else if (auto number = owner_.strings_to_numbers() ? parse_number(text) : std::nullopt;
               number && std::isfinite(*number)) {
        // A text that parses to an infinite number does not come here, since write_number() would
        // throw on it; it stays a text.
        write_number(row, col, *number, format);
    } else {
        write_string(row, col, text, format);
    }
}

// Looks for the in_merge mark cell by cell, so the cost follows the area of the range and not the
// number of merges. This holds as long as the marks are kept in step with the merges list.
bool Worksheet::overlaps_merge(const MergeRange& r) const {
    for (int row = r.first_row; row <= r.last_row; ++row) {
        for (int col = r.first_col; col <= r.last_col; ++col) {
            const Slot* s = impl_->find(row, col);
            if (s && s->in_merge) return true;
        }
    }
    return false;
}

void Worksheet::mark_merge(const MergeRange& r, bool covered) {
    for (int row = r.first_row; row <= r.last_row; ++row) {
        for (int col = r.first_col; col <= r.last_col; ++col)
            impl_->slot(row, col).in_merge = covered;
    }
}

// Writes the value to the top left cell, blanks to the rest, and returns whether the range became
// a merge. Corners may come in either order. Checking the two sorted corners covers the whole
// range, because the sheet's limits and the released rows are plain bounds.
bool Worksheet::merge_range(int first_row, int first_col, int last_row, int last_col,
                            const CellInput& value, const Format* format) {
    MergeRange r{std::min(first_row, last_row), std::min(first_col, last_col),
                 std::max(first_row, last_row), std::max(first_col, last_col)};
    check_cell(r.first_row, r.first_col);
    check_cell(r.last_row, r.last_col);
    // Called for its exception alone, so that a foreign format is refused before a cell changes.
    format_ref(format);
    if (checker_) checker_->check_merge(r);
    // A single cell is no range, and a range overlapping a registered one would
    // make Excel report the file as corrupt; both only get their value.
    bool registered =
        (r.first_row != r.last_row || r.first_col != r.last_col) && !overlaps_merge(r);
    write(r.first_row, r.first_col, value, format);
    for (int row = r.first_row; row <= r.last_row; ++row) {
        for (int col = r.first_col; col <= r.last_col; ++col) {
            if (row == r.first_row && col == r.first_col) continue;
            const Slot* s = impl_->find(row, col);
            // In an overlapping range the cells of the earlier merge keep their content, except
            // the top left one, which has just been written. With A1:B2 merged, a range A2:C2
            // writes its value to A2, leaves B2 and blanks C2.
            if (registered || !s || !s->in_merge) write_blank(row, col, format);
        }
    }
    if (registered) {
        // Marks and list change together, and after the writes, so a write that throws leaves no
        // merge behind.
        mark_merge(r, true);
        impl_->merges.push_back(r);
    }
    return registered;
}

void Worksheet::overwrite(int row, int col, const CellInput& value, const Format* format) {
    replacing_ = true;
    // Lowers the flag on an exception too; otherwise later plain writes would reach the layout
    // checker as replacements.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{replacing_};
    write(row, col, value, format);
}

bool Worksheet::overwrite_merge(int first_row, int first_col, int last_row, int last_col,
                                const CellInput& value, const Format* format) {
    // The flag covers the value and the blanks written for the rest of the range, as they all pass
    // through record().
    replacing_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{replacing_};
    return merge_range(first_row, first_col, last_row, last_col, value, format);
}

// Checks start with this call: while checker_ is null, record(), merge_range() and the image
// inserts skip them.
void Worksheet::enable_layout_check(const PageGrid& grid) {
    checker_ = std::make_unique<LayoutChecker>(name_, grid);
}

void Worksheet::check_dropped_write(int row, int col) const {
    if (!checker_) return;
    const Slot* s = impl_->find(row, col);
    // A place without a slot has no writer to hand over, so nothing is checked there.
    if (s) checker_->check_dropped(row, col, s->writer);
}

bool Worksheet::has_cell(int row, int col) const {
    // A released row throws here, because its slots are gone and the answer would be a misleading
    // false.
    check_held(row, col);
    const Slot* s = impl_->find(row, col);
    return s && s->kind != Slot::Empty;
}

// Builds a Cell from the compact slot and keeps it in looked_up. The pointer is for immediate use:
// a write to the place, a release of rows or the clearing of a full cache ends it. Empty slots,
// such as cleared ones, give null like untouched places.
const Cell* Worksheet::cell(int row, int col) const {
    check_held(row, col);
    const Slot* s = impl_->find(row, col);
    if (!s || s->kind == Slot::Empty) return nullptr;
    // Bounded so that a scan over a large sheet does not copy the whole sheet.
    if (impl_->looked_up.size() >= kMaxLookups) impl_->looked_up.clear();
    Cell& c = impl_->looked_up[cell_key(row, col)];
    c = Cell{};
    const auto& formats = owner_.formats();
    c.format = s->format ? formats[s->format - 1].get() : nullptr;
    switch (s->kind) {
        case Slot::Blank:
            c.type = Cell::Type::Blank;
            break;
        case Slot::Number:
            c.type = Cell::Type::Number;
            c.number = s->number;
            break;
        case Slot::Bool:
            c.type = Cell::Type::Bool;
            c.number = s->number;
            break;
        case Slot::String:
            c.type = Cell::Type::String;
            c.text = impl_->texts.text(s->text_id);
            break;
        case Slot::Formula:
            c.type = Cell::Type::Formula;
            c.text = impl_->texts.text(s->text_id);
            break;
        case Slot::Empty:
            break;
    }
    return &c;
}

void Worksheet::clear_cell(int row, int col) {
    check_open();
    check_held(row, col);
    // find() is used because slot() would grow the storage just to clear a place that was never
    // touched.
    auto* s = const_cast<Slot*>(impl_->find(row, col));
    if (!s) return;
    impl_->forget_lookup(row, col);
    // The merge stays registered when its cell is cleared, so the mark must outlive the reset for
    // overlaps_merge() to see it.
    bool in_merge = s->in_merge;
    *s = Slot{};
    s->in_merge = in_merge;
}

const std::vector<MergeRange>& Worksheet::merged_ranges() const {
    return impl_->merges;
}

bool Worksheet::remove_merged_range(int first_row, int first_col, int last_row, int last_col) {
    check_open();
    // Matches exact corners, which must be given smallest first, the way merge_range() stores
    // them.
    MergeRange wanted{first_row, first_col, last_row, last_col};
    auto& merges = impl_->merges;
    // Chapters remove ranges they have just merged, so search from the end.
    auto found = std::find(merges.rbegin(), merges.rend(), wanted);
    if (found == merges.rend()) return false;
    // The first row is enough: released rows run from the top, so if this one is still held, those
    // below are too.
    check_held(found->first_row, found->first_col);
    mark_merge(*found, false);
    // A reverse iterator's base() points one past its element, hence the step before converting.
    // The cells keep their values and blanks; just the marks and the list entry go.
    merges.erase(std::next(found).base());
    return true;
}

// Removes the listed ranges in one pass and returns those the sheet does not have.
std::vector<MergeRange> Worksheet::remove_merged_ranges(const std::vector<MergeRange>& ranges) {
    check_open();
    struct Hash {
        std::size_t operator()(const MergeRange& r) const {
            std::uint64_t h = static_cast<std::uint32_t>(r.first_row);
            h = h * 1000003u ^ static_cast<std::uint32_t>(r.first_col);
            h = h * 1000003u ^ static_cast<std::uint32_t>(r.last_row);
            h = h * 1000003u ^ static_cast<std::uint32_t>(r.last_col);
            return static_cast<std::size_t>(h);
        }
    };
    std::unordered_set<MergeRange, Hash> wanted(ranges.begin(), ranges.end());
    auto& merges = impl_->merges;
    // Chapters remove ranges they have just merged: the search runs from the
    // end and stops once every range is found, and only the ranges after the
    // earliest one found move, so the cost follows how recent they are, not
    // how many ranges the sheet holds.
    std::vector<std::size_t> removed;  // descending
    for (std::size_t i = merges.size(); i-- > 0 && !wanted.empty();) {
        // The erase is test and tick-off in one, and the loop ends early once wanted is empty.
        if (wanted.erase(merges[i]) == 0) continue;
        check_held(merges[i].first_row, merges[i].first_col);
        mark_merge(merges[i], false);
        removed.push_back(i);
    }
    if (!removed.empty()) {
        // Indexes were collected from the end, so back() is the smallest and the gaps are closed
        // from there. With merges A B C D and removed holding 3 and 1, C moves to index 1 and the
        // list is cut to A C.
        std::size_t out = removed.back();
        for (std::size_t i = removed.back(); i < merges.size(); ++i) {
            if (!removed.empty() && removed.back() == i) {
                removed.pop_back();
                continue;
            }
            merges[out++] = merges[i];
        }
        merges.resize(out);
    }
    std::vector<MergeRange> missing;
    for (const auto& r : ranges) {
        // wanted now holds what the search did not find. Erasing along the caller's list keeps its
        // order and reports a repeated range once.
        if (wanted.erase(r) > 0) missing.push_back(r);
    }
    return missing;
}

void Worksheet::insert_image(int row, int col, const std::string& path,
                             const ImageOptions& options) {
    check_cell(row, col);
    if (!file_exists(path)) return;  // a missing drawing leaves its place empty
    if (checker_) check_image_place(row, col, image_info(path), options, path);
    // The empty bytes mark a drawing that lives in a file; release_contents() and
    // check_before_write() tell the two sorts apart by them.
    images_.push_back(Image{row, col, path, {}, options});
}

void Worksheet::insert_image_buffer(int row, int col, std::vector<std::uint8_t> png_bytes,
                                    const std::string& name, const ImageOptions& options) {
    check_cell(row, col);
    // Must read the bytes before they are moved into the image below.
    if (checker_) check_image_place(row, col, image_info(png_bytes, name), options, name);
    images_.push_back(Image{row, col, name, std::move(png_bytes), options});
}

// Needs checker_ to be set, which both callers test. The scales apply to the size and not to the
// offsets: a shown width of 200 at x_scale 0.5 is checked as 100.
void Worksheet::check_image_place(int row, int col, const ImageInfo& info,
                                  const ImageOptions& options, const std::string& name) const {
    checker_->check_image(row, col, options.x_offset, options.y_offset,
                          info.shown_width() * options.x_scale,
                          info.shown_height() * options.y_scale, file_name_of(name));
}

void Worksheet::set_row_height(int row, double points) {
    check_place(row, 0);
    auto& heights = impl_->row_heights;
    // A row in the package keeps its height; setting the same one again is no change.
    if (row < released_ && !(static_cast<std::size_t>(row) < heights.size() &&
                             heights[static_cast<std::size_t>(row)] == points))
        check_held(row, 0);
    // Rows passed over get NAN, which row_height() reports as no height. NAN equals nothing in the
    // comparison above, so a released row without a height cannot be given one.
    if (static_cast<std::size_t>(row) >= heights.size())
        heights.resize(static_cast<std::size_t>(row) + 1, NAN);
    heights[static_cast<std::size_t>(row)] = points;
}

void Worksheet::set_column_width(int first_col, int last_col, double width, const Format* format) {
    if (first_col > last_col) std::swap(first_col, last_col);
    check_place(0, first_col);
    check_place(0, last_col);
    auto format_id = format_ref(format);
    auto& columns = impl_->columns;
    if (static_cast<std::size_t>(last_col) >= columns.size())
        columns.resize(static_cast<std::size_t>(last_col) + 1);
    for (int col = first_col; col <= last_col; ++col) {
        auto& setting = columns[static_cast<std::size_t>(col)];
        // A negative or NAN width keeps the present one, so a call can change the format alone.
        // The format is replaced in either case, and null clears it.
        if (width >= 0) setting.width = width;
        setting.format = format_id;
    }
}

void Worksheet::set_paper(int paper_code) {
    open_setup().paper = paper_code;
}

void Worksheet::set_margins(const Margins& margins) {
    open_setup().margins = margins;
}

void Worksheet::set_print_scale(int percent) {
    if (percent < 10 || percent > 400) {
        throw Error(file_name_of(owner_.target_path()) + ": sheet \"" + name_ + "\": print scale " +
                    std::to_string(percent) + " is outside 10 to 400 percent");
    }
    open_setup().print_scale = percent;
}

void Worksheet::set_header_footer_margins(double header, double footer) {
    PageSetup& setup = open_setup();
    setup.header_margin = header;
    setup.footer_margin = footer;
}

void Worksheet::center_horizontally() {
    open_setup().center_h = true;
}
void Worksheet::center_vertically() {
    open_setup().center_v = true;
}
void Worksheet::hide_gridlines() {
    open_setup().hide_gridlines = true;
}

void Worksheet::set_landscape() {
    open_setup().landscape = true;
}

void Worksheet::fit_to_pages(int width, int height) {
    // Zero is allowed: in a workbook file it leaves the number of pages in that direction open.
    if (width < 0 || height < 0 || width > 32767 || height > 32767) {
        throw Error(file_name_of(owner_.target_path()) + ": sheet \"" + name_ +
                    "\": cannot fit the print to " + std::to_string(width) + " by " +
                    std::to_string(height) + " pages");
    }
    open_setup().fit_pages = std::make_pair(width, height);
}

void Worksheet::repeat_rows(int first_row, int last_row) {
    if (first_row > last_row) std::swap(first_row, last_row);
    check_place(first_row, 0);
    check_place(last_row, 0);
    open_setup().repeat_rows = std::make_pair(first_row, last_row);
}

void Worksheet::set_print_area(int first_row, int first_col, int last_row, int last_col) {
    if (first_row > last_row) std::swap(first_row, last_row);
    if (first_col > last_col) std::swap(first_col, last_col);
    check_place(first_row, first_col);
    check_place(last_row, last_col);
    open_setup().print_area = MergeRange{first_row, first_col, last_row, last_col};
}

void Worksheet::check_page_breaks(std::vector<int>& positions, const char* kind) const {
    // Sorting comes first, as unique drops equal neighbours only and upper_bound needs order. The
    // caller's list is changed in place: 80, 0, 40, 40 becomes 40, 80, and the limit applies to
    // what remains.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    // A break before the first row or column means nothing.
    positions.erase(positions.begin(), std::upper_bound(positions.begin(), positions.end(), 0));
    // Dropping the rest would let pages run together without a word.
    if (positions.size() > kMaxPageBreaks) {
        throw Error(file_name_of(owner_.target_path()) + ": sheet \"" + name_ + "\": " +
                    std::to_string(positions.size()) + " " + kind + " page breaks, more than the " +
                    std::to_string(kMaxPageBreaks) + " a sheet can carry");
    }
}

void Worksheet::set_h_pagebreaks(std::vector<int> rows) {
    for (int row : rows) check_place(row, 0);
    check_page_breaks(rows, "row");
    // Stored last, so a list that is refused leaves the earlier breaks in force.
    open_setup().h_breaks = std::move(rows);
}

void Worksheet::set_v_pagebreaks(std::vector<int> cols) {
    for (int col : cols) check_place(0, col);
    check_page_breaks(cols, "column");
    open_setup().v_breaks = std::move(cols);
}

void Worksheet::protect(const std::string& password, const Protection& permissions) {
    PageSetup& setup = open_setup();
    setup.is_protected = true;
    setup.password = password;
    setup.protection = permissions;
}

// Returns one past the last row with a recorded cell, 0 for an empty sheet. The scan stops at the
// released rows, whose slots are gone; drop_rows() has noted the result for them.
int Worksheet::max_row() const {
    const auto& rows = impl_->rows;
    for (std::size_t r = rows.size(); r > static_cast<std::size_t>(released_); --r) {
        const auto& cells = rows[r - 1];
        if (std::any_of(cells.begin(), cells.end(),
                        [](const Slot& s) { return s.kind != Slot::Empty; })) {
            return static_cast<int>(r);
        }
    }
    return released_max_row_;
}

// Goes through the workbook, which owns the writer and calls drop_rows() once the rows are
// serialized.
void Worksheet::release_rows(int end_row) {
    owner_.release_rows(*this, end_row);
}

void Worksheet::drop_rows(int end_row) {
    auto& rows = impl_->rows;
    // The inner max keeps a negative end_row from becoming a huge unsigned number.
    const auto end = std::min(rows.size(), static_cast<std::size_t>(std::max(end_row, 0)));
    for (auto r = static_cast<std::size_t>(released_); r < end; ++r) {
        if (std::any_of(rows[r].begin(), rows[r].end(),
                        [](const Slot& s) { return s.kind != Slot::Empty; }))
            released_max_row_ = static_cast<int>(r) + 1;
        // Swapping with an empty vector gives the memory back, which clear() would not. The row
        // itself stays as an empty entry, so the indexes of later rows hold.
        std::vector<Slot>().swap(rows[r]);
    }
    impl_->looked_up.clear();
    // end_row may lie beyond the stored rows, and those count as released as well: with 10 rows
    // stored and end_row 50, a write to row 30 throws.
    released_ = std::max(released_, end_row);
}

std::optional<double> Worksheet::row_height(int row) const {
    const auto& heights = impl_->row_heights;
    if (row < 0 || static_cast<std::size_t>(row) >= heights.size()) return std::nullopt;
    double h = heights[static_cast<std::size_t>(row)];
    if (std::isnan(h)) return std::nullopt;
    return h;
}

std::optional<double> Worksheet::column_width(int col) const {
    const auto& columns = impl_->columns;
    if (col < 0 || static_cast<std::size_t>(col) >= columns.size()) return std::nullopt;
    double w = columns[static_cast<std::size_t>(col)].width;
    if (std::isnan(w)) return std::nullopt;
    return w;
}

const Format* Worksheet::column_format(int col) const {
    const auto& columns = impl_->columns;
    if (col < 0 || static_cast<std::size_t>(col) >= columns.size()) return nullptr;
    auto id = columns[static_cast<std::size_t>(col)].format;
    return id ? owner_.formats()[id - 1].get() : nullptr;
}

Workbook::Workbook(std::string target_path) : target_path_(std::move(target_path)) {}

Workbook::~Workbook() = default;

Worksheet& Workbook::add_worksheet(const std::string& name) {
    if (!is_valid_sheet_name(name)) {
        throw Error(file_name_of(target_path_) + ": " + quote_value(name) +
                    " is not a valid sheet name (1 to 31 characters, none of []:*?/\\)");
    }
    // Excel compares sheet names without regard to case.
    auto key = lower_ascii(name);
    for (const auto& sheet : sheets_) {
        if (lower_ascii(sheet->name()) == key) {
            throw Error(file_name_of(target_path_) + ": sheet name \"" + name +
                        "\" is already used");
        }
    }
    // Sheets are held by pointer, so references given out earlier survive when the list grows.
    sheets_.push_back(std::make_unique<Worksheet>(*this, name));
    return *sheets_.back();
}

Worksheet* Workbook::get_worksheet_by_name(const std::string& name) {
    for (auto& sheet : sheets_) {
        // An exact comparison, unlike the one in add_worksheet(): "data" does not find a sheet
        // named "Data".
        if (sheet->name() == name) return sheet.get();
    }
    return nullptr;
}

const Format* Workbook::add_format(const FormatSpec& look) {
    // The index handed to the format is its position in formats_, and format_ref() depends on
    // that, so entries must not be moved or removed.
    formats_.push_back(std::make_unique<Format>(static_cast<int>(formats_.size()), look));
    return formats_.back().get();
}

namespace {

// Failures of the package writer that are not the file's own (a drawing that
// cannot be read, and the like) are told which workbook they cost.
template <class Step>
void writing(const std::string& target, Step&& step) {
    // The FileError handler has to stand first for such errors to pass unchanged; other Errors are
    // wrapped with the target's name.
    try {
        step();
    } catch (const FileError&) {
        throw;
    } catch (const Error& e) {
        throw Error("cannot write " + shown_path(target) + ": " + e.what());
    }
}

}  // namespace

void Workbook::finish_sheet(Worksheet& sheet) {
    if (closed_)
        throw Error(file_name_of(target_path_) + ": the workbook has already been written");
    if (sheet.finished()) return;
    writing(target_path_, [&] {
        // Made on first need and kept, so that rows and sheets handed over at different times end
        // up in the same package.
        if (!writer_) writer_ = std::make_unique<PackageWriter>(*this);
        writer_->add_sheet(sheet);
    });
    // Reached when add_sheet() has returned; if it throws, the sheet stays open and keeps its
    // cells.
    sheet.release_contents();
}

void Workbook::release_rows(Worksheet& sheet, int end_row) {
    if (closed_)
        throw Error(file_name_of(target_path_) + ": the workbook has already been written");
    sheet.check_open();
    end_row = std::min(end_row, kMaxSheetRows);
    // With keep_rows_ set, rows stay in memory until their sheet is finished. An end at or before
    // the rows already released is no work: after 100, a call with 80 returns here.
    if (keep_rows_ || end_row <= sheet.released_rows()) return;
    writing(target_path_, [&] {
        if (!writer_) writer_ = std::make_unique<PackageWriter>(*this);
        writer_->add_rows(sheet, end_row);
    });
    // Has to follow add_rows(), which still reads the slots that are freed here.
    sheet.drop_rows(end_row);
}

void Workbook::check_before_write() const {
    // A drawing placed on many pages is checked once.
    std::vector<NamedPath> drawings;
    std::unordered_set<std::string> seen;
    for (const auto& sheet : sheets_) {
        for (const Image& image : sheet->images()) {
            // Images with bytes of their own have no file to compare or open, so they are left
            // out.
            if (image.bytes.empty() && seen.insert(image.path).second)
                drawings.push_back({"the drawing", image.path});
        }
    }
    check_output_is_no_input({"the output workbook", target_path_}, drawings);
    for (const NamedPath& drawing : drawings) {
        try {
            // The size is not used; the call is there to fail now on a drawing that cannot be
            // read.
            io::image_size(drawing.path);
        } catch (const Error& e) {
            throw Error(fmt::format("cannot write {}: {}", shown_path(target_path_), e.what()));
        }
    }
}

void Workbook::close() {
    if (closed_)
        throw Error(file_name_of(target_path_) + ": the workbook has already been written");
    // Comes before the writer is asked for the package, so a bad drawing or a target that is also
    // an input stops the run early.
    check_before_write();
    writing(target_path_, [&] {
        if (!writer_) writer_ = std::make_unique<PackageWriter>(*this);
        writer_->write(target_path_);
    });
    // Reached after a successful write. From here on finish_sheet(), release_rows() and a second
    // close() throw.
    writer_.reset();
    closed_ = true;
}

}  // namespace hvac::io
