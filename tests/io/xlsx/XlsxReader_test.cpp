/*
 * Builds small xlsx packages part by part, reads them back with read_xlsx and compares the cells,
 * formats and merged ranges, or the text of the Error thrown. A test alters the map of parts that
 * package() returns, write_package zips that map to disk, and the reader gets the resulting path.
 * The workbook, relationship, string and style constants are common to these tests, so the indexes
 * expected below depend on their contents. One test reads a stored fixture instead. The failure
 * tests also require the path in the message, so that a user can tell which file was at fault.
 */
#include "io/xlsx/XlsxReader.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <string>

#include "io/util/Error.h"
#include "testutil/BuildPaths.h"

namespace hvac::io {
namespace {

using Parts = std::map<std::string, std::string>;

// The names are fixed, so a later run writes over the files of an earlier one. Tests that may run
// at the same time need different names.
std::string temp_path(const std::string& name) {
    return std::string(HVAC_BINARY_DIR) + "/xlsx_reader_" + name;
}

// Writes a package of the given parts; the reader needs no content types.
std::string write_package(const std::string& name, const Parts& parts) {
    std::string path = temp_path(name);
    int err = 0;
    // ZIP_TRUNCATE drops what an earlier package of the same name held. With ZIP_CREATE alone the
    // old entries would stay, and a test that leaves a part out could still find it there.
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    EXPECT_NE(zip, nullptr);
    for (const auto& [part, text] : parts) {
        // The final 0 leaves the buffer with the caller, and libzip reads it only in zip_close.
        // The text must therefore outlive this loop, which it does because the binding refers to
        // the caller's map and not to a copy.
        zip_source_t* src = zip_source_buffer(zip, text.data(), text.size(), 0);
        const zip_int64_t index = zip_file_add(zip, part.c_str(), src, ZIP_FL_OVERWRITE);
        EXPECT_GE(index, 0);
        // The fastest level: some parts are tens of megabytes.
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
    }
    // The parts are compressed and written here, so an error in a source or on the disk shows up
    // at this call and not in the loop.
    EXPECT_EQ(zip_close(zip), 0);
    return path;
}

const char* kRootRels =
    R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)";

// The sheet order, the names' alphabetical order and the relationship ids disagree on purpose:
// Zeta comes first but uses rId2, Alpha second with rId1. A reader that sorted, or paired sheets
// with relationships by position, would swap the two.
const char* kWorkbook =
    R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Zeta" sheetId="1" r:id="rId2"/><sheet name="Alpha" sheetId="2" r:id="rId1"/></sheets></workbook>)";

// The two sheet targets take both permitted forms. "worksheets/a.xml" is relative to the
// workbook's folder, xl/, while "/xl/worksheets/z.xml" starts at the package root. Both must
// resolve to the part names used in package().
const char* kWorkbookRels =
    R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/a.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/z.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
</Relationships>)";

// Cells refer to these entries by position from 0. Entry 1 joins its two runs to "rich text " and
// leaves out the phonetic "phon"; entry 2 is a single space that must survive; entry 3 is Korean
// text. An entry added before the end would shift the indexes in the tests.
const char* kSharedStrings =
    R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<si><t>plain</t></si>
<si><r><rPr><b/></rPr><t>rich </t></r><r><t xml:space="preserve">text </t></r><rPh sb="0" eb="1"><t>phon</t></rPh></si>
<si><t xml:space="preserve"> </t></si>
<si><t>냉방</t></si>
</sst>)";

// Format record 1 is the one under test: it points to font 1, of 8 points, and to the custom
// number format 164, whose trailing space has to be kept. Record 0 is what cells without a style
// attribute use.
const char* kStyles =
    R"(<?xml version="1.0"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="1"><numFmt numFmtId="164" formatCode="0.00_ "/></numFmts>
<fonts count="2"><font><sz val="10"/><name val="Arial"/></font><font><b/><sz val="8"/><name val="Arial"/></font></fonts>
<cellXfs count="2"><xf fontId="0" numFmtId="0"/><xf fontId="1" numFmtId="164"><alignment horizontal="center" wrapText="1" shrinkToFit="1"/></xf></cellXfs>
</styleSheet>)";

