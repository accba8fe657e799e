/*
 * Checks JSON documents against a JSON Schema and collects the string members that the schema
 * marks with a format. The constructor first passes the schema through check_schema, which throws
 * on an unknown keyword or malformed value and compiles the patterns; the later walks rely on
 * that. validate and formatted_members then each start a fresh Walk at the root, which descends
 * schema and document side by side and carries the indexes of the path taken as a position.
 * Results arrive in the order of the schema's keywords and are stable-sorted by position into
 * document order. Faults of the schema are thrown, while faults of the document are returned.
 */
#include "io/util/JsonSchema.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "io/util/Error.h"

namespace hvac {

namespace {

// Compared as exact text with the value of "$schema", so any other spelling is refused.
constexpr std::string_view kDraft = "https://json-schema.org/draft/2020-12/schema";
// A $ref chain longer than this on one value is a loop in the schema.
constexpr int kMaxRefDepth = 64;

// check_schema admits just these names. A name added here also needs a branch in has_type and
// type_phrase, or it would match no value and be reported as "null".
const std::set<std::string_view> kTypeNames = {"object", "array",   "string", "number",
                                               "integer", "boolean", "null"};

bool has_type(const ojson& value, std::string_view type) {
    if (type == "object") return value.is_object();
    if (type == "array") return value.is_array();
    if (type == "string") return value.is_string();
    if (type == "number") return value.is_number();
    if (type == "boolean") return value.is_boolean();
    if (type == "null") return value.is_null();
    // A number with no fraction is an integer, however it is written (2.0).
    if (type == "integer") {
        // Holds for signed and unsigned integers alike.
        if (value.is_number_integer()) return true;
        if (!value.is_number_float()) return false;
        const double d = value.get<double>();
        // 2.0 equals its truncation and passes, 2.5 does not. Infinity also equals its own
        // truncation, hence the separate isfinite test.
        return std::isfinite(d) && d == std::trunc(d);
    }
    return false;
}

// Brings both spellings of "type" into one shape: "string" gives a list of one, ["string", "null"]
// a list of two. The entries must be strings, which check_schema has ensured.
std::vector<std::string> type_list(const ojson& type) {
    if (type.is_string()) return {type.get<std::string>()};
    std::vector<std::string> types;
    for (const auto& t : type) types.push_back(t.get<std::string>());
    return types;
}

// `alone` says that the phrase stands by itself in the message. In a list "true or false" would
// read badly, as in "a string or true or false", so "a boolean" is used there.
std::string type_phrase(std::string_view type, bool alone) {
    if (type == "object") return "an object";
    if (type == "array") return "an array";
    if (type == "string") return "a string";
    if (type == "number") return "a number";
    if (type == "integer") return "a whole number";
    if (type == "boolean") return alone ? "true or false" : "a boolean";
    return "null";
}

std::string one_of(const std::vector<std::string>& forms) {
    std::string text;
    for (std::size_t i = 0; i < forms.size(); ++i) {
        // The separator is written before an entry, and the last one gets " or ": three forms
        // become "a string, a number or null", and a single form gets no separator.
        if (i > 0) text += i + 1 == forms.size() ? " or " : ", ";
        text += forms[i];
    }
    return text;
}

// A string is passed on as its own text rather than dumped, so it does not pick up JSON escapes
// here.
std::string shown_json(const ojson& value) {
    return value.is_string() ? quote_value(value.get_ref<const std::string&>())
                             : shown_text(value.dump());
}

// JSON Pointer unescaping of one reference token.
std::string unescape_token(std::string_view token) {
    std::string out;
    for (std::size_t i = 0; i < token.size(); ++i) {
        // One pass from left to right keeps the two escapes apart: "~01" becomes "~1" and not "/",
        // because the "~" just produced is not read again. A "~" followed by anything else stays
        // as it is.
        if (token[i] == '~' && i + 1 < token.size() && (token[i + 1] == '0' || token[i + 1] == '1')) {
            out += token[i + 1] == '0' ? '~' : '/';
            ++i;
        } else {
            out += token[i];
        }
    }
    return out;
}

// A violation with the document position of its value (the member and entry
// indexes from the root), by which violations are put in document order.
struct Found {
    // Compared entry by entry, so a container sorts before its contents: {1} comes before {1, 0},
    // which comes before {2}. The document itself has the empty position and sorts first.
    std::vector<std::size_t> position;
    JsonSchema::Violation violation;
};

}  // namespace

// One validation or annotation walk over a document.
struct JsonSchema::Walk {
    // Held by reference, so a walk must not outlive the schema it was started from.
    const JsonSchema& schema;
    // Filled by check in the order the keywords are tested; validate sorts it afterwards.
    std::vector<Found> found;
    // Filled by annotate, and may hold the same position more than once; formatted_members sorts
    // it and drops the repeats.
    std::vector<std::pair<std::vector<std::size_t>, FormattedMember>> formatted;

