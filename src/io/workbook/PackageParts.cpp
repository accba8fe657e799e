/*
 * Builds the text of the small XML parts of an xlsx package: content types, relationships,
 * document properties, the workbook, its styles and an empty sheet. Each public function returns a
 * string or literal made from its arguments and writes no file itself. The parts refer to each
 * other by number, so the functions must change together: sheet i (from 0) is sheet i+1 in its
 * file name, its sheetId and its rId. A workbook without worksheets is described as having one
 * sheet named "Sheet1", and the functions that list sheets share that fallback.
 */
#include "io/workbook/PackageParts.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>

#include "io/util/A1.h"
#include "io/workbook/Workbook.h"
#include "io/workbook/WorksheetImpl.h"
#include "io/workbook/PartText.h"

namespace hvac::io {

namespace {

constexpr const char* kDefaultFont = "Calibri";
constexpr double kDefaultFontSize = 11;

// Goes with media_extension: content_types_xml pairs the two results for one kind, so a new kind
// needs a case in both switches.
const char* content_type(ImageKind kind) {
    switch (kind) {
        case ImageKind::Png:
            return "image/png";
        case ImageKind::Jpeg:
            return "image/jpeg";
        case ImageKind::Gif:
            return "image/gif";
        case ImageKind::Bmp:
            return "image/bmp";
        case ImageKind::Emf:
            return "image/x-emf";
        case ImageKind::Unknown:
            break;
    }
    return "application/octet-stream";
}

std::string rgb(std::uint32_t color) {
    // The leading FF is the alpha byte, fully opaque. The mask drops whatever is above the lower
    // 24 bits, so 0x1A2B3C gives "FF1A2B3C" and the text keeps its eight digits.
    return fmt::format("FF{:06X}", color & 0xFFFFFF);
}

std::string number(double v) {
    // fmt writes the shortest digits that read back as the same value and ignores the locale, so
    // the decimal sign stays a point as XML needs.
    return fmt::format("{}", v);
}

// Excel's built-in number formats that read the same in every locale.
int builtin_format(const std::string& code) {
    static const std::map<std::string, int> kBuiltin = {
        {"General", 0},  {"0", 1},          {"0.00", 2},      {"#,##0", 3},
        {"#,##0.00", 4}, {"0%", 9},         {"0.00%", 10},    {"0.00E+00", 11},
        {"# ?/?", 12},   {"# ?\?/?\?", 13}, {"##0.0E+0", 48}, {"@", 49}};
    auto found = kBuiltin.find(code);
    return found == kBuiltin.end() ? -1 : found->second;
}

// The text also serves as the key by which index_of finds equal fonts, so two formats with the
// same look must give exactly the same text. An unset size or name falls back to the default
// font's, and an underline value other than 1 or 2 writes no element.
std::string font_xml(const FormatSpec& s) {
    std::string xml = "<font>";
    if (s.bold) xml += "<b/>";
    if (s.italic) xml += "<i/>";
    if (s.underline == 1) xml += "<u/>";
    if (s.underline == 2) xml += "<u val=\"double\"/>";
    xml += "<sz val=\"" + number(s.font_size > 0 ? s.font_size : kDefaultFontSize) + "\"/>";
    if (s.font_color) xml += "<color rgb=\"" + rgb(*s.font_color) + "\"/>";
    xml += "<name val=\"" + xml_attr(s.font_name.empty() ? kDefaultFont : s.font_name) +
           "\"/><family val=\"2\"/></font>";
    return xml;
}

std::string fill_xml(const FormatSpec& s) {
    // The empty text makes index_of return entry 0, the "no fill" entry. In a solid pattern the
    // foreground colour is the one that shows, which is why the fill colour goes into fgColor.
    if (!s.fill) return {};
    return "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"" + rgb(*s.fill) +
           "\"/><bgColor indexed=\"64\"/></patternFill></fill>";
}

std::string border_side(const char* name, const Border& b) {
    static const char* const kStyles[] = {"", "thin", "medium", "thick"};
    // This test also keeps the weight inside kStyles: only 1 to 3 get past it. A side without a
    // line still gets an empty element.
    if (b.weight <= 0 || b.weight > 3) return std::string("<") + name + "/>";
    return std::string("<") + name + " style=\"" + kStyles[b.weight] + "\">" +
           (b.color ? "<color rgb=\"" + rgb(*b.color) + "\"/>" : "<color auto=\"1\"/>") + "</" +
           name + ">";
}

std::string border_xml(const FormatSpec& s) {
    // Only the weights decide: a colour on a side without weight does not make a border. The sides
    // are written left, right, top, bottom because the schema fixes that order.
    if (!s.top.weight && !s.right.weight && !s.bottom.weight && !s.left.weight) return {};
    return "<border>" + border_side("left", s.left) + border_side("right", s.right) +
           border_side("top", s.top) + border_side("bottom", s.bottom) + "<diagonal/></border>";
}

// Index of `xml` in `list`, added when new; the empty text is entry 0.
std::size_t index_of(std::vector<std::string>& list, const std::string& xml) {
    // Entry 0 must stay the default in each list passed here, since this shortcut does not look at
    // what the list holds.
    if (xml.empty()) return 0;
    auto found = std::find(list.begin(), list.end(), xml);
    if (found != list.end()) return static_cast<std::size_t>(found - list.begin());
    list.push_back(xml);
    return list.size() - 1;
}

// A null result means no alignment was set; styles_xml then leaves the attribute out. The same
// holds for valign_name.
const char* halign_name(HAlign a) {
    switch (a) {
        case HAlign::Left:
            return "left";
        case HAlign::Center:
            return "center";
        case HAlign::Right:
            return "right";
        case HAlign::None:
            break;
    }
    return nullptr;
}

const char* valign_name(VAlign a) {
    switch (a) {
        case VAlign::Top:
            return "top";
        case VAlign::Center:
            return "center";
        case VAlign::Bottom:
            return "bottom";
        case VAlign::Distributed:
            return "distributed";
        case VAlign::None:
            break;
    }
    return nullptr;
}

// Whether a name could be read as a cell reference ("AB12", "R1C1", "R", "C").
bool looks_like_reference(const std::string& name) {
    std::string upper;
    // Only ASCII letters are raised, by hand, so the result does not depend on the locale and
    // other bytes pass unchanged.
    for (char c : name) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    if (parse_cell_name(upper)) return true;
    if (upper == "R" || upper == "C") return true;
    std::size_t i = 0;
    // Moves i past a run of digits, which may be empty, so "R", "RC" and "R1C" match as well as
    // "R1C1".
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < upper.size() && upper[i] >= '0' && upper[i] <= '9') ++i;
        return i - start;
    };
    // The name is a reference only if the pattern uses it up. "R1C1" ends with i at 4, its full
    // length; "Rate" stops at 1 of 4 and is an ordinary name.
    if (i < upper.size() && upper[i] == 'R') {
        ++i;
        digits();
        if (i < upper.size() && upper[i] == 'C') {
            ++i;
            digits();
            return i == upper.size();
        }
        return i == upper.size();
    }
    if (i < upper.size() && upper[i] == 'C') {
        ++i;
        digits();
        return i == upper.size();
    }
    return false;
}

}  // namespace

