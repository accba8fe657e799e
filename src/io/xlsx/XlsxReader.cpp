/*
 * Turns an .xlsx package into a ReadBook. The relationships of the package root lead to the
 * workbook part, whose own relationships lead to the shared strings, the styles and the sheets.
 * The workbook, relationship and styles parts are loaded as XML trees, while the shared strings
 * and the sheets are streamed element by element through handlers. Strings and styles are read
 * before the sheets, because cells refer to both by index and each index is checked against the
 * lists filled so far.
 */
#include "io/xlsx/XlsxReader.h"

#include <fmt/format.h>
#include <zip.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <pugixml.hpp>
#include <unordered_map>

#include "io/util/XmlText.h"
#include "io/xlsx/XmlStream.h"
#include "io/xlsx/ZipPackage.h"
#include "io/util/A1.h"
#include "io/util/ByteSource.h"
#include "io/util/Error.h"
#include "io/xlsx/PartNames.h"

namespace hvac::io {

namespace {

// A parsed XML part that remembers its name for messages.
struct XmlPart {
    std::string part;
    pugi::xml_document doc;
};

// False means only that the package has no such part, so a caller can treat the part as optional.
// XML that does not parse goes to zip.fail with the reason and the offset.
bool load_part(const ZipPackage& zip, const std::string& part, XmlPart& out) {
    std::optional<std::string> data = zip.read(part);
    if (!data) return false;
    out.part = part;
    // load_buffer parses its own copy, so the text in `data` may go when this returns. The second
    // flag keeps text made only of whitespace when it is the sole child of its element.
    auto result = out.doc.load_buffer(data->data(), data->size(),
                                      pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!result) {
        zip.fail(part,
                 fmt::format("broken XML ({} at offset {})", result.description(), result.offset));
    }
    return true;
}

// Elements are matched by local name so that prefixed documents read the same.
std::string_view local_name(const pugi::xml_node& node) {
    // "x:sheet" and "sheet" both give "sheet". The view points into the document and must not
    // outlive it.
    std::string_view n = node.name();
    auto colon = n.find(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// The first match among the direct children, or a null node. A null node has no children itself,
// so calls can be nested without checking that the outer element exists.
pugi::xml_node child(const pugi::xml_node& node, std::string_view name) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (local_name(c) == name) return c;
    }
    return {};
}

template <typename F>
void for_children(const pugi::xml_node& node, std::string_view name, F&& f) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (local_name(c) == name) f(c);
    }
}

// Null means the attribute is absent; an empty string means it is there without a value. Prefixes
// are dropped here too, so "r:id" is found as "id". The pointer belongs to the document.
const char* attr(const pugi::xml_node& node, std::string_view name) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        std::string_view n = a.name();
        auto colon = n.find(':');
        if ((colon == std::string_view::npos ? n : n.substr(colon + 1)) == name) return a.value();
    }
    return nullptr;
}

struct Relationship {
    std::string type, target;
};

// Relationships keyed by their Id. Those of "xl/workbook.xml" are in "xl/_rels/workbook.xml.rels",
// and the empty name, for the package root, gives "_rels/.rels". A part without such a file has no
// relationships, so the map comes back empty.
std::unordered_map<std::string, Relationship> read_relationships(const ZipPackage& zip,
                                                                 const std::string& part) {
    std::string rels_part =
        part_folder(part) + "_rels/" + part.substr(part_folder(part).size()) + ".rels";
    std::unordered_map<std::string, Relationship> rels;
    XmlPart xml;
    if (!load_part(zip, rels_part, xml)) return rels;
    for_children(xml.doc.document_element(), "Relationship", [&](const pugi::xml_node& r) {
        const char* id = attr(r, "Id");
        const char* target = attr(r, "Target");
        const char* type = attr(r, "Type");
        // An entry without Id or Target is skipped, and a repeated Id keeps the last entry. A
        // missing Type becomes an empty string, which matches none of the suffixes asked for.
        if (id && target) {
            rels[id] = {type ? type : "", resolve_part_target(part_folder(part), target)};
        }
    });
    return rels;
}

