/*
 * Adds number formats and cell styles to a parsed styles part and tells through modified() whether
 * anything was added. style_with_number_format() resolves the format code to an id, then reuses a
 * fitting style or appends a clone. Existing entries keep their positions, since cells refer to
 * styles by index. xml() returns the document with all additions so far.
 */
#include "exports/side/TemplateStyles.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "exports/side/XmlParts.h"
#include "io/util/Error.h"

namespace hvac::side {

namespace {

// Number formats every spreadsheet application knows by id without a
// numFmt record; the locale-dependent date formats are left out.
constexpr std::pair<std::string_view, int> kBuiltInFormats[] = {
    {"General", 0}, {"0", 1},         {"0.00", 2},   {"#,##0", 3},      {"#,##0.00", 4}, {"0%", 9},
    {"0.00%", 10},  {"0.00E+00", 11}, {"# ?/?", 12}, {"# ?\?/?\?", 13}, {"@", 49},
};
// Ids below 164 are reserved for built-in formats, so new records start here.
constexpr int kFirstCustomFormatId = 164;

// The result is a snapshot in document order: an element's position is its index, and later
// insertions do not show in it.
std::vector<pugi::xml_node> element_children(const pugi::xml_node& parent, std::string_view local) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node node : parent.children()) {
        if (node.type() == pugi::node_element && xml::local_name(node) == local)
            out.push_back(node);
    }
    return out;
}

void set_count(pugi::xml_node list, std::size_t count) {
    pugi::xml_attribute attr = list.attribute("count");
    if (!attr) attr = list.append_attribute("count");
    attr.set_value(static_cast<unsigned long long>(count));
}

}  // namespace

// where_ has to be declared before doc_, because members are initialised in that order and the
// parse uses where_ after the parameter has been moved from.
TemplateStyles::TemplateStyles(std::string part_name, const std::string& xml, std::string where)
    : part_name_(std::move(part_name)), where_(std::move(where)), doc_(xml::parse(xml, where_)) {}

// Defined here because the header only forward-declares xml_document, and unique_ptr needs the
// complete type to delete it.
TemplateStyles::~TemplateStyles() = default;

std::string TemplateStyles::xml() const {
    return xml::serialise(*doc_);
}

int TemplateStyles::style_with_number_format(int xf_index, std::string_view format_code) {
    pugi::xml_node cell_xfs = xml::child(xml::child(*doc_, "styleSheet"), "cellXfs");
    std::vector<pugi::xml_node> xfs = element_children(cell_xfs, "xf");
    if (xf_index < 0 || static_cast<std::size_t>(xf_index) >= xfs.size()) {
        throw Error(fmt::format("{}: cell style {} does not exist", where_, xf_index));
    }
    // Comes after the index check, so a bad index adds no format record.
    int format_id = number_format_id(format_code);
    pugi::xml_node base = xfs[static_cast<std::size_t>(xf_index)];
    // A missing numFmtId reads as 0, the id of "General".
    if (base.attribute("numFmtId").as_int() == format_id) return xf_index;
    auto key = std::make_pair(xf_index, format_id);
    if (auto it = clones_.find(key); it != clones_.end()) return it->second;

    // Appending after the last xf keeps every older index valid. With 10 styles, the clone of
    // style 3 becomes style 10 and the count 11; asking again returns 10 from clones_.
    pugi::xml_node clone = cell_xfs.insert_copy_after(base, xfs.back());
    pugi::xml_attribute id_attr = clone.attribute("numFmtId");
    if (!id_attr) id_attr = clone.append_attribute("numFmtId");
    id_attr.set_value(format_id);
    pugi::xml_attribute apply = clone.attribute("applyNumberFormat");
    if (!apply) apply = clone.append_attribute("applyNumberFormat");
    apply.set_value("1");
    // xfs was taken before the insertion, so its size is one short of the new count and equals the
    // clone's index.
    set_count(cell_xfs, xfs.size() + 1);
    modified_ = true;
    int index = static_cast<int>(xfs.size());
    clones_[key] = index;
    return index;
}

int TemplateStyles::number_format_id(std::string_view format_code) {
    for (const auto& [code, id] : kBuiltInFormats) {
        if (code == format_code) return id;
    }
    pugi::xml_node style_sheet = xml::child(*doc_, "styleSheet");
    pugi::xml_node formats = xml::child(style_sheet, "numFmts");
    int next_id = kFirstCustomFormatId;
    for (pugi::xml_node record : element_children(formats, "numFmt")) {
        if (record.attribute("formatCode").value() == format_code)
            return record.attribute("numFmtId").as_int();
        // The new id lies above every id in use: records 164 and 170 give 171, none give 164.
        next_id = std::max(next_id, record.attribute("numFmtId").as_int() + 1);
    }
    // The schema wants numFmts ahead of the other children of styleSheet.
    if (!formats)
        formats = xml::insert_child_before(style_sheet, "numFmts", style_sheet.first_child());
    pugi::xml_node added = xml::append_child(formats, "numFmt");
    added.append_attribute("numFmtId").set_value(next_id);
    added.append_attribute("formatCode").set_value(std::string(format_code).c_str());
    set_count(formats, element_children(formats, "numFmt").size());
    modified_ = true;
    return next_id;
}

}  // namespace hvac::side
