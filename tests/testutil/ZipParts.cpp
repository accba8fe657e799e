/*
 * Loads all entries of a zip package into memory, so the archive is closed again before the
 * constructor returns, and parses a part as XML when it is first asked for. The parsed documents
 * and the parse errors are kept in mutable caches that the const methods fill, so one object must
 * not be used from several threads without a lock. Relationship files go through the same cache,
 * and their targets come back as part names that can be handed straight to the other methods.
 */
#include "testutil/ZipParts.h"

#include <zip.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace hvac::testing_support {

ZipParts::ZipParts(const std::string& path) {
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip) throw std::runtime_error("not a readable zip package: " + path);
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, index, 0, &st) != 0) continue;
        std::string data(st.size, '\0');
        zip_file_t* file = zip_fopen_index(zip, index, 0);
        if (!file) {
            zip_discard(zip);
            throw std::runtime_error(path + ": entry " + st.name + " cannot be opened");
        }
        const zip_int64_t got = zip_fread(file, data.data(), data.size());
        zip_fclose(file);
        // A short read counts as a failure too: 90 bytes got from an entry of 100 would otherwise
        // leave ten zero bytes at the end of the data.
        if (got < 0 || static_cast<zip_uint64_t>(got) != st.size) {
            zip_discard(zip);
            throw std::runtime_error(path + ": entry " + st.name + " cannot be read");
        }
        if (!parts_.emplace(st.name, std::move(data)).second) {
            zip_discard(zip);
            throw std::runtime_error(path + ": entry " + st.name + " appears twice");
        }
    }
    zip_discard(zip);
}

const std::string& ZipParts::bytes(const std::string& name) const {
    static const std::string kNone;
    auto found = parts_.find(name);
    return found == parts_.end() ? kNone : found->second;
}

const pugi::xml_document* ZipParts::xml(const std::string& name) const {
    // A null entry records an earlier failed parse, which is not tried again. The documents are
    // held by pointer, so a result handed out stays valid while the map grows.
    if (auto found = docs_.find(name); found != docs_.end()) return found->second.get();
    auto part = parts_.find(name);
    if (part == parts_.end()) return nullptr;
    auto doc = std::make_unique<pugi::xml_document>();
    // The second flag keeps white space that is the sole content of an element, as in a cell text
    // of one blank; the default parse drops it.
    const auto result = doc->load_buffer(part->second.data(), part->second.size(),
                                         pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!result) {
        errors_[name] =
            std::string(result.description()) + " at byte " + std::to_string(result.offset);
        docs_[name] = nullptr;
        return nullptr;
    }
    return (docs_[name] = std::move(doc)).get();
}

std::string ZipParts::xml_error(const std::string& name) const {
    // Called for its side effect: it parses the part if need be and fills errors_. An absent part
    // gives an empty text as well.
    xml(name);
    auto found = errors_.find(name);
    return found == errors_.end() ? std::string() : found->second;
}

// For source "xl/worksheets/sheet1.xml" and target "../drawings/drawing1.xml" the joined path is
// "xl/worksheets/../drawings/drawing1.xml"; the ".." drops "worksheets" and leaves
// "xl/drawings/drawing1.xml". A target with a leading slash counts from the package root and loses
// just that slash.
std::string ZipParts::resolve(const std::string& source, const std::string& target) {
    if (!target.empty() && target[0] == '/') return target.substr(1);
    std::vector<std::string> parts;
    const auto slash = source.rfind('/');
    std::string path = slash == std::string::npos ? target : source.substr(0, slash + 1) + target;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto end = path.find('/', start);
        std::string piece =
            path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (piece == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

// The relationships of "xl/workbook.xml" stand in "xl/_rels/workbook.xml.rels"; an empty source
// gives "_rels/.rels", those of the package itself. A missing or malformed file gives an empty
// map.
std::map<std::string, std::string> ZipParts::relationships(const std::string& source) const {
    std::map<std::string, std::string> rels;
    const auto slash = source.rfind('/');
    const std::string rels_name =
        slash == std::string::npos
            ? "_rels/" + source + ".rels"
            : source.substr(0, slash + 1) + "_rels/" + source.substr(slash + 1) + ".rels";
    const pugi::xml_document* doc = xml(rels_name);
    if (!doc) return rels;
    for (auto rel : children_named(child_named(*doc, "Relationships"), "Relationship")) {
        if (std::string(rel.attribute("TargetMode").value()) == "External") continue;
        rels[rel.attribute("Id").value()] = resolve(source, rel.attribute("Target").value());
    }
    return rels;
}

std::string local_name(const char* qualified) {
    const char* colon = std::strrchr(qualified, ':');
    return colon ? colon + 1 : qualified;
}

std::vector<pugi::xml_node> children_named(pugi::xml_node node, const char* name) {
    std::vector<pugi::xml_node> out;
    for (auto child : node.children()) {
        if (child.type() == pugi::node_element && local_name(child.name()) == name)
            out.push_back(child);
    }
    return out;
}

pugi::xml_node child_named(pugi::xml_node node, const char* name) {
    for (auto child : node.children()) {
        if (child.type() == pugi::node_element && local_name(child.name()) == name) return child;
    }
    // A null node, on which pugixml allows further look-ups, so callers can nest these calls and
    // test just the last result.
    return {};
}

}  // namespace hvac::testing_support