// The extension under which content_types_xml declares the kind. A media part has to be stored
// with this same extension ("jpeg", not "jpg"), or no Default entry gives its type.
const char* media_extension(ImageKind kind) {
    switch (kind) {
        case ImageKind::Png:
            return "png";
        case ImageKind::Jpeg:
            return "jpeg";
        case ImageKind::Gif:
            return "gif";
        case ImageKind::Bmp:
            return "bmp";
        case ImageKind::Emf:
            return "emf";
        case ImageKind::Unknown:
            break;
    }
    return "bin";
}

std::string sheet_reference(const std::string& name) {
    // A first digit or point calls for quotes even if the other characters are plain. An empty
    // name is not plain either and comes out as two quotes.
    bool plain = !name.empty() && !(name[0] >= '0' && name[0] <= '9') && name[0] != '.';
    for (char c : name) {
        // The test goes byte by byte, so a name with UTF-8 letters beyond ASCII is quoted. Quotes
        // around a name that could do without them do no harm in a formula.
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '.';
        if (!ok) plain = false;
    }
    if (plain && !looks_like_reference(name)) return name;
    // Inside the quotes an apostrophe is doubled, so that it does not end the name: Tom's becomes
    // 'Tom''s'.
    std::string quoted = "'";
    for (char c : name) {
        quoted += c;
        if (c == '\'') quoted += '\'';
    }
    return quoted + "'";
}