    void add(const std::vector<std::size_t>& position, const JsonRef& value, std::string message) {
        found.push_back({position, {value.path(), std::move(message)}});
    }

    // Tests a subschema on a separate walk, so that the failures of an "if" or "not" decide the
    // outcome without being reported. The depth is passed on, so a $ref loop that runs through
    // such a keyword still reaches the limit.
    bool valid(const ojson& s, const JsonRef& value, const std::vector<std::size_t>& position,
               int depth) {
        Walk probe{schema, {}, {}};
        probe.check(s, value, position, depth);
        return probe.found.empty();
    }

    // What a branch of anyOf accepts, when that can be said in a few words.
    std::optional<std::vector<std::string>> forms_of(const ojson& s, int depth) const {
        // No result means that the branch cannot be summed up, and check_any then falls back to a
        // general message. The depth test ends a $ref loop quietly here instead of throwing.
        if (s.is_boolean() || depth > kMaxRefDepth) return std::nullopt;
        if (auto ref = s.find("$ref"); ref != s.end()) {
            // A "type" or "const" beside the $ref already names the form, so the reference is
            // followed only when both are absent.
            if (!s.contains("type") && !s.contains("const"))
                return forms_of(schema.resolve(ref->get<std::string>()), depth + 1);
        }
        // Tested before "type" because one fixed value says more than its kind.
        if (auto c = s.find("const"); c != s.end()) return std::vector<std::string>{shown_json(*c)};
        if (auto t = s.find("type"); t != s.end()) {
            std::vector<std::string> forms;
            for (const auto& type : type_list(*t)) forms.push_back(type_phrase(type, false));
            return forms;
        }
        return std::nullopt;
    }

    // Adds to `found` whatever in the value breaks `s`. Apart from a wrong type, a failed keyword
    // does not end the check, so one pass can report several violations of the same value. Only
    // following a $ref raises `depth`; members, entries and branches inherit it unchanged.
    void check(const ojson& s, const JsonRef& value, const std::vector<std::size_t>& position,
               int depth) {
        // The root starts at 0, so depth 64 is still checked and 65 throws.
        if (depth > kMaxRefDepth) throw Error(schema.name_ + ": $ref loops without end");
        if (s.is_boolean()) {
            // The schema `true` accepts any value and `false` refuses any value.
            if (!s.get<bool>()) add(position, value, "is not allowed here");
            return;
        }
        const ojson& v = value.raw();
        if (auto t = s.find("type"); t != s.end()) {
            const auto types = type_list(*t);
            // With a list of types, one match is enough.
            const bool matches = std::any_of(types.begin(), types.end(),
                                             [&](const std::string& type) { return has_type(v, type); });
            if (!matches) {
                std::vector<std::string> phrases;
                for (const auto& type : types) phrases.push_back(type_phrase(type, types.size() == 1));
                add(position, value,
                    fmt::format("expected {}, found {}", one_of(phrases), json_kind_name(v)));
                // Its other keywords would only repeat that the value has the wrong form.
                return;
            }
        }
        // The keywords next to a $ref count as well in this draft, so the check goes on after the
        // target has been applied.
        if (auto ref = s.find("$ref"); ref != s.end())
            check(schema.resolve(ref->get<std::string>()), value, position, depth + 1);
        if (auto c = s.find("const"); c != s.end() && !(v == *c)) {
            add(position, value,
                fmt::format("expected {}, found {}", shown_json(*c), shown_json(v)));
        }
        // The keywords for one kind of value say nothing about the others: "required" does not
        // refuse a string, and "minimum" does not refuse an array. Refusing the kind itself is
        // left to "type".
        if (v.is_object()) check_object(s, value, position, depth);
        if (v.is_array()) check_array(s, value, position, depth);
        if (v.is_number()) check_number(s, value, position);
        if (auto p = s.find("pattern"); p != s.end() && v.is_string()) {
            const auto& text = v.get_ref<const std::string&>();
            // The lookup is dereferenced without a test for a miss. It relies on check_schema
            // having stored each pattern under exactly this text.
            if (!std::regex_search(text, schema.patterns_.find(p->get_ref<const std::string&>())->second)) {
                // A description on the same subschema replaces the raw expression in the message,
                // since it is easier for a user to read.
                const auto d = s.find("description");
                add(position, value,
                    fmt::format("{} does not have the form required here ({})", shown_json(v),
                                d != s.end() ? d->get<std::string>()
                                             : "pattern " + p->get<std::string>()));
            }
        }
        // The branches report straight into this walk, so failures from several of them can appear
        // together, unlike with "anyOf".
        if (auto all = s.find("allOf"); all != s.end()) {
            for (const auto& branch : *all) check(branch, value, position, depth);
        }
        if (auto any = s.find("anyOf"); any != s.end()) check_any(*any, value, position, depth);
        if (auto n = s.find("not"); n != s.end() && valid(*n, value, position, depth)) {
            // A "not" that holds nothing but a "const" can name the forbidden value. With further
            // keywords beside it the value alone would not explain the refusal, so the general
            // message is used.
            if (auto c = n->find("const"); n->is_object() && c != n->end() && n->size() == 1) {
                add(position, value, fmt::format("must not be {}", shown_json(*c)));
            } else {
                add(position, value, "has a form that is not allowed here");
            }
        }
        // The condition picks a branch and is never a violation itself. When the picked branch is
        // absent the value passes, and a "then" or "else" without an "if" has no effect.
        if (auto i = s.find("if"); i != s.end()) {
            const char* branch = valid(*i, value, position, depth) ? "then" : "else";
            if (auto b = s.find(branch); b != s.end()) check(*b, value, position, depth);
        }
    }

