/*
 * Turns a workbook into an xlsx package: sheets become deflated XML parts held in memory, and the
 * whole is then zipped to disk. Rows can be handed over early in batches with add_rows; add_sheet
 * serializes the rest of a sheet, its drawing, its head and its tail, and write calls it for the
 * sheets not yet complete before it builds the zip. The sheets share one string table and one
 * media list, so indexes given out while serializing become ids and file names in the package. The
 * order is therefore fixed: rows in ascending order, then the sheet, then the shared strings and
 * media.
 */
#include "io/workbook/PackageWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string_view>

#include "io/image/Image.h"
#include "io/util/A1.h"
#include "io/util/Error.h"
#include "io/util/Paths.h"
#include "io/workbook/AtomicFile.h"
#include "io/workbook/FormulaValues.h"
#include "io/workbook/PackageParts.h"
#include "io/workbook/Workbook.h"
#include "io/workbook/WorksheetImpl.h"
#include "io/workbook/PartText.h"
#include "io/workbook/ZipWriter.h"
#include "platform/Files.h"
#include "platform/System.h"

namespace hvac::io {

namespace {

// Widths count characters and heights count points; row_pixels and column_pixels turn these
// defaults into 20 and 64 pixels.
constexpr double kDefaultColumnWidth = 8.43;
constexpr double kDefaultRowHeight = 15;
// An inch has 914400 EMU, and at 96 pixels per inch that is 9525 for one pixel.
constexpr int kEmuPerPixel = 9525;

// Column letters are base 26 without a zero digit, hence the minus one at each step. The digits
// come out last first and are appended backwards: column 27 gives c = 28, first 'B', then c = 1
// and 'A', so "AB". The buffer holds four letters at most.
void append_column(std::string& out, int col) {
    char letters[4];
    int n = 0;
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        letters[n++] = static_cast<char>('A' + (c - 1) % 26);
    while (n > 0) out += letters[--n];
}

// A range of a single cell is written as "B3", not as "B3:B3". All four indexes are inclusive.
std::string range_ref(int first_row, int first_col, int last_row, int last_col) {
    std::string ref = cell_name(first_row, first_col);
    if (first_row != last_row || first_col != last_col) ref += ":" + cell_name(last_row, last_col);
    return ref;
}

// Serves only to narrow the search in media_for, which still compares the bytes, so two pictures
// with the same hash do no harm.
std::uint64_t hash_bytes(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h ^ bytes.size();
}

std::vector<std::uint8_t> read_file(const std::string& path) {
    std::ifstream in = platform::open_input(path);
    if (!in) throw Error("image " + shown_path(path) + ": cannot be opened");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    // Reaching the end of the file does not set badbit, so this catches real read errors and not
    // the normal end of the loop.
    if (in.bad()) throw Error("image " + shown_path(path) + ": cannot be read");
    return bytes;
}

// Pixel offsets of row and column starts, as the drawing anchors need them.
class Grid {
  public:
    // Both tables are prefix sums with one entry more than there are rows or columns, so entry i
    // is where i starts and the difference to entry i + 1 is its size. NaN marks a size that was
    // never set. Two default rows give {0, 20, 40}.
    explicit Grid(const Worksheet::Impl& impl) {
        rows_.push_back(0);
        for (double h : impl.row_heights)
            rows_.push_back(rows_.back() + row_pixels(std::isnan(h) ? kDefaultRowHeight : h));
        cols_.push_back(0);
        for (const auto& c : impl.columns)
            cols_.push_back(cols_.back() +
                            column_pixels(std::isnan(c.width) ? kDefaultColumnWidth : c.width));
    }
    // Rows past the table have the default height; the test on row + 1 keeps the lookup of the
    // following entry in range.
    int row_size(int row) const {
        return static_cast<std::size_t>(row) + 1 < rows_.size()
                   ? static_cast<int>(rows_[row + 1] - rows_[row])
                   : row_pixels(kDefaultRowHeight);
    }
    int col_size(int col) const {
        return static_cast<std::size_t>(col) + 1 < cols_.size()
                   ? static_cast<int>(cols_[col + 1] - cols_[col])
                   : column_pixels(kDefaultColumnWidth);
    }
    std::int64_t row_start(int row) const {
        return start(rows_, row, row_pixels(kDefaultRowHeight));
    }
    std::int64_t col_start(int col) const {
        return start(cols_, col, column_pixels(kDefaultColumnWidth));
    }

