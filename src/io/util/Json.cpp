#include "io/util/Json.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <string_view>
#include <vector>

#include "io/util/Error.h"
#include "io/util/Paths.h"
#include "io/util/PyNum.h"
#include "io/util/XmlText.h"
#include "platform/Files.h"

namespace hvac {

namespace {

// How deep objects and arrays may nest. The documents need a handful of
// levels; the bound keeps the recursive copies and comparisons of a parsed
// value far from the end of the stack.
constexpr int kMaxNesting = 256;

// Builds the document as nlohmann's own DOM parser does (a repeated key keeps
// its first place and takes the last value), but grows an object's members
// by moving them: the ordered map's members hold const keys, so its vector
// would copy every member's whole value each time it grows, and the members
// of a document's top level are its largest subtrees.
class DocumentBuilder {
  public:
    explicit DocumentBuilder(ojson& root) : root_(root) {}

    bool null() { return add(nullptr); }
    bool boolean(bool value) { return add(value); }
    bool number_integer(ojson::number_integer_t value) { return add(value); }
    bool number_unsigned(ojson::number_unsigned_t value) { return add(value); }
    bool number_float(ojson::number_float_t value, const std::string&) { return add(value); }
    bool string(std::string& value) { return add(value); }
    bool binary(ojson::binary_t& value) { return add(std::move(value)); }
    bool start_object(std::size_t) {
        open_.push_back(place(ojson::value_t::object));
        return true;
    }
    bool key(std::string& name) {
        auto& members = open_.back()->get_ref<ojson::object_t&>();
        if (members.size() == members.capacity()) {
            ojson::object_t grown;
            grown.reserve(std::max<std::size_t>(1, 2 * members.size()));
            for (auto& [member, value] : members) grown.emplace_back(member, std::move(value));
            members.swap(grown);
        }
        member_ = &members[name];
        return true;
    }
    bool end_object() {
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        open_.push_back(place(ojson::value_t::array));
        return true;
    }
    bool end_array() {
        open_.pop_back();
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& failure) {
        throw failure;
    }

  private:
    template <class Value>
    bool add(Value&& value) {
        place(std::forward<Value>(value));
        return true;
    }
    // The new value's place: the root, the next element of the open array, or
    // the member of the open object named last.
    template <class Value>
    ojson* place(Value&& value) {
        if (open_.empty()) {
            root_ = ojson(std::forward<Value>(value));
            return &root_;
        }
        if (open_.back()->is_array()) {
            auto& elements = open_.back()->get_ref<ojson::array_t&>();
            elements.emplace_back(std::forward<Value>(value));
            return &elements.back();
        }
        *member_ = ojson(std::forward<Value>(value));
        return member_;
    }

    ojson& root_;
    std::vector<ojson*> open_;  // the objects and arrays being filled, innermost last
    ojson* member_ = nullptr;
};

// The first offset outside a string literal for which `stop(i)` holds, if any.
template <class Stop>
std::optional<std::size_t> first_outside_strings(std::string_view text, Stop&& stop) {
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (stop(i)) {
            return i;
        }
    }
    return std::nullopt;
}

// The byte offset where `text` first nests deeper than kMaxNesting, if it does.
std::optional<std::size_t> too_deep_at(std::string_view text) {
    int depth = 0;
    return first_outside_strings(text, [&](std::size_t i) {
        const char c = text[i];
        if (c == '[' || c == '{') return ++depth > kMaxNesting;
        if (c == ']' || c == '}') --depth;
        return false;
    });
}

// The offset of the first `token` outside a string, standing alone, if any.
std::optional<std::size_t> token_at(std::string_view text, std::string_view token) {
    const auto is_part = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-';
    };
    return first_outside_strings(text, [&](std::size_t i) {
        return text.substr(i).starts_with(token) && (i == 0 || !is_part(text[i - 1])) &&
               (i + token.size() == text.size() || !is_part(text[i + token.size()]));
    });
}

