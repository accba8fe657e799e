/*
 * Reduces an .xlsx package to plain values and lists the differences between two such results.
 * Reading goes from the package's relationships to the workbook, then to styles and shared
 * strings, and last to the sheets, whose cells need both. Indexes are replaced by what they stand
 * for, so two packages that number their styles or strings differently can still be equal. Many
 * attributes left out are read as their defaults for the same reason. The comparison pairs sheets
 * by position and works on the reduced values alone, without the packages.
 */
#include "writer_check/PackageContents.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <stdexcept>

#include "io/util/A1.h"
#include "io/util/XmlText.h"
#include "testutil/ZipParts.h"

namespace hvac::testing_support {

namespace {

// The fallback applies when the attribute, or the node itself, is absent. A value that is present
// but neither "1" nor "true" is false, even where the fallback is true.
bool flag(pugi::xml_node node, const char* name, bool fallback) {
    auto a = node.attribute(name);
    if (!a) return fallback;
    const std::string v = a.value();
    return v == "1" || v == "true";
}

// Twelve significant digits hide rounding noise: 0.1 + 0.2 is written as "0.3". Numbers that
// differ beyond the twelfth digit therefore look alike in a report.
std::string num_text(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.12g", v);
    return buf;
}

std::string builtin_code(int id) {
    switch (id) {
        case 0:
            return "General";
        case 1:
            return "0";
        case 2:
            return "0.00";
        case 3:
            return "#,##0";
        case 4:
            return "#,##0.00";
        case 9:
            return "0%";
        case 10:
            return "0.00%";
        case 11:
            return "0.00E+00";
        case 49:
            return "@";
        default:
            // Ids without a case here still get a text of their own, such as "builtin 14", so two
            // different ids do not compare as equal.
            return "builtin " + std::to_string(id);
    }
}

std::string color_of(pugi::xml_node node) {
    if (!node) return "";
    std::string rgb = node.attribute("rgb").value();
    for (char& c : rgb) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Eight digits hold the alpha value first: "ff336699" becomes "336699", the same as a colour
    // written with six digits.
    if (rgb.size() == 8) rgb = rgb.substr(2);
    return rgb;  // theme, indexed and automatic colours all read as the default
}

std::vector<pugi::xml_node> list(pugi::xml_node parent, const char* container, const char* item) {
    return children_named(child_named(parent, container), item);
}

// Turns each cell format of the style sheet into one line of text. The lines keep the order of the
// cellXfs element, because a cell refers to its format by position. Without a style sheet the list
// is empty and each index reads as a missing style.
struct Styles {
    std::vector<std::string> xfs;  // resolved descriptions