std::string content_types_xml(const PartsList& parts) {
    std::string xml =
        std::string(kXmlHead) +
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/"
        "vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    // The set drops repeated kinds, because an extension may have only one Default entry: three
    // PNG images and one JPEG give two entries.
    std::set<ImageKind> kinds(parts.media.begin(), parts.media.end());
    for (ImageKind kind : kinds) {
        xml += std::string("<Default Extension=\"") + media_extension(kind) + "\" ContentType=\"" +
               content_type(kind) + "\"/>";
    }
    // An Override names one part and wins over the Default for its extension; without it, these
    // parts would count as plain application/xml.
    const auto override_part = [&](const std::string& name, const char* type) {
        xml += "<Override PartName=\"" + name + "\" ContentType=\"" + type + "\"/>";
    };
    override_part("/docProps/app.xml",
                  "application/vnd.openxmlformats-officedocument.extended-properties+xml");
    override_part("/docProps/core.xml",
                  "application/vnd.openxmlformats-package.core-properties+xml");
    override_part("/xl/workbook.xml",
                  "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
    override_part("/xl/styles.xml",
                  "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
    // The same flag governs the relationship in workbook_rels_xml, so the part is declared and
    // linked together or not at all.
    if (parts.has_strings) {
        override_part(
            "/xl/sharedStrings.xml",
            "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml");
    }
    // At least one sheet is declared, to match the "Sheet1" that workbook_xml lists when there are
    // no worksheets.
    const std::size_t sheets = std::max<std::size_t>(parts.sheets.size(), 1);
    for (std::size_t i = 0; i < sheets; ++i) {
        override_part("/xl/worksheets/sheet" + std::to_string(i + 1) + ".xml",
                      "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
    }
    for (const auto& sheet : parts.sheets) {
        // Drawing number 0 means the sheet has none. Other numbers name the drawing file and need
        // not equal the sheet's own number.
        if (!sheet.drawing) continue;
        override_part("/xl/drawings/drawing" + std::to_string(sheet.drawing) + ".xml",
                      "application/vnd.openxmlformats-officedocument.drawing+xml");
    }
    return xml + "</Types>";
}

std::string root_rels_xml() {
    // The targets are relative to the package root. The core-properties type is spelled out
    // because it belongs to the package namespace and does not start with kRelNs, as the other two
    // do.
    return std::string(kXmlHead) + "<Relationships xmlns=\"" + kPackageRelNs +
           "\"><Relationship Id=\"rId1\" Type=\"" + kRelNs +
           "/officeDocument\" Target=\"xl/workbook.xml\"/><Relationship Id=\"rId2\" "
           "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
           "core-properties\" Target=\"docProps/core.xml\"/><Relationship Id=\"rId3\" Type=\"" +
           kRelNs + "/extended-properties\" Target=\"docProps/app.xml\"/></Relationships>";
}

std::string app_xml(const Workbook& book, const PartsList& parts) {
    std::vector<std::string> names;
    for (const auto& sheet : book.worksheets()) names.push_back(sheet->name());
    // The same fallback name as in workbook_xml, so that the two parts agree on the sheets.
    if (names.empty()) names.push_back("Sheet1");
    (void)parts;
    // The number of names appears twice, as the count beside "Worksheets" and as the size of the
    // title vector; both have to equal the entries written by the loop below. The first vector has
    // size 2 because it holds one label and its count.
    std::string xml =
        std::string(kXmlHead) +
        "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "extended-properties\" xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "docPropsVTypes\"><Application>Microsoft Excel</Application><DocSecurity>0</DocSecurity>"
        "<ScaleCrop>false</ScaleCrop><HeadingPairs><vt:vector size=\"2\" baseType=\"variant\">"
        "<vt:variant><vt:lpstr>Worksheets</vt:lpstr></vt:variant><vt:variant><vt:i4>" +
        std::to_string(names.size()) +
        "</vt:i4></vt:variant></vt:vector></HeadingPairs><TitlesOfParts><vt:vector size=\"" +
        std::to_string(names.size()) + "\" baseType=\"lpstr\">";
    for (const auto& name : names) xml += "<vt:lpstr>" + xml_text(name) + "</vt:lpstr>";
    return xml +
           "</vt:vector></TitlesOfParts><LinksUpToDate>false</LinksUpToDate><SharedDoc>false"
           "</SharedDoc><HyperlinksChanged>false</HyperlinksChanged><AppVersion>12.0000"
           "</AppVersion></Properties>";
}

std::string core_xml(std::time_t created) {
    // This text stays when gmtime cannot convert the time and returns null. The buffer has room
    // for the 20 characters of a stamp with a four-digit year and the closing zero.
    char stamp[32] = "1970-01-01T00:00:00Z";
    if (const std::tm* utc = std::gmtime(&created))
        std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", utc);
    return std::string(kXmlHead) +
           "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/"
           "core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
           "xmlns:dcterms=\"http://purl.org/dc/terms/\" xmlns:dcmitype=\"http://purl.org/dc/"
           "dcmitype/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
           "<dcterms:created xsi:type=\"dcterms:W3CDTF\">" +
           stamp + "</dcterms:created><dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + stamp +
           "</dcterms:modified></cp:coreProperties>";
}

std::string workbook_xml(const Workbook& book, const PartsList& parts) {
    std::string xml = std::string(kXmlHead) + "<workbook xmlns=\"" + kMainNs + "\" xmlns:r=\"" +
                      kRelNs +
                      "\"><bookViews><workbookView xWindow=\"240\" yWindow=\"15\" "
                      "windowWidth=\"16095\" windowHeight=\"9660\"/></bookViews><sheets>";
    const auto& sheets = book.worksheets();
    if (sheets.empty()) xml += "<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>";
    // For i = 0 this writes sheetId 1 and rId1. workbook_rels_xml gives the same rId to sheet1.xml
    // but counts parts.sheets, so both lists must have the same length and order; otherwise a name
    // would open the wrong sheet.
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        xml += "<sheet name=\"" + xml_attr(sheets[i]->name()) + "\" sheetId=\"" + n +
               "\" r:id=\"rId" + n + "\"/>";
    }
    xml += "</sheets>";
    // Print areas and titles, by name and then by sheet, as Excel lists them.
    std::vector<std::pair<std::string, std::size_t>> names;
    // Runs parallel to names: entry k of one belongs to entry k of the other, so every push to one
    // needs a push to the other.
    std::vector<std::string> values;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const PageSetup& setup = sheets[i]->impl().setup;
        // Quoted if need be, since the name becomes part of a formula.
        const std::string ref = sheet_reference(sheets[i]->name());
        // Stored rows count from 0 and references from 1: rows 0 to 43 become $1 and $44.
        if (const auto& a = setup.print_area) {
            names.emplace_back("_xlnm.Print_Area", i);
            values.push_back(ref + "!$" + column_letters(a->first_col) + "$" +
                             std::to_string(a->first_row + 1) + ":$" + column_letters(a->last_col) +
                             "$" + std::to_string(a->last_row + 1));
        }
        // Whole rows are named without columns: first 0 and second 2 give "$1:$3" after the sheet
        // name.
        if (const auto& r = setup.repeat_rows) {
            names.emplace_back("_xlnm.Print_Titles", i);
            values.push_back(ref + "!$" + std::to_string(r->first + 1) + ":$" +
                             std::to_string(r->second + 1));
        }
    }
    if (!names.empty()) {
        // Positions are sorted instead of the names, so that names and values stay paired. Two
        // sheets with both settings push area 0, titles 0, area 1, titles 1, and the order becomes
        // 0, 2, 1, 3: both areas first, then both titles.
        std::vector<std::size_t> order(names.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return names[a] < names[b]; });
        xml += "<definedNames>";
        for (std::size_t i : order) {
            // localSheetId is the sheet's position from 0, unlike sheetId, which starts at 1. The
            // value is escaped here because a sheet name may contain characters such as &.
            xml += "<definedName name=\"" + names[i].first + "\" localSheetId=\"" +
                   std::to_string(names[i].second) + "\">" + xml_text(values[i]) + "</definedName>";
        }
        xml += "</definedNames>";
    }
    (void)parts;
    // fullCalcOnLoad asks the spreadsheet program to compute all formulas when it opens the file,
    // whatever results are stored with them.
    return xml + "<calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/></workbook>";
}

