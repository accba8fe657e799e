// The reader against workbooks written by the fixture generator
// (tools/fixtures/reader_fixtures.py).

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "io/util/ByteSource.h"
#include "io/util/Error.h"
#include "io/xls/ByteReader.h"
#include "io/xls/XlsReader.h"
#include "io/xlsx/XlsxReader.h"
#include "testutil/BuildPaths.h"

namespace hvac::io {
namespace {

// Starts at the source directory, so the tests don't depend on the directory they are run from.
std::string fixture(const std::string& name) {
    return std::string(HVAC_SOURCE_DIR) + "/tests/data/xls/" + name;
}

// Reads the file on first use and keeps it for the rest of the run, so the returned reference
// stays valid. If the read throws, the static stays uninitialized and the next caller tries again.
const ReadBook& formatting_book() {
    static const auto book = read_xls(fixture("formatting.xls"));
    return *book;
}

TEST(XlsFixture, SheetsInWorkbookOrder) {
    const ReadBook& book = formatting_book();
    EXPECT_EQ(book.sheet_names(), (std::vector<std::string>{"Cells", "한글 시트", "Empty"}));
    // Rows and columns count from zero, so this is cell D5. The sheet is looked up by its UTF-8
    // name.
    EXPECT_EQ(book.sheet_by_name("한글 시트").cell_value(4, 3), CellValue::make_number(5));
    EXPECT_EQ(book.sheet_by_name("Empty").nrows(), 0);
    // The error for an unknown sheet has to name both the file and the sheet that was asked for.
    try {
        book.sheet_by_name("Nope");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("formatting.xls"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Nope"), std::string::npos) << e.what();
    }
}

TEST(XlsFixture, CellValuesOfEveryRecordKind) {
    const ReadSheet& s = formatting_book().sheet_by_name("Cells");
    struct Case {
        int row, col;
        CellValue value;
    };
    // Blank cells, cells covered by a merged range and cells outside the used range all compare
    // equal to a default CellValue. The text of the merged range in row 12 belongs to its first
    // cell alone. An RK number may be an integer to be divided by 100, which is how 12.34 is held
    // as 1234.
    const Case cases[] = {
        {0, 0, CellValue::make_text("Hello")},
        {0, 1, CellValue::make_number(0.1)},    // NUMBER
        {0, 2, CellValue::make_number(42)},     // RK integer
        {0, 3, CellValue::make_number(1.25)},   // RK float
        {0, 4, CellValue::make_number(12.34)},  // RK integer / 100
        {0, 5, CellValue::make_bool(true)},
        {0, 6, CellValue::make_bool(false)},
        {0, 7, CellValue::make_text("냉난방 설비")},
        {0, 8, CellValue::make_number(-7)},
        {1, 0, CellValue::make_number(1)},  // MULRK
        {1, 2, CellValue::make_number(3.5)},
        {1, 3, CellValue::make_number(-4)},
        {1, 4, CellValue::make_number(1000000)},
        {2, 1, CellValue{}},  // MULBLANK
        {2, 5, CellValue{}},  // BLANK
        {12, 1, CellValue::make_text("merged across")},
        {12, 2, CellValue{}},
        {100, 100, CellValue{}},  // outside the used range
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s.cell_value(c.row, c.col), c.value) << "row " << c.row << " col " << c.col;
    }
}

TEST(XlsFixture, FormattingRecordsOfCells) {
    const ReadBook& book = formatting_book();
    const ReadSheet& s = book.sheet_by_name("Cells");
    struct Case {
        int row, col;
        int hor_align;
        bool wrap, shrink;
        int font_height;
    };
    // Alignment 1 is left, 2 centre and 3 right, with 0 for general. Font heights are in
    // twentieths of a point, so 200 is 10 points and 100 is 5.
    const Case cases[] = {
        {2, 0, 2, false, false, 200},  // formatted blanks keep their record
        {2, 5, 3, false, false, 200}, {3, 0, 1, false, false, 200}, {4, 0, 2, true, false, 200},
        {5, 0, 3, false, true, 200},  {6, 0, 0, false, false, 100}, {7, 0, 0, false, false, 120},
        {8, 0, 0, false, false, 160}, {9, 0, 0, false, false, 180}, {10, 0, 0, false, false, 240},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + " col " + std::to_string(c.col));
        // A cell's look is found in two steps: its index leads to an entry of xf_list(), and the
        // font index in there to an entry of font_list(). Each index is checked against its list
        // before it is used, and a failed check ends the test.
        int xf_index = s.cell_xf_index(c.row, c.col);
        ASSERT_LT(xf_index, static_cast<int>(book.xf_list().size()));
        const XFRecord& xf = book.xf_list()[xf_index];
        EXPECT_EQ(xf.hor_align, c.hor_align);
        EXPECT_EQ(xf.wrap, c.wrap);
        EXPECT_EQ(xf.shrink_to_fit, c.shrink);
        ASSERT_LT(xf.font_index, static_cast<int>(book.font_list().size()));
        // BIFF files leave out font number 4, so number 5 in a file is the fifth font stored. The
        // heights come out right only if the index and the list treat this gap in the same way.
        EXPECT_EQ(book.font_list()[xf.font_index].height, c.font_height);
    }
    // The last fonts sit past the missing font 4 in the file.
    EXPECT_GE(book.xf_list()[s.cell_xf_index(10, 0)].font_index, 4);
    const XFRecord& bold = book.xf_list()[s.cell_xf_index(8, 0)];
    EXPECT_TRUE(book.font_list()[bold.font_index].bold);
}

TEST(XlsFixture, NumberFormatTexts) {
    const ReadBook& book = formatting_book();
    const ReadSheet& s = book.sheet_by_name("Cells");
    const std::string expected[] = {"0.00_ ", "0.00", "#,##0", "0%", "0.0", "yyyy-mm-dd"};
    // The six formats stand in column 2 of rows 3 to 8, in the order of the expected texts.
    for (int i = 0; i < 6; ++i) {
        const XFRecord& xf = book.xf_list()[s.cell_xf_index(3 + i, 2)];
        EXPECT_EQ(book.format_map().at(xf.format_key), expected[i]) << "key " << xf.format_key;
    }
    // Formats 0 and 49 are built into the file format and need no record of their own, yet the map
    // has to give their texts. A missing key makes at() throw.
    EXPECT_EQ(book.format_map().at(0), "General");
    EXPECT_EQ(book.format_map().at(49), "@");
}

TEST(XlsFixture, MergedRangesAsHalfOpenQuadruples) {
    // auto makes a copy, so sorting leaves the shared book as it is. Once sorted, the ranges
    // compare equal whatever their order in the file.
    auto merged = formatting_book().sheet_by_name("Cells").merged_cells();
    std::sort(merged.begin(), merged.end());
    // The numbers are first row, end row, first column and end column, with both ends excluded.
    // {12, 13, 1, 5} is row 12 with columns 1 to 4, which is B13:E13.
    EXPECT_EQ(merged, (std::vector<MergedRange>{{12, 13, 1, 5}, {13, 15, 2, 4}, {13, 16, 0, 1}}));
}

TEST(XlsFixture, ComputedColumnWidths) {
    const ReadSheet& s = formatting_book().sheet_by_name("Cells");
    // Widths are in 1/256 of a character, so 256 * 20 is a column of twenty characters and 100 is
    // less than half of one.
    EXPECT_EQ(s.computed_column_width(0), 3000);
    EXPECT_EQ(s.computed_column_width(1), 256 * 20);
    EXPECT_EQ(s.computed_column_width(5), 100);
    EXPECT_EQ(s.computed_column_width(2), 8 * 256);  // no width of its own
}

// Each row has a text of 305 characters and one of 405, and the second needs two bytes a
// character. The 24 rows make 24 * (305 + 810) = 26760 bytes, while a BIFF8 record holds at most
// 8224, so the table has to run through several records.
TEST(XlsFixture, LongSharedStringsAcrossContinueRecords) {
    auto book = read_xls(fixture("long_sst.xls"));
    const ReadSheet& s = book->sheet_by_name("Strings");
    ASSERT_EQ(s.nrows(), 24);
    // The last of these 37 characters lies outside ASCII but still fits in one byte, so the Latin
    // text can be stored narrow and yet needs two bytes in UTF-8.
    const std::u16string alphabet = u"abcdefghijklmnopqrstuvwxyz0123456789\u00e9";
    for (int i = 0; i < s.nrows(); ++i) {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%03d-", i);
        std::u16string latin, korean;
        for (int k = 0; k < 300; ++k) latin += alphabet[(i + k) % alphabet.size()];
        // Hangul syllables take up 11172 codes from U+AC00. The largest offset here is 23 * 7 +
        // 399 = 560, so each character is a syllable.
        for (int k = 0; k < 400; ++k) korean += static_cast<char16_t>(0xAC00 + (i * 7 + k) % 11172);
        // The prefix makes each text unique: row 7 starts with L007- and K007-, so a string given
        // to the wrong cell is noticed at once.
        std::string latin_utf8 = std::string("L") + prefix, korean_utf8 = std::string("K") + prefix;
        xls::append_utf8(latin_utf8, latin);
        xls::append_utf8(korean_utf8, korean);
        EXPECT_EQ(s.cell_value(i, 0).text, latin_utf8) << "row " << i;
        EXPECT_EQ(s.cell_value(i, 1).text, korean_utf8) << "row " << i;
    }
}

TEST(XlsFixture, UnreadableFilesNameTheFile) {
    const std::string garbage = std::string(HVAC_BINARY_DIR) + "/xls_garbage.xls";
    FILE* f = std::fopen(garbage.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("this is not a workbook", f);
    std::fclose(f);
    // A damaged file, one that doesn't exist and one that is no workbook at all. For each, both
    // entry points have to raise an Error with the full path in it.
    const std::string paths[] = {fixture("truncated.xls"), fixture("missing.xls"), garbage};
    for (const auto& path : paths) {
        for (auto reader : {&read_xls, &open_workbook}) {
            try {
                reader(path);
                ADD_FAILURE() << path << " read without error";
            } catch (const Error& e) {
                EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            }
        }
    }
}

TEST(XlsFixture, OpenWorkbookDispatchesOnContent) {
    auto xls = open_workbook(fixture("formatting.xls"));
    // The name of the first sheet shows which file was read: "Cells" is in the .xls fixture and
    // "Prices" in the .xlsx one.
    EXPECT_EQ(xls->sheet_names().front(), "Cells");
    auto xlsx = open_workbook(std::string(HVAC_SOURCE_DIR) + "/tests/data/xlsx/basic.xlsx");
    EXPECT_EQ(xlsx->sheet_names().front(), "Prices");
}

// A file larger than any workbook may be is refused by its size alone: a
// sparse file stands in for one of 256 MiB and a byte.
TEST(XlsFixture, OversizedFilesAreRefusedBeforeReading) {
    const std::string big = std::string(HVAC_BINARY_DIR) + "/xls_oversized.xls";
    std::FILE* f = std::fopen(big.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // Sets the length to one byte over the limit without writing any data.
    std::filesystem::resize_file(big, kMaxWorkbookFileBytes + 1);
    for (auto reader : {&read_xls, &open_workbook, &read_xlsx}) {
        try {
            reader(big);
            ADD_FAILURE() << "read without error";
        } catch (const Error& e) {
            // The whole message is compared. One byte over 256 MiB still rounds to 256.0, which is
            // why the size and the limit read the same.
            EXPECT_EQ(std::string(e.what()),
                      big + ": the file is too large to be read (256.0 MiB; a workbook may have "
                            "at most 256.0 MiB)");
        }
    }
    // Removes the file so that its 256 MiB don't stay in the build directory.
    std::filesystem::remove(big);
}

}  // namespace
}  // namespace hvac::io