    void check_object(const ojson& s, const JsonRef& value, const std::vector<std::size_t>& position,
                      int depth) {
        const ojson& v = value.raw();
        if (auto required = s.find("required"); required != s.end()) {
            for (const auto& key : *required) {
                // A missing member has no position of its own, so the violation is put on the
                // object and sorts ahead of those found inside its members.
                if (!v.contains(key.get<std::string>()))
                    add(position, value, fmt::format("missing key \"{}\"", key.get<std::string>()));
            }
        }
        for_each_member(
            s, value, position,
            [&](const std::string& key, const JsonRef& member, const std::vector<std::size_t>& at,
                const MemberSchema& rule) {
                // Names the member in the message. A member listed under "properties" with the
                // schema `false` goes through check instead and gets its shorter message.
                if (rule.refused()) {
                    add(at, member,
                        fmt::format("the member \"{}\" is not allowed here", shown_text(key)));
                } else {
                    check(*rule.schema, member, at, depth);
                }
            });
    }

    // The schema a member of an object falls under: its own under "properties",
    // else "additionalProperties"; members neither names are not visited.
    struct MemberSchema {
        // Points into the schema that is being walked and is not owned.
        const ojson* schema;
        bool additional;
        // An unlisted member where additionalProperties is false.
        bool refused() const { return additional && schema->is_boolean() && !schema->get<bool>(); }
    };

    // Shared by check_object and annotate, so that both choose the same subschema for a member and
    // give it the same position.
    template <class Visit>
    static void for_each_member(const ojson& s, const JsonRef& value,
                                const std::vector<std::size_t>& position, Visit&& visit) {
        const auto properties = s.find("properties");
        const auto additional = s.find("additionalProperties");
        std::size_t index = 0;
        value.for_each_item([&](const std::string& key, const JsonRef& member) {
            std::vector<std::size_t> at = position;
            // The index also advances for members that are not visited, so it stays the member's
            // true place in the object: the second member of the object at {2} is {2, 1}, even if
            // the first was skipped.
            at.push_back(index++);
            // A listed member is governed by its own schema alone, even if "additionalProperties"
            // is false. The contains test must come first, as the lookup below needs an existing
            // key.
            if (properties != s.end() && properties->contains(key)) {
                visit(key, member, at, MemberSchema{&(*properties)[key], false});
            } else if (additional != s.end()) {
                visit(key, member, at, MemberSchema{&*additional, true});
            }
        });
    }

