#include "io/util/A1.h"

#include <gtest/gtest.h>

namespace hvac::io {
namespace {

TEST(A1, NamesAndParsesCells) {
    struct Case {
        int row, col;
        const char* name;
    };
    for (const Case& c :
         {Case{0, 0, "A1"}, Case{2, 1, "B3"}, Case{9, 25, "Z10"}, Case{0, 26, "AA1"},
          Case{43, 38, "AM44"}, Case{kMaxSheetRows - 1, kMaxSheetCols - 1, "XFD1048576"}}) {
        EXPECT_EQ(cell_name(c.row, c.col), c.name);
        EXPECT_EQ(parse_cell_name(c.name), std::make_pair(c.row, c.col)) << c.name;
    }
    for (const char* bad :
         {"", "A", "1", "a1", "A01", "A0", "XFE1", "A1048577", "A1:B2", "A-1", "A1 "}) {
        EXPECT_FALSE(parse_cell_name(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace hvac::io