    explicit Styles(const pugi::xml_document* doc) {
        if (!doc) return;
        const auto ss = child_named(*doc, "styleSheet");
        std::map<long long, std::string> codes;
        for (auto f : list(ss, "numFmts", "numFmt"))
            codes[f.attribute("numFmtId").as_llong()] = f.attribute("formatCode").value();
        std::vector<std::string> fonts, fills, borders;
        for (auto f : list(ss, "fonts", "font")) {
            std::string d = "font " + std::string(child_named(f, "name").attribute("val").value());
            d += " " + std::string(child_named(f, "sz").attribute("val").value());
            // An empty b element already means bold, hence the fallback of true; val="0" switches
            // it off. Italic works the same way.
            if (auto b = child_named(f, "b"); b && flag(b, "val", true)) d += " bold";
            if (auto i = child_named(f, "i"); i && flag(i, "val", true)) d += " italic";
            if (auto u = child_named(f, "u")) {
                const std::string val = u.attribute("val").value();
                // A u element without a value means a single underline, so both spellings give the
                // same text.
                if (val != "none") d += " underline " + (val.empty() ? "single" : val);
            }
            const std::string c = color_of(child_named(f, "color"));
            if (!c.empty()) d += " colour " + c;
            fonts.push_back(d);
        }
        for (auto f : list(ss, "fills", "fill")) {
            const auto p = child_named(f, "patternFill");
            std::string type = p.attribute("patternType").value();
            if (type.empty() || type == "none" || type == "gray125") {
                // An entry is added even where there is no fill, because fillId counts positions;
                // skipping it would shift the fills that follow.
                fills.push_back("");
                continue;
            }
            fills.push_back("fill " + type + " " + color_of(child_named(p, "fgColor")));
        }
        for (auto b : list(ss, "borders", "border")) {
            std::string d;
            for (const char* side : {"left", "right", "top", "bottom"}) {
                const auto s = child_named(b, side);
                const std::string style = s.attribute("style").value();
                // A side without a line is left out together with its colour, which would not be
                // visible.
                if (style.empty() || style == "none") continue;
                d += std::string(" ") + side + " " + style;
                const std::string c = color_of(child_named(s, "color"));
                if (!c.empty()) d += " " + c;
            }
            borders.push_back(d);
        }
        // An index out of range becomes part of the description instead of an exception: fontId 9
        // in a list of three fonts reads as "missing 9" and shows up in the comparison.
        const auto pick = [](const std::vector<std::string>& v, long long i) {
            return i >= 0 && static_cast<std::size_t>(i) < v.size()
                       ? v[static_cast<std::size_t>(i)]
                       : "missing " + std::to_string(i);
        };
        for (auto xf : list(ss, "cellXfs", "xf")) {
            // Number format ids from 164 up are defined by the package and looked up in codes,
            // where an undeclared one gives an empty code; lower ids are built in. So id 10 reads
            // as "0.00%".
            const long long fmt = xf.attribute("numFmtId").as_llong();
            // For Arial 10 bold without fill or border and with format id 2, the text begins "font
            // Arial 10 bold;;;format 0.00"; the empty places between the semicolons keep fill and
            // border apart.
            std::string d = pick(fonts, xf.attribute("fontId").as_llong()) + ";" +
                            pick(fills, xf.attribute("fillId").as_llong()) + ";" +
                            pick(borders, xf.attribute("borderId").as_llong()) + ";format " +
                            (fmt >= 164 ? codes[fmt] : builtin_code(static_cast<int>(fmt)));
            const auto a = child_named(xf, "alignment");
            std::string h = a.attribute("horizontal").value();
            std::string v = a.attribute("vertical").value();
            // "general" and "bottom" are the alignments that hold when none is given, so a format
            // that spells them out equals one that does not.
            d += ";align " + (h.empty() ? std::string("general") : h) + "/" +
                 (v.empty() ? std::string("bottom") : v);
            if (flag(a, "wrapText", false)) d += " wrap";
            if (flag(a, "shrinkToFit", false)) d += " shrink";
            // Cells are locked unless the format says otherwise, so just the exception is written
            // down.
            if (!flag(child_named(xf, "protection"), "locked", true)) d += ";unlocked";
            xfs.push_back(d);
        }
    }

