#include "io/xls/BiffParser.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "io/util/A1.h"
#include "io/util/Error.h"
#include "io/xls/BuiltinFormats.h"
#include "io/xls/ByteReader.h"

namespace hvac::io::xls {

namespace {

namespace rec {
constexpr std::uint16_t kFormula = 0x0006;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kFilePass = 0x002F;
constexpr std::uint16_t kFont = 0x0031;
constexpr std::uint16_t kContinue = 0x003C;
constexpr std::uint16_t kDefColWidth = 0x0055;
constexpr std::uint16_t kColInfo = 0x007D;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kStandardWidth = 0x0099;
constexpr std::uint16_t kMulRk = 0x00BD;
constexpr std::uint16_t kMulBlank = 0x00BE;
constexpr std::uint16_t kRString = 0x00D6;
constexpr std::uint16_t kXf = 0x00E0;
constexpr std::uint16_t kMergedCells = 0x00E5;
constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kLabelSst = 0x00FD;
constexpr std::uint16_t kBlank = 0x0201;
constexpr std::uint16_t kNumber = 0x0203;
constexpr std::uint16_t kLabel = 0x0204;
constexpr std::uint16_t kBoolErr = 0x0205;
constexpr std::uint16_t kString = 0x0207;
constexpr std::uint16_t kRk = 0x027E;
constexpr std::uint16_t kFormat = 0x041E;
constexpr std::uint16_t kBof = 0x0809;
}  // namespace rec

constexpr std::uint16_t kBiff8Version = 0x0600;
constexpr std::uint16_t kBofGlobals = 0x0005;
constexpr std::uint16_t kBofWorksheet = 0x0010;

struct Record {
    std::uint16_t id = 0;
    std::size_t offset = 0;  // of the record header in the stream
    std::span<const std::uint8_t> body;
};

// Walks the records of the stream from a given offset.
class RecordCursor {
  public:
    RecordCursor(std::span<const std::uint8_t> stream, std::size_t offset, const std::string& name)
        : stream_(stream), pos_(offset), name_(name) {}

    std::size_t position() const { return pos_; }

    Record next() {
        if (pos_ + 4 > stream_.size()) {
            throw Error(fmt::format(
                "{}: workbook stream ends at offset {} before the end of its data", name_, pos_));
        }
        Record r;
        r.offset = pos_;
        r.id = static_cast<std::uint16_t>(stream_[pos_] | (stream_[pos_ + 1] << 8));
        std::size_t len = stream_[pos_ + 2] | (stream_[pos_ + 3] << 8);
        if (pos_ + 4 + len > stream_.size()) {
            throw Error(
                fmt::format("{}: record 0x{:04X} at offset {} is cut short", name_, r.id, pos_));
        }
        r.body = stream_.subspan(pos_ + 4, len);
        pos_ += 4 + len;
        return r;
    }

    // The bodies of the CONTINUE records right after the current one.
    void take_continues(std::vector<std::span<const std::uint8_t>>& segments) {
        while (pos_ + 4 <= stream_.size() && peek_id() == rec::kContinue) {
            segments.push_back(next().body);
        }
    }

  private:
    std::uint16_t peek_id() const {
        return static_cast<std::uint16_t>(stream_[pos_] | (stream_[pos_ + 1] << 8));
    }

    std::span<const std::uint8_t> stream_;
    std::size_t pos_;
    const std::string& name_;
};

// RK: a 30-bit integer or the top 30 bits of a double, optionally times 100.
double decode_rk(std::uint32_t rk) {
    double v;
    if (rk & 0x02) {
        v = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 0x01) ? v / 100.0 : v;
}

struct SheetEntry {
    std::string name;
    std::size_t offset = 0;
};

class Biff8Parser {
  public:
    Biff8Parser(std::span<const std::uint8_t> stream, const std::string& name)
        : stream_(stream), name_(name), book_(std::make_unique<ReadBook>(name)) {}