// Types are compared by their ending, so the namespace in front of it may differ between
// documents. With several matches, the pick follows the unspecified order of the map.
std::optional<std::string> related_part(const std::unordered_map<std::string, Relationship>& rels,
                                        std::string_view type_suffix) {
    for (const auto& [id, rel] : rels) {
        if (rel.type.ends_with(type_suffix)) return rel.target;
    }
    return std::nullopt;
}

// "B12" -> (11, 1); false for anything else.
bool parse_cell_ref(std::string_view ref, int& row, int& col) {
    auto cell = parse_cell_name(ref);
    if (!cell) return false;
    row = cell->row;
    col = cell->col;
    return true;
}

// A size given in points or characters, in 1/20 or 1/256 units; nonsense
// (negative, huge, not a number) reads as 0.
int scaled_size(const char* text, double units) {
    // "11" at 20 units gives 220, and "8.43" at 256 units gives 2158. The bounds are tested before
    // the cast, so the rounded value always fits an int. Text without a number gives 0.
    double v = std::atof(text) * units;
    return std::isfinite(v) && v > 0 && v < 1e7 ? static_cast<int>(std::lround(v)) : 0;
}

// A text that is not in the table gets 0x2A, the same code as #N/A.
int error_code(std::string_view text) {
    static const std::pair<std::string_view, int> codes[] = {
        {"#NULL!", 0x00}, {"#DIV/0!", 0x07}, {"#VALUE!", 0x0F}, {"#REF!", 0x17},
        {"#NAME?", 0x1D}, {"#NUM!", 0x24},   {"#N/A", 0x2A}};
    for (const auto& [t, code] : codes) {
        if (t == text) return code;
    }
    return 0x2A;
}

// The code is the position in the array, so "center" is 2 and the order must not change. An
// unknown name reads as 0, like "general".
int horizontal_code(std::string_view h) {
    static const std::string_view names[] = {
        "general", "left", "center", "right", "fill", "justify", "centerContinuous", "distributed"};
    for (int i = 0; i < 8; ++i) {
        if (names[i] == h) return i;
    }
    return 0;
}

// The shared string table, element by element: each <si> is its own <t>, or
// the <t> of each rich text run; phonetic runs are left out.
class SharedStringsHandler : public XmlHandler {
  public:
    explicit SharedStringsHandler(std::vector<std::string>& out) : out_(out) {}

    void start(std::string_view name, const XmlAttributes&) override {
        // The root has depth 1, <si> 2, its own <t> or <r> 3, and the <t> of a run 4. At depth 4 a
        // <t> counts only while in_run_ is set, which is how phonetic text is passed over.
        const std::size_t depth = ++depth_;
        if (depth == 2 && name == "si") {
            item_.clear();
            in_item_ = true;
        } else if (in_item_ && name == "t" && (depth == 3 || (depth == 4 && in_run_))) {
            in_text_ = true;
        } else if (in_item_ && depth == 3 && name == "r") {
            in_run_ = true;
        }
    }
    void end(std::string_view) override {
        // Taken before the decrement, so an element closes with the same depth it had in start. At
        // the end of a run the <t> has already cleared in_text_, and </r> at depth 3 reaches the
        // second branch.
        const std::size_t depth = depth_--;
        if (in_text_ && (depth == 3 || depth == 4)) {
            in_text_ = false;
        } else if (in_run_ && depth == 3) {
            in_run_ = false;
        } else if (in_item_ && depth == 2) {
            // Every closed <si> adds one string, even an empty one; skipping any would shift the
            // indexes that cells use. Unescaping waits until the item is complete, so an escape
            // split over two text calls is still whole.
            out_.push_back(unescape_xstring(item_));
            in_item_ = false;
        }
    }
    void text(std::string_view t) override {
        if (in_text_) item_ += t;
    }

  private:
    std::vector<std::string>& out_;
    std::string item_;
    std::size_t depth_ = 0;
    bool in_item_ = false, in_run_ = false, in_text_ = false;
};

// Holds what the sheets of one package share while they are read: the package, the book being
// filled, the strings and the running text total. The nested SheetHandler reads and updates this
// state directly.
class XlsxParser {
  public:
    explicit XlsxParser(std::unique_ptr<ByteSource> source)
        : zip_(std::move(source)), book_(std::make_unique<ReadBook>(zip_.name())) {}