  private:
    // Beyond the table the start is extrapolated with default sizes: with {0, 20, 40} and a
    // fallback of 20, row 5 starts at 40 + (5 - 2) * 20 = 100. An index equal to n is still in the
    // table, as the end of the last entry.
    static std::int64_t start(const std::vector<std::int64_t>& prefix, int i, int fallback) {
        const auto n = static_cast<std::int64_t>(prefix.size()) - 1;
        if (i <= n) return prefix[static_cast<std::size_t>(i)];
        return prefix.back() + (i - n) * static_cast<std::int64_t>(fallback);
    }
    std::vector<std::int64_t> rows_, cols_;
};

// Cells are zero-based. The offsets count from the start of their cell, while x, y, cx and cy give
// position and size on the whole sheet; all of them but the cell numbers are in EMU.
struct Anchor {
    int from_col = 0, from_row = 0, to_col = 0, to_row = 0;
    std::int64_t from_col_off = 0, from_row_off = 0, to_col_off = 0, to_row_off = 0;
    std::int64_t x = 0, y = 0, cx = 0, cy = 0;
};

// Where a picture of `width` x `height` pixels lands when its top-left corner
// sits `x_off`, `y_off` pixels into cell (row, col): the cells of its corners
// and the offsets inside them, in EMU.
Anchor anchor_of(const Grid& grid, int row, int col, int x_off, int y_off, double width,
                 double height) {
    Anchor a;
    // A scale that is no size at all places a point, not garbage.
    if (!(width >= 0) || !std::isfinite(width)) width = 0;
    // The negated comparison also catches NaN, which fails every ordering test; infinity has to be
    // tested separately, or the loops below would run to the sheet's last cell.
    if (!(height >= 0) || !std::isfinite(height)) height = 0;
    // A negative offset borrows from the cells before: column 2 with an offset of -10 and 64-pixel
    // columns becomes column 1 with an offset of 54.
    int x1 = x_off, y1 = y_off;
    while (x1 < 0 && col > 0) x1 += grid.col_size(--col);
    while (y1 < 0 && row > 0) y1 += grid.row_size(--row);
    // Still negative here means the sheet's edge was reached, so the picture is moved to start at
    // the edge with its size unchanged.
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    // Taken before the offset is carried into later cells below. That step moves whole cells from
    // x1 to col, so the absolute position stays the same.
    const std::int64_t x_abs = grid.col_start(col) + x1;
    const std::int64_t y_abs = grid.row_start(row) + y1;
    while (x1 >= grid.col_size(col) && col < kMaxSheetCols - 1) x1 -= grid.col_size(col++);
    while (y1 >= grid.row_size(row) && row < kMaxSheetRows - 1) y1 -= grid.row_size(row++);
    // The far corner is measured from the start of the first cell, so the offset inside that cell
    // is added to the size. With an offset of 54, a width of 100 and 64-pixel columns, w goes 154,
    // 90, 26: the picture ends two columns further on, 26 pixels in.
    double w = width + x1, h = height + y1;
    int col_end = col, row_end = row;
    // The comparison includes equality, so a corner exactly on a border belongs to the next cell
    // at offset 0, and columns of zero width are stepped over. At the last column the walk stops
    // and the remainder stays in the offset.
    while (w >= grid.col_size(col_end) && col_end < kMaxSheetCols - 1)
        w -= grid.col_size(col_end++);
    while (h >= grid.row_size(row_end) && row_end < kMaxSheetRows - 1)
        h -= grid.row_size(row_end++);
    a.from_col = col;
    a.from_row = row;
    a.from_col_off = static_cast<std::int64_t>(x1) * kEmuPerPixel;
    a.from_row_off = static_cast<std::int64_t>(y1) * kEmuPerPixel;
    a.to_col = col_end;
    a.to_row = row_end;
    // Scaled sizes can have fractions of a pixel, so the far corner is rounded to the nearest EMU;
    // the near corner is in whole pixels and needs no rounding.
    a.to_col_off = static_cast<std::int64_t>(w * kEmuPerPixel + 0.5);
    a.to_row_off = static_cast<std::int64_t>(h * kEmuPerPixel + 0.5);
    a.x = x_abs * kEmuPerPixel;
    a.y = y_abs * kEmuPerPixel;
    a.cx = static_cast<std::int64_t>(0.5 + width * kEmuPerPixel);
    a.cy = static_cast<std::int64_t>(0.5 + height * kEmuPerPixel);
    return a;
}

}  // namespace

// For a workbook whose rows were not handed over early: the writer serializes every sheet inside
// write.
void write_package(const Workbook& book, const std::string& path, unsigned workers) {
    PackageWriter writer(book, workers);
    writer.write(path);
}

// SOURCE_DATE_EPOCH, in seconds since 1970, replaces the clock so that two runs over the same data
// can carry the same creation time.
std::time_t document_time() {
    if (const auto epoch_text = platform::environment("SOURCE_DATE_EPOCH")) {
        const char* epoch = epoch_text->c_str();
        char* end = nullptr;
        const long long seconds = std::strtoll(epoch, &end, 10);
        // The whole text must be a number that is not negative; "", "12x" and "-5" are ignored and
        // the clock is used.
        if (*epoch != '\0' && end && *end == '\0' && seconds >= 0)
            return static_cast<std::time_t>(seconds);
    }
    return std::time(nullptr);
}

// The file wants the width with the cell padding included, cut down to 1/256 of a character. A
// width of 8.43 is floor(59.51) + 5 = 64 pixels, and 64 / 7 cut to 256ths is 2340 / 256 =
// 9.140625. Below one character the scale is 12 pixels, which meets the other formula at width 1,
// where both give 12.
double column_width_in_file(double width) {
    if (width <= 0) return 0;
    const double pixels =
        width < 1 ? std::floor(width * 12 + 0.5) : std::floor(width * 7 + 0.5) + 5;
    return std::floor(pixels / 7 * 256) / 256;
}

// Must follow the same pixel rule as column_width_in_file; if they drift apart, pictures are
// anchored against other column widths than the sheet declares.
int column_pixels(double width) {
    if (width <= 0) return 0;
    if (width < 1) return static_cast<int>(width * 12 + 0.5);
    return static_cast<int>(width * 7 + 0.5) + 5;
}

// The fraction is cut off, not rounded: 15 points are 20 pixels, 10 points are 13.
int row_pixels(double points) {
    return points <= 0 ? 0 : static_cast<int>(4.0 / 3.0 * points);
}

// The characters are taken from last to first. Before each one the 15-bit value is rotated left by
// one, with bit 14 coming back as bit 0. For "a" the loop leaves 0x61, the last rotation gives
// 0xC2, the length makes it 0xC3 and the constant 0xCE88, written as "CE88".
std::string protection_hash(const std::string& password) {
    std::uint32_t hash = 0;
    for (auto it = password.rbegin(); it != password.rend(); ++it) {
        hash = ((hash >> 14) & 1) | ((hash << 1) & 0x7FFF);
        hash ^= static_cast<unsigned char>(*it);
    }
    hash = ((hash >> 14) & 1) | ((hash << 1) & 0x7FFF);
    hash ^= static_cast<std::uint32_t>(password.size()) & 0x7FFF;
    hash ^= 0xCE4B;
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", hash & 0xFFFF);
    return buf;
}

// Texts of every sheet, once each, in the order first written.
class PackageWriter::SharedStrings {
  public:
    // Counts each call as one use, also when the text is already known. The returned id is the
    // text's position in the table, which is what string cells refer to, so entries must never be
    // reordered or removed.
    std::uint32_t intern(std::string_view text) {
        ++count_;
        auto found = ids_.find(text);
        if (found != ids_.end()) return found->second;
        const auto id = static_cast<std::uint32_t>(texts_.size());
        texts_.emplace_back(text);
        // The key is a view of the stored copy, not of the caller's text, which may be gone by the
        // next lookup.
        ids_.emplace(texts_.back(), id);
        return id;
    }
    // For callers that have kept the id and skip the lookup; without it the count attribute would
    // fall short of the number of string cells.
    void add_use() { ++count_; }
    bool empty() const { return texts_.empty(); }
    void write(PartText& out) const {
        out.raw(kXmlHead)
            .raw("<sst xmlns=\"")
            .raw(kMainNs)
            .raw("\" count=\"")
            .uint(count_)
            .raw("\" uniqueCount=\"")
            .uint(texts_.size())
            .raw("\">");
        for (const auto& text : texts_) {
            // XML readers may drop blanks at the ends of an element's text unless it is marked to
            // keep them. The cast is needed because isspace is undefined for negative char values.
            const bool keep_blanks =
                !text.empty() && (std::isspace(static_cast<unsigned char>(text.front())) ||
                                  std::isspace(static_cast<unsigned char>(text.back())));
            out.raw(keep_blanks ? "<si><t xml:space=\"preserve\">" : "<si><t>")
                .text(text)
                .raw("</t></si>");
            out.piece_break();
        }
        out.raw("</sst>");
    }