    void check_array(const ojson& s, const JsonRef& value, const std::vector<std::size_t>& position,
                     int depth) {
        const ojson& v = value.raw();
        // A list that is too short is reported and its entries are still checked below.
        if (auto min = s.find("minItems"); min != s.end() && v.size() < min->get<std::size_t>()) {
            add(position, value,
                fmt::format("expected at least {} entries, found {}", min->get<std::size_t>(), v.size()));
        }
        if (auto items = s.find("items"); items != s.end()) {
            value.for_each_element([&](std::size_t i, const JsonRef& entry) {
                std::vector<std::size_t> at = position;
                at.push_back(i);
                check(*items, entry, at, depth);
            });
        }
    }

    void check_number(const ojson& s, const JsonRef& value, const std::vector<std::size_t>& position) {
        // Integers and fractions are compared as one type, so a bound of 2.5 works for an integer
        // too. Both bounds are inclusive: 5 passes a minimum of 5.
        const double number = value.raw().get<double>();
        if (auto min = s.find("minimum"); min != s.end() && number < min->get<double>()) {
            add(position, value,
                fmt::format("{} is below the minimum {}", shown_json(value.raw()), shown_json(*min)));
        }
        if (auto max = s.find("maximum"); max != s.end() && number > max->get<double>()) {
            add(position, value,
                fmt::format("{} is above the maximum {}", shown_json(value.raw()), shown_json(*max)));
        }
    }

    // Tries the branches in schema order, each on its own walk, and the first that fits discards
    // the failures before it. If none fits, one report is chosen: the failures of a single branch,
    // or else one message listing the accepted forms.
    void check_any(const ojson& branches, const JsonRef& value,
                   const std::vector<std::size_t>& position, int depth) {
        std::vector<std::vector<Found>> failures;
        for (const auto& branch : branches) {
            Walk probe{schema, {}, {}};
            probe.check(branch, value, position, depth);
            if (probe.found.empty()) return;
            failures.push_back(std::move(probe.found));
        }
        // A branch that took the value's form and failed only inside it says
        // best what is wrong.
        for (auto& failure : failures) {
            // A longer position lies inside the value. For a value at {3}, failures at {3, 0} and
            // {3, 2} mean that the branch accepted the value itself, while one at {3} means that
            // it did not. The first such branch is the one reported.
            const bool inside = std::all_of(failure.begin(), failure.end(), [&](const Found& f) {
                return f.position.size() > position.size();
            });
            if (inside) {
                found.insert(found.end(), failure.begin(), failure.end());
                return;
            }
        }
        std::vector<std::string> forms;
        for (const auto& branch : branches) {
            auto branch_forms = forms_of(branch, depth);
            // A list that left out one branch would be wrong about what is accepted, so one branch
            // without a short form gives up the whole list.
            if (!branch_forms) {
                add(position, value, "matches none of the forms allowed here");
                return;
            }
            for (auto& form : *branch_forms) {
                // Branches often share a kind; two that both take a string give "a string" once,
                // in the order of the branches.
                if (std::find(forms.begin(), forms.end(), form) == forms.end()) forms.push_back(form);
            }
        }
        add(position, value,
            fmt::format("expected {}, found {}", one_of(forms), shown_kind(value.raw())));
    }

    static std::string shown_kind(const ojson& v) {
        // A value of an accepted kind but the wrong value is shown itself.
        if (v.is_number() || v.is_boolean()) return v.dump();
        return json_kind_name(v);
    }

