/*
 * Tests the in-memory workbook model: how values, formats, merges, sheet names, column settings
 * and images are stored, and which input is refused. The fixture supplies one workbook with a
 * sheet and two formats, and each test writes through the sheet and then reads its records back.
 * Merges carry the most state, since a registered range blocks overlapping ones until it is
 * removed with exactly the same bounds. Rows and columns are zero-based throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "io/util/Error.h"
#include "io/workbook/Workbook.h"

using namespace hvac::io;

namespace {

FormatSpec bold_spec() {
    FormatSpec look;
    look.bold = true;
    return look;
}

FormatSpec top_border_spec() {
    FormatSpec look;
    look.top.weight = 1;
    return look;
}

ImageOptions offset_x(int pixels) {
    ImageOptions options;
    options.x_offset = pixels;
    return options;
}

// Members are initialised in the order they are declared, so book has to stay first: the sheet and
// both formats come from it. A sheet refuses formats made by another workbook.
struct ModelTest : ::testing::Test {
    Workbook book{"/nonexistent/model.xlsx"};
    Worksheet& sheet = book.add_worksheet("Sheet");
    const Format* bold = book.add_format(bold_spec());
    const Format* border = book.add_format(top_border_spec());
};

TEST_F(ModelTest, WriteStoresEachInputByItsType) {
    struct Case {
        CellInput input;
        Cell::Type type;
        double number;
        std::string text;
    };
    // Only the Formula type makes a formula, and a missing leading "=" is added to it. An empty
    // formula or string becomes a blank cell that still carries the format, so a record exists for
    // every row of this table.
    const Case cases[] = {
        {12.5, Cell::Type::Number, 12.5, ""},
        {Formula{"=SUM(P10:P12)"}, Cell::Type::Formula, 0, "=SUM(P10:P12)"},
        {Formula{"P10*X10"}, Cell::Type::Formula, 0, "=P10*X10"},
        {Formula{""}, Cell::Type::Blank, 0, ""},
        // Text from a document stays text whatever it starts with.
        {std::string("=Lobby"), Cell::Type::String, 0, "=Lobby"},
        {std::string("="), Cell::Type::String, 0, "="},
        {std::string("=1F Office"), Cell::Type::String, 0, "=1F Office"},
        {std::string(""), Cell::Type::Blank, 0, ""},
        {std::string("12.5"), Cell::Type::String, 0, "12.5"},  // numbers-from-text is off
        {std::string("QN스마트체"), Cell::Type::String, 0, "QN스마트체"},
    };
    int row = 0;
    for (const auto& c : cases) {
        sheet.write(row, 1, c.input, bold);
        const Cell* cell = sheet.cell(row, 1);
        ASSERT_NE(cell, nullptr) << row;
        EXPECT_EQ(cell->type, c.type) << row;
        EXPECT_EQ(cell->number, c.number) << row;
        EXPECT_EQ(cell->text, c.text) << row;
        EXPECT_EQ(cell->format, bold) << row;
        ++row;
    }
}

TEST_F(ModelTest, StringsToNumbersStoresNumberLikeTextsAsNumbers) {
    book.set_strings_to_numbers(true);
    struct Case {
        std::string text;
        Cell::Type type;
        double number;
    };
    // Blanks around a number are accepted, but the whole text has to be a finite number: "12a",
    // "nan" and "inf" stay text. "=1+2" is not turned into a formula either.
    const Case cases[] = {
        {"12.5", Cell::Type::Number, 12.5},  {" 3 ", Cell::Type::Number, 3},
        {"-1e3", Cell::Type::Number, -1000}, {"12a", Cell::Type::String, 0},
        {"nan", Cell::Type::String, 0},      {"inf", Cell::Type::String, 0},
        {"=1+2", Cell::Type::String, 0},     {"", Cell::Type::Blank, 0},
    };
    int row = 0;
    for (const auto& c : cases) {
        sheet.write(row, 0, c.text);
        ASSERT_NE(sheet.cell(row, 0), nullptr) << c.text;
        EXPECT_EQ(sheet.cell(row, 0)->type, c.type) << c.text;
        EXPECT_EQ(sheet.cell(row, 0)->number, c.number) << c.text;
        ++row;
    }
    // Typed string writes keep text as text.
    sheet.write_string(20, 0, "42");
    EXPECT_EQ(sheet.cell(20, 0)->type, Cell::Type::String);
}

TEST_F(ModelTest, LaterWriteReplacesAndClearRemovesTheRecord) {
    sheet.write(3, 4, 1.0, bold);
    // A write replaces the whole record. Passing a null format removes the earlier bold instead of
    // keeping it.
    sheet.write(3, 4, std::string("text"), nullptr);
    EXPECT_EQ(sheet.cell(3, 4)->type, Cell::Type::String);
    EXPECT_EQ(sheet.cell(3, 4)->format, nullptr);
    EXPECT_TRUE(sheet.has_cell(3, 4));
    sheet.clear_cell(3, 4);
    EXPECT_FALSE(sheet.has_cell(3, 4));
    EXPECT_EQ(sheet.cell(3, 4), nullptr);
    sheet.clear_cell(500, 500);  // nothing there: no effect
    EXPECT_FALSE(sheet.has_cell(500, 500));
    // max_row is one past the last row in use, so 0 means an empty sheet. Clearing (500, 500) must
    // not create a record that would raise it.
    EXPECT_EQ(sheet.max_row(), 0);
}

TEST_F(ModelTest, CellPointersStayValidWhileOtherCellsAreRead) {
    sheet.write(0, 0, std::string("a"));
    sheet.write(0, 1, std::string("b"));
    const Cell* a = sheet.cell(0, 0);
    const Cell* b = sheet.cell(0, 1);
    // Read only after the second lookup: if cell() returned a shared scratch record, a would now
    // show "b".
    EXPECT_EQ(a->text, "a");
    EXPECT_EQ(b->text, "b");
}

TEST_F(ModelTest, MergeWritesValueAndFormattedBlanks) {
    EXPECT_TRUE(sheet.merge_range(2, 1, 3, 3, std::string("head"), bold));
    EXPECT_EQ(sheet.cell(2, 1)->text, "head");
    // The cells beside the top-left one need records of their own with the format, though they
    // hold no value.
    for (auto [r, c] : {std::pair{2, 2}, {2, 3}, {3, 1}, {3, 3}}) {
        ASSERT_TRUE(sheet.has_cell(r, c));
        EXPECT_EQ(sheet.cell(r, c)->type, Cell::Type::Blank);
        EXPECT_EQ(sheet.cell(r, c)->format, bold);
    }
    EXPECT_EQ(sheet.merged_ranges(), (std::vector<MergeRange>{{2, 1, 3, 3}}));
    EXPECT_EQ(sheet.max_row(), 4);
}

TEST_F(ModelTest, OverlappingMergeIsNotRegisteredButItsValueIsWritten) {
    sheet.merge_range(0, 0, 1, 3, std::string("first"), bold);
    sheet.write(2, 4, std::string("keep"));
    // Overlaps the first range at (1, 2) and (1, 3).
    EXPECT_FALSE(sheet.merge_range(1, 2, 2, 5, std::string("second"), border));
    EXPECT_EQ(sheet.merged_ranges().size(), 1u);
    EXPECT_EQ(sheet.cell(1, 2)->text, "second");
    // Cells of the first range keep their format; free cells get the blank.
    EXPECT_EQ(sheet.cell(1, 3)->format, bold);
    // This cell belonged to no merge, so the blank replaced its text "keep".
    EXPECT_EQ(sheet.cell(2, 4)->type, Cell::Type::Blank);
    EXPECT_EQ(sheet.cell(2, 5)->format, border);
    // Reversed bounds describe the same range; a disjoint range registers.
    EXPECT_TRUE(sheet.merge_range(5, 3, 4, 0, 7.0, border));
    EXPECT_EQ(sheet.merged_ranges().back(), (MergeRange{4, 0, 5, 3}));
    EXPECT_EQ(sheet.cell(4, 0)->number, 7.0);
}

TEST_F(ModelTest, SingleCellMergeIsAPlainWrite) {
    // False here too, although the write succeeded, since one cell makes no range to register.
    EXPECT_FALSE(sheet.merge_range(1, 1, 1, 1, std::string("one"), bold));
    EXPECT_EQ(sheet.cell(1, 1)->text, "one");
    EXPECT_TRUE(sheet.merged_ranges().empty());
}

TEST_F(ModelTest, RemovedRangeFreesItsCellsForANewMerge) {
    sheet.merge_range(0, 0, 0, 3, std::string("a"), bold);
    sheet.merge_range(1, 0, 1, 3, std::string("b"), bold);
    EXPECT_FALSE(sheet.remove_merged_range(0, 0, 0, 2));  // bounds must match exactly
    EXPECT_TRUE(sheet.remove_merged_range(0, 0, 0, 3));
    EXPECT_FALSE(sheet.remove_merged_range(0, 0, 0, 3));
    EXPECT_EQ(sheet.merged_ranges(), (std::vector<MergeRange>{{1, 0, 1, 3}}));
    for (int c = 0; c < 4; ++c) sheet.clear_cell(0, c);
    EXPECT_TRUE(sheet.merge_range(0, 0, 0, 5, std::string("again"), bold));
    // Row 1 kept its range, and this one overlaps it at column 3.
    EXPECT_FALSE(sheet.merge_range(1, 3, 1, 4, std::string("still merged"), bold));
}

TEST_F(ModelTest, SetOfRangesIsRemovedInOnePassKeepingTheRestInOrder) {
    for (int r = 0; r < 6; ++r) sheet.merge_range(r, 0, r, 3, std::string("row"), bold);
    // The request is out of order and names row 1 twice. The repeat is not reported as missing,
    // because its range was there when the call began. Row 2 is reported because its last column
    // differs, and row 9 because it has no range.
    const auto missing = sheet.remove_merged_ranges(
        {{4, 0, 4, 3}, {1, 0, 1, 3}, {1, 0, 1, 3}, {2, 0, 2, 2}, {9, 0, 9, 3}});
    EXPECT_EQ(missing, (std::vector<MergeRange>{{2, 0, 2, 2}, {9, 0, 9, 3}}));
    EXPECT_EQ(sheet.merged_ranges(),
              (std::vector<MergeRange>{{0, 0, 0, 3}, {2, 0, 2, 3}, {3, 0, 3, 3}, {5, 0, 5, 3}}));
    // The removed ranges' cells take a new merge; the kept ones still refuse it.
    sheet.clear_cell(1, 0);
    EXPECT_TRUE(sheet.merge_range(1, 0, 1, 5, std::string("again"), bold));
    EXPECT_FALSE(sheet.merge_range(3, 2, 3, 4, std::string("still merged"), bold));
}

TEST_F(ModelTest, SheetNamesAreUniqueRegardlessOfCase) {
    EXPECT_NO_THROW(book.add_worksheet("VELTO Z"));
    for (const char* name : {"VELTO Z", "velto z"}) {
        try {
            book.add_worksheet(name);
            ADD_FAILURE() << name;
        } catch (const hvac::Error& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
    // An empty name, forbidden characters, and 32 characters where a sheet name may have at most
    // 31.
    for (const char* name : {"", "a/b", "[x]", "1234567890123456789012345678901x"}) {
        EXPECT_THROW(book.add_worksheet(name), hvac::Error) << name;
    }
    EXPECT_EQ(book.get_worksheet_by_name("VELTO Z")->name(), "VELTO Z");
    EXPECT_EQ(book.get_worksheet_by_name("missing"), nullptr);
}

TEST_F(ModelTest, BadWritesFailWithSheetAndCell) {
    // Returns the error text, or "no error", which contains none of the fragments searched for, so
    // a write that is wrongly accepted fails its check.
    auto message = [](auto&& action) {
        try {
            action();
        } catch (const hvac::Error& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_NE(message([&] { sheet.write(-1, 0, 1.0); }).find("Sheet"), std::string::npos);
    // Columns run from 0 to 16383, so this is the first one past the edge.
    EXPECT_NE(message([&] { sheet.write(0, 16384, 1.0); }).find("outside"), std::string::npos);
    // Row 4, column 1 is B5 in the message.
    EXPECT_NE(message([&] { sheet.write(4, 1, std::nan("")); }).find("B5"), std::string::npos);
    EXPECT_NE(message([&] {
                  sheet.write_number(0, 0, std::numeric_limits<double>::infinity());
              }).find("A1"),
              std::string::npos);
    // One character above the 32767 that a cell can hold.
    EXPECT_NE(message([&] { sheet.write(2, 0, std::string(32768, 'x')); }).find("A3"),
              std::string::npos);
    Workbook other("/nonexistent/other.xlsx");
    const Format* foreign = other.add_format({});
    EXPECT_THROW(sheet.write(0, 0, 1.0, foreign), hvac::Error);
    EXPECT_THROW(sheet.set_print_scale(5), hvac::Error);
    // Two of the refused writes aimed at this cell. Input is checked before anything is stored, so
    // a failed write leaves no record behind.
    EXPECT_FALSE(sheet.has_cell(0, 0));
}

TEST_F(ModelTest, ColumnSettingsOverrideColumnByColumn) {
    sheet.set_column_width(0, 7, 11.75, border);
    // kKeepWidth changes only the format. Columns 0 to 7 keep 11.75 from the call before, and
    // column 8 still has no width of its own.
    sheet.set_column_width(0, 16334, Worksheet::kKeepWidth, bold);
    EXPECT_EQ(sheet.column_width(3), 11.75);
    EXPECT_EQ(sheet.column_format(3), bold);
    EXPECT_EQ(sheet.column_width(8), std::nullopt);
    EXPECT_EQ(sheet.column_format(16334), bold);
    EXPECT_EQ(sheet.column_format(16335), nullptr);
    sheet.set_row_height(10, 17.75);
    EXPECT_EQ(sheet.row_height(10), 17.75);
    EXPECT_EQ(sheet.row_height(9), std::nullopt);
}

TEST_F(ModelTest, MissingImageFilePlacesNothing) {
    // A file that cannot be read is skipped without an error, so callers must look at images() to
    // learn whether the picture was placed.
    sheet.insert_image(0, 0, "/nonexistent/logo.bmp", offset_x(8));
    EXPECT_TRUE(sheet.images().empty());
    // With a buffer the path is just recorded and need not exist, and the three bytes are taken
    // without being a real picture.
    sheet.insert_image_buffer(3, 2, {1, 2, 3}, "/drawings/schematic.png", offset_x(9));
    ASSERT_EQ(sheet.images().size(), 1u);
    EXPECT_EQ(sheet.images()[0].path, "/drawings/schematic.png");
    EXPECT_EQ(sheet.images()[0].options.x_offset, 9);
}

}  // namespace