    // Moves book_ out at the end, so it can be called only once on a parser.
    std::unique_ptr<ReadBook> parse() {
        std::string workbook_part = find_workbook_part();
        XmlPart workbook;
        if (!load_part(zip_, workbook_part, workbook)) {
            zip_.fail(workbook_part, "missing workbook part");
        }
        auto rels = read_relationships(zip_, workbook_part);
        // Both parts are optional. Without them the lists stay empty, and a cell that names a
        // shared string or a formatting record then fails.
        if (auto sst = related_part(rels, "/sharedStrings")) read_shared_strings(*sst);
        if (auto styles = related_part(rels, "/styles")) read_styles(*styles);
        pugi::xml_node sheets = child(workbook.doc.document_element(), "sheets");
        for_children(sheets, "sheet",
                     [&](const pugi::xml_node& s) { read_sheet_entry(s, rels, workbook_part); });
        return std::move(book_);
    }

  private:
    // Falls back to the usual name when the root has no such relationship; parse reports the
    // failure if that part is missing as well.
    std::string find_workbook_part() {
        auto root_rels = read_relationships(zip_, "");
        if (auto part = related_part(root_rels, "/officeDocument")) return *part;
        return "xl/workbook.xml";
    }

    void read_shared_strings(const std::string& part) {
        SharedStringsHandler handler(sst_);
        stream_part(part, handler);
    }

    // Streams a part through `handler`; false when the package has no such part.
    bool stream_part(const std::string& part, XmlHandler& handler) {
        // The callback adds the part name to whatever the XML stream complains about. Chunks are
        // parsed as they arrive, and finish must come after the last one.
        XmlStream xml(handler, [&](const std::string& why) { zip_.fail(part, why); });
        if (!zip_.read_stream(part, [&](std::string_view chunk) { xml.feed(chunk); })) return false;
        xml.finish();
        return true;
    }

    void read_styles(const std::string& part) {
        XmlPart xml;
        if (!load_part(zip_, part, xml)) return;
        pugi::xml_node root = xml.doc.document_element();
        auto& formats = book_->mutable_formats();
        // Stored by id, not by position, so a repeated id keeps its last code.
        for_children(child(root, "numFmts"), "numFmt", [&](const pugi::xml_node& f) {
            const char* id = attr(f, "numFmtId");
            const char* code = attr(f, "formatCode");
            if (id && code) formats[std::atoi(id)] = code;
        });
        // fontId is a position in this list, so a font is kept even when its size or name is
        // missing. This pass must come before the cellXfs pass, which checks its font indexes
        // against the list.
        for_children(child(root, "fonts"), "font", [&](const pugi::xml_node& f) {
            FontRecord font;
            if (const char* sz = attr(child(f, "sz"), "val")) {
                font.height = scaled_size(sz, 20);
            }
            font.bold = static_cast<bool>(child(f, "b"));
            font.italic = static_cast<bool>(child(f, "i"));
            if (const char* n = attr(child(f, "name"), "val")) font.name = n;
            book_->mutable_fonts().push_back(std::move(font));
        });
        for_children(child(root, "cellXfs"), "xf", [&](const pugi::xml_node& x) {
            XFRecord xf;
            if (const char* v = attr(x, "fontId")) xf.font_index = std::atoi(v);
            if (const char* v = attr(x, "numFmtId")) xf.format_key = std::atoi(v);
            pugi::xml_node align = child(x, "alignment");
            if (const char* h = attr(align, "horizontal")) xf.hor_align = horizontal_code(h);
            xf.wrap = is_true(attr(align, "wrapText"));
            xf.shrink_to_fit = is_true(attr(align, "shrinkToFit"));
            // A negative index turns into a huge unsigned one, so it is refused as well. The
            // record number in the message is the list size before the push, which is this
            // record's zero-based index.
            if (static_cast<std::size_t>(xf.font_index) >= book_->font_list().size() ||
                xf.font_index < 0) {
                zip_.fail(part,
                          fmt::format("formatting record {} refers to a font that does not exist",
                                      book_->xf_list().size()));
            }
            book_->mutable_xfs().push_back(xf);
        });
    }

