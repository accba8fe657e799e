/*
 * Checks that `title_less` removes a number of leading characters, not bytes, from a UTF-8 title.
 */
#include "report/framework/TitleText.h"

#include <gtest/gtest.h>

namespace hvac::report::test {
namespace {

TEST(TitleLess, DropsWholeCharactersAndStopsAtTheEnd) {
    struct Case {
        const char* title;
        std::size_t n;
        const char* expected;
    };
    // Cutting three bytes from the circled digit's title would leave ". Räume". Asking for more
    // characters than there are gives an empty string.
    const Case cases[] = {
        {"1. Outdoor Units", 3, "Outdoor Units"},
        {"2.Outdoor Unit", 2, "Outdoor Unit"},
        {"①. Räume", 3, "Räume"},  // a three-byte character counts once
        {"1.", 3, ""},
        {"", 3, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(title_less(c.title, c.n), c.expected) << c.title;
}

}  // namespace
}  // namespace hvac::report::test