    // Follows the same paths as check but collects formats instead of violations. A value of the
    // wrong type ends the search of that subschema, other broken keywords do not, and a $ref loop
    // stops quietly at the depth limit.
    void annotate(const ojson& s, const JsonRef& value, const std::vector<std::size_t>& position,
                  int depth) {
        if (s.is_boolean() || depth > kMaxRefDepth) return;
        const ojson& v = value.raw();
        if (auto t = s.find("type"); t != s.end()) {
            const auto types = type_list(*t);
            if (std::none_of(types.begin(), types.end(),
                             [&](const std::string& type) { return has_type(v, type); }))
                return;
        }
        // Recorded before the $ref and the branches are followed, so a format written on the
        // subschema itself precedes one reached through them. formatted_members keeps the first.
        if (auto f = s.find("format"); f != s.end() && v.is_string())
            formatted.push_back({position, {value, f->get<std::string>()}});
        if (auto ref = s.find("$ref"); ref != s.end())
            annotate(schema.resolve(ref->get<std::string>()), value, position, depth + 1);
        if (v.is_object()) {
            for_each_member(s, value, position,
                            [&](const std::string&, const JsonRef& member,
                                const std::vector<std::size_t>& at, const MemberSchema& rule) {
                                // A refused member has nothing to annotate.
                                if (!rule.refused()) annotate(*rule.schema, member, at, depth);
                            });
        }
        if (auto items = s.find("items"); v.is_array() && items != s.end()) {
            value.for_each_element([&](std::size_t i, const JsonRef& entry) {
                std::vector<std::size_t> at = position;
                at.push_back(i);
                annotate(*items, entry, at, depth);
            });
        }
        // The branches of "anyOf" are all searched without testing which one fits, so a value may
        // be recorded several times. "not" is left out because it describes what the value must
        // not be.
        for (const char* key : {"allOf", "anyOf"}) {
            if (auto branches = s.find(key); branches != s.end()) {
                for (const auto& branch : *branches) annotate(branch, value, position, depth);
            }
        }
        // The condition is fully validated here, so only the branch that applies to this value
        // adds formats.
        if (auto i = s.find("if"); i != s.end()) {
            const char* branch = valid(*i, value, position, depth) ? "then" : "else";
            if (auto b = s.find(branch); b != s.end()) annotate(*b, value, position, depth);
        }
    }
};

JsonSchema::JsonSchema(ojson schema, std::string name)
    : schema_(std::move(schema)), name_(std::move(name)) {
    // Runs on the stored copy, since the argument has been moved from. resolve and the error texts
    // read schema_ and name_, so both must be set before this call.
    check_schema(schema_, "#", true);
}

const ojson& JsonSchema::top_level(std::string_view keyword) const {
    // One shared null value, so that a reference can be returned for an absent keyword. A
    // reference to a present keyword points into schema_ and lasts only as long as this object.
    static const ojson absent;
    auto it = schema_.find(std::string(keyword));
    return it == schema_.end() ? absent : *it;
}

// Follows the pointer from the root of the schema: "#/$defs/Path" steps to "$defs", then to
// "Path", and "#" alone gives the root. Throws when the pointer cannot be followed, so the result
// is always a real node.
const ojson& JsonSchema::resolve(std::string_view ref) const {
    if (!ref.starts_with("#")) throw Error(fmt::format("{}: $ref \"{}\" leaves the schema", name_, ref));
    const ojson* node = &schema_;
    std::string_view rest = ref.substr(1);
    while (!rest.empty()) {
        if (rest[0] != '/') throw Error(fmt::format("{}: $ref \"{}\" is no JSON pointer", name_, ref));
        rest.remove_prefix(1);
        // For the last token find gives npos, and min turns that into the length of the rest.
        const std::size_t end = std::min(rest.find('/'), rest.size());
        // The text is split at "/" before it is unescaped, so a "~1" inside a key does not start a
        // new token.
        const std::string token = unescape_token(rest.substr(0, end));
        rest.remove_prefix(end);
        // Steps go through object members only; an array index, as in "#/anyOf/0", ends in the
        // error below.
        if (node->is_object() && node->contains(token)) {
            node = &(*node)[token];
        } else {
            throw Error(fmt::format("{}: $ref \"{}\" leads nowhere", name_, ref));
        }
    }
    return *node;
}

// Checks one subschema and, by recursion, those nested in it, and stops at the first fault by
// throwing. `where` grows with the descent and becomes the place named in the message.
void JsonSchema::check_schema(const ojson& node, const std::string& where, bool top) {
    const auto bad = [&](const std::string& what) {
        throw Error(fmt::format("{}: {} at {}", name_, what, where));
    };
    if (node.is_boolean()) return;
    if (!node.is_object()) bad("a schema must be an object or a boolean");
    const auto sub = [&](const ojson& s, const std::string& key) {
        // Passing false for `top` is what refuses "$schema" and "$id" in nested schemas.
        check_schema(s, where + "/" + key, false);
    };
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        const ojson& value = it.value();
        const auto expect = [&](bool ok, const char* what) {
            if (!ok) bad(fmt::format("\"{}\" must be {}", key, what));
        };
        if (key == "$schema") {
            expect(top && value == kDraft, "the draft 2020-12 meta-schema, at the top only");
        } else if (key == "$id") {
            expect(top && value.is_string(), "a string, at the top only");
        } else if (key == "$comment" || key == "title" || key == "description" || key == "format") {
            expect(value.is_string(), "a string");
        } else if (key == "$defs" || key == "properties") {
            expect(value.is_object(), "an object of schemas");
            // Reached only when the value is an object, because expect throws otherwise. The names
            // in it are free and are not tested as keywords.
            for (auto d = value.begin(); d != value.end(); ++d) sub(d.value(), key + "/" + d.key());
        } else if (key == "$ref") {
            expect(value.is_string(), "a string");
            // The result is dropped: the call is made for its error, so a reference that leads
            // nowhere is found on loading. A loop is not noticed here, as the target is not
            // entered.
            resolve(value.get<std::string>());
        } else if (key == "type") {
            bool ok = value.is_string() || (value.is_array() && !value.empty());
            // A single name is wrapped in a list so that one loop tests both spellings. An empty
            // list is refused above, since no value could match it.
            for (const auto& t : value.is_array() ? value : ojson::array({value}))
                ok = ok && t.is_string() && kTypeNames.contains(t.get<std::string>());
            expect(ok, "a type name or a list of them");
        } else if (key == "const") {
            // Any value.
        } else if (key == "required") {
            bool ok = value.is_array();
            // `ok` starts as false for anything but a list and cannot become true again in the
            // loop.
            for (const auto& k : value) ok = ok && k.is_string();
            expect(ok, "a list of member names");
        } else if (key == "additionalProperties" || key == "items" || key == "not" || key == "if" ||
                   key == "then" || key == "else") {
            sub(value, key);
        } else if (key == "minItems") {
            // A count may be stored as unsigned or as signed, so both are taken. A negative one
            // must not pass, because check_array reads it as std::size_t.
            expect(value.is_number_unsigned() || (value.is_number_integer() && value.get<long long>() >= 0),
                   "a whole number of at least 0");
        } else if (key == "minimum" || key == "maximum") {
            expect(value.is_number(), "a number");
        } else if (key == "pattern") {
            expect(value.is_string(), "a string");
            const std::string& text = value.get_ref<const std::string&>();
            // The same text may occur in several subschemas and is compiled once for all of them.
            if (!patterns_.contains(text)) {
                try {
                    patterns_.emplace(text, std::regex(text, std::regex::ECMAScript));
                } catch (const std::regex_error& e) {
                    // Turns the library's exception into an Error that names the place in the
                    // schema.
                    bad(fmt::format("\"pattern\" {} is no regular expression: {}", quote_value(text), e.what()));
                }
            }
        } else if (key == "allOf" || key == "anyOf") {
            expect(value.is_array() && !value.empty(), "a non-empty list of schemas");
            for (std::size_t i = 0; i < value.size(); ++i) sub(value[i], key + "/" + std::to_string(i));
        } else {
            bad(fmt::format("unsupported keyword \"{}\"", key));
        }
    }
}