// "line L, column C" of a byte offset, as the parser's own messages give them.
std::string place_of(std::string_view text, std::size_t at) {
    const std::string_view before = text.substr(0, at);
    const auto line_start = before.rfind('\n');
    const std::size_t line =
        1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t column = at + 1 - (line_start == std::string_view::npos ? 0 : line_start + 1);
    return fmt::format("line {}, column {}", line, column);
}

// The parser's message repeats the text where it stopped, which may be a whole
// long string of the document; that text is cut.
std::string parser_message(std::string message) {
    constexpr std::string_view mark = "last read: '";
    std::size_t start = message.find(mark);
    if (start == std::string::npos) return message;
    start += mark.size();
    std::size_t end = message.find("'; expected", start);
    if (end == std::string::npos) end = message.rfind('\'');
    if (end == std::string::npos || end < start) end = message.size();
    return message.replace(start, end - start,
                           shown_text(std::string_view(message).substr(start, end - start)));
}

}  // namespace

ojson load_json_file(const std::string& path) {
    check_input_file(path);
    std::ifstream in = platform::open_input(path);
    if (!in) throw Error(fmt::format("{}: cannot open the file", shown_path(path)));
    // Read in large chunks: a string stream takes longer over a large
    // document than the parser does.
    std::string text;
    std::vector<char> chunk(1 << 16);
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0)
        text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    if (in.bad()) throw Error(fmt::format("{}: cannot read the file", shown_path(path)));
    std::string_view body = text;
    if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
    return parse_json_text(body, path);
}

ojson load_json_document(const std::string& path) {
    ojson document = load_json_file(path);
    if (!document.is_object())
        throw Error(fmt::format("{}: the document must be a JSON object, found {}",
                                shown_path(path), json_kind_name(document)));
    return document;
}

ojson parse_json_text(std::string_view text, const std::string& path) {
    if (auto at = too_deep_at(text)) {
        throw Error(fmt::format("{}: invalid JSON: nested more than {} levels deep at {}", path,
                                kMaxNesting, place_of(text, *at)));
    }
    try {
        ojson document;
        DocumentBuilder builder(document);
        ojson::sax_parse(text, &builder);
        return document;
    } catch (const ojson::exception& e) {
        // The parser's "[json.exception.parse_error.101] " tag means nothing
        // to a user; its place and reason do.
        std::string_view reason = e.what();
        if (reason.starts_with("[json.exception.")) {
            if (auto end = reason.find("] "); end != std::string_view::npos)
                reason.remove_prefix(end + 2);
        }
        // A number past the largest double ("number overflow parsing '1e400'")
        // comes without a place; it is found in the text.
        constexpr std::string_view overflow = "number overflow parsing '";
        if (reason.starts_with(overflow) && reason.ends_with('\'')) {
            const std::string_view number =
                reason.substr(overflow.size(), reason.size() - overflow.size() - 1);
            if (auto at = token_at(text, number)) {
                throw Error(fmt::format("{}: invalid JSON: the number {} at {} is too large", path,
                                        shown_text(number), place_of(text, *at)));
            }
        }
        throw Error(fmt::format("{}: invalid JSON: {}", path, parser_message(std::string(reason))));
    }
}

namespace {

// A label longer than one cell holds fails here, where its member is known,
// rather than at the cell it would have gone to.
const std::string& checked_cell_length(const JsonRef& value, const std::string& text) {
    if (text.size() <= kMaxCellText) return text;
    const std::size_t characters = io::excel_length(text);
    if (characters > kMaxCellText) {
        value.fail(fmt::format("text of {} characters; a cell holds at most {}", characters,
                               kMaxCellText));
    }
    return text;
}

}  // namespace

std::string cell_text(const JsonRef& value) {
    std::string text = value.str();
    checked_cell_length(value, text);
    return text;
}

void check_path_text(const JsonRef& member) {
    if (!member.is_string()) return;
    const std::string& text = member.raw().get_ref<const std::string&>();
    std::size_t character = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80) ++character;
        unsigned code = byte;
        // U+0080 to U+009F are the bytes C2 80 to C2 9F.
        if (byte == 0xC2 && i + 1 < text.size()) code = static_cast<unsigned char>(text[i + 1]);
        const bool control = byte < 0x20 || byte == 0x7F || (byte == 0xC2 && code >= 0x80 && code <= 0x9F);
        if (control) {
            member.fail(fmt::format(
                "the path holds the control character U+{:04X} at character {}; a path cannot "
                "hold control characters",
                code, character));
        }
    }
}

