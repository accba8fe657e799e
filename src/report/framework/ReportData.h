#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <initializer_list>
#include <vector>

#include "io/util/Json.h"
#include "io/workbook/Workbook.h"

// Access to the document's Common section and to cell values read from it.
namespace hvac::report {

// The Common section of the current document, as kept in cfg.
JsonRef common();
std::string common_text(std::string_view key);
std::string version_region();

// A cell value from the document: a number stays a number, a text stays text,
// null becomes the empty text; anything else is an error naming the JSON path.
io::CellInput cell_value_of(const JsonRef& value);

// The folder of the document being written; relative paths in it are taken
// relative to this folder.
void set_document_folder(std::string folder);
std::string document_path(std::string_view path);

// Head texts of a table with the member they were read from, so that a head
// that does not match its template names that member. `path` is empty for
// texts the program makes.
struct HeadTexts : std::vector<std::string> {
    std::string path;

    HeadTexts() = default;
    HeadTexts(std::vector<std::string> texts, std::string from = {})
        : std::vector<std::string>(std::move(texts)), path(std::move(from)) {}
    HeadTexts(std::initializer_list<std::string> texts) : std::vector<std::string>(texts) {}
};

// A list of texts (numbers as their shortest text), each entry checked.
HeadTexts text_list(const JsonRef& list);

// The member `key` of `record` when the record is there and the member is
// there and not null; a null member counts as absent.
std::optional<JsonRef> present_member(const std::optional<JsonRef>& record, std::string_view key);

// The entries of a list that may be missing or null (none then), and entry
// `i` of it, where a missing or null entry is none: drawing lists hold null
// for a system without a drawing.
std::size_t list_size(const std::optional<JsonRef>& list);
std::optional<JsonRef> list_entry(const std::optional<JsonRef>& list, std::size_t i);

// The pieces of `text` between the `sep` characters (one piece when none).
std::vector<std::string> split_text(const std::string& text, char sep);

// A report item flag: on when true or non-zero.
bool flag_on(const JsonRef& value);
// A report item compared with 1, true counting as 1.
bool equals_one(const JsonRef& value);

}  // namespace hvac::report
