#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "io/util/A1.h"

namespace hvac {

using ojson = nlohmann::ordered_json;

// Reads a JSON document as UTF-8 (a byte-order mark is skipped). Errors name
// the file; a document nested deeper than a few hundred levels is refused.
ojson load_json_file(const std::string& path);
// The same for text already read; `path` names it in errors.
ojson parse_json_text(std::string_view text, const std::string& path);
// A command's input document, read as load_json_file reads it: every command
// takes a JSON object, so anything else fails naming the file and what it holds.
ojson load_json_document(const std::string& path);

// A typed, checked view of one node of an input document. Every access that
// fails throws an Error whose text starts with the node's path, for example
// `VeltoZ.System[1].Summary: missing key "ODU1"`.
class JsonRef {
  public:
    JsonRef(const ojson& node, std::string path = {}) : node_(&node), path_(std::move(path)) {}

    const ojson& raw() const { return *node_; }
    const std::string& path() const { return path_; }

    bool has(std::string_view key) const;
    JsonRef operator[](std::string_view key) const;          // object member, must exist
    JsonRef operator[](std::size_t index) const;             // array entry, must exist
    std::optional<JsonRef> get(std::string_view key) const;  // absent key gives nullopt

    bool is_null() const { return node_->is_null(); }
    bool is_object() const { return node_->is_object(); }
    bool is_array() const { return node_->is_array(); }
    bool is_string() const { return node_->is_string(); }
    bool is_number() const { return node_->is_number(); }
    bool is_bool() const { return node_->is_boolean(); }
    std::size_t size() const;  // array or object size; error for other kinds

    std::string str() const;    // must be a string
    double number() const;      // must be a number (not a bool)
    long long integer() const;  // must be an integral number
    bool boolean() const;       // must be a boolean
    // Text of a string, or the shortest text of a number; used for labels, so a
    // string longer than one cell holds (kMaxCellText characters) fails.
    std::string text() const;

    // Children in document order with their paths.
    template <typename F>
    void for_each_item(F&& f) const {
        expect_object();
        for (auto it = node_->begin(); it != node_->end(); ++it) {
            f(it.key(), JsonRef(it.value(), child_path(it.key())));
        }
    }
    template <typename F>
    void for_each_element(F&& f) const {
        expect_array();
        for (std::size_t i = 0; i < node_->size(); ++i) {
            f(i, JsonRef((*node_)[i], index_path(i)));
        }
    }

    [[noreturn]] void fail(const std::string& what) const;  // throws "<path>: what"
    std::string child_path(std::string_view key) const;
    std::string index_path(std::size_t index) const;

  private:
    void expect_object() const;
    void expect_array() const;
    std::string kind() const;

    const ojson* node_;
    std::string path_;
};

const char* json_kind_name(const ojson& value);

// A text that goes into one cell: must be a string of at most kMaxCellText
// characters; a longer one fails naming the member.
std::string cell_text(const JsonRef& value);

// A path member of a document, resolved against the document's folder; an
// empty text, or one with a control character, fails naming the member
// ("TemplatePath: empty path").
std::string path_member(const JsonRef& member, std::string_view document_folder);

// Fails naming the member when its text holds a control character (U+0000 to
// U+001F, U+007F to U+009F): the system would cut a path at a NUL, or refuse
// it, and another file than the one meant would be read or written.
void check_path_text(const JsonRef& member);

}  // namespace hvac