namespace {
template <class Item>
void sort_by_position(std::vector<std::pair<std::vector<std::size_t>, Item>>& items) {
    // Stability matters: entries at one position keep the order of the walk, and formatted_members
    // depends on that to choose among them.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}
}  // namespace

std::vector<JsonSchema::Violation> JsonSchema::validate(const ojson& document) const {
    Walk walk{*this, {}, {}};
    walk.check(schema_, JsonRef(document), {}, 0);
    // Violations of the same value stay in the order in which check tested the keywords.
    std::stable_sort(walk.found.begin(), walk.found.end(),
                     [](const Found& a, const Found& b) { return a.position < b.position; });
    std::vector<Violation> violations;
    for (auto& f : walk.found) violations.push_back(std::move(f.violation));
    return violations;
}

std::vector<JsonSchema::FormattedMember> JsonSchema::formatted_members(const ojson& document) const {
    Walk walk{*this, {}, {}};
    walk.annotate(schema_, JsonRef(document), {}, 0);
    sort_by_position(walk.formatted);
    std::vector<FormattedMember> members;
    std::set<std::vector<std::size_t>> seen;
    for (auto& [position, member] : walk.formatted) {
        // insert reports true only for a new position. If two subschemas give one string the
        // formats "a" and "b", the one recorded first is returned and the other is dropped.
        if (seen.insert(position).second) members.push_back(std::move(member));
    }
    return members;
}

}  // namespace hvac