    std::unique_ptr<ReadBook> parse() {
        book_->mutable_formats() = builtin_number_formats();
        parse_globals();
        check_font_references();
        parse_sheets();
        return std::move(book_);
    }

  private:
    [[noreturn]] void fail(const std::string& what) const {
        throw Error(fmt::format("{}: {}", name_, what));
    }

    // Runs `handle` and turns a short record body into an Error naming the record.
    template <typename F>
    void guarded(const Record& r, const char* where, F&& handle) {
        try {
            handle();
        } catch (const Truncated&) {
            fail(fmt::format("{}record 0x{:04X} at offset {} is shorter than its contents", where,
                             r.id, r.offset));
        }
    }

    void expect_bof(const Record& r, std::uint16_t type, const std::string& what) {
        if (r.id != rec::kBof) fail(fmt::format("{} does not start with a BOF record", what));
        ByteReader in(r.body);
        std::uint16_t version = 0, kind = 0;
        try {
            version = in.u16();
            kind = in.u16();
        } catch (const Truncated&) {
            fail(fmt::format("{} has a short BOF record", what));
        }
        if (version != kBiff8Version) {
            fail(
                "not a BIFF8 workbook (Excel 97 or later); save it again in the .xls format of "
                "Excel 97-2003");
        }
        if (kind != type) fail(fmt::format("{} has an unexpected BOF type 0x{:04X}", what, kind));
    }

    // ---- workbook globals ----

    void parse_globals() {
        RecordCursor cursor(stream_, 0, name_);
        expect_bof(cursor.next(), kBofGlobals, "the workbook stream");
        for (;;) {
            Record r = cursor.next();
            if (r.id == rec::kEof) return;
            guarded(r, "workbook ", [&] { handle_global(r, cursor); });
        }
    }

    void check_font_references() const {
        const auto& xfs = book_->xf_list();
        for (std::size_t i = 0; i < xfs.size(); ++i) {
            if (static_cast<std::size_t>(xfs[i].font_index) >= book_->font_list().size()) {
                fail(fmt::format("formatting record {} refers to a font that does not exist", i));
            }
        }
    }

    void handle_global(const Record& r, RecordCursor& cursor) {
        ByteReader in(r.body);
        switch (r.id) {
            case rec::kFilePass:
                fail("the workbook is password-protected (encrypted) and cannot be read");
            case rec::kBoundSheet:
                read_boundsheet(r);
                break;
            case rec::kFont:
                read_font(in, r);
                break;
            case rec::kFormat:
                read_format(r, cursor);
                break;
            case rec::kXf:
                read_xf(in);
                break;
            case rec::kSst:
                read_sst(r, cursor);
                break;
            default:
                break;
        }
    }

    void read_boundsheet(const Record& r) {
        ByteReader in(r.body);
        std::uint32_t offset = in.u32();
        in.u8();  // visibility
        std::uint8_t type = in.u8();
        ContinuedReader name_reader({r.body.subspan(6)});
        std::string sheet_name = name_reader.unicode_string(1);
        if (type != 0) return;  // charts, macro and VB sheets hold no cells
        if (offset >= stream_.size()) {
            fail(fmt::format(
                "sheet \"{}\" starts at offset {} beyond the end of the workbook stream",
                sheet_name, offset));
        }
        sheet_entries_.push_back({std::move(sheet_name), offset});
    }

    void read_font(ByteReader& in, const Record& r) {
        FontRecord font;
        font.height = in.u16();
        std::uint16_t options = in.u16();
        in.u16();  // colour
        std::uint16_t weight = in.u16();
        in.skip(6);  // escapement, underline, family, charset, reserved
        font.italic = (options & 0x02) != 0;
        font.bold = weight >= 700;
        ContinuedReader name_reader({r.body.subspan(14)});
        font.name = name_reader.unicode_string(1);
        book_->mutable_fonts().push_back(std::move(font));
    }

