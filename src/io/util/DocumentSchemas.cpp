/*
 * Tells kinds of input document apart by the members their schemas require at the top level. One
 * table ties each kind to its schema and command; the schemas are parsed together on the first
 * request and then shared by later callers. The wrong-kind check compares the required lists of
 * two kinds with what the document holds, so editing a schema's list also changes that check.
 */
#include "io/util/DocumentSchemas.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <mutex>

#include "io/util/Error.h"
#include "io/util/Paths.h"

namespace hvac {

namespace builtin_schemas {
// Generated at build time from docs/schema (cmake/EmbedSchemas.cmake).
std::string_view text_of(std::string_view kind);
}  // namespace builtin_schemas

namespace {

struct KindInfo {
    DocumentKind kind;
    const char* schema;   // file name stem under docs/schema
    const char* command;  // the command that reads it
};
// The rows must stand in the order of DocumentKind: document_schema fills its slots in table order
// and picks one by the enum's value, so Vorn, value 2, needs the third row.
constexpr std::array<KindInfo, 4> kKinds = {{
    {DocumentKind::Report, "report", "report"},
    {DocumentKind::Equipment, "equipment", "EquipmentList"},
    {DocumentKind::Vorn, "vorn", "VORN"},
    {DocumentKind::Network, "network", "ZynNetworkSheet"},
}};

const ojson& required_members(DocumentKind kind) {
    static const ojson none = ojson::array();
    // The schema's own top-level list: one source for what a document must hold.
    const ojson& members = document_schema(kind).top_level("required");
    return members.is_array() ? members : none;
}

std::string with_article(const std::string& noun) {
    const bool vowel = !noun.empty() && std::string_view("aeiou").find(noun[0]) != std::string_view::npos;
    return (vowel ? "an " : "a ") + noun;
}

bool holds_all(const ojson& document, const ojson& members) {
    for (const auto& m : members) {
        if (!document.contains(m.get<std::string>())) return false;
    }
    return true;
}

}  // namespace

std::optional<DocumentKind> document_kind_of_command(std::string_view command) {
    for (const KindInfo& info : kKinds) {
        if (info.command == command) return info.kind;
    }
    return std::nullopt;
}

const JsonSchema& document_schema(DocumentKind kind) {
    static std::array<std::unique_ptr<JsonSchema>, kKinds.size()> schemas;
    static std::once_flag once;
    // If a schema is absent or fails to parse, the exception leaves the flag unset, so the next
    // call runs the loop again from the start.
    std::call_once(once, [] {
        for (std::size_t i = 0; i < kKinds.size(); ++i) {
            const std::string name = std::string("docs/schema/") + kKinds[i].schema + ".schema.json";
            const std::string_view text = builtin_schemas::text_of(kKinds[i].schema);
            if (text.empty()) throw Error(name + ": not built into the program");
            schemas[i] = std::make_unique<JsonSchema>(parse_json_text(text, name), name);
        }
    });
    return *schemas[static_cast<std::size_t>(kind)];
}

std::string document_title(DocumentKind kind) {
    std::string title = document_schema(kind).top_level("title").get<std::string>();
    // with_article looks only for small vowels, so a title starting "Equipment" gets "an" only
    // because its first letter is lowered here.
    if (!title.empty()) title[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(title[0])));
    return title;
}

void expect_document_kind(const ojson& document, DocumentKind expected, const std::string& path) {
    if (!document.is_object()) return;
    const ojson& own = required_members(expected);
    const auto holds_any_of = [&](const ojson& members, const ojson& except) {
        for (const auto& m : members) {
            if (!holds_all(document, ojson::array({m}))) continue;
            if (std::find(except.begin(), except.end(), m) == except.end()) return true;
        }
        return false;
    };
    // If the expected kind requires A and B and the other A and C, a document with A and C is
    // refused, while one with A, B and C, or with A alone, passes. A kind that requires nothing is
    // never reported, since holds_any_of finds no member in its empty list.
    for (const KindInfo& other : kKinds) {
        if (other.kind == expected) continue;
        const ojson& theirs = required_members(other.kind);
        // Another kind's document: it holds all that kind needs, something
        // only that kind needs, and nothing that only the expected kind needs.
        if (!holds_all(document, theirs) || !holds_any_of(theirs, own) || holds_any_of(own, theirs))
            continue;
        throw Error(fmt::format("{}: this is {}, not {}", shown_path(path),
                                with_article(document_title(other.kind)),
                                with_article(document_title(expected))));
    }
}

}  // namespace hvac
