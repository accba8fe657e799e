/*
 * Pins down number handling that follows Python: the text of a double, rounding to a number of
 * decimals, and reading numbers from JSON values. Expected values sit at the edges, where a plain
 * C++ conversion could easily differ. The readers return an optional, so a refused value is told
 * apart from a zero.
 */
#include "io/util/PyNum.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hvac {
namespace {

TEST(PyRepr, ShortestRoundTripWithDecimal) {
    struct Case {
        double value;
        const char* text;
    };
    // The table brackets the switch to exponent form: 0.0001 is written out but 0.00001 becomes
    // 1e-05, and 1e16 has an exponent while a 15-digit whole number keeps its digits and gains
    // ".0".
    for (const Case& c : std::initializer_list<Case>{{12.7, "12.7"},
                                                     {22.0, "22.0"},
                                                     {0.1 + 0.2, "0.30000000000000004"},
                                                     {-3.5, "-3.5"},
                                                     {1e16, "1e+16"},
                                                     {123456789012345.0, "123456789012345.0"},
                                                     {0.0001, "0.0001"},
                                                     {0.00001, "1e-05"},
                                                     {9.52, "9.52"}}) {
        EXPECT_EQ(py_repr(c.value), c.text) << c.text;
    }
}

TEST(FormatFixed, RoundsExactBinaryValueTiesToEven) {
    // 0.25 is exact in binary and so a true tie, which goes to the even digit 2.
    EXPECT_EQ(format_fixed(0.25, 1), "0.2");
    EXPECT_EQ(format_fixed(0.35, 1), "0.3");  // 0.35 is stored below the tie
    // 12.55 is stored slightly above the tie, so it rounds up, while 5.25 below is exact and goes
    // to the even 5.2.
    EXPECT_EQ(format_fixed(12.55, 1), "12.6");
    EXPECT_EQ(format_fixed(5.25, 1), "5.2");
    EXPECT_EQ(format_fixed(5.26, 1), "5.3");
    EXPECT_EQ(format_fixed(3, 1), "3.0");
    EXPECT_DOUBLE_EQ(py_round(5.25, 1), 5.2);
    // 2.675 is stored slightly below the tie, hence 2.67 and not 2.68.
    EXPECT_DOUBLE_EQ(py_round(2.675, 2), 2.67);
}

TEST(ReadNumber, NumbersAndNumberTexts) {
    using nlohmann::ordered_json;
    EXPECT_EQ(read_number(ordered_json(3)), 3.0);
    EXPECT_EQ(read_number(ordered_json("2.9")), 2.9);
    // Blanks around a number are accepted, but an empty text, a fraction or a hexadecimal text is
    // not.
    EXPECT_EQ(read_number(ordered_json(" 12 ")), 12.0);
    EXPECT_FALSE(read_number(ordered_json("")).has_value());
    EXPECT_FALSE(read_number(ordered_json("1/2")).has_value());
    EXPECT_FALSE(read_number(ordered_json("0x10")).has_value());
    EXPECT_FALSE(read_number(ordered_json(true)).has_value());
    // Python's float() reads these; an amount to add up or print never is one.
    EXPECT_TRUE(std::isnan(*read_number(ordered_json("nan"))));
    for (const char* text : {"nan", "inf", "-Infinity"})
        EXPECT_FALSE(read_finite_number(ordered_json(text)).has_value()) << text;
    // Close to the largest double but still finite, so it must pass.
    EXPECT_EQ(read_finite_number(ordered_json("1e308")), 1e308);
    // Rounding down would give -3 here; the fraction is dropped towards zero instead.
    EXPECT_EQ(truncate_toward_zero(-2.9), -2);
    EXPECT_EQ(truncate_toward_zero(2.9), 2);
}

}  // namespace
}  // namespace hvac