    // An absent attribute arrives as null and counts as false.
    static bool is_true(const char* v) {
        return v && (std::string_view(v) == "1" || std::string_view(v) == "true");
    }

    void read_sheet_entry(const pugi::xml_node& entry,
                          const std::unordered_map<std::string, Relationship>& rels,
                          const std::string& workbook_part) {
        const char* sheet_name = attr(entry, "name");
        // Finds the prefixed "r:id"; "sheetId" is a different local name and does not match.
        const char* rid = attr(entry, "id");
        if (!sheet_name || !rid)
            zip_.fail(workbook_part, "a sheet entry lacks its name or relationship");
        auto rel = rels.find(rid);
        if (rel == rels.end()) {
            zip_.fail(workbook_part,
                      fmt::format("sheet \"{}\" has no relationship {}", sheet_name, rid));
        }
        // Added before the type is looked at, so a sheet without cells still keeps its place in
        // the order of sheets.
        ReadSheet& sheet = book_->add_sheet(sheet_name);
        if (!rel->second.type.ends_with("/worksheet")) return;  // chartsheets hold no cells
        const std::string& part = rel->second.target;
        // The handler keeps references to the sheet and to the part name inside `rels`; both
        // outlive it, as it ends with this call.
        SheetHandler handler(*this, sheet, part);
        if (!stream_part(part, handler))
            zip_.fail(part, fmt::format("missing part of sheet \"{}\"", sheet_name));
    }

    // A worksheet part, element by element: column widths, the default width,
    // cells with their values, formatting records and formulas, merged ranges.
    class SheetHandler : public XmlHandler {
      public:
        SheetHandler(XlsxParser& parser, ReadSheet& sheet, const std::string& part)
            : parser_(parser), sheet_(sheet), part_(part) {}

        void start(std::string_view name, const XmlAttributes& attrs) override {
            // The top of the stack is the parent, and it alone decides what a name means. An
            // unknown element is pushed as Other, and whatever lies below it becomes Other too, so
            // a <c> inside an extension is not taken for a cell.
            const El parent = stack_.empty() ? El::None : stack_.back();
            El e = El::Other;
            switch (parent) {
                case El::None:
                    // The root is accepted whatever its name is.
                    e = El::Worksheet;
                    break;
                case El::Worksheet:
                    if (name == "sheetData") e = El::SheetData;
                    if (name == "cols") e = El::Cols;
                    if (name == "mergeCells") e = El::MergeCells;
                    if (name == "sheetFormatPr") {
                        if (const char* w = attrs.get("defaultColWidth"))
                            sheet_.set_default_column_width(scaled_size(w, 256));
                    }
                    break;
                case El::SheetData:
                    if (name == "row") {
                        e = El::Row;
                        // Without "r" the row follows the previous one; row_ starts at -1, so the
                        // first such row is 0. Resetting col_ makes the first cell without a
                        // reference land in column 0.
                        row_ = row_index(attrs.get("r"), row_);
                        col_ = -1;
                    }
                    break;
                case El::Row:
                    if (name == "c") {
                        e = El::Cell;
                        start_cell(attrs);
                    }
                    break;
                case El::Cell:
                    // Only the first <v> and the first <f> of a cell count. A repeated one stays
                    // Other, and its text is dropped.
                    if (name == "v" && !cell_.has_value) {
                        e = El::Value;
                        cell_.has_value = true;
                    }
                    if (name == "f" && !cell_.has_formula) {
                        e = El::Formula;
                        cell_.has_formula = true;
                    }
                    if (name == "is") e = El::Inline;
                    break;
                case El::Inline:
                    // Text counts directly under <is> or inside a run. Other children, phonetic
                    // runs among them, stay Other.
                    if (name == "t") e = El::InlineText;
                    if (name == "r") e = El::InlineRun;
                    break;
                case El::InlineRun:
                    if (name == "t") e = El::InlineText;
                    break;
                case El::Cols:
                    if (name == "col") read_column(attrs);
                    break;
                case El::MergeCells:
                    if (name == "mergeCell") read_merge(attrs.get("ref"));
                    break;
                default:
                    break;
            }
            // Ignored elements are pushed too, because end pops one entry for every element.
            stack_.push_back(e);
        }