    std::string of(long long index) const {
        if (index >= 0 && static_cast<std::size_t>(index) < xfs.size())
            return xfs[static_cast<std::size_t>(index)];
        return "missing style " + std::to_string(index);
    }
};

std::string all_text(pugi::xml_node node) {
    // Rich text runs and plain <t> alike; phonetic runs are not cell text.
    std::string text;
    // A std::function, because the lambda has to call itself to go down into the text runs. The
    // pieces are joined without a separator, in document order.
    std::function<void(pugi::xml_node)> walk = [&](pugi::xml_node n) {
        for (auto c : n.children()) {
            if (c.type() != pugi::node_element) continue;
            const std::string name = local_name(c.name());
            if (name == "rPh") continue;
            if (name == "t") {
                text += c.text().get();
            } else {
                walk(c);
            }
        }
    };
    walk(node);
    // The unescaping runs once, on the joined text of all runs.
    return io::unescape_xstring(text);
}

// A single cell is written as a range: "B2" becomes "B2:B2", while "A1:C1" stays as it is.
std::string range_key(const std::string& ref) {
    return ref.find(':') == std::string::npos ? ref + ":" + ref : ref;
}

// Fills the setup map with one text per page or view setting. Apart from "protection", the keys
// are set for each sheet, whether or not the element exists, so an absent element compares as
// equal to one holding the default values.
void read_setup(pugi::xml_node ws, SheetContents& sheet) {
    auto& s = sheet.setup;
    const auto margins = child_named(ws, "pageMargins");
    // The order is left, right, top, bottom, header, footer, in inches. A sheet without the
    // element reads as "0.7,0.7,0.75,0.75,0.3,0.3".
    s["margins"] = num_text(margins.attribute("left").as_double(0.7)) + "," +
                   num_text(margins.attribute("right").as_double(0.7)) + "," +
                   num_text(margins.attribute("top").as_double(0.75)) + "," +
                   num_text(margins.attribute("bottom").as_double(0.75)) + "," +
                   num_text(margins.attribute("header").as_double(0.3)) + "," +
                   num_text(margins.attribute("footer").as_double(0.3));
    const auto page = child_named(ws, "pageSetup");
    // No default is put in for the paper size: a sheet that names none has an empty text, which
    // differs from one naming a size.
    s["paper"] = page.attribute("paperSize").value();
    s["scale"] = page.attribute("scale") ? page.attribute("scale").value() : "100";
    s["fitToWidth"] = page.attribute("fitToWidth") ? page.attribute("fitToWidth").value() : "1";
    s["fitToHeight"] = page.attribute("fitToHeight") ? page.attribute("fitToHeight").value() : "1";
    s["orientation"] =
        page.attribute("orientation") ? page.attribute("orientation").value() : "portrait";
    s["fitToPage"] =
        flag(child_named(child_named(ws, "sheetPr"), "pageSetUpPr"), "fitToPage", false) ? "1"
                                                                                         : "0";
    const auto print = child_named(ws, "printOptions");
    // One place for each direction: "h-" is centred across the page, "-v" down the page, "hv" both
    // and "--" neither.
    s["centred"] = std::string(flag(print, "horizontalCentered", false) ? "h" : "-") +
                   (flag(print, "verticalCentered", false) ? "v" : "-");
    s["printGridLines"] = flag(print, "gridLines", false) ? "1" : "0";
    s["showGridLines"] =
        flag(child_named(child_named(ws, "sheetViews"), "sheetView"), "showGridLines", true) ? "1"
                                                                                             : "0";
    for (const char* name : {"rowBreaks", "colBreaks"}) {
        std::string ids;
        for (auto brk : children_named(child_named(ws, name), "brk"))
            ids += std::string(brk.attribute("id").value()) + ",";
        // Breaks at 40 and 80 give "40,80,"; no breaks give an empty text. The ids stay in the
        // order of the file.
        s[name] = ids;
    }
    // Without this element there is no "protection" key, so a sheet protected on one side alone is
    // reported as absent or extra there.
    if (auto p = child_named(ws, "sheetProtection")) {
        std::string d;
        // The second value is what holds when the attribute is left out. For the entries with
        // true, such as formatCells, a set flag means that the action is blocked while the sheet
        // is protected.
        const std::pair<const char*, bool> attrs[] = {{"sheet", false},
                                                      {"objects", false},
                                                      {"scenarios", false},
                                                      {"formatCells", true},
                                                      {"formatColumns", true},
                                                      {"formatRows", true},
                                                      {"insertColumns", true},
                                                      {"insertRows", true},
                                                      {"insertHyperlinks", true},
                                                      {"deleteColumns", true},
                                                      {"deleteRows", true},
                                                      {"selectLockedCells", false},
                                                      {"sort", true},
                                                      {"autoFilter", true},
                                                      {"pivotTables", true},
                                                      {"selectUnlockedCells", false}};
        for (const auto& [name, fallback] : attrs)
            d += std::string(name) + "=" + (flag(p, name, fallback) ? "1" : "0") + " ";
        const std::string hash = p.attribute("password").value();
        // The hash is read as a hexadecimal number, so "00ab" and "AB" both give 171 and leading
        // zeros or letter case make no difference. std::stoul throws if the text does not start
        // with a hexadecimal number.
        d += "password=" +
             (hash.empty() ? std::string("none") : std::to_string(std::stoul(hash, nullptr, 16)));
        s["protection"] = d;
    }
}

// Describes each picture by its anchor cells, its position and size, and its content. The name of
// the media part is left out, so the same picture stored under another name compares as equal.
void read_drawing(const ZipParts& zip, const std::string& part, SheetContents& sheet) {
    const pugi::xml_document* doc = zip.xml(part);
    if (!doc) throw std::runtime_error("drawing " + part + " is not readable");
    const auto rels = zip.relationships(part);
    for (auto a : children_named(child_named(*doc, "wsDr"), "twoCellAnchor")) {
        // Column and row each carry their offset into the cell: "1+0,4+9525" is column 1 without
        // an offset and row 4 with an offset of 9525. Both count from 0.
        const auto corner = [](pugi::xml_node n) {
            return std::string(child_named(n, "col").text().get()) + "+" +
                   child_named(n, "colOff").text().get() + "," +
                   child_named(n, "row").text().get() + "+" + child_named(n, "rowOff").text().get();
        };
        const auto pic = child_named(a, "pic");
        const auto xfrm = child_named(child_named(pic, "spPr"), "xfrm");
        const auto ext = child_named(xfrm, "ext");
        const auto off = child_named(xfrm, "off");
        const std::string id =
            child_named(child_named(pic, "blipFill"), "blip").attribute("r:embed").value();
        const auto target = rels.find(id);
        // The conditional yields a temporary string, whose life the reference extends. A
        // relationship that is not found reads as a picture of 0 bytes.
        const std::string& media = target == rels.end() ? std::string() : zip.bytes(target->second);
        // std::hash promises equal results just within one run of the program, so these texts
        // serve to compare two packages read in the same run and must not be stored as expected
        // values.
        const std::size_t hash = std::hash<std::string>{}(media);
        sheet.drawings.push_back(
            "from " + corner(child_named(a, "from")) + " to " + corner(child_named(a, "to")) +
            " at " + off.attribute("x").value() + "," + off.attribute("y").value() + " size " +
            ext.attribute("cx").value() + "x" + ext.attribute("cy").value() + " picture " +
            std::to_string(media.size()) + " bytes #" + std::to_string(hash));
    }
}

}  // namespace

// Throws std::runtime_error when the workbook, a sheet or a drawing cannot be read, or when a cell
// has no usable reference. A missing style sheet or string table is no error here; what refers to
// them is marked as missing in the cell instead.
PackageContents read_contents(const std::string& path) {
    ZipParts zip(path);
    PackageContents out;
    std::string book_part;
    for (const auto& [id, target] : zip.relationships("")) {
        // Matched by the end of the name, so the folder the workbook lies in does not matter. If
        // nothing matches, the name stays empty and the look-up below fails with "no workbook
        // part".
        if (target.ends_with("workbook.xml")) book_part = target;
    }
    const pugi::xml_document* book = zip.xml(book_part);
    if (!book) throw std::runtime_error(path + ": no workbook part");
    const auto rels = zip.relationships(book_part);
    std::string styles_part, strings_part;
    for (const auto& [id, target] : rels) {
        if (target.ends_with("styles.xml")) styles_part = target;
        if (target.ends_with("sharedStrings.xml")) strings_part = target;
    }
    const Styles styles(zip.xml(styles_part));
    std::vector<std::string> shared;
    // A package without shared strings leaves the list empty.
    if (const pugi::xml_document* sst = zip.xml(strings_part)) {
        for (auto si : children_named(child_named(*sst, "sst"), "si"))
            shared.push_back(all_text(si));
    }
    const auto wb = child_named(*book, "workbook");
    for (auto n : children_named(child_named(wb, "definedNames"), "definedName")) {
        // The sheet index is part of the key because each sheet can have a name of its own, as in
        // "_xlnm.Print_Area@0" and "_xlnm.Print_Area@1". A name for the whole workbook ends in a
        // bare "@".
        out.defined_names[std::string(n.attribute("name").value()) + "@" +
                          n.attribute("localSheetId").value()] = n.text().get();
    }
    for (auto s : children_named(child_named(wb, "sheets"), "sheet")) {
        SheetContents sheet;
        sheet.name = s.attribute("name").value();
        // at() throws std::out_of_range when the workbook names a relationship that does not
        // exist.
        const std::string part = rels.at(s.attribute("r:id").value());
        const pugi::xml_document* doc = zip.xml(part);
        if (!doc) throw std::runtime_error(path + ": " + part + " is not readable");
        const auto ws = child_named(*doc, "worksheet");
        sheet.default_row_height =
            child_named(ws, "sheetFormatPr").attribute("defaultRowHeight").as_double(15);
        for (auto col : children_named(child_named(ws, "cols"), "col")) {
            // One element covers a run of columns, counted from 1 with both ends included: min 2
            // and max 4 fill the keys 1, 2 and 3. Spreading the run out makes two packages equal
            // that group the same columns differently.
            for (int c = col.attribute("min").as_int(); c <= col.attribute("max").as_int(); ++c) {
                sheet.columns[c - 1] = {
                    col.attribute("width").as_double(),
                    col.attribute("style") ? styles.of(col.attribute("style").as_llong()) : ""};
            }
        }
        for (auto row : children_named(child_named(ws, "sheetData"), "row")) {
            const int r = row.attribute("r").as_int() - 1;
            // A row without a height of its own takes the sheet's default, which is why that was
            // read first.
            sheet.row_heights[r] = row.attribute("ht").as_double(sheet.default_row_height);
            for (auto c : children_named(row, "c")) {
                const auto pos = parse_cell_name(c.attribute("r").value());
                if (!pos) throw std::runtime_error(path + ": cell without a place in " + part);
                CellContents cell;
                // A cell without a style index uses format 0.
                cell.style = styles.of(c.attribute("s").as_llong(0));
                const std::string t = c.attribute("t").value();
                const auto v = child_named(c, "v");
                // The formula has to be tested first: the type attribute of a formula cell
                // describes its stored result, so a later branch would take the cell for plain
                // text or a number.
                if (const auto f = child_named(c, "f")) {
                    cell.type = 'f';
                    cell.text = f.text().get();
                    // A result is kept where it reads as a number, including a boolean as 0 or 1.
                    // Text and error results are left out, and so is a missing one.
                    if (v && t != "str" && t != "e" && t != "s") cell.cached = v.text().as_double();
                } else if (t == "s") {
                    cell.type = 's';
                    const auto i = static_cast<std::size_t>(v.text().as_ullong());
                    // An index beyond the table becomes a visible text, so the cell shows up as a
                    // difference instead of stopping the read.
                    cell.text = i < shared.size() ? shared[i] : "missing shared string";
                } else if (t == "inlineStr") {
                    cell.type = 's';
                    cell.text = all_text(child_named(c, "is"));
                } else if (t == "str") {
                    cell.type = 's';
                    cell.text = io::unescape_xstring(v.text().get());
                } else if (t == "b") {
                    cell.type = 'b';
                    cell.number = v.text().as_int();
                } else if (v) {
                    cell.type = 'n';
                    cell.number = v.text().as_double();
                } else {
                    // The cell is there without a value, for instance for its border or fill
                    // alone. It is kept, so its style is compared too.
                    cell.type = '-';
                }
                sheet.cells[{pos->row, pos->col}] = cell;
            }
        }
        for (auto m : children_named(child_named(ws, "mergeCells"), "mergeCell"))
            sheet.merges.push_back(range_key(m.attribute("ref").value()));
        // The order of merged ranges has no meaning, so sorting lets the lists be compared
        // directly; the std::set_difference calls in the comparison also need sorted input.
        std::sort(sheet.merges.begin(), sheet.merges.end());
        read_setup(ws, sheet);
        if (auto drawing = child_named(ws, "drawing")) {
            const auto sheet_rels = zip.relationships(part);
            read_drawing(zip, sheet_rels.at(drawing.attribute("r:id").value()), sheet);
        }
        out.sheets.push_back(std::move(sheet));
    }
    return out;
}

namespace {

// Allows a relative difference of 1e-15, a few units in the last place of a double: around 1000
// that is 1e-12. Zero equals nothing but zero, since the tolerance shrinks with the larger of the
// two numbers.
bool same_number(double a, double b) {
    if (a == b) return true;
    return std::fabs(a - b) <= 1e-15 * std::max(std::fabs(a), std::fabs(b));
}

// Builds the text for a report, not for the comparison. A number reads as "n 12.5 [style]"; texts
// and formulas are cut after 60 bytes, so two that differ further on look the same here.
std::string describe(const CellContents& c) {
    std::string d(1, c.type);
    if (c.type == 'n' || c.type == 'b') d += " " + num_text(c.number);
    if (c.type == 's' || c.type == 'f') d += " \"" + c.text.substr(0, 60) + "\"";
    if (c.cached) d += " = " + num_text(*c.cached);
    return d + " [" + c.style + "]";
}

}  // namespace

// Lists the differences as "expected vs actual", at most `limit` lines of them. An empty result
// means equal contents, provided that `limit` is above 0.
std::vector<std::string> compare_contents(const PackageContents& expected,
                                          const PackageContents& actual, std::size_t limit) {
    std::vector<std::string> out;
    const auto add = [&](std::string line) {
        // Once the limit is reached, further lines are dropped while the comparison runs on to its
        // end.
        if (out.size() < limit) out.push_back(std::move(line));
    };
    if (expected.sheets.size() != actual.sheets.size())
        add("sheet count " + std::to_string(expected.sheets.size()) + " vs " +
            std::to_string(actual.sheets.size()));
    if (expected.defined_names != actual.defined_names) add("print areas or titles differ");
    // Sheets are paired by position up to the shorter list. A sheet inserted in the middle
    // therefore makes the ones after it compare against their neighbours.
    for (std::size_t i = 0; i < std::min(expected.sheets.size(), actual.sheets.size()); ++i) {
        const SheetContents& e = expected.sheets[i];
        const SheetContents& a = actual.sheets[i];
        const std::string where = "sheet \"" + e.name + "\"";
        if (e.name != a.name) add(where + " is named \"" + a.name + "\"");
        // The cells of both sides together, so one that exists on a single side is found as well.
        // The set puts them in order of row, then column, and the report follows that order.
        std::set<std::pair<int, int>> keys;
        for (const auto& [k, v] : e.cells) keys.insert(k);
        for (const auto& [k, v] : a.cells) keys.insert(k);
        for (const auto& k : keys) {
            const auto ei = e.cells.find(k);
            const auto ai = a.cells.find(k);
            const std::string cell = where + " " + cell_name(k.first, k.second) + ": ";
            if (ei == e.cells.end() || ai == a.cells.end()) {
                add(cell + (ei == e.cells.end() ? "absent" : describe(ei->second)) + " vs " +
                    (ai == a.cells.end() ? "absent" : describe(ai->second)));
                continue;
            }
            const CellContents& x = ei->second;
            const CellContents& y = ai->second;
            // One writer stores 0 for a formula it has no result for, the other nothing.
            const double xc = x.cached.value_or(0), yc = y.cached.value_or(0);
            if (x.type != y.type || !same_number(x.number, y.number) || x.text != y.text ||
                !same_number(xc, yc) || x.style != y.style) {
                add(cell + describe(x) + " vs " + describe(y));
            }
        }
        if (e.merges != a.merges) {
            std::vector<std::string> only_e, only_a;
            // What is in one sorted list but not in the other. The report gives both counts and
            // the first range of each, which keeps a large difference to one line.
            std::set_difference(e.merges.begin(), e.merges.end(), a.merges.begin(), a.merges.end(),
                                std::back_inserter(only_e));
            std::set_difference(a.merges.begin(), a.merges.end(), e.merges.begin(), e.merges.end(),
                                std::back_inserter(only_a));
            add(where + ": merged ranges differ (" + std::to_string(only_e.size()) +
                " only in the first" + (only_e.empty() ? "" : ", " + only_e.front()) + "; " +
                std::to_string(only_a.size()) + " only in the second" +
                (only_a.empty() ? "" : ", " + only_a.front()) + ")");
        }
        std::set<int> cols;
        for (const auto& [c, v] : e.columns) cols.insert(c);
        for (const auto& [c, v] : a.columns) cols.insert(c);
        for (int c : cols) {
            const auto ei = e.columns.find(c);
            const auto ai = a.columns.find(c);
            // A column described on one side alone counts as different, whatever its width; no
            // default width is put in here, unlike the row heights below.
            if (ei == e.columns.end() || ai == a.columns.end() ||
                std::fabs(ei->second.first - ai->second.first) > 1e-9 ||
                ei->second.second != ai->second.second) {
                add(where + ": column " + column_letters(c) + " differs");
                // One line per sheet is enough: a change of width often touches many columns and
                // would use up the limit.
                break;
            }
        }
        std::set<int> rows;
        for (const auto& [r, h] : e.row_heights) rows.insert(r);
        for (const auto& [r, h] : a.row_heights) rows.insert(r);
        for (int r : rows) {
            const auto ei = e.row_heights.find(r);
            const auto ai = a.row_heights.find(r);
            // A row missing on one side has that side's default height: with a default of 15, a
            // row written out as 15 equals one that was left out.
            const double eh = ei == e.row_heights.end() ? e.default_row_height : ei->second;
            const double ah = ai == a.row_heights.end() ? a.default_row_height : ai->second;
            // The small tolerance accepts rounding noise. The row number is printed counting from
            // 1, as a spreadsheet shows it.
            if (std::fabs(eh - ah) > 1e-9) {
                add(where + ": row " + std::to_string(r + 1) + " is " + num_text(eh) + " vs " +
                    num_text(ah) + " points high");
                break;
            }
        }
        for (const auto& [key, value] : e.setup) {
            const auto other = a.setup.find(key);
            if (other == a.setup.end() || other->second != value)
                add(where + ": " + key + " " + value + " vs " +
                    (other == a.setup.end() ? "absent" : other->second));
        }
        // The loop above starts from the first side's keys and cannot see those that the second
        // side alone has, such as "protection".
        for (const auto& [key, value] : a.setup) {
            if (!e.setup.count(key)) add(where + ": " + key + " only in the second: " + value);
        }
        if (e.drawings != a.drawings) {
            add(where + ": drawings differ (" + std::to_string(e.drawings.size()) + " vs " +
                std::to_string(a.drawings.size()) + ")");
            // Drawings are compared in file order and the first differing pair is spelled out. If
            // one list is merely longer, the line with the two counts is all there is.
            for (std::size_t k = 0; k < std::min(e.drawings.size(), a.drawings.size()); ++k) {
                if (e.drawings[k] != a.drawings[k]) {
                    add(where + ": picture " + std::to_string(k + 1) + ": " + e.drawings[k] +
                        " vs " + a.drawings[k]);
                    break;
                }
            }
        }
    }
    return out;
}

}  // namespace hvac::testing_support