std::string path_member(const JsonRef& member, std::string_view document_folder) {
    const std::string text = member.str();
    if (text.empty()) member.fail("empty path");
    check_path_text(member);
    return resolve_document_path(document_folder, text);
}

const char* json_kind_name(const ojson& value) {
    switch (value.type()) {
        case ojson::value_t::null:
            return "null";
        case ojson::value_t::object:
            return "object";
        case ojson::value_t::array:
            return "array";
        case ojson::value_t::string:
            return "string";
        case ojson::value_t::boolean:
            return "boolean";
        case ojson::value_t::number_integer:
        case ojson::value_t::number_unsigned:
        case ojson::value_t::number_float:
            return "number";
        default:
            return "value";
    }
}

std::string JsonRef::kind() const {
    return json_kind_name(*node_);
}

void JsonRef::fail(const std::string& what) const {
    throw MemberError(path_, what);
}

std::string JsonRef::child_path(std::string_view key) const {
    // Keys come from the document; a long one would fill the message.
    std::string shown = shown_text(key);
    return path_.empty() ? shown : fmt::format("{}.{}", path_, shown);
}

std::string JsonRef::index_path(std::size_t index) const {
    return fmt::format("{}[{}]", path_, index);
}

void JsonRef::expect_object() const {
    if (!node_->is_object()) fail(fmt::format("expected an object, found {}", kind()));
}

void JsonRef::expect_array() const {
    if (!node_->is_array()) fail(fmt::format("expected an array, found {}", kind()));
}

bool JsonRef::has(std::string_view key) const {
    return node_->is_object() && node_->find(std::string(key)) != node_->end();
}

JsonRef JsonRef::operator[](std::string_view key) const {
    expect_object();
    auto it = node_->find(std::string(key));
    if (it == node_->end()) fail(fmt::format("missing key \"{}\"", key));
    return JsonRef(*it, child_path(key));
}

JsonRef JsonRef::operator[](std::size_t index) const {
    expect_array();
    if (index >= node_->size()) {
        fail(fmt::format("missing entry [{}] (the list has {})", index, node_->size()));
    }
    return JsonRef((*node_)[index], index_path(index));
}

std::optional<JsonRef> JsonRef::get(std::string_view key) const {
    if (!has(key)) return std::nullopt;
    return (*this)[key];
}

std::size_t JsonRef::size() const {
    if (!node_->is_array() && !node_->is_object()) {
        fail(fmt::format("expected a list or an object, found {}", kind()));
    }
    return node_->size();
}

std::string JsonRef::str() const {
    if (!node_->is_string()) fail(fmt::format("expected a string, found {}", kind()));
    return node_->get<std::string>();
}

double JsonRef::number() const {
    if (!node_->is_number()) fail(fmt::format("expected a number, found {}", kind()));
    return node_->get<double>();
}

long long JsonRef::integer() const {
    if (node_->is_number_integer()) return node_->get<long long>();
    if (node_->is_number_float()) {
        double v = node_->get<double>();
        // Range check first: converting an out-of-range double is undefined.
        if (v >= -9.2e18 && v <= 9.2e18 && v == std::trunc(v)) return static_cast<long long>(v);
    }
    fail(fmt::format("expected a whole number, found {}", kind()));
}

bool JsonRef::boolean() const {
    if (!node_->is_boolean()) fail(fmt::format("expected true or false, found {}", kind()));
    return node_->get<bool>();
}

std::string JsonRef::text() const {
    if (node_->is_string()) return checked_cell_length(*this, node_->get_ref<const std::string&>());
    if (node_->is_number_float()) return py_repr(node_->get<double>());
    if (node_->is_number()) return node_->dump();
    if (node_->is_boolean()) return node_->get<bool>() ? "True" : "False";
    if (node_->is_null()) return "None";
    fail(fmt::format("expected a text or a number, found {}", kind()));
}

}  // namespace hvac