    void read_format(const Record& r, RecordCursor& cursor) {
        std::vector<std::span<const std::uint8_t>> segments{r.body};
        cursor.take_continues(segments);
        ContinuedReader in(std::move(segments));
        int key = in.u16();
        book_->mutable_formats()[key] = in.unicode_string(2);
    }

    void read_xf(ByteReader& in) {
        XFRecord xf;
        int font = in.u16();
        // There is no font 4; later fonts sit one place lower in the font list.
        xf.font_index = font >= 5 ? font - 1 : font;
        xf.format_key = in.u16();
        in.u16();  // type, protection, parent
        std::uint8_t align = in.u8();
        xf.hor_align = align & 0x07;
        xf.wrap = (align & 0x08) != 0;
        in.u8();  // rotation
        xf.shrink_to_fit = (in.u8() & 0x10) != 0;
        book_->mutable_xfs().push_back(xf);
    }

    void read_sst(const Record& r, RecordCursor& cursor) {
        std::vector<std::span<const std::uint8_t>> segments{r.body};
        cursor.take_continues(segments);
        std::size_t total_bytes = 0;
        for (const auto& seg : segments) total_bytes += seg.size();
        ContinuedReader in(std::move(segments));
        in.u32();  // total references
        std::uint32_t unique = in.u32();
        // Each string takes at least three bytes, which bounds a hostile count.
        sst_.reserve(std::min<std::size_t>(unique, total_bytes / 3));
        for (std::uint32_t i = 0; i < unique; ++i) {
            if (in.at_end()) {
                fail(fmt::format("the shared string table ends after {} of its {} strings", i,
                                 unique));
            }
            sst_.push_back(in.unicode_string(2));
        }
    }

    // ---- worksheets ----

    void parse_sheets() {
        // Substreams never overlap; parsing them in stream order and refusing an
        // overlap keeps the work linear in the stream size.
        std::vector<std::size_t> order(sheet_entries_.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return sheet_entries_[a].offset < sheet_entries_[b].offset;
        });
        std::vector<ReadSheet*> sheets;
        for (auto& entry : sheet_entries_) sheets.push_back(&book_->add_sheet(entry.name));
        std::size_t parsed_up_to = 0;
        for (std::size_t i : order) {
            const SheetEntry& entry = sheet_entries_[i];
            if (entry.offset < parsed_up_to) {
                fail(fmt::format("sheet \"{}\" overlaps another sheet in the workbook stream",
                                 entry.name));
            }
            parsed_up_to = parse_sheet(entry, *sheets[i]);
        }
    }

    struct PendingString {
        int row = 0, col = 0, xf = 0;
    };

    // Returns the offset just past the sheet's EOF record.
    std::size_t parse_sheet(const SheetEntry& entry, ReadSheet& sheet) {
        RecordCursor cursor(stream_, entry.offset, name_);
        std::string where = fmt::format("sheet \"{}\"", entry.name);
        expect_bof(cursor.next(), kBofWorksheet, where);
        SheetState state{sheet, entry.name, std::nullopt, std::nullopt, std::nullopt};
        const std::string prefix = where + ": ";
        int depth = 0;  // embedded substreams (charts) have their own BOF .. EOF
        for (;;) {
            Record r = cursor.next();
            if (r.id == rec::kBof) {
                ++depth;
            } else if (r.id == rec::kEof) {
                if (depth == 0) break;
                --depth;
            } else if (depth == 0) {
                guarded(r, prefix.c_str(), [&] { handle_cell_record(r, cursor, state); });
            }
        }
        apply_widths(state);
        return cursor.position();
    }

    struct SheetState {
        ReadSheet& sheet;
        const std::string& name;
        std::optional<PendingString> pending;
        std::optional<int> standard_width;
        std::optional<int> default_col_width;
    };

