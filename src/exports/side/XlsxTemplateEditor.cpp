/*
 * Opens a workbook as a template, changes chosen cells in its XML and saves the result. The
 * constructor follows the package's relationships to the workbook part, and from there to the
 * sheets and the styles. A sheet is parsed when first asked for and then kept, so repeated edits
 * add up in one document. All sheets share one styles object, which supplies the style indexes
 * that cells refer to. Saving serialises only the modified sheets and styles and hands them to the
 * package as replacements.
 */
#include "exports/side/XlsxTemplateEditor.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "exports/side/TemplateStyles.h"
#include "exports/side/XlsxPackage.h"
#include "exports/side/XmlParts.h"
#include "io/util/A1.h"
#include "io/util/Error.h"
#include "io/util/XmlText.h"
#include "io/xlsx/PartNames.h"

namespace hvac::side {

namespace {

bool ends_with(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The relationships of `part`: id -> (type, resolved target).
struct Relationship {
    std::string type, target;
};
// The relationships part sits in a "_rels" folder beside its owner: "xl/workbook.xml" in folder
// "xl/" gives "xl/_rels/workbook.xml.rels", and an empty `part` stands for the package itself,
// "_rels/.rels". A missing relationships part throws from read_part; a repeated id keeps its last
// entry.
std::map<std::string, Relationship> read_relationships(const XlsxPackage& package,
                                                       const std::string& part) {
    std::string folder = io::part_folder(part);
    std::string rels_part = folder + "_rels/" + part.substr(folder.size()) + ".rels";
    auto doc = xml::parse(package.read_part(rels_part), package.path() + ": " + rels_part);
    std::map<std::string, Relationship> rels;
    for (pugi::xml_node rel : xml::child(*doc, "Relationships").children()) {
        if (rel.type() != pugi::node_element || xml::local_name(rel) != "Relationship") continue;
        rels[rel.attribute("Id").value()] = {
            rel.attribute("Type").value(),
            io::resolve_part_target(folder, rel.attribute("Target").value())};
    }
    return rels;
}

std::string main_workbook_part(const XlsxPackage& package) {
    for (const auto& [id, rel] : read_relationships(package, "")) {
        // Only the tail is compared, because the transitional and strict forms of the format use
        // different type prefixes.
        if (ends_with(rel.type, "/officeDocument")) return rel.target;
    }
    throw Error(fmt::format("{}: the package has no workbook part", package.path()));
}

// The relationship id of a <sheet> element: the attribute "id" in the
// relationships namespace, whatever its prefix.
std::string sheet_relationship_id(const pugi::xml_node& sheet) {
    for (pugi::xml_attribute attr : sheet.attributes()) {
        std::string_view name = attr.name();
        if (name.find(':') != std::string_view::npos && ends_with(name, ":id")) return attr.value();
    }
    return {};
}

// True for " a" and "a\nb", false for "a b": a reader may drop outer white space unless the
// element is marked to preserve it.
bool needs_preserved_space(const std::string& text) {
    if (text.empty()) return false;
    auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    return is_space(text.front()) || is_space(text.back()) || text.find('\n') != std::string::npos;
}

// Returns a list gathered beforehand, so callers can add elements to `parent` while they loop.
std::vector<pugi::xml_node> elements(const pugi::xml_node& parent, std::string_view local) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node node : parent.children()) {
        if (node.type() == pugi::node_element && xml::local_name(node) == local)
            out.push_back(node);
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------

struct TemplateSheet::Xml {
    // Owns the tree; the two nodes below are only handles into it and are valid as long as it
    // lives.
    std::unique_ptr<pugi::xml_document> doc;
    pugi::xml_node worksheet;
    pugi::xml_node sheet_data;

    pugi::xml_node cell(CellPos ref);
    pugi::xml_node row(int row);
    void give_every_row_and_cell_an_address();
    void extend_dimension(CellPos ref);
};

// Rows and cells may leave out their address and follow the one before; new
// elements are only placed correctly once every address is written out.
void TemplateSheet::Xml::give_every_row_and_cell_an_address() {
    int row_index = -1;
    for (pugi::xml_node r : elements(sheet_data, "row")) {
        pugi::xml_attribute row_attr = r.attribute("r");
        // Indexes count from 0 and the attribute from 1. Rows marked "3", none, none get indexes
        // 2, 3, 4, so the last two are written as 4 and 5.
        row_index = row_attr ? row_attr.as_int() - 1 : row_index + 1;
        if (!row_attr) r.append_attribute("r").set_value(row_index + 1);
        int col_index = -1;
        for (pugi::xml_node c : elements(r, "c")) {
            pugi::xml_attribute cell_attr = c.attribute("r");
            // Only the column is taken from a written address. After "B2" a cell without one
            // becomes "C2".
            col_index = cell_attr ? parse_cell(cell_attr.value()).col : col_index + 1;
            if (!cell_attr)
                c.append_attribute("r").set_value(cell_name(row_index, col_index).c_str());
        }
    }
}

// Finds the row or adds it in order, relying on rows being sorted and addressed. With rows 1 and 4
// present, index 2 stops at row 4 and puts a new row 3 before it.
pugi::xml_node TemplateSheet::Xml::row(int row) {
    for (pugi::xml_node r : elements(sheet_data, "row")) {
        int index = r.attribute("r").as_int() - 1;
        if (index == row) return r;
        if (index > row) {
            pugi::xml_node added = xml::insert_child_before(sheet_data, "row", r);
            added.append_attribute("r").set_value(row + 1);
            return added;
        }
    }
    pugi::xml_node added = xml::append_child(sheet_data, "row");
    added.append_attribute("r").set_value(row + 1);
    return added;
}

// Returns the existing cell, or adds an empty one, with its row if needed, in column order. Only
// an added cell widens the row's spans and the sheet's dimension.
pugi::xml_node TemplateSheet::Xml::cell(CellPos ref) {
    pugi::xml_node r = row(ref.row);
    std::string address = cell_name(ref.row, ref.col);
    pugi::xml_node before;
    for (pugi::xml_node c : elements(r, "c")) {
        int col = parse_cell(c.attribute("r").value()).col;
        if (col == ref.col) return c;
        if (col > ref.col) {
            before = c;
            break;
        }
    }
    // With no cell further right the new one goes last, yet still ahead of an extLst, which the
    // schema wants at the end of the row.
    if (!before) before = xml::child(r, "extLst");
    pugi::xml_node added =
        before ? xml::insert_child_before(r, "c", before) : xml::append_child(r, "c");
    added.append_attribute("r").set_value(address.c_str());
    // Spans count columns from 1: "2:5" with a new cell in column G (index 6) becomes "2:7". A row
    // without the attribute stays without it.
    if (pugi::xml_attribute spans = r.attribute("spans")) {
        int first = 0, last = 0;
        if (std::sscanf(spans.value(), "%d:%d", &first, &last) == 2) {
            spans.set_value(
                fmt::format("{}:{}", std::min(first, ref.col + 1), std::max(last, ref.col + 1))
                    .c_str());
        }
    }
    extend_dimension(ref);
    return added;
}

// Grows the used range to take in `ref`: "B2:D5" with F3 becomes "B2:F5". A single address counts
// as both corners, so "A1" with B2 becomes "A1:B2".
void TemplateSheet::Xml::extend_dimension(CellPos ref) {
    pugi::xml_attribute attr = xml::child(worksheet, "dimension").attribute("ref");
    if (!attr) return;
    std::string_view text = attr.value();
    auto colon = text.find(':');
    try {
        CellPos first = parse_cell(text.substr(0, colon));
        CellPos last = colon == std::string_view::npos ? first : parse_cell(text.substr(colon + 1));
        first = {std::min(first.row, ref.row), std::min(first.col, ref.col)};
        last = {std::max(last.row, ref.row), std::max(last.col, ref.col)};
        attr.set_value(
            (cell_name(first.row, first.col) + ":" + cell_name(last.row, last.col)).c_str());
    } catch (const Error&) {
        // An unreadable dimension is only a hint to the reader; leave it.
    }
}

TemplateSheet::TemplateSheet(std::string part_name, const std::string& xml,
                             const std::string& where, TemplateStyles& styles)
    : part_name_(std::move(part_name)), xml_(std::make_unique<Xml>()), styles_(styles) {
    xml_->doc = xml::parse(xml, where);
    xml_->worksheet = xml::child(*xml_->doc, "worksheet");
    xml_->sheet_data = xml::child(xml_->worksheet, "sheetData");
    // A missing worksheet element ends up here too, since looking for a child in an empty node
    // gives an empty node. Past this point row() can count on having a parent to insert into.
    if (!xml_->sheet_data) throw Error(fmt::format("{}: the worksheet has no cell data", where));
}

// Defined here because the header only declares Xml, and unique_ptr needs the full type to delete
// it.
TemplateSheet::~TemplateSheet() = default;

std::string TemplateSheet::xml() const {
    return xml::serialise(*xml_->doc);
}

void TemplateSheet::set_value(std::string_view address, const TemplateValue& value) {
    CellPos ref = parse_cell(address);
    // Infinity and NaN have no form in a numeric cell. The check comes before any change, so a
    // refused value leaves the sheet as it was.
    if (const double* number = std::get_if<double>(&value); number && !std::isfinite(*number)) {
        throw Error(fmt::format("{}: {} cannot be written to a cell", address, *number));
    }
    // Needed once, before the first lookup: cell() reads addresses, and the elements it adds carry
    // their own.
    if (!modified_) xml_->give_every_row_and_cell_an_address();
    modified_ = true;
    pugi::xml_node c = xml_->cell(ref);
    // Drops the old formula, value and inline text, whichever are there. The style attribute
    // stays, and a monostate value adds nothing afterwards, leaving an empty but formatted cell.
    for (std::string_view old : {"f", "v", "is"}) {
        while (pugi::xml_node node = xml::child(c, old)) c.remove_child(node);
    }
    // Numbers are written without a type. A leftover "s" would make a reader take the number 12 as
    // an index into the shared strings.
    c.remove_attribute("t");
    pugi::xml_node ext = xml::child(c, "extLst");
    auto add = [&](std::string_view local) {
        return ext ? xml::insert_child_before(c, local, ext) : xml::append_child(c, local);
    };
    if (const auto* flag = std::get_if<bool>(&value)) {
        c.append_attribute("t").set_value("b");
        add("v").text().set(*flag ? "1" : "0");
    } else if (const auto* number = std::get_if<double>(&value)) {
        // fmt writes the shortest digits that read back as the same double, with a point whatever
        // the locale: 0.1 gives "0.1".
        add("v").text().set(fmt::format("{}", *number).c_str());
    } else if (const auto* text = std::get_if<std::string>(&value)) {
        // Inline text keeps the edit within this sheet; the shared string table needs no new
        // entry.
        c.append_attribute("t").set_value("inlineStr");
        pugi::xml_node t = xml::append_child(add("is"), "t");
        if (needs_preserved_space(*text)) t.append_attribute("xml:space").set_value("preserve");
        t.text().set(io::escape_xstring(*text).c_str());
    }
}

void TemplateSheet::set_number_format(std::string_view address, std::string_view format_code) {
    CellPos ref = parse_cell(address);
    if (!modified_) xml_->give_every_row_and_cell_an_address();
    modified_ = true;
    pugi::xml_node c = xml_->cell(ref);
    pugi::xml_attribute style = c.attribute("s");
    // A cell without a style attribute uses style 0, so that is the one to start from.
    int current = style ? style.as_int() : 0;
    // The styles object is shared by the editor's sheets. The cell stores only the returned index,
    // so the sheet and the styles part must be saved together.
    int updated = styles_.style_with_number_format(current, format_code);
    if (!style) style = c.append_attribute("s");
    style.set_value(updated);
}

// ---------------------------------------------------------------------------

XlsxTemplateEditor::XlsxTemplateEditor(std::string path)
    : path_(std::move(path)), package_(std::make_unique<XlsxPackage>(path_)) {
    std::string workbook_part = main_workbook_part(*package_);
    auto rels = read_relationships(*package_, workbook_part);
    auto workbook = xml::parse(package_->read_part(workbook_part), path_ + ": " + workbook_part);
    for (pugi::xml_node sheet :
         elements(xml::child(xml::child(*workbook, "workbook"), "sheets"), "sheet")) {
        // A sheet whose relationship is not found is left out, and sheet() later reports it as
        // missing.
        auto rel = rels.find(sheet_relationship_id(sheet));
        if (rel != rels.end()) sheet_parts_[sheet.attribute("name").value()] = rel->second.target;
    }
    // A workbook without styles still opens; the error comes only when a sheet is requested.
    for (const auto& [id, rel] : rels) {
        if (ends_with(rel.type, "/styles")) {
            styles_ = std::make_unique<TemplateStyles>(rel.target, package_->read_part(rel.target),
                                                       path_ + ": " + rel.target);
        }
    }
}

XlsxTemplateEditor::~XlsxTemplateEditor() = default;

bool XlsxTemplateEditor::has_sheet(const std::string& name) const {
    return sheet_parts_.count(name) > 0;
}

// The returned reference stays valid while the editor lives, as each sheet is held by pointer and
// is not removed from the map.
TemplateSheet& XlsxTemplateEditor::sheet(const std::string& name) {
    if (auto it = open_sheets_.find(name); it != open_sheets_.end()) return *it->second;
    auto part = sheet_parts_.find(name);
    if (part == sheet_parts_.end())
        throw Error(fmt::format("{}: no sheet named \"{}\"", path_, name));
    if (!styles_) throw Error(fmt::format("{}: the workbook has no styles part", path_));
    // The sheet keeps a reference to the styles; these are declared before the open sheets in the
    // class and so are destroyed after them.
    auto sheet = std::make_unique<TemplateSheet>(part->second, package_->read_part(part->second),
                                                 path_ + ": " + part->second, *styles_);
    return *open_sheets_.emplace(name, std::move(sheet)).first->second;
}

void XlsxTemplateEditor::save_as(const std::string& target) const {
    std::map<std::string, std::string> replaced;
    for (const auto& [name, sheet] : open_sheets_) {
        // A sheet that was opened but not edited is skipped, so its stored bytes are carried over
        // and not a reserialised form.
        if (sheet->modified()) replaced[sheet->part_name()] = sheet->xml();
    }
    if (styles_ && styles_->modified()) replaced[styles_->part_name()] = styles_->xml();
    package_->save_as(target, replaced);
}

}  // namespace hvac::side
