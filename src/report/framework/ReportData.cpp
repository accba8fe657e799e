/*
 * Gives the report writers checked access to the current document: its Common section in cfg, cell
 * values, text lists, optional members and flags. Values travel as JsonRef, which carries the JSON
 * path, so a value of the wrong kind fails with the place it came from. The state held here is the
 * document folder; set_document_folder has to run before document_path, or relative paths resolve
 * against the default.
 */
#include "report/framework/ReportData.h"

#include "io/util/Paths.h"
#include "settings/Config.h"

namespace hvac::report {

namespace {
// A function-local static is built on first use, so it does not depend on the start-up order of
// other globals; until a folder is set, it is ".".
std::string& document_folder() {
    static std::string folder = ".";
    return folder;
}
}  // namespace

void set_document_folder(std::string folder) {
    document_folder() = std::move(folder);
}

std::string document_path(std::string_view path) {
    return resolve_document_path(document_folder(), path);
}

JsonRef common() {
    return JsonRef(cfg.common_data, "Common");
}

std::string common_text(std::string_view key) {
    return common()[key].text();
}

std::string version_region() {
    return common_text("Version_region");
}

io::CellInput cell_value_of(const JsonRef& value) {
    if (value.is_null()) return std::string();
    if (value.is_string()) return cell_text(value);
    if (value.is_number()) return value.number();
    value.fail(std::string("expected a number or a text, found ") + json_kind_name(value.raw()));
}

HeadTexts text_list(const JsonRef& list) {
    HeadTexts texts({}, list.path());
    list.for_each_element([&](std::size_t, const JsonRef& text) { texts.push_back(text.text()); });
    return texts;
}

std::optional<JsonRef> present_member(const std::optional<JsonRef>& record, std::string_view key) {
    if (!record) return std::nullopt;
    auto value = record->get(key);
    if (!value || value->is_null()) return std::nullopt;
    return value;
}

std::size_t list_size(const std::optional<JsonRef>& list) {
    return list && !list->is_null() ? list->size() : 0;
}

std::optional<JsonRef> list_entry(const std::optional<JsonRef>& list, std::size_t i) {
    // The size test comes first: a missing or null list has size 0, so it is left here before
    // being indexed.
    if (i >= list_size(list)) return std::nullopt;
    JsonRef entry = (*list)[i];
    if (entry.is_null()) return std::nullopt;
    return entry;
}

// Empty pieces are kept: "a,,b" split at ',' gives "a", "" and "b", and an empty text gives one
// empty piece.
std::vector<std::string> split_text(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (auto pos = text.find(sep); pos != std::string::npos; pos = text.find(sep, start)) {
        parts.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

bool flag_on(const JsonRef& value) {
    if (value.is_bool()) return value.boolean();
    if (value.is_number()) return value.number() != 0;
    value.fail(std::string("expected a flag (true, false or a number), found ") +
               json_kind_name(value.raw()));
}

// Parts from flag_on at numbers other than 0 and 1: 2 is on there but gives false here.
bool equals_one(const JsonRef& value) {
    if (value.is_bool()) return value.boolean();
    if (value.is_number()) return value.number() == 1;
    value.fail(std::string("expected a flag (true, false or a number), found ") +
               json_kind_name(value.raw()));
}

}  // namespace hvac::report