        void end(std::string_view) override {
            const El e = stack_.back();
            stack_.pop_back();
            // The cell is stored only when it closes, since its value, formula and inline text are
            // complete only then.
            if (e == El::Cell) end_cell();
        }

        void text(std::string_view t) override {
            switch (stack_.back()) {
                case El::Value:
                    // Appended, not assigned, so text that comes in several calls is joined.
                    cell_.value += t;
                    break;
                case El::Formula:
                    cell_.formula += t;
                    break;
                case El::InlineText:
                    cell_.inline_text += t;
                    break;
                default:
                    break;
            }
        }

      private:
        enum class El {
            None, Other, Worksheet, Cols, SheetData, Row, Cell, Value, Formula, Inline,
            InlineRun, InlineText, MergeCells
        };

        // The cell being read, with zero-based row and column. One object serves all cells of the
        // sheet, so start_cell must reset every field.
        struct Cell {
            int row = 0, col = 0, xf = 0;
            std::string type, value, formula, inline_text;
            bool has_value = false, has_formula = false;
        };

        [[noreturn]] void fail(const std::string& what) const {
            parser_.zip_.fail(part_, fmt::format("sheet \"{}\": {}", sheet_.name(), what));
        }

        // Zero-based row from the one-based attribute: "12" gives 11. The whole text must be a
        // number from 1 to kMaxSheetRows, so "12a" and "0" fail.
        int row_index(const char* ref, int previous) const {
            if (!ref) return previous + 1;
            long v = 0;
            std::string_view s(ref);
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
            if (ec != std::errc() || end != s.data() + s.size() || v < 1 || v > kMaxSheetRows) {
                fail(fmt::format("bad row number {}", quote_value(ref)));
            }
            return static_cast<int>(v - 1);
        }

        void start_cell(const XmlAttributes& attrs) {
            // The default place is right after the previous cell. A reference replaces both row
            // and column, so after "D5" a cell without one takes column E.
            cell_.row = row_;
            cell_.col = col_ + 1;
            if (const char* ref = attrs.get("r")) {
                if (!parse_cell_ref(ref, cell_.row, cell_.col))
                    fail(fmt::format("bad cell reference {}", quote_value(ref)));
            }
            if (cell_.row < 0 || cell_.col >= kMaxSheetCols) fail("cell outside the sheet");
            cell_.xf = 0;
            if (const char* s = attrs.get("s")) {
                cell_.xf = std::atoi(s);
                // Checked only when "s" is given; a cell without it keeps record 0 even if the
                // styles hold none.
                if (cell_.xf < 0 ||
                    static_cast<std::size_t>(cell_.xf) >= parser_.book_->xf_list().size()) {
                    fail(fmt::format("cell {}{}: formatting record {} does not exist",
                                     column_letters(cell_.col), cell_.row + 1, s));
                }
            }
            const char* type = attrs.get("t");
            cell_.type = type ? type : "n";
            cell_.value.clear();
            cell_.formula.clear();
            cell_.inline_text.clear();
            cell_.has_value = cell_.has_formula = false;
        }

        void end_cell() {
            sheet_.set_cell(cell_.row, cell_.col, cell_value(), cell_.xf);
            if (!cell_.formula.empty()) sheet_.set_formula(cell_.row, cell_.col, cell_.formula);
            // Taken from the cell itself, so a gap made by an explicit reference carries over to
            // the next cell.
            col_ = cell_.col;
        }

