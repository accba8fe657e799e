/*
 * Wraps pugixml so that callers can find and add elements without caring about namespace prefixes.
 * Lookups compare the name after the colon, and new elements borrow their parent's prefix. Parsing
 * and serialising are set up as a pair, so that text and white space survive the round trip.
 */
#include "exports/side/XmlParts.h"

#include <fmt/format.h>

#include <sstream>

#include "io/util/Error.h"

namespace hvac::side::xml {

namespace {
// Under "x:row" the name "c" becomes "x:c"; under "row" it stays "c".
std::string prefixed(const pugi::xml_node& parent, std::string_view local) {
    std::string_view name = parent.name();
    auto colon = name.find(':');
    if (colon == std::string_view::npos) return std::string(local);
    return fmt::format("{}:{}", name.substr(0, colon), local);
}
}  // namespace

std::string_view local_name(const pugi::xml_node& node) {
    std::string_view name = node.name();
    auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Gives an empty node when nothing matches; pugixml accepts those in further lookups, so calls can
// be chained and checked once at the end.
pugi::xml_node child(const pugi::xml_node& parent, std::string_view local) {
    for (pugi::xml_node node : parent.children()) {
        if (node.type() == pugi::node_element && local_name(node) == local) return node;
    }
    return {};
}

pugi::xml_node append_child(pugi::xml_node parent, std::string_view local) {
    return parent.append_child(prefixed(parent, local).c_str());
}

pugi::xml_node insert_child_before(pugi::xml_node parent, std::string_view local,
                                   const pugi::xml_node& before) {
    return parent.insert_child_before(prefixed(parent, local).c_str(), before);
}

std::unique_ptr<pugi::xml_document> parse(const std::string& text, const std::string& where) {
    auto doc = std::make_unique<pugi::xml_document>();
    // Without parse_ws_pcdata, text made only of white space would be lost.
    auto flags = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata;
    pugi::xml_parse_result result =
        doc->load_buffer(text.data(), text.size(), flags, pugi::encoding_utf8);
    if (!result) {
        throw Error(fmt::format("{}: malformed XML at byte {}: {}", where, result.offset,
                                result.description()));
    }
    return doc;
}

std::string serialise(const pugi::xml_document& doc) {
    std::ostringstream out;
    // Raw format adds no indentation. The declaration flag only stops pugixml from adding one; a
    // declaration kept by parse() is still written.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

}  // namespace hvac::side::xml