std::string workbook_rels_xml(const PartsList& parts) {
    std::string xml = std::string(kXmlHead) + "<Relationships xmlns=\"" + kPackageRelNs + "\">";
    const std::size_t sheets = std::max<std::size_t>(parts.sheets.size(), 1);
    for (std::size_t i = 0; i < sheets; ++i) {
        const std::string n = std::to_string(i + 1);
        xml += "<Relationship Id=\"rId" + n + "\" Type=\"" + kRelNs +
               "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
    }
    // Styles and strings take the ids after the sheets, so the sheets' own ids stay rId1 upwards:
    // three sheets give rId4 for the styles and rId5 for the strings. workbook_xml does not
    // mention these two ids; readers find the parts by relationship type.
    std::size_t id = sheets;
    xml += "<Relationship Id=\"rId" + std::to_string(++id) + "\" Type=\"" + kRelNs +
           "/styles\" Target=\"styles.xml\"/>";
    if (parts.has_strings) {
        xml += "<Relationship Id=\"rId" + std::to_string(++id) + "\" Type=\"" + kRelNs +
               "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    }
    return xml + "</Relationships>";
}

// The formats become cellXfs entries in the order of book.formats(), after a default entry 0, so
// the format at position k has style index k + 1. Equal formats are not merged here, which keeps
// that rule simple; only their fonts, fills, borders and number codes are shared.
std::string styles_xml(const Workbook& book) {
    const std::string default_font =
        "<font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>";
    // Font 0 is the default. A format whose font_xml text is identical to it gets index 0 and so
    // no applyFont.
    std::vector<std::string> fonts{default_font};
    // Entry 0 is an empty text here and its real XML is written further down. Excel reserves the
    // first two fills for "none" and "gray125", so the first fill of a format gets index 2.
    std::vector<std::string> fills{"", "<fill><patternFill patternType=\"gray125\"/></fill>"};
    std::vector<std::string> borders{""};
    std::vector<std::string> custom_formats;  // codes, numbered from 164
    std::string xfs;
    for (const auto& format : book.formats()) {
        const FormatSpec& s = format->look();
        // A format that says nothing about its font uses font 0 directly, without a lookup.
        const bool has_font = !s.font_name.empty() || s.font_size > 0 || s.bold || s.italic ||
                              s.underline || s.font_color;
        const std::size_t font = has_font ? index_of(fonts, font_xml(s)) : 0;
        const std::size_t fill = index_of(fills, fill_xml(s));
        const std::size_t border = index_of(borders, border_xml(s));
        int num_fmt = 0;
        if (!s.num_format.empty()) {
            num_fmt = builtin_format(s.num_format);
            if (num_fmt < 0) {
                auto found = std::find(custom_formats.begin(), custom_formats.end(), s.num_format);
                // The insertion may move the vector's storage, so found is taken anew from its
                // result before the position is computed.
                if (found == custom_formats.end())
                    found = custom_formats.insert(custom_formats.end(), s.num_format);
                // Custom ids start at 164, above the range kept for built-in formats. The first
                // new code gets 164, the second 165, and the numFmts loop below has to count the
                // same way.
                num_fmt = 164 + static_cast<int>(found - custom_formats.begin());
            }
        }
        const char* h = halign_name(s.halign);
        const char* v = valign_name(s.valign);
        const bool aligned = h || v || s.wrap || s.shrink;
        xfs += fmt::format(
            "<xf numFmtId=\"{}\" fontId=\"{}\" fillId=\"{}\" borderId=\"{}\" xfId=\"0\"", num_fmt,
            font, fill, border);
        // An index of 0 is the default and needs no apply flag; "General" comes out as 0 and is
        // treated like no format at all.
        if (num_fmt) xfs += " applyNumberFormat=\"1\"";
        if (font) xfs += " applyFont=\"1\"";
        if (fill) xfs += " applyFill=\"1\"";
        if (border) xfs += " applyBorder=\"1\"";
        if (aligned) xfs += " applyAlignment=\"1\"";
        if (!s.locked) xfs += " applyProtection=\"1\"";
        // Locked is the default for a cell, so a locked format without alignment has no child
        // elements and closes here.
        if (!aligned && s.locked) {
            xfs += "/>";
            continue;
        }
        xfs += ">";
        if (aligned) {
            xfs += "<alignment";
            if (h) xfs += std::string(" horizontal=\"") + h + "\"";
            if (v) xfs += std::string(" vertical=\"") + v + "\"";
            if (s.wrap) xfs += " wrapText=\"1\"";
            if (s.shrink) xfs += " shrinkToFit=\"1\"";
            xfs += "/>";
        }
        // Has to follow the alignment element; the schema fixes the order of the two.
        if (!s.locked) xfs += "<protection locked=\"0\"/>";
        xfs += "</xf>";
    }

    std::string xml = std::string(kXmlHead) + "<styleSheet xmlns=\"" + kMainNs + "\">";
    // The element is left out when there is no custom code, and it has to come before the fonts.
    if (!custom_formats.empty()) {
        xml += "<numFmts count=\"" + std::to_string(custom_formats.size()) + "\">";
        for (std::size_t i = 0; i < custom_formats.size(); ++i) {
            xml += "<numFmt numFmtId=\"" + std::to_string(164 + i) + "\" formatCode=\"" +
                   xml_attr(custom_formats[i]) + "\"/>";
        }
        xml += "</numFmts>";
    }
    xml += "<fonts count=\"" + std::to_string(fonts.size()) + "\">";
    for (const auto& f : fonts) xml += f;
    xml += "</fonts><fills count=\"" + std::to_string(fills.size()) +
           "\"><fill><patternFill patternType=\"none\"/></fill>";
    // Starts at 1 because the text above already wrote entry 0, which the list holds as an empty
    // text; the borders below work the same way. The fonts list holds its real entry 0 and is
    // written whole.
    for (std::size_t i = 1; i < fills.size(); ++i) xml += fills[i];
    xml += "</fills><borders count=\"" + std::to_string(borders.size()) +
           "\"><border><left/><right/><top/><bottom/><diagonal/></border>";
    for (std::size_t i = 1; i < borders.size(); ++i) xml += borders[i];
    // The count is one more than the formats, for the default entry written before xfs. The xfId 0
    // of the entries points to the single cellStyleXfs entry.
    xml +=
        "</borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
        "borderId=\"0\"/></cellStyleXfs><cellXfs count=\"" +
        std::to_string(book.formats().size() + 1) +
        "\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>" + xfs +
        "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
        "builtinId=\"0\"/></cellStyles><dxfs count=\"0\"/><tableStyles count=\"0\" "
        "defaultTableStyle=\"TableStyleMedium9\" defaultPivotStyle=\"PivotStyleLight16\"/>"
        "</styleSheet>";
    return xml;
}

// The drawing is the sheet's only relationship, so the sheet's XML has to refer to it as rId1. The
// number must be the one content_types_xml uses for the drawing file; the target is relative to
// the folder of the sheets.
std::string sheet_rels_xml(int drawing) {
    return std::string(kXmlHead) + "<Relationships xmlns=\"" + kPackageRelNs +
           "\"><Relationship Id=\"rId1\" Type=\"" + kRelNs +
           "/drawing\" Target=\"../drawings/drawing" + std::to_string(drawing) +
           ".xml\"/></Relationships>";
}

// A sheet without cells, fit for the sheet1.xml that the other parts declare when the workbook has
// no worksheets.
std::string empty_sheet_xml() {
    return std::string(kXmlHead) + "<worksheet xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs +
           "\"><dimension ref=\"A1\"/><sheetViews><sheetView tabSelected=\"1\" "
           "workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>"
           "<sheetData/><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
           "header=\"0.3\" footer=\"0.3\"/></worksheet>";
}

}  // namespace hvac::io
