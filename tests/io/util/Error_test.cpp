#include "io/util/Error.h"

#include <gtest/gtest.h>

#include <string>

namespace hvac {
namespace {

TEST(QuotedValues, LongValuesAreCutWithoutSplittingACharacter) {
    const std::string a59(59, 'a');
    const std::string a60(60, 'a');
    struct Case {
        std::string value;
        std::string shown;
    };
    const Case cases[] = {
        {"", "\"\""},
        {"Lobby", "\"Lobby\""},
        {a60, "\"" + a60 + "\""},
        {a60 + "b", "\"" + a60 + "\u2026\" (61 characters)"},
        {std::string(100000, 'x'), "\"" + std::string(60, 'x') + "\u2026\" (100000 characters)"},
        // Characters, not bytes, are counted; a sequence is never split.
        {a59 + "\u20ac\u20ac", "\"" + a59 + "\u20ac\u2026\" (61 characters)"},
        {std::string(70, '\xc3') + "", "\"" + std::string(60, '\xc3') + "\u2026\" (70 characters)"},
        {a59 + "\xf0\x9f\x98\x80" + "zz", "\"" + a59 + "\xf0\x9f\x98\x80\u2026\" (62 characters)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quote_value(c.value), c.shown) << c.value.size();
        const std::string bare = c.shown.substr(1);
        EXPECT_EQ(shown_text(c.value), bare.substr(0, bare.find('"')) +
                                           bare.substr(bare.find('"') + 1))
            << c.value.size();
    }
}

}  // namespace
}  // namespace hvac
