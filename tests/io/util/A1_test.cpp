/*
 * Checks the conversion between zero-based row and column numbers and spreadsheet names such as
 * B3, in both directions and up to the sheet's last cell, and the parsing of ranges, with the
 * spellings that must be refused.
 */
#include "io/util/A1.h"

#include <gtest/gtest.h>

#include "io/util/Error.h"

namespace hvac {
namespace {

TEST(A1, NamesAndParsesCells) {
    struct Case {
        int row, col;
        const char* name;
    };
    // Letters count in base 26 from A = 1: AM is 1 * 26 + 13 = 39, so column 38, and row 44 is 43.
    for (const Case& c : {Case{0, 0, "A1"}, Case{2, 1, "B3"}, Case{6, 7, "H7"}, Case{9, 25, "Z10"},
                          Case{0, 26, "AA1"}, Case{9, 26, "AA10"}, Case{43, 38, "AM44"},
                          Case{kMaxSheetRows - 1, kMaxSheetCols - 1, "XFD1048576"}}) {
        EXPECT_EQ(cell_name(c.row, c.col), c.name);
        EXPECT_EQ(parse_cell_name(c.name), (CellPos{c.row, c.col})) << c.name;
        EXPECT_EQ(parse_cell(c.name), (CellPos{c.row, c.col})) << c.name;
    }
    // One cell, one name: no lower case, leading zero, absolute marker or blank.
    for (const char* bad : {"", "A", "1", "7", "a1", "1A", "A01", "A0", "$A$1", "XFE1", "A1048577",
                            "A1:B2", "A-1", "A1 "}) {
        EXPECT_FALSE(parse_cell_name(bad).has_value()) << bad;
        EXPECT_THROW(parse_cell(bad), Error) << bad;
    }
}

TEST(A1, ParsesRangesFromTopLeftToBottomRight) {
    // The order is first row, last row, first column, last column: B2:AK4 covers rows 1 to 3 and
    // columns 1 to 36.
    EXPECT_EQ(parse_range("B2:AK4"), (CellRange{1, 3, 1, 36}));
    EXPECT_EQ(parse_range("C14:AM14"), (CellRange{13, 13, 2, 38}));
    EXPECT_EQ(parse_range("C3"), (CellRange{2, 2, 2, 2}));
    EXPECT_EQ(parse_range("B4:AS5").height(), 2);
    for (const char* bad : {"", "B", "5", "B0", "5B", "B2:A1", "B2:A3", "B3:C2", "XFE1", "A1048577",
                            "B2:", ":B2", "B2-C3", "B2:C3:D4"}) {
        EXPECT_THROW(parse_range(bad), Error) << bad;
    }
    try {
        parse_range("B2:A1");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(),
                     "\"B2:A1\" is not a range from its top-left to its bottom-right cell");
    }
}

}  // namespace
}  // namespace hvac
