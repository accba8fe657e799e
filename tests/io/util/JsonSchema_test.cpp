/*
 * Runs the schema validator and the document kind check on small inline texts. A schema text
 * becomes a JsonSchema through schema_of, and documents then go through validate or
 * formatted_members. Their results are flattened into strings and compared as whole lists, so
 * order, wording and the number of entries all count. Refusals are read through error_of, which
 * gives the message of the error or "no error". The first test also reads schema files below
 * HVAC_SOURCE_DIR, so it needs the source tree when it runs.
 */
#include "io/util/JsonSchema.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "io/util/DocumentSchemas.h"
#include "io/util/Error.h"
#include "testutil/ErrorOf.h"

namespace hvac {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

using test_util::error_of;

// The fixed name is part of the expected load errors: the refusal test looks for it in the
// message, so the two must change together.
JsonSchema schema_of(const std::string& text) {
    return JsonSchema(ojson::parse(text), "test.schema.json");
}

// "member: message" of every violation, in order.
std::vector<std::string> violations(const JsonSchema& schema, const std::string& document) {
    std::vector<std::string> out;
    // A violation of the document's root has an empty member, so its string starts with ": ", as
    // in ": missing key \"One\"".
    for (const auto& v : schema.validate(ojson::parse(document))) out.push_back(v.member + ": " + v.message);
    return out;
}

// Reads in binary mode so the bytes arrive as stored. A file that cannot be opened gives an empty
// text, which ojson::parse refuses with an exception, so a missing schema file fails the test
// instead of comparing as empty.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every schema the program carries loads: a keyword the validator does not
// know would make this fail instead of leaving part of a schema unchecked.
TEST(JsonSchema, TheBuiltInSchemasAreTheOnesInDocsAndUseOnlyKnownKeywords) {
    // The text is the stem of the file in docs/schema: "vorn" leads to
    // docs/schema/vorn.schema.json. A new kind needs its own entry here to be covered.
    const std::pair<DocumentKind, const char*> kinds[] = {{DocumentKind::Report, "report"},
                                                          {DocumentKind::Equipment, "equipment"},
                                                          {DocumentKind::Vorn, "vorn"},
                                                          {DocumentKind::Network, "network"}};
    for (const auto& [kind, name] : kinds) {
        SCOPED_TRACE(name);
        const JsonSchema& built_in = document_schema(kind);
        const fs::path file = fs::path(HVAC_SOURCE_DIR) / "docs/schema" / (std::string(name) + ".schema.json");
        // Building a JsonSchema from the file puts the copy on disk through the same loading
        // checks as the built-in one.
        const JsonSchema on_disk(ojson::parse(read_file(file)), file.string());
        // An edit to these parts of a schema in docs has to be made in the built-in copy too, and
        // the other way round, or the comparisons fail.
        EXPECT_EQ(built_in.top_level("title"), on_disk.top_level("title"));
        EXPECT_EQ(built_in.top_level("properties"), on_disk.top_level("properties"));
        EXPECT_EQ(built_in.top_level("$defs"), on_disk.top_level("$defs"));
    }
}

TEST(JsonSchema, SchemasWithUnknownKeywordsOrBrokenReferencesAreRefused) {
    struct Case {
        const char* schema;
        // Only a fragment of the error, matched as a substring, so the text around it may change
        // freely.
        const char* message;
    };
    // The place after "at" is a path into the schema, starting with "#" for the root. In the anyOf
    // case the bad keyword sits in the second alternative, and counting from 0 gives #/anyOf/1.
    const Case cases[] = {
        {R"({"minLength": 1})", "unsupported keyword \"minLength\" at #"},
        {R"({"properties": {"a": {"pattern": "(["}}})", "is no regular expression"},
        {R"({"properties": {"a": {"prefixItems": []}}})",
         "unsupported keyword \"prefixItems\" at #/properties/a"},
        {R"({"anyOf": [{"type": "string"}, {"maxLength": 3}]})",
         "unsupported keyword \"maxLength\" at #/anyOf/1"},
        {R"({"$defs": {"x": {"$id": "x"}}})", "\"$id\" must be a string, at the top only"},
        {R"({"$schema": "http://json-schema.org/draft-07/schema#"})", "draft 2020-12"},
        {R"({"$ref": "#/$defs/missing"})", "$ref \"#/$defs/missing\" leads nowhere"},
        {R"({"$ref": "other.json#/x"})", "leaves the schema"},
        {R"({"type": "float"})", "\"type\" must be a type name"},
        {R"({"items": [{"type": "string"}]})", "a schema must be an object or a boolean at #/items"},
        {R"({"minItems": -1})", "\"minItems\" must be a whole number"},
    };
    for (const Case& c : cases) {
        EXPECT_THAT(error_of([&] { schema_of(c.schema); }), HasSubstr(c.message)) << c.schema;
    }
    EXPECT_THAT(error_of([&] { schema_of(R"({"minLength": 1})"); }), HasSubstr("test.schema.json"));
}

TEST(JsonSchema, EveryViolationIsListedWithItsMemberInDocumentOrder) {
    // The "if" needs "required" beside its "properties": without it a document lacking Count would
    // satisfy the condition and be asked for "One". As written, Count 1 leads to "then", and a
    // missing or different Count leads to "else", where Name must be "many". That is why most of
    // the documents below carry that name.
    const JsonSchema schema = schema_of(R"({
      "$schema": "https://json-schema.org/draft/2020-12/schema",
      "type": "object",
      "required": ["Name", "Rows"],
      "properties": {
        "Name": {"type": "string"},
        "Count": {"type": "integer", "minimum": 0, "maximum": 6},
        "Rows": {"type": "array", "minItems": 2, "items": {"$ref": "#/$defs/row"}},
        "Cost": {"anyOf": [{"type": "object", "properties": {"Total": {"type": "number"}}}, {"const": 0}]},
        "Flag": {"type": ["boolean", "number"], "not": {"const": 0}},
        "Strict": {"type": "object", "additionalProperties": false, "properties": {"a": {}}},
        "Map": {"type": "object", "additionalProperties": {"type": "string"}},
        "Code": {"type": ["string", "number"], "pattern": "[0-9]$"},
        "Amount": {"description": "a text that reads as a number", "pattern": "^[0-9]+$"}
      },
      "if": {"properties": {"Count": {"const": 1}}, "required": ["Count"]},
      "then": {"required": ["One"]},
      "else": {"properties": {"Name": {"const": "many"}}},
      "$defs": {"row": {"type": "array", "items": {"type": ["string", "number", "null"]}}}
    })");
    struct Case {
        const char* document;
        // An empty list means the document must pass without a violation.
        std::vector<std::string> expected;
    };
    // Numbers are judged by value: Count 2.0 passes as an integer while 1.5 does not, and Cost 0.0
    // equals the constant 0. For anyOf the message depends on how near the value comes: Cost 3
    // fits neither alternative and gets one joint message, while {"Total": "12"} is an object, so
    // the error inside that alternative is given as Cost.Total. A failed pattern is explained by
    // the schema's description if there is one, as for Amount, otherwise by the pattern itself, as
    // for Code.
    const Case cases[] = {
        {R"({"Name": "many", "Rows": [[1, "a", null], []], "Count": 2.0, "Flag": true})", {}},
        {R"([])", {": expected an object, found array"}},
        {R"({"Rows": 3})",
         {": missing key \"Name\"", "Rows: expected an array, found number"}},
        {R"({"Name": "many", "Rows": [[{}], [true, 2]]})",
         {"Rows[0][0]: expected a string, a number or null, found object",
          "Rows[1][0]: expected a string, a number or null, found boolean"}},
        {R"({"Name": "many", "Rows": [[]]})", {"Rows: expected at least 2 entries, found 1"}},
        {R"({"Name": "many", "Rows": [[], []], "Count": 7})", {"Count: 7 is above the maximum 6"}},
        {R"({"Name": "many", "Rows": [[], []], "Count": -1})", {"Count: -1 is below the minimum 0"}},
        {R"({"Name": "many", "Rows": [[], []], "Count": 1.5})",
         {"Count: expected a whole number, found number"}},
        {R"({"Name": "x", "Rows": [[], []], "Count": 1})", {": missing key \"One\""}},
        {R"({"Name": "x", "Rows": [[], []]})", {"Name: expected \"many\", found \"x\""}},
        {R"({"Name": "many", "Rows": [[], []], "Cost": 0.0})", {}},
        {R"({"Name": "many", "Rows": [[], []], "Cost": 3})",
         {"Cost: expected an object or 0, found 3"}},
        {R"({"Name": "many", "Rows": [[], []], "Cost": {"Total": "12"}})",
         {"Cost.Total: expected a number, found string"}},
        {R"({"Name": "many", "Rows": [[], []], "Flag": 0})", {"Flag: must not be 0"}},
        {R"({"Name": "many", "Rows": [[], []], "Flag": "1"})",
         {"Flag: expected a boolean or a number, found string"}},
        {R"({"Name": "many", "Rows": [[], []], "Strict": {"a": 1, "b": 2}})",
         {"Strict.b: the member \"b\" is not allowed here"}},
        {R"({"Name": "many", "Rows": [[], []], "Map": {"k": "v", "n": 1}})",
         {"Map.n: expected a string, found number"}},
        // A pattern is searched for, not anchored, and says nothing about numbers.
        {R"({"Name": "many", "Rows": [[], []], "Code": "ab7", "Amount": "12"})", {}},
        {R"({"Name": "many", "Rows": [[], []], "Code": 5})", {}},
        {R"({"Name": "many", "Rows": [[], []], "Code": "7a"})",
         {"Code: \"7a\" does not have the form required here (pattern [0-9]$)"}},
        {R"({"Name": "many", "Rows": [[], []], "Amount": "two"})",
         {"Amount: \"two\" does not have the form required here (a text that reads as a number)"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(violations(schema, c.document), c.expected) << c.document;
    }
}

TEST(JsonSchema, FormattedMembersAreFoundWhereTheDocumentHasTheSchemasShape) {
    // The formats sit at three depths: directly on a property, behind items, anyOf and $ref, and
    // on a property whose declared type is a number. Finding "drawing" means following all of
    // those links.
    const JsonSchema schema = schema_of(R"({
      "type": "object",
      "properties": {
        "Out": {"type": "string", "format": "output-folder"},
        "Pages": {"type": "array", "items": {"anyOf": [{"$ref": "#/$defs/drawing"}, {"type": "null"}]}},
        "Other": {"type": "number", "format": "input-file"}
      },
      "$defs": {"drawing": {"type": "object", "properties": {"ImageName": {"type": "string", "format": "drawing"}}}}
    })");
    // Pages stands before Out here but after it in the schema, so the expected order can only come
    // from the document. Three values must be passed over: the null page, the ImageName that is a
    // number, and Other, whose text does not fit its declared type. The extra member "x" does not
    // stop its page from matching.
    const ojson document = ojson::parse(
        R"({"Pages": [{"ImageName": "a.png"}, null, {"ImageName": 3}, {"ImageName": "c.emf", "x": 1}],
            "Other": "not a number", "Out": "out"})");
    std::vector<std::string> found;
    for (const auto& m : schema.formatted_members(document)) {
        // Joins path, format and text, so one comparison covers all three: "Pages[0].ImageName
        // drawing a.png".
        found.push_back(m.member.path() + " " + m.format + " " + m.member.str());
    }
    EXPECT_EQ(found, (std::vector<std::string>{"Pages[0].ImageName drawing a.png",
                                               "Pages[3].ImageName drawing c.emf",
                                               "Out output-folder out"}));
}

TEST(DocumentSchemas, ADocumentOfAnotherCommandIsNamedForWhatItIs) {
    struct Case {
        // The kind the running command wants, not the kind the document really is.
        DocumentKind expected;
        const char* document;
        const char* message;  // empty: not refused here
    };
    // Kinds share members, so the expected kind has to be tried first. Common with bUnitCost is
    // enough to be called a report when a network document is wanted, yet the order list that
    // holds both is accepted when an order list is wanted. A document that resembles no kind
    // passes here as well.
    const Case cases[] = {
        {DocumentKind::Report, R"({"DirPath": "out", "FileName": "a.xlsx", "Email": "e", "Common": {},
                                   "bUnitCost": false, "Values": []})",
         "this is an order list document (VORN command), not a report document (report command)"},
        {DocumentKind::Report, R"({"FilePath": "a.xlsx", "TemplatePath": "t.xls", "String": {}})",
         "this is an equipment schedule document (EquipmentList command), not a report document"},
        {DocumentKind::Vorn, R"({"2_OutFilePath": "out"})",
         "this is a controller network document (ZynNetworkSheet command), not an order list"},
        {DocumentKind::Network, R"({"Common": {}, "bUnitCost": true})", "this is a report document"},
        // Its own kind, even with members of another, or no known kind at all.
        {DocumentKind::Vorn, R"({"DirPath": "out", "FileName": "a.xlsx", "Email": "e", "Common": {},
                                 "bUnitCost": false, "Values": []})", ""},
        {DocumentKind::Report, R"({"Common": {}, "bUnitCost": true, "2_OutFilePath": "x"})", ""},
        {DocumentKind::Report, R"({"something": 1})", ""},
        // An order list that lacks a member is still an order list.
        {DocumentKind::Vorn, R"({"DirPath": "out", "FileName": "a.xlsx", "Common": {}, "bUnitCost": false,
                                 "Values": []})", ""},
    };
    for (const Case& c : cases) {
        const std::string message =
            error_of([&] { expect_document_kind(ojson::parse(c.document), c.expected, "dir/doc.json"); });
        // Acceptance has to be compared exactly with "no error", since an empty fragment would be
        // found in whatever message came back.
        if (*c.message) {
            EXPECT_THAT(message, HasSubstr(std::string("dir/doc.json: ") + c.message)) << c.document;
        } else {
            EXPECT_EQ(message, "no error") << c.document;
        }
    }
}

}  // namespace
}  // namespace hvac
