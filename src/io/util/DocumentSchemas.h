#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "io/util/Json.h"
#include "io/util/JsonSchema.h"

// The JSON Schemas of the four input documents (docs/schema), built into the
// program.
namespace hvac {

enum class DocumentKind { Report, Equipment, Vorn, Network };

// The kind whose documents a command reads ("report", "VORN", ...), if any.
std::optional<DocumentKind> document_kind_of_command(std::string_view command);

// The schema of `kind`, read once. Throws an Error when the built-in schema
// cannot be used, which the tests rule out.
const JsonSchema& document_schema(DocumentKind kind);

// What the schema calls its documents: "report document (report command)".
std::string document_title(DocumentKind kind);

// Throws, naming the file, when `document` is plainly a document of another
// command: it has every member that the other kind requires at its top, one
// that only the other kind requires, and none that only `expected` requires.
// Anything else is left to the command's own checks.
void expect_document_kind(const ojson& document, DocumentKind expected, const std::string& path);

}  // namespace hvac