// The closing tag must stay the last 12 characters, because SheetLargerThanAWholePart cuts it off
// by that length to get the bare opening.
std::string sheet(const std::string& body) {
    return R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" +
           body + "</worksheet>";
}

// Zeta is the sheet that most tests fill; Alpha stays empty unless a body is given. The parts come
// back by value, so a test can erase or replace entries without touching another test's package.
Parts package(const std::string& zeta_body, const std::string& alpha_body = "<sheetData/>") {
    return {{"_rels/.rels", kRootRels},
            {"xl/workbook.xml", kWorkbook},
            {"xl/_rels/workbook.xml.rels", kWorkbookRels},
            {"xl/sharedStrings.xml", kSharedStrings},
            {"xl/styles.xml", kStyles},
            {"xl/worksheets/z.xml", sheet(zeta_body)},
            {"xl/worksheets/a.xml", sheet(alpha_body)}};
}

// The last row and its cells carry no references, so their places follow from order: the row after
// row 4 is row 5, index 4, and its cells fall in columns 0, 1 and 2. Row 2 is absent, which must
// not move row 3 up.
TEST(XlsxReader, CellValuesOfEveryKind) {
    auto path = write_package("values.xlsx", package(R"(
<cols><col min="2" max="3" width="12.5" customWidth="1"/></cols>
<sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c><c r="D1" t="s"><v>3</v></c></row>
<row r="3"><c r="A3"><v>12.7</v></c><c r="B3" t="n"><v>-3</v></c><c r="C3" s="1"/><c r="D3" t="b"><v>1</v></c><c r="E3" t="e"><v>#DIV/0!</v></c></row>
<row r="4"><c r="A4" t="str"><f>A1&amp;"x"</f><v>plainx</v></c><c r="B4" t="inlineStr"><is><t>inline</t></is></c><c r="C4" t="b"><f>TRUE()</f><v>0</v></c></row>
<row><c><v>1</v></c><c><v>2</v></c><c><v></v></c></row>
</sheetData>
<mergeCells count="2"><mergeCell ref="A10:C11"/><mergeCell ref="E1:E2"/></mergeCells>)"));
    auto book = read_xlsx(path);
    EXPECT_EQ(book->sheet_names(), (std::vector<std::string>{"Zeta", "Alpha"}));
    const ReadSheet& s = book->sheet_by_name("Zeta");
    // Rows and columns count from 0 here, while references in the XML count from 1: cell D3 is row
    // 2, column 3.
    struct Case {
        int row, col;
        CellValue value;
    };
    // The type attribute decides how the value is read: "s" looks up a shared string, "str" and
    // "inlineStr" carry their own text, "b" gives a bool, and a missing type means a number. The
    // error text #DIV/0! becomes code 0x07. A cell that is blank or has an empty value compares
    // equal to a default CellValue.
    const Case cases[] = {
        {0, 0, CellValue::make_text("plain")},
        {0, 1, CellValue::make_text("rich text ")},
        {0, 2, CellValue::make_text(" ")},
        {0, 3, CellValue::make_text("냉방")},
        {2, 0, CellValue::make_number(12.7)},
        {2, 1, CellValue::make_number(-3)},
        {2, 2, CellValue{}},
        {2, 3, CellValue::make_bool(true)},
        {2, 4, CellValue::make_error(0x07)},
        {3, 0, CellValue::make_text("plainx")},
        {3, 1, CellValue::make_text("inline")},
        {3, 2, CellValue::make_bool(false)},
        {4, 0, CellValue::make_number(1)},
        {4, 1, CellValue::make_number(2)},
        {4, 2, CellValue{}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s.cell_value(c.row, c.col), c.value) << "row " << c.row << " col " << c.col;
    }
    // The entity in the XML is decoded, so &amp; comes back as a plain ampersand. A cell without a
    // formula answers with an empty string and not with an error.
    EXPECT_EQ(s.cell_formula(3, 0), "A1&\"x\"");
    EXPECT_EQ(s.cell_formula(3, 2), "TRUE()");
    EXPECT_EQ(s.cell_formula(3, 1), "");
    auto merged = s.merged_cells();
    // Each range is first row, end row, first column, end column, with the ends exclusive: A10:C11
    // gives rows 9 to 11 and columns 0 to 3. The ranges keep the order of the file, so E1:E2 comes
    // second although it lies higher.
    EXPECT_EQ(merged, (std::vector<MergedRange>{{9, 11, 0, 3}, {0, 2, 4, 5}}));
    // Widths are in 1/256 of a character, so 12.5 * 256 = 3200. The one col element spans columns
    // 2 to 3, which are indexes 1 and 2, and both must get the width.
    EXPECT_EQ(s.computed_column_width(1), 3200);
    EXPECT_EQ(s.computed_column_width(2), 3200);

    // C3 has a style but no value. Its format must still be reachable, since a blank cell can
    // carry formatting that matters.
    const XFRecord& xf = book->xf_list().at(s.cell_xf_index(2, 2));
    // Code 2 stands for the "center" of the style sheet.
    EXPECT_EQ(xf.hor_align, 2);
    EXPECT_TRUE(xf.wrap);
    EXPECT_TRUE(xf.shrink_to_fit);
    // Font heights are in twentieths of a point: 8 * 20 = 160. Font 0, with 10 points, would give
    // 200, so this also shows that the record led to the right font.
    EXPECT_EQ(book->font_list().at(xf.font_index).height, 160);
    EXPECT_EQ(book->format_map().at(xf.format_key), "0.00_ ");
}

// Reads a package made by another writer, so that the reader is not tested solely against the XML
// written by hand above. The expected values mirror the stored file and must change along with it.
TEST(XlsxReader, FixtureWrittenByOpenpyxl) {
    auto book = read_xlsx(std::string(HVAC_SOURCE_DIR) + "/tests/data/xlsx/basic.xlsx");
    EXPECT_EQ(book->sheet_names(), (std::vector<std::string>{"Prices", "CURRENCY"}));
    const ReadSheet& prices = book->sheet_by_name("Prices");
    EXPECT_EQ(prices.cell_value(1, 0), CellValue::make_text("ARUN-100"));
    EXPECT_EQ(prices.cell_value(1, 2), CellValue::make_number(1200.5));
    EXPECT_EQ(prices.cell_value(2, 0), CellValue::make_number(22));
    EXPECT_TRUE(prices.cell_value(2, 2).empty());
    EXPECT_EQ(prices.cell_value(3, 0), CellValue::make_text("냉방기"));
    EXPECT_EQ(prices.cell_value(3, 1), CellValue::make_bool(true));
    // The range is A6:C7 in the sheet's own notation, with exclusive ends.
    EXPECT_EQ(prices.merged_cells(), (std::vector<MergedRange>{{5, 7, 0, 3}}));
    EXPECT_EQ(prices.computed_column_width(4), 30 * 256);
    const ReadSheet& currency = book->sheet_by_name("CURRENCY");
    EXPECT_EQ(currency.cell_value(1, 1), CellValue::make_text("€"));
    EXPECT_EQ(currency.cell_value(2, 1), CellValue::make_number(1.5));
}

// Each case damages one thing in an otherwise readable package, and the message has to lead to it:
// to the part, the sheet or the cell.
TEST(XlsxReader, DamagedPackagesNameTheFileAndThePlace) {
    struct Case {
        const char* name;
        Parts parts;
        const char* message;
    };
    Parts no_workbook = package("<sheetData/>");
    no_workbook.erase("xl/workbook.xml");
    // Nothing in the test asks for Alpha, yet reading must fail: a listed sheet without its part
    // is an error at load time, not at first use.
    Parts no_sheet = package("<sheetData/>");
    no_sheet.erase("xl/worksheets/a.xml");
    // The sheet refers 1,100 times to shared string 4, which the lines below add. With 70,000
    // characters each, a few kilobytes of XML and one stored string would grow to 77 million
    // characters of cell text.
    Parts bomb = package([] {
        std::string rows = "<sheetData>";
        for (int i = 1; i <= 1100; ++i) rows += "<row><c t=\"s\"><v>4</v></c></row>";
        return rows + "</sheetData>";
    }());
    // Inserting before the last closing tag makes the new text entry 4, right after the four of
    // the constant. Anywhere else it would take another index and the cells would miss it.
    bomb["xl/sharedStrings.xml"].insert(bomb["xl/sharedStrings.xml"].rfind("</sst>"),
                                        "<si><t>" + std::string(70000, 'x') + "</t></si>");
    // The bad numbers lie just outside what the constants offer: string 9 where entries 0 to 3
    // exist, record 7 where there are 0 and 1. The reference "2B" has its digits before its
    // letters, and C3:A1 ends before it starts.
    const Case cases[] = {
        {"bomb.xlsx", bomb, "more shared text"},
        {"broken.xlsx", package("<sheetData><row>"), "xl/worksheets/z.xml: broken XML"},
        {"bad_sst.xlsx",
         package(R"(<sheetData><row><c r="B2" t="s"><v>9</v></c></row></sheetData>)"),
         "sheet \"Zeta\": cell B2: shared string \"9\" does not exist"},
        {"bad_xf.xlsx",
         package(R"(<sheetData><row><c r="A2" s="7"><v>1</v></c></row></sheetData>)"),
         "cell A2: formatting record 7 does not exist"},
        {"bad_ref.xlsx", package(R"(<sheetData><row><c r="2B"><v>1</v></c></row></sheetData>)"),
         "bad cell reference \"2B\""},
        {"bad_number.xlsx",
         package(R"(<sheetData><row><c r="C1"><v>abc</v></c></row></sheetData>)"),
         "cell C1: \"abc\" is not a number"},
        {"bad_merge.xlsx",
         package(R"(<sheetData/><mergeCells><mergeCell ref="C3:A1"/></mergeCells>)"),
         "bad merged range"},
        {"no_workbook.xlsx", no_workbook, "missing workbook part"},
        {"no_sheet.xlsx", no_sheet, "missing part of sheet \"Alpha\""},
    };
    for (const auto& c : cases) {
        std::string path = write_package(c.name, c.parts);
        try {
            read_xlsx(path);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error& e) {
            std::string msg = e.what();
            // Searching backwards from position 0 can match only at the start, so this requires
            // the message to begin with the path.
            EXPECT_EQ(msg.rfind(path + ": ", 0), 0u) << msg;
            EXPECT_NE(msg.find(c.message), std::string::npos) << msg;
        }
    }
}

// Sheet parts are read as a stream, so a sheet beyond the limit of parts read
// whole (64 MiB), as the program's own report of 10,000 pages has, reads; a
// text cut at the edge of a piece of the stream reads whole.
TEST(XlsxReader, SheetLargerThanAWholePart) {
    const std::size_t piece = 256 << 10;  // the reader's piece of a stream
    // Dropping the 12 characters of the closing tag leaves an open worksheet to which the rows can
    // be added.
    const std::string prefix = sheet("").substr(0, sheet("").size() - 12), head = "<sheetData>",
                      row = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>)";
    Parts parts = package("");
    std::string& xml = parts["xl/worksheets/z.xml"];  // built in place: it is large
    // One reservation covers the 65 MiB of padding and the rest, which spares copying the text as
    // it grows.
    xml.reserve((std::size_t{66} << 20));
    xml = prefix + head;
    // The padding makes the opening of the cell end 8 bytes before the edge of the first piece.
    // "straddle" then falls in the first piece and "s the edge" in the second, so the text comes
    // out right only if the two are joined.
    xml.append(piece - 8 - xml.size() - row.size(), ' ');
    xml += row + R"(straddles the edge</t></is></c>)"
                 R"(<c r="B1" t="s"><v>3</v></c><c r="C1"><v>1234.5</v></c></row>)";
    // Spaces between rows mean nothing in the sheet, but they take the part past the limit of 64
    // MiB and compress to very little.
    xml.append(std::size_t{65} << 20, ' ');
    xml += R"(<row r="1048576"><c r="XFD1048576" t="s"><v>1</v></c></row></sheetData>)"
           R"(<mergeCells><mergeCell ref="A2:B3"/></mergeCells></worksheet>)";
    auto path = write_package("large_sheet.xlsx", parts);
    auto book = read_xlsx(path);
    const ReadSheet& s = book->sheet_by_name("Zeta");
    EXPECT_EQ(s.cell_value(0, 0), CellValue::make_text("straddles the edge"));
    EXPECT_EQ(s.cell_value(0, 1), CellValue::make_text("냉방"));
    EXPECT_EQ(s.cell_value(0, 2), CellValue::make_number(1234.5));
    // XFD1048576 is the last cell the format allows, index 1048575 and 16383. Finding it, and the
    // merged range behind it, shows that the stream was read to its end.
    EXPECT_EQ(s.cell_value(1048575, 16383), CellValue::make_text("rich text "));
    EXPECT_EQ(s.merged_cells(), (std::vector<MergedRange>{{1, 3, 0, 2}}));
}