  private:
    // Appending to a deque leaves its existing elements in place, so the views in ids_ stay valid.
    // In a vector, growth would move short strings and leave the keys dangling.
    std::deque<std::string> texts_;
    std::unordered_map<std::string_view, std::uint32_t> ids_;
    std::uint64_t count_ = 0;
};

// The position in media_ plus one is the number in the file name under xl/media, so entries are
// only ever appended.
struct PackageWriter::Media {
    std::vector<std::uint8_t> bytes;
    ImageInfo info;
    std::uint64_t hash = 0;
};

// A sheet part is three deflate segments joined at the end: the head, which
// names the used range and so is written last; the rows, serialized as they
// are handed over; and the tail with merges and print setup.
struct PackageWriter::SheetPart {
    // Members are initialised in the order of their declaration, so rows exists before rows_text
    // is built on it. Keep rows declared first.
    SheetPart(DeflatePool& pool, const Worksheet& sheet)
        : head(pool),
          rows(pool),
          tail(pool),
          rows_text(std::make_unique<PartText>(rows)),
          values(std::make_unique<FormulaValues>(sheet)) {}
    DeflatedPart head, rows, tail;
    // While rows are still to come:
    std::unique_ptr<PartText> rows_text;
    std::unique_ptr<FormulaValues> values;
    // Grows as text ids turn up; ids not yet met hold the kNoId mark from write_rows.
    std::vector<std::uint32_t> shared;  // the sheet's text ids to shared string ids
    std::size_t next_row = 0;           // rows before it are serialized
    // Starts as an empty range: a first_row below zero means that no cell has been written.
    int first_row = -1, last_row = -1, first_col = kMaxSheetCols, last_col = -1;  // used range
    bool done = false;
    int drawing = 0;  // its drawing part's number; 0 for none
    std::unique_ptr<DeflatedPart> drawing_xml;
    std::string drawing_rels;
    // Entry i is relationship rId(i + 1) of the drawing and holds an index into media_, without
    // duplicates.
    std::vector<std::size_t> media;  // media of the drawing, by relationship
};

PackageWriter::PackageWriter(const Workbook& book, unsigned workers)
    : book_(book), pool_(workers), strings_(std::make_unique<SharedStrings>()) {}

PackageWriter::~PackageWriter() = default;

// True only once add_sheet has finished; a sheet with just some rows handed over does not count.
bool PackageWriter::has_sheet(const Worksheet& sheet) const {
    const auto found = sheets_.find(&sheet);
    return found != sheets_.end() && found->second->done;
}

// Parts are found by the sheet's address, so a sheet must stay at the same address from its first
// add_rows until write. The part itself is on the heap, and references to it survive new entries
// in the map.
PackageWriter::SheetPart& PackageWriter::part_of(const Worksheet& sheet) {
    auto& part = sheets_[&sheet];
    if (!part) part = std::make_unique<SheetPart>(pool_, sheet);
    return *part;
}

// Returns the picture's index in media_. A picture without bytes of its own is read from its path,
// and the path is remembered so that the file is read once; a picture with bytes is never looked
// up by path, since the path need not describe those bytes.
std::size_t PackageWriter::media_for(const Image& image) {
    if (image.bytes.empty()) {
        if (auto found = media_by_path_.find(image.path); found != media_by_path_.end())
            return found->second;
    }
    Media media;
    media.bytes = image.bytes.empty() ? read_file(image.path) : image.bytes;
    media.hash = hash_bytes(media.bytes);
    // The same picture under two names, or cut twice, is stored once.
    for (auto [it, end] = media_by_hash_.equal_range(media.hash); it != end; ++it) {
        if (media_[it->second].bytes == media.bytes) {
            // A second path to a known picture is recorded as well, so its next use skips reading
            // and hashing.
            if (image.bytes.empty()) media_by_path_.emplace(image.path, it->second);
            return it->second;
        }
    }
    media.info = image_info(media.bytes, image.path);
    media_.push_back(std::move(media));
    const std::size_t id = media_.size() - 1;
    // The local media was moved from, so the hash is taken from the stored entry.
    media_by_hash_.emplace(media_[id].hash, id);
    if (image.bytes.empty()) media_by_path_.emplace(image.path, id);
    return id;
}

// Leaves the drawing deflated in part.drawing_xml and returns the text of its relationships. Both
// come from one pass because the relationship numbers are assigned as the pictures are met.
std::string PackageWriter::drawing_xml(const Worksheet& sheet, SheetPart& part) {
    part.drawing_xml = std::make_unique<DeflatedPart>(pool_);
    PartText out(*part.drawing_xml);
    out.raw(kXmlHead).raw(
        "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/"
        "spreadsheetDrawing\" xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/"
        "main\">");
    const Grid grid(sheet.impl());
    int n = 0;
    for (const Image& image : sheet.images()) {
        const std::size_t id = media_for(image);
        // A picture placed several times on one sheet uses one relationship; a new one is
        // appended, so numbers already written stay valid.
        auto rel = std::find(part.media.begin(), part.media.end(), id);
        if (rel == part.media.end()) rel = part.media.insert(part.media.end(), id);
        const auto rel_no = static_cast<std::uint64_t>(rel - part.media.begin()) + 1;
        const ImageInfo& info = media_[id].info;
        // Converts the picture's own pixels to those of a 96 dpi screen: 300 pixels at 150 dpi
        // with a scale of 0.5 are 300 * 0.5 * 96 / 150 = 96 pixels.
        const double width = info.size.width * image.options.x_scale * 96.0 / info.x_dpi;
        const double height = info.size.height * image.options.y_scale * 96.0 / info.y_dpi;
        const Anchor a = anchor_of(grid, image.row, image.col, image.options.x_offset,
                                   image.options.y_offset, width, height);
        ++n;
        out.raw("<xdr:twoCellAnchor editAs=\"oneCell\"><xdr:from><xdr:col>")
            .uint(static_cast<std::uint64_t>(a.from_col))
            .raw("</xdr:col><xdr:colOff>")
            .sint(a.from_col_off)
            .raw("</xdr:colOff><xdr:row>")
            .uint(static_cast<std::uint64_t>(a.from_row))
            .raw("</xdr:row><xdr:rowOff>")
            .sint(a.from_row_off)
            .raw("</xdr:rowOff></xdr:from><xdr:to><xdr:col>")
            .uint(static_cast<std::uint64_t>(a.to_col))
            .raw("</xdr:col><xdr:colOff>")
            .sint(a.to_col_off)
            .raw("</xdr:colOff><xdr:row>")
            .uint(static_cast<std::uint64_t>(a.to_row))
            .raw("</xdr:row><xdr:rowOff>")
            .sint(a.to_row_off)
            .raw("</xdr:rowOff></xdr:to><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"")
            .uint(static_cast<std::uint64_t>(n) + 1)
            .raw("\" name=\"Picture ")
            .uint(static_cast<std::uint64_t>(n))
            .raw("\" descr=\"")
            .attr(file_name_of(image.path))
            .raw(
                "\"/><xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></xdr:cNvPicPr>"
                "</xdr:nvPicPr><xdr:blipFill><a:blip xmlns:r=\"")
            .raw(kRelNs)
            .raw("\" r:embed=\"rId")
            .uint(rel_no)
            .raw(
                "\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:xfrm>"
                "<a:off x=\"")
            .sint(a.x)
            .raw("\" y=\"")
            .sint(a.y)
            .raw("\"/><a:ext cx=\"")
            .sint(a.cx)
            .raw("\" cy=\"")
            .sint(a.cy)
            .raw(
                "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr>"
                "</xdr:pic><xdr:clientData/></xdr:twoCellAnchor>");
        out.piece_break();
    }
    out.raw("</xdr:wsDr>");
    out.finish();
    std::string rels = std::string(kXmlHead) + "<Relationships xmlns=\"" + kPackageRelNs + "\">";
    for (std::size_t i = 0; i < part.media.size(); ++i) {
        // The target repeats the name under which write stores the picture, index plus one and the
        // extension of its kind. Change both together, or the link breaks.
        rels += "<Relationship Id=\"rId" + std::to_string(i + 1) + "\" Type=\"" + kRelNs +
                "/image\" Target=\"../media/image" + std::to_string(part.media[i] + 1) + "." +
                media_extension(media_[part.media[i]].info.kind) + "\"/>";
    }
    return rels + "</Relationships>";
}

// Serializes the rows from part.next_row up to, but not including, end; the largest size_t stands
// for all that remain. Rows are appended to one running stream, so they can neither be revisited
// nor come out of order.
void PackageWriter::write_rows(const Worksheet& sheet, SheetPart& part, std::size_t end) {
    const Worksheet::Impl& impl = sheet.impl();
    PartText& out = *part.rows_text;
    FormulaValues& values = *part.values;
    // The last rows may read any row after them: nothing more comes.
    const bool last = end == std::numeric_limits<std::size_t>::max();
    // The new rows must be read before the loop below asks for the values of their formulas.
    values.read_rows(static_cast<int>(part.next_row),
                     last ? std::numeric_limits<int>::max() : static_cast<int>(end));
    std::vector<std::uint32_t>& shared = part.shared;
    constexpr std::uint32_t kNoId = 0xFFFFFFFF;
    // A blank without a format carries nothing.
    const auto written = [](const Slot& s) {
        return s.kind != Slot::Empty && (s.kind != Slot::Blank || s.format != 0);
    };
    // Rows can have a height without having cells, so the longer of the two lists counts.
    const std::size_t row_count =
        std::min(end, std::max(impl.rows.size(), impl.row_heights.size()));
    std::string ref;
    for (std::size_t r = part.next_row; r < row_count; ++r) {
        const bool has_height = r < impl.row_heights.size() && !std::isnan(impl.row_heights[r]);
        char number[16];
        // The one-based row number is formatted once and reused in the row element and in each
        // cell reference.
        const auto row_end = std::to_chars(number, number + sizeof number, r + 1).ptr;
        const std::string_view row_text(number, static_cast<std::size_t>(row_end - number));
        bool open = false;
        // The row element is opened only when the first written cell turns up. A row with neither
        // such a cell nor a height of its own leaves nothing in the file.
        const auto open_row = [&](bool empty) {
            out.raw("<row r=\"").raw(row_text).raw('"');
            if (has_height)
                out.raw(" ht=\"").number(impl.row_heights[r]).raw("\" customHeight=\"1\"");
            out.raw(empty ? "/>" : ">");
        };
        if (r < impl.rows.size()) {
            const auto& cells = impl.rows[r];
            for (std::size_t c = 0; c < cells.size(); ++c) {
                const Slot& s = cells[c];
                if (!written(s)) continue;
                if (!open) {
                    open_row(false);
                    if (part.first_row < 0) part.first_row = static_cast<int>(r);
                    part.last_row = static_cast<int>(r);
                    // Looking at the first written cell of each row is enough here, as the columns
                    // are visited in ascending order; last_col has to be updated at every cell.
                    part.first_col = std::min(part.first_col, static_cast<int>(c));
                }
                part.last_col = std::max(part.last_col, static_cast<int>(c));
                open = true;
                ref.clear();
                append_column(ref, static_cast<int>(c));
                ref.append(row_text);
                out.raw("<c r=\"").raw(ref).raw('"');
                if (s.format) out.raw(" s=\"").uint(s.format).raw('"');
                switch (s.kind) {
                    case Slot::Blank:
                        out.raw("/>");
                        break;
                    case Slot::Number:
                        out.raw("><v>").number(s.number).raw("</v></c>");
                        break;
                    case Slot::Bool:
                        out.raw(" t=\"b\"><v>").raw(s.number != 0 ? "1" : "0").raw("</v></c>");
                        break;
                    case Slot::String: {
                        // The shared table is searched once per text and sheet, and later cells
                        // take the id from here. A text in three cells makes one intern and two
                        // add_use calls, three uses in the count.
                        if (s.text_id >= shared.size()) shared.resize(s.text_id + 1, kNoId);
                        std::uint32_t& id = shared[s.text_id];
                        if (id == kNoId) {
                            id = strings_->intern(impl.texts.text(s.text_id));
                        } else {
                            strings_->add_use();
                        }
                        out.raw(" t=\"s\"><v>").uint(id).raw("</v></c>");
                        break;
                    }
                    case Slot::Formula: {
                        const std::string& formula = impl.texts.text(s.text_id);
                        // Formulas stand in the file without their leading equals sign, so the
                        // first character is dropped. The stored text must not be empty, since
                        // substr would throw.
                        out.raw("><f>").text(std::string_view(formula).substr(1)).raw("</f>");
                        // With no value at hand the cell keeps its formula and simply has no
                        // cached result.
                        if (auto v = values.value_of_cell(static_cast<int>(r), static_cast<int>(c)))
                            out.raw("<v>").number(*v).raw("</v>");
                        out.raw("</c>");
                        break;
                    }
                    case Slot::Empty:
                        break;
                }
            }
        }
        if (open) {
            out.raw("</row>");
        } else if (has_height) {
            open_row(true);
        }
        out.piece_break();
    }
    // Advances to end even if the sheet has fewer rows so far: after a call with end 100 on a
    // sheet of 40 rows, rows added later below index 100 are not written.
    part.next_row = std::max(part.next_row, end);
}

// The caller must be done with the rows before end_row, for later changes to them do not reach the
// file. Calls for a complete sheet, or for rows already written, do nothing.
void PackageWriter::add_rows(const Worksheet& sheet, int end_row) {
    if (has_sheet(sheet) || end_row <= 0) return;
    SheetPart& part = part_of(sheet);
    if (static_cast<std::size_t>(end_row) <= part.next_row) return;
    write_rows(sheet, part, static_cast<std::size_t>(end_row));
}

// Completes the sheet and may be called directly or through write; a second call does nothing. The
// rows go first because the head needs the used range they establish.
void PackageWriter::add_sheet(const Worksheet& sheet) {
    if (has_sheet(sheet)) return;
    const auto& sheets = book_.worksheets();
    const bool first = !sheets.empty() && sheets.front().get() == &sheet;
    SheetPart& part = part_of(sheet);
    write_rows(sheet, part, std::numeric_limits<std::size_t>::max());
    // Head and rows end with finish_segment and only the tail with finish: joined, the three form
    // one deflate stream, in which only the last block may be marked final.
    part.rows_text->finish_segment();
    part.rows_text.reset();
    part.values.reset();
    part.shared = {};
    if (!sheet.images().empty()) {
        // Drawings are numbered in the order sheets are completed, which need not be the tab
        // order; write names the files by this number.
        part.drawing = ++drawings_;
        part.drawing_rels = drawing_xml(sheet, part);
    }
    const Worksheet::Impl& impl = sheet.impl();
    const PageSetup& setup = impl.setup;
    {
        PartText out(part.head, 4096);
        out.raw(kXmlHead)
            .raw("<worksheet xmlns=\"")
            .raw(kMainNs)
            .raw("\" xmlns:r=\"")
            .raw(kRelNs)
            .raw("\">");
        if (setup.fit_pages) out.raw("<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>");
        out.raw("<dimension ref=\"")
            .raw(part.first_row < 0
                     ? "A1"
                     : range_ref(part.first_row, part.first_col, part.last_row, part.last_col))
            .raw("\"/><sheetViews><sheetView");
        if (setup.hide_gridlines) out.raw(" showGridLines=\"0\"");
        if (first) out.raw(" tabSelected=\"1\"");
        out.raw(" workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>");
        // Runs of equal column settings, one element each.
        const auto& columns = impl.columns;
        bool cols_open = false;
        // Columns 0 to 2 with equal settings and a different column 3 give one element with min 1
        // and max 3, and the next run starts at 3. A run with neither width nor format is skipped.
        for (std::size_t start = 0; start < columns.size();) {
            std::size_t end = start;
            while (end + 1 < columns.size() && columns[end + 1] == columns[start]) ++end;
            const ColumnSetting& s = columns[start];
            if (!std::isnan(s.width) || s.format) {
                // Opened on demand, since the schema does not allow a cols element without
                // children.
                if (!cols_open) out.raw("<cols>");
                cols_open = true;
                const double width = std::isnan(s.width) ? kDefaultColumnWidth : s.width;
                out.raw("<col min=\"")
                    .uint(start + 1)
                    .raw("\" max=\"")
                    .uint(end + 1)
                    .raw("\" width=\"")
                    .number(column_width_in_file(width))
                    .raw('"');
                if (s.format) out.raw(" style=\"").uint(s.format).raw('"');
                if (!std::isnan(s.width)) out.raw(" customWidth=\"1\"");
                out.raw("/>");
            }
            start = end + 1;
        }
        if (cols_open) out.raw("</cols>");
        // Left open here on purpose: the rows segment follows, and the tail begins with the
        // closing tag.
        out.raw("<sheetData>");
        out.finish_segment();
    }
    // The schema fixes the order of the elements from here on: protection, merges, print options,
    // margins, page setup, breaks, drawing. A new element has to go in at its proper place, or
    // spreadsheet programs may reject the sheet.
    PartText out(part.tail);
    out.raw("</sheetData>");

    if (setup.is_protected) {
        const Protection& p = setup.protection;
        out.raw("<sheetProtection");
        if (!setup.password.empty())
            out.raw(" password=\"").raw(protection_hash(setup.password)).raw('"');
        out.raw(" sheet=\"1\"");
        // For objects, scenarios and the two selection settings the schema's default is unlocked,
        // so a lock must be written as "1".
        if (!p.objects) out.raw(" objects=\"1\"");
        if (!p.scenarios) out.raw(" scenarios=\"1\"");
        // These actions are locked by default once a sheet is protected, so only the permitted
        // ones are written, with "0" for not locked.
        const std::pair<bool, const char*> allowed[] = {{p.format_cells, "formatCells"},
                                                        {p.format_columns, "formatColumns"},
                                                        {p.format_rows, "formatRows"},
                                                        {p.insert_columns, "insertColumns"},
                                                        {p.insert_rows, "insertRows"},
                                                        {p.insert_hyperlinks, "insertHyperlinks"},
                                                        {p.delete_columns, "deleteColumns"},
                                                        {p.delete_rows, "deleteRows"},
                                                        {p.sort, "sort"},
                                                        {p.autofilter, "autoFilter"},
                                                        {p.pivot_tables, "pivotTables"}};
        for (const auto& [on, name] : allowed) {
            if (on) out.raw(' ').raw(name).raw("=\"0\"");
        }
        if (!p.select_locked_cells) out.raw(" selectLockedCells=\"1\"");
        if (!p.select_unlocked_cells) out.raw(" selectUnlockedCells=\"1\"");
        out.raw("/>");
    }

    if (!impl.merges.empty()) {
        // In sheet order: the page numbers of pages handed over early are
        // merged before the later pages' contents. Registered ranges never
        // overlap, so no two share a first cell.
        const auto& merges = impl.merges;
        // The sheet is const here, so positions are sorted instead of the ranges themselves.
        std::vector<std::uint32_t> order(merges.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            return std::pair(merges[a].first_row, merges[a].first_col) <
                   std::pair(merges[b].first_row, merges[b].first_col);
        });
        out.raw("<mergeCells count=\"").uint(merges.size()).raw("\">");
        for (std::uint32_t i : order) {
            const MergeRange& m = merges[i];
            out.raw("<mergeCell ref=\"")
                .raw(range_ref(m.first_row, m.first_col, m.last_row, m.last_col))
                .raw("\"/>");
            out.piece_break();
        }
        out.raw("</mergeCells>");
    }

    if (setup.center_h || setup.center_v) {
        out.raw("<printOptions");
        if (setup.center_h) out.raw(" horizontalCentered=\"1\"");
        if (setup.center_v) out.raw(" verticalCentered=\"1\"");
        out.raw("/>");
    }
    const Margins& m = setup.margins;
    out.raw("<pageMargins left=\"")
        .number(m.left)
        .raw("\" right=\"")
        .number(m.right)
        .raw("\" top=\"")
        .number(m.top)
        .raw("\" bottom=\"")
        .number(m.bottom)
        .raw("\" header=\"")
        .number(setup.header_margin)
        .raw("\" footer=\"")
        .number(setup.footer_margin)
        .raw("\"/><pageSetup");
    if (setup.paper > 0)
        out.raw(" paperSize=\"").uint(static_cast<std::uint64_t>(setup.paper)).raw('"');
    if (setup.print_scale != 100)
        out.raw(" scale=\"").uint(static_cast<std::uint64_t>(setup.print_scale)).raw('"');
    // One page is the schema's default and is left out. A setting of {1, 0} writes just
    // fitToHeight="0", which leaves the number of pages in height open.
    if (setup.fit_pages) {
        if (setup.fit_pages->first != 1)
            out.raw(" fitToWidth=\"")
                .uint(static_cast<std::uint64_t>(setup.fit_pages->first))
                .raw('"');
        if (setup.fit_pages->second != 1)
            out.raw(" fitToHeight=\"")
                .uint(static_cast<std::uint64_t>(setup.fit_pages->second))
                .raw('"');
    }
    out.raw(setup.landscape ? " orientation=\"landscape\"/>" : " orientation=\"portrait\"/>");

    // Sorted, without duplicates and within the limit (Worksheet::set_h_pagebreaks).
    const auto breaks = [&](const std::vector<int>& list, const char* element, int max) {
        if (list.empty()) return;
        out.raw('<')
            .raw(element)
            .raw(" count=\"")
            .uint(list.size())
            .raw("\" manualBreakCount=\"")
            .uint(list.size())
            .raw("\">");
        for (int p : list) {
            out.raw("<brk id=\"")
                .uint(static_cast<std::uint64_t>(p))
                .raw("\" max=\"")
                .uint(static_cast<std::uint64_t>(max))
                .raw("\" man=\"1\"/>");
        }
        out.raw("</").raw(element).raw('>');
    };
    // A row break runs across all columns and a column break down all rows, so each takes the last
    // index of the other direction.
    breaks(setup.h_breaks, "rowBreaks", kMaxSheetCols - 1);
    breaks(setup.v_breaks, "colBreaks", kMaxSheetRows - 1);
    // The id must match the one in the relationships that sheet_rels_xml writes for this sheet.
    if (part.drawing) out.raw("<drawing r:id=\"rId1\"/>");
    out.raw("</worksheet>");
    out.finish();
    // Set last, so a sheet whose serialization threw is not taken for complete.
    part.done = true;
}

// Sheets completed earlier return at once from add_sheet. The loop has to come first, since the
// string table, the media list and the drawing numbers are final only after it.
void PackageWriter::write(const std::string& path) {
    for (const auto& sheet : book_.worksheets()) add_sheet(*sheet);

    PartsList parts;
    for (std::size_t i = 0; i < book_.worksheets().size(); ++i) {
        const SheetPart& part = *sheets_.at(book_.worksheets()[i].get());
        parts.sheets.push_back({book_.worksheets()[i].get(), part.drawing});
    }
    for (const Media& media : media_) parts.media.push_back(media.info.kind);
    parts.has_strings = !strings_->empty();

    // The zip is built under a temporary path and committed at the very end, after close has
    // completed it; an exception on the way leaves commit uncalled.
    AtomicFile file(path);
    ZipWriter zip(file.temp_path(), path);
    const auto add_text = [&](std::string_view name, const std::string& text) {
        DeflatedPart part(pool_);
        part.write(text);
        part.finish();
        zip.add_deflated(name, part.pieces(), part.crc32(), part.size());
    };
    add_text("[Content_Types].xml", content_types_xml(parts));
    add_text("_rels/.rels", root_rels_xml());
    add_text("docProps/app.xml", app_xml(book_, parts));
    add_text("docProps/core.xml", core_xml(document_time()));
    add_text("xl/workbook.xml", workbook_xml(book_, parts));
    add_text("xl/_rels/workbook.xml.rels", workbook_rels_xml(parts));
    add_text("xl/styles.xml", styles_xml(book_));
    // The flag is the one handed to content_types_xml and workbook_rels_xml, so the part and the
    // mentions of it depend on the same condition.
    if (parts.has_strings) {
        DeflatedPart part(pool_);
        PartText out(part);
        strings_->write(out);
        out.finish();
        zip.add_deflated("xl/sharedStrings.xml", part.pieces(), part.crc32(), part.size());
    }
    if (book_.worksheets().empty()) add_text("xl/worksheets/sheet1.xml", empty_sheet_xml());
    for (std::size_t i = 0; i < book_.worksheets().size(); ++i) {
        SheetPart& part = *sheets_.at(book_.worksheets()[i].get());
        const std::string n = std::to_string(i + 1);
        std::vector<std::vector<std::uint8_t>> pieces;
        std::uint32_t crc = 0;
        std::uint64_t size = 0;
        // Order matters: the segments form one zip entry as head, rows, tail. Each checksum is
        // folded into the running one together with its segment's length, so the text need not be
        // gone over again; segments of 600, 9000 and 400 bytes give a size of 10000.
        for (DeflatedPart* segment : {&part.head, &part.rows, &part.tail}) {
            const auto& more = segment->pieces();
            pieces.insert(pieces.end(), more.begin(), more.end());
            crc = crc32_joined(crc, segment->crc32(), segment->size());
            size += segment->size();
        }
        zip.add_deflated("xl/worksheets/sheet" + n + ".xml", pieces, crc, size);
        if (part.drawing)
            add_text("xl/worksheets/_rels/sheet" + n + ".xml.rels", sheet_rels_xml(part.drawing));
    }
    for (std::size_t i = 0; i < book_.worksheets().size(); ++i) {
        SheetPart& part = *sheets_.at(book_.worksheets()[i].get());
        if (!part.drawing) continue;
        // The drawing's own number, not the tab position: if the third sheet was completed first,
        // its drawing is drawing1.xml.
        const std::string n = std::to_string(part.drawing);
        zip.add_deflated("xl/drawings/drawing" + n + ".xml", part.drawing_xml->pieces(),
                         part.drawing_xml->crc32(), part.drawing_xml->size());
        add_text("xl/drawings/_rels/drawing" + n + ".xml.rels", part.drawing_rels);
    }
    for (std::size_t i = 0; i < media_.size(); ++i) {
        const Media& media = media_[i];
        const std::string name =
            "xl/media/image" + std::to_string(i + 1) + "." + media_extension(media.info.kind);
        // Bitmaps and metafiles shrink; PNG, JPEG and GIF are compressed already.
        if (media.info.kind == ImageKind::Bmp || media.info.kind == ImageKind::Emf) {
            DeflatedPart part(pool_);
            part.write(std::string(media.bytes.begin(), media.bytes.end()));
            part.finish();
            zip.add_deflated(name, part.pieces(), part.crc32(), part.size());
        } else {
            zip.add_stored(name, media.bytes);
        }
    }
    // The archive must be closed before the commit, or an unfinished file would be put in place.
    zip.close();
    file.commit();
}

}  // namespace hvac::io