    void handle_cell_record(const Record& r, RecordCursor& cursor, SheetState& s) {
        ByteReader in(r.body);
        if (r.id == rec::kString) {
            read_formula_string(r, cursor, s);
            return;
        }
        switch (r.id) {
            case rec::kNumber: {
                auto [row, col, xf] = cell_header(in);
                put(s, row, col, CellValue::make_number(in.f64()), xf);
                break;
            }
            case rec::kRk: {
                auto [row, col, xf] = cell_header(in);
                put(s, row, col, CellValue::make_number(decode_rk(in.u32())), xf);
                break;
            }
            case rec::kMulRk:
                read_mulrk(in, r, s);
                break;
            case rec::kLabelSst: {
                auto [row, col, xf] = cell_header(in);
                std::uint32_t index = in.u32();
                if (index >= sst_.size()) {
                    fail(
                        fmt::format("sheet \"{}\" cell {}: shared string {} does not exist "
                                    "(the table has {})",
                                    s.name, cell_name(row, col), index, sst_.size()));
                }
                take_shared_text(sst_[index].size());
                put(s, row, col, CellValue::make_text(sst_[index]), xf);
                break;
            }
            case rec::kLabel:
            case rec::kRString: {
                auto [row, col, xf] = cell_header(in);
                ContinuedReader text(std::vector{r.body.subspan(6)});
                put(s, row, col, CellValue::make_text(text.unicode_string(2)), xf);
                break;
            }
            case rec::kBlank: {
                auto [row, col, xf] = cell_header(in);
                put(s, row, col, CellValue{}, xf);
                break;
            }
            case rec::kMulBlank:
                read_mulblank(in, r, s);
                break;
            case rec::kBoolErr: {
                auto [row, col, xf] = cell_header(in);
                std::uint8_t value = in.u8();
                bool is_error = in.u8() != 0;
                put(s, row, col,
                    is_error ? CellValue::make_error(value) : CellValue::make_bool(value != 0), xf);
                break;
            }
            case rec::kFormula:
                read_formula(in, s);
                break;
            case rec::kMergedCells:
                read_merged(in, s);
                break;
            case rec::kColInfo:
                read_colinfo(in, s);
                break;
            case rec::kDefColWidth:
                s.default_col_width = in.u16();
                break;
            case rec::kStandardWidth:
                s.standard_width = in.u16();
                break;
            default:
                break;
        }
    }

    // Every cell refers to an existing formatting record, so readers of the
    // model may index the record list with it.
    void put(SheetState& s, int row, int col, CellValue value, int xf) {
        if (static_cast<std::size_t>(xf) >= book_->xf_list().size()) {
            fail(fmt::format("sheet \"{}\" cell {}: formatting record {} does not exist", s.name,
                             cell_name(row, col), xf));
        }
        s.sheet.set_cell(row, col, std::move(value), xf);
    }

    void take_shared_text(std::size_t bytes) {
        shared_text_bytes_ += bytes;
        if (shared_text_bytes_ > kMaxSharedTextBytes) {
            fail("the cells refer to more shared text than any real workbook holds");
        }
    }

    static std::tuple<int, int, int> cell_header(ByteReader& in) {
        int row = in.u16();
        int col = in.u16();
        int xf = in.u16();
        return {row, col, xf};
    }

    void check_mul_columns(int first, int last, std::size_t count, const SheetState& s, int row,
                           const char* what) {
        if (last < first || static_cast<std::size_t>(last - first + 1) != count) {
            fail(fmt::format("sheet \"{}\" row {}: {} record lists {} cells for columns {}..{}",
                             s.name, row + 1, what, count, first, last));
        }
    }

    void read_mulrk(ByteReader& in, const Record& r, SheetState& s) {
        if (r.body.size() < 6) throw Truncated{};
        std::size_t count = (r.body.size() - 6) / 6;
        int row = in.u16();
        int first = in.u16();
        for (std::size_t i = 0; i < count; ++i) {
            int xf = in.u16();
            double v = decode_rk(in.u32());
            put(s, row, first + static_cast<int>(i), CellValue::make_number(v), xf);
        }
        check_mul_columns(first, in.u16(), count, s, row, "MULRK");
    }