        CellValue cell_value() const {
            const std::string_view type = cell_.type;
            // Comes before the test for <v>, because inline text is held in <is> and such a cell
            // needs no value.
            if (type == "inlineStr") return CellValue::make_text(unescape_xstring(cell_.inline_text));
            const std::string_view text = cell_.value;
            // A missing or empty value makes the cell blank, except that an empty <v> of type
            // "str" is an empty text.
            if (!cell_.has_value || (text.empty() && type != "str")) return CellValue{};
            if (type == "s") {
                std::size_t index = 0;
                auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
                if (ec != std::errc() || end != text.data() + text.size() ||
                    index >= parser_.sst_.size()) {
                    fail(fmt::format("cell {}{}: shared string {} does not exist",
                                     column_letters(cell_.col), cell_.row + 1, quote_value(text)));
                }
                // A string counts again for each cell that refers to it, and the total runs across
                // all sheets. This bounds a small file in which many cells name one long string.
                parser_.shared_text_bytes_ += parser_.sst_[index].size();
                if (parser_.shared_text_bytes_ > kMaxSharedTextBytes) {
                    fail("the cells refer to more shared text than any real workbook holds");
                }
                return CellValue::make_text(parser_.sst_[index]);
            }
            if (type == "str" || type == "d") return CellValue::make_text(std::string(text));
            if (type == "b") return CellValue::make_bool(text == "1" || text == "true");
            if (type == "e") return CellValue::make_error(error_code(text));
            return CellValue::make_number(parse_number(text));
        }

        // from_chars ignores the locale and takes no leading space or plus sign. "1e999" fails as
        // out of range, while "inf" and "nan" do parse and are caught by isfinite.
        double parse_number(std::string_view text) const {
            double value = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
                fail(fmt::format("cell {}{}: {} is not a number", column_letters(cell_.col),
                                 cell_.row + 1, quote_value(text)));
            }
            return value;
        }

        void read_column(const XmlAttributes& attrs) {
            // A missing bound reads as 0, and an unusable entry is skipped without an Error. min 2
            // and max 4 set the zero-based columns 1 to 3; a max beyond the sheet is cut to its
            // last column.
            int first = attrs.get("min") ? std::atoi(attrs.get("min")) : 0;
            int last = attrs.get("max") ? std::atoi(attrs.get("max")) : 0;
            const char* width = attrs.get("width");
            if (first < 1 || last < first || !width) return;
            last = std::min(last, kMaxSheetCols);
            sheet_.set_column_width(first - 1, last - 1, scaled_size(width, 256));
        }

        void read_merge(const char* attr_ref) {
            std::string_view ref = attr_ref ? attr_ref : "";
            auto colon = ref.find(':');
            int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
            bool ok = colon == std::string_view::npos
                          ? parse_cell_ref(ref, r1, c1) && parse_cell_ref(ref, r2, c2)
                          : parse_cell_ref(ref.substr(0, colon), r1, c1) &&
                                parse_cell_ref(ref.substr(colon + 1), r2, c2);
            if (!ok || r2 < r1 || c2 < c1) fail(fmt::format("bad merged range {}", quote_value(ref)));
            // The ends are one past the last row and column: "B2:C4" gives {1, 4, 1, 3}, and a
            // lone "B2" gives {1, 2, 1, 2}.
            sheet_.add_merged({r1, r2 + 1, c1, c2 + 1});
        }

        XlsxParser& parser_;
        ReadSheet& sheet_;
        const std::string& part_;
        std::vector<El> stack_;
        int row_ = -1, col_ = -1;
        Cell cell_;
    };

    // Must stay declared before book_, whose initializer asks zip_ for its name; members are built
    // in this order.
    ZipPackage zip_;
    std::unique_ptr<ReadBook> book_;
    // Shared strings in file order; a cell of type "s" holds a position in this list.
    std::vector<std::string> sst_;
    std::size_t shared_text_bytes_ = 0;
};

}  // namespace

std::unique_ptr<ReadBook> read_xlsx_bytes(const std::vector<std::uint8_t>& bytes,
                                          const std::string& name) {
    return read_xlsx(std::make_unique<MemorySource>(bytes, name));
}

std::unique_ptr<ReadBook> read_xlsx(const std::string& path) {
    return read_xlsx(std::make_unique<FileSource>(path));
}

std::unique_ptr<ReadBook> read_xlsx(std::unique_ptr<ByteSource> source) {
    // The parser is a temporary that owns the source through zip_; the book has been moved out
    // before both are destroyed.
    return XlsxParser(std::move(source)).parse();
}

}  // namespace hvac::io
