/*
 * Checks the texts of JSON errors and the reading of JSON documents. JsonRef lookups are chained
 * from a root and each step extends the path, so a failure deep in a document can name the place
 * where it happened. Further tests bound the length of messages when the document holds huge
 * texts, and compare parse_json_text with the library's own parser.
 */
#include "io/util/Json.h"

#include <gtest/gtest.h>

#include "io/util/Error.h"
#include "testutil/ErrorOf.h"

namespace hvac {
namespace {

using test_util::error_of;

TEST(JsonRef, ErrorsNameTheJsonPath) {
    // The second System entry holds ODU as a number, so the same document serves for a missing key
    // (ODU1), a wrong type (ODU read as a string) and a good read (3).
    ojson doc = ojson::parse(R"({"VeltoZ": {"System": [{"Summary": {}}, {"Summary": {"ODU": 3}}]}})");
    JsonRef root(doc);
    EXPECT_EQ(error_of([&] { root["VeltoZ"]["System"][1]["Summary"]["ODU1"]; }),
              "VeltoZ.System[1].Summary: missing key \"ODU1\"");
    EXPECT_EQ(error_of([&] { root["VeltoZ"]["System"][1]["Summary"]["ODU"].str(); }),
              "VeltoZ.System[1].Summary.ODU: expected a string, found number");
    EXPECT_EQ(error_of([&] { root["VeltoZ"]["System"][5]; }),
              "VeltoZ.System: missing entry [5] (the list has 2)");
    EXPECT_EQ(error_of([&] { root["VeltoZ"]["x"]; }), "VeltoZ: missing key \"x\"");
    EXPECT_EQ(root["VeltoZ"]["System"][1]["Summary"]["ODU"].integer(), 3);
    // Neither value can become an integer: 1e300 is far beyond the integer range and 2.5 has a
    // fraction. Both must be refused rather than converted.
    ojson big = ojson::parse(R"({"n": 1e300, "h": 2.5})");
    EXPECT_EQ(error_of([&] { JsonRef(big)["n"].integer(); }), "n: expected a whole number, found number");
    EXPECT_EQ(error_of([&] { JsonRef(big)["h"].integer(); }), "h: expected a whole number, found number");
}

TEST(JsonRef, LongDocumentTextsAreCutInMessages) {
    const std::string long_text(100000, 'k');
    // A cut text keeps its first 60 characters and then an ellipsis; the messages below add the
    // full length after it.
    const std::string cut = std::string(60, 'k') + "\u2026";
    // A key of the document in a path.
    ojson doc = {{long_text, {{"n", "x"}}}};
    std::string message;
    // "Values" is the path the reference starts from, so it leads the expected message. If the
    // callback were not called, message would stay empty and the comparison below would fail.
    JsonRef(doc, "Values").for_each_item([&](const std::string&, const JsonRef& member) {
        message = error_of([&] { member["n"].number(); });
    });
    EXPECT_EQ(message, "Values." + cut + " (100000 characters).n: expected a number, found string");
    // The text where the parser stopped: a string with a raw line break.
    message = error_of([&] { parse_json_text("{\"a\": \"" + long_text + "\n\"}", "doc.json"); });
    // rfind with position 0 matches only at the start, so this checks the beginning of the
    // message.
    EXPECT_EQ(message.rfind("doc.json: invalid JSON: ", 0), 0u) << message.substr(0, 300);
    // The parser's text: the opening quote, the letters and "<U+000A>".
    EXPECT_NE(message.find("last read: '\"" + std::string(59, 'k') + "\u2026 (100009 characters)'"),
              std::string::npos)
        << message.substr(0, 300);
    // The 60 characters kept are the quote and 59 letters; the full count is 1 + 100000 + 8 =
    // 100009, the 8 being the length of "<U+000A>".
    EXPECT_LT(message.size(), 400u);
}

}  // namespace
}  // namespace hvac

namespace {

// The document reader gives what nlohmann's own parser gives, member order
// and repeated keys included, also for objects of many members.
TEST(JsonDocument, ReadsAsTheLibraryParserDoes) {
    // Builds 40 members from k39 down to k0, so a reader that sorted its keys would give another
    // text. k7 is first written at i = 32 and then repeated at the end with a string, which tests
    // a repeated key in a wide object.
    std::string wide = "{";
    for (int i = 0; i < 40; ++i) {
        wide += (i ? ", \"k" : "\"k") + std::to_string(39 - i) + "\": {\"list\": [" +
                std::to_string(i) + ", {\"x\": [[" + std::to_string(i) + "]]}]}";
    }
    wide += ", \"k7\": \"again\"}";
    const std::string texts[] = {
        "{}",
        "[]",
        "7",
        "\"text\"",
        "null",
        "{\"b\": 1, \"a\": [true, false, null, -2, 18446744073709551615, 1.5e3, \"s\"]}",
        "{\"a\": 1, \"b\": {\"c\": [1, {\"d\": 2}], \"e\": {}}, \"a\": [3], \"f\": \"\\u00e9\"}",
        "[{\"z\": 1, \"y\": 2}, [], [[]], {\"x\": {\"w\": {}}}]",
        wide,
    };
    for (const std::string& text : texts) {
        const hvac::ojson read = hvac::parse_json_text(text, "t.json");
        // Comparing the dumped texts makes member order count as well as the values.
        EXPECT_EQ(read.dump(), hvac::ojson::parse(text).dump()) << text;
    }
}

}  // namespace
