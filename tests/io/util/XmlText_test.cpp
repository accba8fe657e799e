#include "io/util/XmlText.h"

#include <gtest/gtest.h>

namespace hvac::io {
namespace {

TEST(XmlText, CharactersXmlCannotCarryAreEscapedAndReadBack) {
    struct Case {
        std::string text, escaped;
    };
    const Case cases[] = {
        {"Lobby", "Lobby"},
        {"tab\tline\ncr\r", "tab\tline\ncr\r"},
        {std::string("nul\0bell\x07", 9), "nul_x0000_bell_x0007_"},
        {"Lobby\uFFFF", "Lobby_xFFFF_"},
        {"x\xEF\xBF\xBEy", "x_xFFFE_y"},
        {"\uFFFD 냉매 \U0001F600", "\uFFFD 냉매 \U0001F600"},
        {"_x0041_", "_x005F_x0041_"},
        {"_x00G1_ _x12", "_x00G1_ _x12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escape_xstring(c.text), c.escaped) << c.escaped;
        EXPECT_EQ(unescape_xstring(c.escaped), c.text) << c.escaped;
    }
}

TEST(XmlText, BytesThatAreNotCharactersNeverPassRaw) {
    struct Case {
        std::string text, escaped;
    };
    const Case cases[] = {
        {"\xED\xA0\x80", "_xD800_"},           // a surrogate on its own
        {"a\xFF" "b", "a\uFFFD" "b"},          // no UTF-8 lead byte
        {"\xC3", "\uFFFD"},                    // cut short
        {"\xC0\xAF", "\uFFFD\uFFFD"},          // overlong
        {"\xE2\x28\xA1", "\uFFFD(\uFFFD"},     // broken continuation
    };
    for (const Case& c : cases) EXPECT_EQ(escape_xstring(c.text), c.escaped) << c.escaped;
    // Lone surrogates read from a package become the replacement character.
    EXPECT_EQ(unescape_xstring("_xD83D__xDE00_"), "\U0001F600");
    EXPECT_EQ(unescape_xstring("_xD800_x"), "\uFFFDx");
    EXPECT_EQ(unescape_xstring("_xDC00_"), "\uFFFD");
}

TEST(XmlText, LengthsCountWhatExcelCounts) {
    struct Case {
        std::string text;
        std::size_t length;
    };
    const Case cases[] = {
        {"", 0},
        {"Lobby", 5},
        {"Prüfung 냉매", 10},
        {"\U0001F600x", 3},   // past U+FFFF: two UTF-16 units
        {"\xED\xA0\x80", 1},  // a surrogate on its own, written as one escape
        {"a\xFF\xC3", 3},     // bytes that are not UTF-8: one U+FFFD each
    };
    for (const Case& c : cases) EXPECT_EQ(excel_length(c.text), c.length) << c.text;
}

}  // namespace
}  // namespace hvac::io
