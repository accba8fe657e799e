// The reader against record streams built in memory: cached formula results,
// strings split at awkward places, column widths and damaged input.

#include <gtest/gtest.h>

#include "BiffBuilder.h"
#include "io/util/Error.h"
#include "io/xls/XlsReader.h"

namespace hvac::io {
namespace {

using test::Bytes;
using Records = std::vector<std::pair<std::uint16_t, Bytes>>;

constexpr std::uint16_t kFormula = 0x0006, kFilePass = 0x002F, kContinue = 0x003C,
                        kDefColWidth = 0x0055, kColInfo = 0x007D, kBoundSheet = 0x0085,
                        kStandardWidth = 0x0099, kMulRk = 0x00BD, kMergedCells = 0x00E5,
                        kSst = 0x00FC, kXf = 0x00E0, kLabelSst = 0x00FD, kNumber = 0x0203,
                        kLabel = 0x0204, kString = 0x0207;

// Puts the record stream into a compound file under the given stream name and reads that from
// memory. The name "crafted.xls" is the one that error messages have to begin with.
std::unique_ptr<ReadBook> read(const std::vector<std::uint8_t>& stream,
                               const char* stream_name = "Workbook") {
    return read_xls_bytes(test::wrap_in_ole(stream, stream_name), "crafted.xls");
}

std::unique_ptr<ReadBook> read(const Records& globals, const Records& cells) {
    return read(test::one_sheet_stream(globals, cells));
}

// Builds the body of a FORMULA record. The result has to be exactly eight bytes, either a double
// or a special_result(), as the fields after it have fixed places.
Bytes formula(unsigned row, unsigned col, const Bytes& result) {
    Bytes b;
    b.cell(row, col, 0);
    b.v.insert(b.v.end(), result.v.begin(), result.v.end());
    return b.u16(0).u32(0).u16(0);  // flags, chain, empty token list
}

// Fills the eight bytes of a double with a result that is no number. The last two bytes, 0xFFFF,
// mark it as such, and read as a double they would make a NaN, so an ordinary number can't be
// mistaken for it. The first byte is the kind: 0 for a text in the STRING record that follows, 1
// for a boolean, 2 for an error and 3 for an empty text. The third byte is the value of a boolean
// or an error.
Bytes special_result(unsigned type, unsigned value) {
    return Bytes().u8(type).u8(0).u8(value).u8(0).u8(0).u8(0).u16(0xFFFF);
}

TEST(XlsRecords, FormulaCachedResults) {
    auto book = read({}, {
                             {kFormula, formula(0, 0, Bytes().f64(3.5))},
                             {kFormula, formula(1, 0, special_result(0, 0))},
                             {kString, Bytes().str16("Total")},
                             {kFormula, formula(2, 0, special_result(1, 1))},
                             {kFormula, formula(3, 0, special_result(2, 0x07))},
                             {kFormula, formula(4, 0, special_result(3, 0))},
                             // A long result text goes on in a CONTINUE record, wider.
                             {kFormula, formula(5, 0, special_result(0, 0))},
                             {kString, Bytes().u16(4).u8(0).raw("ab")},
                             {kContinue, Bytes().u8(1).wide(u"한글")},
                             // A STRING without its FORMULA belongs to no cell.
                             {kString, Bytes().str16("stray")},
                         });
    const ReadSheet& s = book->sheet_by_name("S");
    EXPECT_EQ(s.cell_value(0, 0), CellValue::make_number(3.5));
    EXPECT_EQ(s.cell_value(1, 0), CellValue::make_text("Total"));
    EXPECT_EQ(s.cell_value(2, 0), CellValue::make_bool(true));
    EXPECT_EQ(s.cell_value(3, 0), CellValue::make_error(0x07));
    EXPECT_EQ(s.cell_value(4, 0), CellValue::make_text(""));
    // The text is announced with four characters. Two are narrow, and the other two follow in the
    // CONTINUE record behind a new flag byte that makes them wide.
    EXPECT_EQ(s.cell_value(5, 0), CellValue::make_text("ab한글"));
    // Rows 0 to 5 and no more, so the stray STRING at the end has added no cell.
    EXPECT_EQ(s.nrows(), 6);
}

// Characters that go on in a CONTINUE record start with a new flag byte for their width, while
// rich-text runs go on without one. Taking the run's first byte for a flag would shift all that
// follows by one byte. The two runs of four bytes and the five phonetic bytes aren't part of any
// text, but have to be skipped exactly for the next string to be found.
TEST(XlsRecords, SharedStringsSplitAtEveryKindOfBorder) {
    // clang-format off
    Records globals = {
        {kSst, Bytes().u32(5).u32(5)
                   .u16(5).u8(0).raw("Hello")
                   .u16(4).u8(0)},                      // header ends the record ...
        {kContinue, Bytes().u8(1).wide(u"한국어!")       // ... the continuation restates the width
                        .u16(6).u8(1).wide(u"AB")},     // wide characters, then
        {kContinue, Bytes().u8(0).raw("CDEF")           // narrow ones go on
                        .u16(3).u8(0x08).u16(2).raw("abc")  // two rich-text runs,
                        .u32(0)},
        {kContinue, Bytes().u32(0)                      // the second one continued without a flag
                        .u16(3).u8(0x04).u32(5).raw("xyz")  // a phonetic block
                        .raw("12345")},
    };
    // clang-format on
    Records cells;
    // The indexes run backwards, so row 0 refers to string 4 and row 4 to string 0. Texts handed
    // out in the order of the table would end up in the wrong rows.
    for (unsigned i = 0; i < 5; ++i) cells.push_back({kLabelSst, Bytes().cell(i, 0, 0).u32(4 - i)});
    // A LABEL record carries its text itself and doesn't use the shared table.
    cells.push_back({kLabel, Bytes().cell(5, 0, 0).u16(2).u8(1).wide(u"냉방")});
    auto book = read(globals, cells);
    const ReadSheet& s = book->sheet_by_name("S");
    const char* expected[] = {"xyz", "abc", "ABCDEF", "한국어!", "Hello", "냉방"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.cell_value(i, 0).text, expected[i]) << "row " << i;
}

TEST(XlsRecords, ComputedColumnWidth) {
    struct Case {
        const char* what;
        Records cells;
        int col, width;
    };
    // The default width counts characters and is multiplied by 256, while the standard width and
    // the column information are already in 1/256 of a character. Column information covers its
    // first to last column inclusive: for 2 to 4, column 4 is 5000 wide and column 5 falls back to
    // eight characters. A last column of 0xFFFF lies far past a sheet's 256 columns and still has
    // to give column 255 its width.
    const Case cases[] = {
        {"no width records", {}, 0, 8 * 256},
        {"default width in characters", {{kDefColWidth, Bytes().u16(10)}}, 3, 10 * 256},
        {"standard width wins over the default",
         {{kDefColWidth, Bytes().u16(10)}, {kStandardWidth, Bytes().u16(3000)}},
         3,
         3000},
        {"column information wins",
         {{kStandardWidth, Bytes().u16(3000)},
          {kColInfo, Bytes().u16(2).u16(4).u16(5000).u16(15).u16(0).u16(0)}},
         4,
         5000},
        {"column after the information",
         {{kColInfo, Bytes().u16(2).u16(4).u16(5000).u16(15).u16(0).u16(0)}},
         5,
         8 * 256},
        {"information for every possible column",
         {{kColInfo, Bytes().u16(0).u16(0xFFFF).u16(700).u16(15).u16(0).u16(0)}},
         255,
         700},
    };
    for (const auto& c : cases) {
        auto book = read({}, c.cells);
        EXPECT_EQ(book->sheet_by_name("S").computed_column_width(c.col), c.width) << c.what;
    }
}

TEST(XlsRecords, EmbeddedChartSubstreamIsSkipped) {
    test::StreamBuilder chart;
    // The chart has a number for the same cell as the sheet, so a reader that took in the chart's
    // records would show 99 instead of 1.
    chart.bof(0x0020).add(kNumber, Bytes().cell(0, 0, 0).f64(99)).eof();
    Records cells = {{kNumber, Bytes().cell(0, 0, 0).f64(1)}};
    auto stream = test::one_sheet_stream({}, cells);
    // Splice the chart in before the sheet's EOF, followed by one more cell.
    test::StreamBuilder tail;
    tail.add(kNumber, Bytes().cell(1, 0, 0).f64(2));
    // An EOF record is a bare header of four bytes, so end() - 4 is the place just before the
    // sheet's own EOF. end() is taken anew for the second insert, which puts the extra cell behind
    // the chart.
    stream.insert(stream.end() - 4, chart.data.begin(), chart.data.end());
    stream.insert(stream.end() - 4, tail.data.begin(), tail.data.end());
    auto book = read(stream);
    const ReadSheet& s = book->sheet_by_name("S");
    EXPECT_EQ(s.cell_value(0, 0), CellValue::make_number(1));
    // This cell follows the chart's EOF, so reading it shows that the inner EOF didn't end the
    // sheet.
    EXPECT_EQ(s.cell_value(1, 0), CellValue::make_number(2));
}

TEST(XlsRecords, OlderStreamNameBook) {
    auto book = read(test::one_sheet_stream({}, {{kNumber, Bytes().cell(0, 0, 0).f64(7)}}), "Book");
    EXPECT_EQ(book->sheet_by_name("S").cell_value(0, 0), CellValue::make_number(7));
}

std::vector<std::uint8_t> two_sheets_at_one_offset() {
    test::StreamBuilder s;
    s.bof(0x0005);
    // The sheet's offset is the first field of the record body, four bytes past the start of the
    // record. The place has to be noted before the record is added.
    std::size_t first = s.size() + 4;
    s.add(kBoundSheet, Bytes().u32(0).u8(0).u8(0).str8("A"));
    std::size_t second = s.size() + 4;
    s.add(kBoundSheet, Bytes().u32(0).u8(0).u8(0).str8("B"));
    s.eof();
    // The stream's size at this point is where the next BOF will stand, and both sheet records are
    // pointed at it.
    s.patch_u32(first, static_cast<std::uint32_t>(s.size()));
    s.patch_u32(second, static_cast<std::uint32_t>(s.size()));
    s.bof(0x0010).eof();
    return s.data;
}

// Where the body of the first record `id` starts.
std::size_t body_offset(const std::vector<std::uint8_t>& stream, std::uint16_t id) {
    // Goes from record to record by their headers, with two bytes for the number and two for the
    // body length, low byte first. It compares numbers at record starts only, so equal bytes
    // inside a body can't match.
    for (std::size_t pos = 0; pos + 4 <= stream.size();) {
        std::size_t len = stream[pos + 2] | (stream[pos + 3] << 8);
        if ((stream[pos] | (stream[pos + 1] << 8)) == id) return pos + 4;
        pos += 4 + len;
    }
    // Throwing keeps a test from patching a wrong place when the record isn't there.
    throw std::logic_error("record not in stream");
}

// Works on its own copy and shortens that from the end. drop must not be larger than the stream,
// or the subtraction would wrap around.
std::vector<std::uint8_t> cut(std::vector<std::uint8_t> stream, std::size_t drop) {
    stream.resize(stream.size() - drop);
    return stream;
}

// One long shared string that thousands of cells refer to.
std::vector<std::uint8_t> shared_text_bomb() {
    // The string of 65535 characters is the longest that its 16-bit count allows. It is split
    // because its body would come to 65546 bytes, more than a record's 16-bit length can state,
    // while the first part makes 60011.
    Records globals = {
        {kSst, Bytes().u32(1).u32(1).u16(65535).u8(0).raw(std::string(60000, 'x'))},
        {kContinue, Bytes().u8(0).raw(std::string(5535, 'x'))},
    };
    Records cells;
    // The 1100 cells would expand to 72088500 characters from a table of about 64 KiB, so copying
    // the text into each cell has to stop at some limit.
    for (unsigned i = 0; i < 1100; ++i) cells.push_back({kLabelSst, Bytes().cell(i, 0, 0).u32(0)});
    return test::one_sheet_stream(globals, cells);
}

TEST(XlsRecords, DamagedInputNamesTheFileAndTheFault) {
    const Records number = {{kNumber, Bytes().cell(0, 0, 0).f64(1)}};
    test::StreamBuilder biff5, eof_only;
    biff5.add(0x0809, Bytes().u16(0x0500).u16(0x0005)).eof();
    eof_only.eof();
    struct Case {
        const char* what;
        std::vector<std::uint8_t> stream;
        const char* message;
    };
    // Cutting four bytes takes off the final EOF, and cutting seven also takes three bytes from
    // the body of the NUMBER before it. Messages name cells as a spreadsheet does, so row 2 and
    // column 1 become B3. The MULRK record has one value but claims columns 0 to 5, and the
    // reversed range runs from row 3 to row 1.
    const Case cases[] = {
        {"no BOF", eof_only.data, "does not start with a BOF"},
        {"BIFF5", biff5.data, "not a BIFF8 workbook"},
        {"encrypted", test::one_sheet_stream({{kFilePass, Bytes().u16(1)}}, {}), "encrypted"},
        {"stream ends inside a record", cut(test::one_sheet_stream({}, number), 7), "cut short"},
        {"stream ends before EOF", cut(test::one_sheet_stream({}, number), 4), "ends at offset"},
        {"short cell record", test::one_sheet_stream({}, {{kNumber, Bytes().cell(0, 0, 0)}}),
         "sheet \"S\": record 0x0203"},
        {"missing shared string", test::one_sheet_stream({}, {{kLabelSst, Bytes().cell(2, 1, 0).u32(5)}}),
         "cell B3: shared string 5 does not exist"},
        {"short shared string table",
         test::one_sheet_stream({{kSst, Bytes().u32(10).u32(10).str16("one")}}, {}),
         "ends after 1 of its 10 strings"},
        {"merged range count beyond the record",
         test::one_sheet_stream({}, {{kMergedCells, Bytes().u16(100).u16(0).u16(1).u16(0).u16(1)}}),
         "shorter than its contents"},
        {"reversed merged range",
         test::one_sheet_stream({}, {{kMergedCells, Bytes().u16(1).u16(3).u16(1).u16(0).u16(1)}}),
         "reversed"},
        {"MULRK cell count against its columns",
         test::one_sheet_stream({}, {{kMulRk, Bytes().u16(0).u16(0).u16(0).u32(2).u16(5)}}), "MULRK"},
        {"sheets at one offset", two_sheets_at_one_offset(), "overlaps"},
        {"shared text copied without end", shared_text_bomb(), "more shared text"},
        {"missing formatting record",
         test::one_sheet_stream({}, {{kNumber, Bytes().cell(0, 2, 5).f64(1)}}),
         "cell C1: formatting record 5 does not exist"},
        {"formatting record with a missing font",
         test::one_sheet_stream({{kXf, Bytes().u16(9).u16(0).u16(0).u32(0).u32(0).u32(0).u16(0)}},
                                {}),
         "formatting record 1 refers to a font"},
        {"sheet beyond the stream",
         [] {
             auto s = test::one_sheet_stream({}, {});
             // The offset is stored low byte first, so its fourth byte is the highest. With 0x7F
             // there it is at least 2130706432, far past the end of this small stream.
             s[body_offset(s, kBoundSheet) + 3] = 0x7F;  // high byte of the sheet's offset
             return s;
         }(),
         "beyond the end"},
    };
    for (const auto& c : cases) {
        try {
            read(c.stream);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Error& e) {
            std::string msg = e.what();
            // The file name has to open the message and the fault may stand anywhere after it,
            // since some messages name a sheet or a cell in between.
            EXPECT_EQ(msg.rfind("crafted.xls: ", 0), 0u) << c.what << ": " << msg;
            EXPECT_NE(msg.find(c.message), std::string::npos) << c.what << ": " << msg;
        }
    }
}

TEST(XlsRecords, DamagedContainerNamesTheFile) {
    auto no_workbook = test::wrap_in_ole(test::one_sheet_stream({}, {}), "Other");
    auto junk = test::wrap_in_ole(test::one_sheet_stream({}, {}));
    // The first eight bytes are the signature and stay as they are. The input still counts as a
    // compound file, and the error has to come from the rest of the 512-byte header.
    std::fill(junk.begin() + 8, junk.begin() + 512, 0xAB);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    const Case cases[] = {
        {"no workbook stream", no_workbook, "no workbook stream"},
        {"damaged header", junk, "damaged .xls container"},
        {"not OLE2", {'P', 'K', 3, 4}, "not a legacy Excel"},
        {"empty", {}, "not a legacy Excel"},
    };
    for (const auto& c : cases) {
        try {
            // Called directly, because read() would wrap these bytes in an intact container and
            // hide the damage.
            read_xls_bytes(c.bytes, "crafted.xls");
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Error& e) {
            std::string msg = e.what();
            EXPECT_EQ(msg.rfind("crafted.xls: ", 0), 0u) << c.what << ": " << msg;
            EXPECT_NE(msg.find(c.message), std::string::npos) << c.what << ": " << msg;
        }
    }
}

}  // namespace
}  // namespace hvac::io