    void read_mulblank(ByteReader& in, const Record& r, SheetState& s) {
        if (r.body.size() < 6) throw Truncated{};
        std::size_t count = (r.body.size() - 6) / 2;
        int row = in.u16();
        int first = in.u16();
        for (std::size_t i = 0; i < count; ++i) {
            put(s, row, first + static_cast<int>(i), CellValue{}, in.u16());
        }
        check_mul_columns(first, in.u16(), count, s, row, "MULBLANK");
    }

    void read_formula(ByteReader& in, SheetState& s) {
        auto [row, col, xf] = cell_header(in);
        std::uint8_t result[8];
        for (auto& b : result) b = in.u8();
        s.pending.reset();
        if (result[6] != 0xFF || result[7] != 0xFF) {
            double v;
            std::memcpy(&v, result, sizeof v);
            put(s, row, col, CellValue::make_number(v), xf);
            return;
        }
        switch (result[0]) {
            case 0:  // text, in the STRING record that follows
                put(s, row, col, CellValue::make_text({}), xf);
                s.pending = PendingString{row, col, xf};
                break;
            case 1:
                put(s, row, col, CellValue::make_bool(result[2] != 0), xf);
                break;
            case 2:
                put(s, row, col, CellValue::make_error(result[2]), xf);
                break;
            default:  // empty text
                put(s, row, col, CellValue::make_text({}), xf);
                break;
        }
    }

    void read_formula_string(const Record& r, RecordCursor& cursor, SheetState& s) {
        std::vector<std::span<const std::uint8_t>> segments{r.body};
        cursor.take_continues(segments);
        ContinuedReader in(std::move(segments));
        std::string text = in.unicode_string(2);
        if (!s.pending) return;  // a STRING without its FORMULA says nothing about a cell
        put(s, s.pending->row, s.pending->col, CellValue::make_text(std::move(text)),
            s.pending->xf);
        s.pending.reset();
    }

    void read_merged(ByteReader& in, SheetState& s) {
        std::size_t count = in.u16();
        if (count * 8 > in.remaining()) throw Truncated{};
        for (std::size_t i = 0; i < count; ++i) {
            int r1 = in.u16(), r2 = in.u16(), c1 = in.u16(), c2 = in.u16();
            if (r2 < r1 || c2 < c1) {
                fail(fmt::format("sheet \"{}\": merged range {}:{} is reversed", s.name,
                                 cell_name(r1, c1), cell_name(r2, c2)));
            }
            s.sheet.add_merged({r1, r2 + 1, c1, c2 + 1});
        }
    }

    void read_colinfo(ByteReader& in, SheetState& s) {
        int first = in.u16();
        int last = in.u16();
        int width = in.u16();
        if (last < first) {
            fail(fmt::format("sheet \"{}\": column information for columns {}..{} is reversed",
                             s.name, first, last));
        }
        // Files written by some tools cover all 65536 possible columns; only the
        // first 256 exist in BIFF8.
        last = std::min(last, 255);
        if (first <= last) s.sheet.set_column_width(first, last, width);
    }

    static void apply_widths(SheetState& s) {
        if (s.standard_width) {
            s.sheet.set_default_column_width(*s.standard_width);
        } else if (s.default_col_width) {
            s.sheet.set_default_column_width(*s.default_col_width * 256);
        }
    }

    std::span<const std::uint8_t> stream_;
    const std::string& name_;
    std::unique_ptr<ReadBook> book_;
    std::vector<SheetEntry> sheet_entries_;
    std::vector<std::string> sst_;
    std::size_t shared_text_bytes_ = 0;
};

}  // namespace

std::unique_ptr<ReadBook> parse_biff8(std::span<const std::uint8_t> stream,
                                      const std::string& name) {
    return Biff8Parser(stream, name).parse();
}

}  // namespace hvac::io::xls