// The entities would expand to only 8 * 8 * 8 letters at most, so it is the declaration itself
// that is refused, not the size. A sheet and the shared strings are both tried, since sheets are
// read as a stream and the refusal must hold for either way of reading.
TEST(XlsxReader, DocumentTypeDeclarationsAreRefused) {
    const std::string laughs = R"(<?xml version="1.0"?><!DOCTYPE worksheet [<!ENTITY a "aaaaaaaa">
<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;">]><worksheet><sheetData><row><c t="inlineStr"><is><t>&b;</t></is></c></row></sheetData></worksheet>)";
    Parts parts = package("<sheetData/>");
    for (const char* part : {"xl/worksheets/z.xml", "xl/sharedStrings.xml"}) {
        Parts p = parts;
        p[part] = laughs;
        std::string path = write_package("doctype.xlsx", p);
        try {
            read_xlsx(path);
            ADD_FAILURE() << part << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), path + ": " + part +
                                                 ": broken XML (a document type declaration, "
                                                 "which workbook parts never hold)");
        }
    }
}

// Claims a huge uncompressed size for one part in the package's central
// directory, as a zip bomb or a damaged file would.
void inflate_claimed_size(const std::string& path, const std::string& part) {
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    // ASSERT_NE returns from the function when it fails, which is allowed only in a function
    // returning void.
    ASSERT_NE(f, nullptr);
    std::string bytes;
    for (int ch; (ch = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<char>(ch));
    const std::string central_header("PK\x01\x02", 4);
    // The search runs over the copy in memory, so the writes to the file below cannot disturb it.
    for (auto pos = bytes.find(central_header); pos != std::string::npos;
         pos = bytes.find(central_header, pos + 1)) {
        // In a central directory header the name starts at byte 46. This compares just the length
        // of the wanted name, so a longer name with the same beginning would match too.
        if (bytes.compare(pos + 46, part.size(), part) != 0) continue;
        // The field is little-endian: 00 00 20 00 is 0x200000, or 2,097,152 bytes.
        const char huge[4] = {0, 0, 0x20, 0};  // 2 MiB, far beyond what deflate yields
        // The uncompressed size lies at byte 24 of the header. It is overwritten in place, so no
        // offset in the archive moves and the package still opens.
        std::fseek(f, static_cast<long>(pos + 24), SEEK_SET);
        std::fwrite(huge, 1, 4, f);
    }
    std::fclose(f);
}

// The package itself is sound and its sheet tiny; what must be caught is the claimed size, before
// it is believed.
TEST(XlsxReader, PartWithAnImpossibleSize) {
    std::string path = write_package("bomb_size.xlsx", package("<sheetData/>"));
    inflate_claimed_size(path, "xl/worksheets/z.xml");
    try {
        read_xlsx(path);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(path + ": xl/worksheets/z.xml: part is too large"),
                  std::string::npos)
            << e.what();
    }
}

TEST(XlsxReader, UnreadableFilesNameTheFile) {
    std::string garbage = temp_path("garbage.xlsx");
    FILE* f = std::fopen(garbage.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The text starts with the signature of a zip entry, so a look at the first bytes would take
    // it for a package. The space after \x04 matters: a "b" right behind it would be read as
    // another hex digit.
    std::fputs("PK\x03\x04 but not really a zip", f);
    std::fclose(f);
    // The second path is only a name that no test here writes, which covers a file that cannot be
    // opened at all.
    for (const std::string& path : {garbage, temp_path("missing.xlsx")}) {
        try {
            read_xlsx(path);
            ADD_FAILURE() << path << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(path + ": ", 0), 0u) << e.what();
        }
    }
}

}  // namespace
}  // namespace hvac::io
