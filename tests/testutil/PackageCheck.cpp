/*
 * Inspects a zipped spreadsheet package for internal contradictions and returns them as text, one
 * string per fault, rather than stopping at the first. package_faults() opens the package and
 * hands it to a Checker, which first walks the package-wide structure and then goes from the
 * workbook into its sheets and their drawings. Reading the sheets gathers the highest style and
 * string indexes in use and the number of string cells. The style, string and property checks
 * compare the shared tables with what was gathered, so they have to run last.
 */
#include "testutil/PackageCheck.h"

#include <cstdint>
#include <deque>
#include <exception>
#include <set>
#include <unordered_set>

#include "io/util/A1.h"
#include "testutil/ZipParts.h"

namespace hvac::testing_support {

namespace {

bool is_xml(const std::string& name) {
    return name.ends_with(".xml") || name.ends_with(".rels");
}

// Lower-cased extension without its dot, or empty. A dot before the last slash belongs to a
// folder: "a.b/c" has no extension, while "_rels/.rels" gives "rels".
std::string extension_of(const std::string& name) {
    const auto slash = name.rfind('/');
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// Good for one run: faults and totals pile up in members that are not reset. It keeps a reference
// to the ZipParts, which must outlive it.
class Checker {
  public:
    explicit Checker(const ZipParts& zip) : zip_(zip) {}

    std::vector<std::string> run() {
        // Malformed parts are reported here by name, so worksheet() and drawing() can return
        // quietly on a null document.
        for (const auto& [name, bytes] : zip_.parts()) {
            if (is_xml(name) && !zip_.xml(name))
                fault(name + ": not well-formed XML (" + zip_.xml_error(name) + ")");
        }
        content_types();
        relationships();
        workbook();
        styles();
        strings();
        properties();
        return faults_;
    }

  private:
    void fault(std::string text) { faults_.push_back(std::move(text)); }

    // A count attribute against the number of elements it counts.
    void count(const std::string& part, pugi::xml_node node, const char* attribute,
               const char* child) {
        // An absent element or attribute is accepted; only a number that is stated has to match.
        if (!node || !node.attribute(attribute)) return;
        const auto n = children_named(node, child).size();
        const auto stated = node.attribute(attribute).as_ullong();
        if (stated != n) {
            fault(part + ": <" + local_name(node.name()) + "> " + attribute + "=" +
                  std::to_string(stated) + " but it holds " + std::to_string(n) + " <" + child +
                  ">");
        }
    }

    // Each part needs a content type, from an Override for its exact name or a Default for its
    // extension. Extensions are compared in lower case, part names as written.
    void content_types() {
        const pugi::xml_document* doc = zip_.xml("[Content_Types].xml");
        if (!doc) {
            fault("[Content_Types].xml: missing");
            return;
        }
        const auto types = child_named(*doc, "Types");
        std::set<std::string> defaults, overrides;
        for (auto d : children_named(types, "Default")) {
            std::string ext = d.attribute("Extension").value();
            for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (!defaults.insert(ext).second)
                fault("[Content_Types].xml: Default " + ext + " twice");
        }
        for (auto o : children_named(types, "Override")) {
            std::string part = o.attribute("PartName").value();
            if (part.empty() || part[0] != '/') {
                fault("[Content_Types].xml: override " + part + " is no absolute part name");
                continue;
            }
            // Part names start with a slash here but zip entries do not: "/xl/workbook.xml" is
            // looked up as "xl/workbook.xml".
            part = part.substr(1);
            if (!zip_.has(part)) fault("[Content_Types].xml: override for missing part " + part);
            overrides.insert(part);
        }
        for (const auto& [name, bytes] : zip_.parts()) {
            // The content type list does not describe itself, and an entry ending in a slash is a
            // folder, not a part.
            if (name == "[Content_Types].xml" || name.ends_with('/')) continue;
            if (!overrides.count(name) && !defaults.count(extension_of(name)))
                fault(name + ": no content type");
        }
        content_overrides_ = overrides;
    }

    // Walks the relationship graph breadth first from the package root, then looks for strays both
    // ways: parts that no relationship reaches, and .rels files whose source part is absent.
    void relationships() {
        std::set<std::string> reachable;
        std::deque<std::string> queue;
        const auto follow = [&](const std::string& source, bool package) {
            // The relationships of "xl/workbook.xml" lie in "xl/_rels/workbook.xml.rels". Without
            // a slash, rfind() gives npos, which plus one wraps to 0, so the folder is empty and
            // the whole string is the file name.
            const std::string rels_name = package
                                              ? "_rels/.rels"
                                              : source.substr(0, source.rfind('/') + 1) + "_rels/" +
                                                    source.substr(source.rfind('/') + 1) + ".rels";
            const pugi::xml_document* doc = zip_.xml(rels_name);
            if (!doc) return;
            std::set<std::string> ids;
            for (auto rel : children_named(child_named(*doc, "Relationships"), "Relationship")) {
                const std::string id = rel.attribute("Id").value();
                if (!ids.insert(id).second) fault(rels_name + ": Id " + id + " twice");
                if (std::string(rel.attribute("TargetMode").value()) == "External") continue;
                const std::string target =
                    package ? ZipParts::resolve("", rel.attribute("Target").value())
                            : ZipParts::resolve(source, rel.attribute("Target").value());
                if (!zip_.has(target)) {
                    fault(rels_name + ": " + id + " points to missing part " + target);
                } else if (reachable.insert(target).second) {
                    // Queued only on first sight; parts that point back at each other would
                    // otherwise keep the loop running for ever.
                    queue.push_back(target);
                }
            }
        };
        if (!zip_.has("_rels/.rels")) fault("_rels/.rels: missing");
        follow("", true);
        while (!queue.empty()) {
            const std::string part = queue.front();
            queue.pop_front();
            follow(part, false);
        }
        for (const auto& [name, bytes] : zip_.parts()) {
            // The .rels files are not relationship targets themselves, so they are exempt here and
            // matched with their source parts below.
            if (name == "[Content_Types].xml" || name.ends_with(".rels")) continue;
            if (!reachable.count(name)) fault(name + ": no relationship reaches it");
        }
        for (const auto& [name, bytes] : zip_.parts()) {
            if (!name.ends_with(".rels") || name == "_rels/.rels") continue;
            // a/b/_rels/c.xml.rels belongs to a/b/c.xml
            const auto rels_dir = name.rfind("_rels/");
            // Cuts out "_rels/" (6 characters) and the closing ".rels" (5), hence 11. The example
            // has 20 characters with rels_dir at 4, which keeps "a/b/" and the 5 characters from
            // position 10, "c.xml".
            const std::string source =
                name.substr(0, rels_dir) + name.substr(rels_dir + 6, name.size() - rels_dir - 11);
            if (!zip_.has(source)) fault(name + ": relationships of missing part " + source);
        }
    }

    // Finds the workbook through the root relationships, visits its sheets and notes where styles
    // and shared strings lie. Without a workbook the totals keep their start values, so styles()
    // and strings() add no follow-on faults.
    void workbook() {
        const auto root = zip_.relationships("");
        std::string book_part;
        for (const auto& [id, target] : root) {
            if (target.ends_with("workbook.xml")) book_part = target;
        }
        const pugi::xml_document* doc = book_part.empty() ? nullptr : zip_.xml(book_part);
        if (!doc) {
            fault("no workbook part");
            return;
        }
        const auto rels = zip_.relationships(book_part);
        const auto wb = child_named(*doc, "workbook");
        std::set<std::string> names;
        std::size_t sheet_count = 0;
        for (auto sheet : children_named(child_named(wb, "sheets"), "sheet")) {
            // Counted before the sheet is resolved, since localSheetId is a position in this list,
            // broken entries included.
            ++sheet_count;
            std::string name = sheet.attribute("name").value();
            std::string folded;
            for (char c : name)
                folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (!names.insert(folded).second) fault(book_part + ": sheet name " + name + " twice");
            auto rel = rels.find(sheet.attribute("r:id").value());
            if (rel == rels.end()) {
                fault(book_part + ": sheet " + name + " has no relationship");
                continue;
            }
            sheets_.push_back(rel->second);
            worksheet(rel->second);
        }
        if (sheet_count == 0) fault(book_part + ": no sheet");
        for (auto name : children_named(child_named(wb, "definedNames"), "definedName")) {
            // A zero-based position: with two sheets, 0 and 1 are valid and 2 is a fault. A name
            // without the attribute belongs to the whole workbook.
            if (name.attribute("localSheetId") &&
                name.attribute("localSheetId").as_ullong() >= sheet_count) {
                fault(book_part + ": defined name " + name.attribute("name").value() +
                      " names a sheet that does not exist");
            }
        }
        // Parts are recognised by the end of their target; without a match the member stays empty,
        // which styles() and strings() take as no such part.
        for (const auto& [id, target] : rels) {
            if (target.ends_with("styles.xml")) styles_part_ = target;
            if (target.ends_with("sharedStrings.xml")) strings_part_ = target;
        }
    }

    void worksheet(const std::string& part) {
        const pugi::xml_document* doc = zip_.xml(part);
        if (!doc) return;
        const auto ws = child_named(*doc, "worksheet");
        long last_row = -1;
        for (auto row : children_named(child_named(ws, "sheetData"), "row")) {
            const long r = row.attribute("r").as_int();
            if (r <= last_row) fault(part + ": row " + std::to_string(r) + " out of order");
            last_row = r;
            long last_col = -1;
            for (auto c : children_named(row, "c")) {
                const std::string ref = c.attribute("r").value();
                const auto cell = parse_cell_name(ref);
                // parse_cell_name() counts rows from 0 but the row attribute counts from 1: "B3"
                // gives row 2 and column 1 and belongs in row 3. Columns must rise strictly. A
                // misplaced cell is skipped whole, so its style and string index stay out of the
                // totals.
                if (!cell || cell->row + 1 != r || cell->col <= last_col) {
                    fault(part + ": cell " + ref + " out of place in row " + std::to_string(r));
                    continue;
                }
                last_col = cell->col;
                if (c.attribute("s"))
                    max_style_ = std::max<long long>(max_style_, c.attribute("s").as_llong());
                // Type "s" means the value is an index into the shared strings, not the text
                // itself.
                if (std::string(c.attribute("t").value()) == "s") {
                    ++string_refs_;
                    max_string_ =
                        std::max<long long>(max_string_, child_named(c, "v").text().as_llong());
                }
            }
        }
        const auto merges = child_named(ws, "mergeCells");
        count(part, merges, "count", "mergeCell");
        std::unordered_set<std::uint64_t> covered;
        for (auto m : children_named(merges, "mergeCell")) {
            const std::string ref = m.attribute("ref").value();
            const auto colon = ref.find(':');
            const auto a = parse_cell_name(ref.substr(0, colon));
            // A reference without a colon is a single cell, serving as both corners.
            const auto b = colon == std::string::npos ? a : parse_cell_name(ref.substr(colon + 1));
            if (!a || !b || b->row < a->row || b->col < a->col) {
                fault(part + ": merged range " + ref + " is malformed");
                continue;
            }
            for (int r = a->row; r <= b->row; ++r) {
                for (int c = a->col; c <= b->col; ++c) {
                    // Row and column are packed into one key, unique while columns stay below
                    // 65536: B3 becomes 2 * 65536 + 1 = 131073. A failed insert means an earlier
                    // range already covers the cell.
                    if (!covered
                             .insert(static_cast<std::uint64_t>(r) << 16 |
                                     static_cast<std::uint32_t>(c))
                             .second) {
                        fault(part + ": merged range " + ref + " overlaps another");
                        // Ends the outer loop as well, so a range is reported once however many
                        // cells it shares.
                        r = b->row;
                        break;
                    }
                }
            }
        }
        // Both counts are held against all brk elements, so every break is expected to be a manual
        // one.
        for (const char* breaks : {"rowBreaks", "colBreaks"}) {
            const auto node = child_named(ws, breaks);
            count(part, node, "count", "brk");
            count(part, node, "manualBreakCount", "brk");
        }
        for (auto col : children_named(child_named(ws, "cols"), "col")) {
            if (col.attribute("style"))
                max_style_ = std::max<long long>(max_style_, col.attribute("style").as_llong());
        }
        const auto rels = zip_.relationships(part);
        if (auto drawing = child_named(ws, "drawing")) {
            auto rel = rels.find(drawing.attribute("r:id").value());
            if (rel == rels.end()) {
                fault(part + ": drawing relationship missing");
            } else {
                // The local node named drawing hides the method, hence the explicit this.
                this->drawing(rel->second);
            }
        }
    }

    // Each picture must embed its image through an id from the drawing part's own relationships,
    // not the sheet's. Whether the image part exists is left to relationships().
    void drawing(const std::string& part) {
        const pugi::xml_document* doc = zip_.xml(part);
        if (!doc) return;
        const auto rels = zip_.relationships(part);
        for (auto anchor : children_named(child_named(*doc, "wsDr"), "twoCellAnchor")) {
            const auto blip =
                child_named(child_named(child_named(anchor, "pic"), "blipFill"), "blip");
            const std::string id = blip.attribute("r:embed").value();
            if (!rels.count(id)) fault(part + ": picture refers to missing relationship " + id);
        }
    }

    void styles() {
        const pugi::xml_document* doc = styles_part_.empty() ? nullptr : zip_.xml(styles_part_);
        if (!doc) {
            if (max_style_ >= 0) fault("cells carry styles but the package has no styles part");
            return;
        }
        const auto ss = child_named(*doc, "styleSheet");
        count(styles_part_, child_named(ss, "numFmts"), "count", "numFmt");
        count(styles_part_, child_named(ss, "fonts"), "count", "font");
        count(styles_part_, child_named(ss, "fills"), "count", "fill");
        count(styles_part_, child_named(ss, "borders"), "count", "border");
        count(styles_part_, child_named(ss, "cellStyleXfs"), "count", "xf");
        count(styles_part_, child_named(ss, "cellXfs"), "count", "xf");
        count(styles_part_, child_named(ss, "cellStyles"), "count", "cellStyle");
        count(styles_part_, child_named(ss, "dxfs"), "count", "dxf");
        const auto xfs = children_named(child_named(ss, "cellXfs"), "xf");
        // Indexes start at 0: with five formats, 4 is the last valid one. Only the highest index
        // is kept, so one fault stands for however many cells exceed the list.
        if (max_style_ >= static_cast<long long>(xfs.size()))
            fault("a cell or column refers to style " + std::to_string(max_style_) + " of " +
                  std::to_string(xfs.size()));
        // Counts the actual elements, not the count attribute, which may itself be wrong.
        const auto n = [&](const char* list, const char* item) {
            return static_cast<long long>(children_named(child_named(ss, list), item).size());
        };
        std::set<long long> formats;
        for (auto f : children_named(child_named(ss, "numFmts"), "numFmt"))
            formats.insert(f.attribute("numFmtId").as_llong());
        for (auto xf : xfs) {
            // A missing id reads as 0, so even then each list needs at least one entry.
            if (xf.attribute("fontId").as_llong() >= n("fonts", "font") ||
                xf.attribute("fillId").as_llong() >= n("fills", "fill") ||
                xf.attribute("borderId").as_llong() >= n("borders", "border")) {
                fault(styles_part_ + ": a cell format refers to a missing font, fill or border");
            }
            const long long id = xf.attribute("numFmtId").as_llong();
            // Ids below 164 are left to the built-in number formats and need no entry in numFmts.
            if (id >= 164 && !formats.count(id))
                fault(styles_part_ + ": number format " + std::to_string(id) + " is not defined");
        }
    }

    void strings() {
        const pugi::xml_document* doc = strings_part_.empty() ? nullptr : zip_.xml(strings_part_);
        if (!doc) {
            if (string_refs_ > 0) fault("cells refer to shared strings but there are none");
            return;
        }
        const auto sst = child_named(*doc, "sst");
        // uniqueCount is the number of entries, count the number of cells using them: three cells
        // showing entries 0, 0 and 1 need uniqueCount="2" and count="3".
        count(strings_part_, sst, "uniqueCount", "si");
        if (sst.attribute("count") && sst.attribute("count").as_ullong() != string_refs_) {
            fault(strings_part_ + ": count=" + sst.attribute("count").value() + " but " +
                  std::to_string(string_refs_) + " cells refer to shared strings");
        }
        if (max_string_ >= static_cast<long long>(children_named(sst, "si").size()))
            fault("a cell refers to shared string " + std::to_string(max_string_) +
                  " beyond the list");
    }

    void properties() {
        const pugi::xml_document* doc = zip_.xml("docProps/app.xml");
        if (!doc) return;
        const auto props = child_named(*doc, "Properties");
        for (const char* list : {"HeadingPairs", "TitlesOfParts"}) {
            const auto vector = child_named(child_named(props, list), "vector");
            if (!vector) continue;
            std::size_t items = 0;
            // Adds 1 for an element and 0 for other nodes, such as comments.
            for (auto child : vector.children()) items += child.type() == pugi::node_element;
            if (vector.attribute("size").as_ullong() != items)
                fault(std::string("docProps/app.xml: ") + list + " size differs from its items");
        }
        const auto titles = child_named(child_named(props, "TitlesOfParts"), "vector");
        // More titles than sheets is accepted, as defined names can be listed there too.
        if (titles && titles.attribute("size").as_ullong() < sheets_.size())
            fault("docProps/app.xml: fewer titles than sheets");
    }

    const ZipParts& zip_;
    std::vector<std::string> faults_;
    std::set<std::string> content_overrides_;
    std::vector<std::string> sheets_;
    std::string styles_part_, strings_part_;
    // -1 means that no reference was seen; 0 would not do, being a valid index.
    long long max_style_ = -1, max_string_ = -1;
    std::uint64_t string_refs_ = 0;
};

}  // namespace

// Empty when no check objected. An exception, whether from opening the package or from a check,
// becomes the only entry, and faults found before it are lost.
std::vector<std::string> package_faults(const std::string& path) {
    try {
        ZipParts zip(path);
        return Checker(zip).run();
    } catch (const std::exception& e) {
        return {e.what()};
    }
}

}  // namespace hvac::testing_support
