#pragma once

#include <map>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "io/util/Json.h"

namespace hvac {

// A JSON Schema (draft 2020-12) limited to the keywords the documents'
// schemas use. A schema that holds any other keyword is refused when it is
// loaded, so no part of a schema can go unchecked without anyone noticing.
//
// Supported: $schema, $id (top level only), $defs, $ref (to "#..." pointers),
// $comment, title, description, format (an annotation: path members carry
// one), type, const, required, properties, additionalProperties, items,
// minItems, minimum, maximum, pattern (ECMAScript, unanchored, on strings),
// allOf, anyOf, not, if, then, else.
class JsonSchema {
  public:
    // Throws an Error naming `name` and the place in the schema
    // ("#/properties/Values") of an unsupported keyword or a malformed value.
    JsonSchema(ojson schema, std::string name);

    // One way in which a document breaks the schema. `member` is the JSON path
    // as JsonRef writes it ("Common.ReportItems", "Values[3]"), empty for the
    // document itself.
    struct Violation {
        std::string member;
        std::string message;
    };
    // Every violation, in document order; empty when the document is valid.
    std::vector<Violation> validate(const ojson& document) const;

    // A string member that the schema marks with a "format": the text, where
    // it is and its format ("input-file", "output-folder", ...).
    struct FormattedMember {
        JsonRef member;
        std::string format;
    };
    // Every string member of `document` that a subschema with a "format"
    // describes, in document order. Only the parts of the document whose shape
    // matches the schema are searched; a document need not be valid.
    std::vector<FormattedMember> formatted_members(const ojson& document) const;

    const std::string& name() const { return name_; }
    // A keyword of the schema's top level ("title", "required"); null when absent.
    const ojson& top_level(std::string_view keyword) const;

  private:
    struct Walk;
    const ojson& resolve(std::string_view ref) const;
    void check_schema(const ojson& node, const std::string& where, bool top);

    ojson schema_;
    std::string name_;
    // Each pattern compiled once, by its text.
    std::map<std::string, std::regex, std::less<>> patterns_;
};

}  // namespace hvac
