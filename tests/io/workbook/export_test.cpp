/*
 * Writes small workbooks through Workbook and Worksheet, closes them and checks what landed in the
 * file. Results are read in two ways: read_xlsx shows what a reader gets back as values and
 * merges, while PackageXml opens the XML parts for details such as attributes and styles. The file
 * is inspected only after close(), so a test first makes all its calls on the sheets and then
 * looks at the package. Rows and columns passed to a Worksheet count from 0, whereas cell
 * references, row numbers and sheet part names in the XML count from 1.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "io/util/Error.h"
#include "io/workbook/PackageXml.h"
#include "io/workbook/Workbook.h"
#include "io/xlsx/XlsxReader.h"
#include "testutil/ErrorOf.h"

using namespace hvac::io;

namespace {

// A null node or a missing attribute gives an empty string, so a chain of child() calls needs no
// checks on the way. Comparing with "" therefore accepts both an absent attribute and an empty
// one.
std::string attr(const pugi::xml_node& node, const char* name) {
    return node.attribute(name).value();
}

// Matching on local-name() finds the cell whatever namespace prefix the part uses. The result is a
// null node when the cell has no element, which tests use to prove absence. The reference is
// pasted into the XPath between apostrophes, so it must not contain one.
pugi::xml_node find_cell(const pugi::xml_document& doc, const std::string& ref) {
    return doc.select_node(("//*[local-name()='c'][@r='" + ref + "']").c_str()).node();
}

// The folder takes the name of the running test, so tests of this fixture do not overwrite each
// other's out.xlsx.
struct ExportTest : ::testing::Test {
    // Must stay declared before path, whose initializer reads it; members are initialized in the
    // order of declaration.
    std::filesystem::path dir =
        test_folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string path = (dir / "out.xlsx").string();
};

TEST_F(ExportTest, CellsMergesAndFormulasReadBack) {
    Workbook book(path);
    FormatSpec look;
    look.font_name = "QN스마트체2.0 Regular";
    look.font_size = 7;
    look.top.weight = 1;
    const Format* f = book.add_format(look);
    Worksheet& a = book.add_worksheet("VELTO Z");
    Worksheet& b = book.add_worksheet("Pipe Summary");
    a.write(0, 0, 1.5, f);
    a.write(0, 1, std::string("냉매 배관"), f);
    a.write(1, 0, Formula{"=A1*2"}, f);
    a.write(1, 1, std::string(""), f);
    a.write(1, 2, std::string(""));  // a blank without format carries nothing
    a.write_bool(2, 0, true);
    // Covers rows 3 to 4 and columns 0 to 2, both ends included. The next range shares cells (4,1)
    // and (4,2) with it, and a sheet may not hold overlapping merges.
    a.merge_range(3, 0, 4, 2, std::string("merged"), f);
    a.merge_range(4, 1, 5, 3, 7.0, f);  // overlaps: value only
    a.write(10, 3, 2.0);                // row written after later rows were touched
    b.write(0, 0, std::string("other"));
    book.close();
    EXPECT_TRUE(book.closed());

    auto read = read_xlsx(path);
    EXPECT_EQ(read->sheet_names(), (std::vector<std::string>{"VELTO Z", "Pipe Summary"}));
    const ReadSheet& s = read->sheet_by_name("VELTO Z");
    EXPECT_EQ(s.cell_value(0, 0), CellValue::make_number(1.5));
    EXPECT_EQ(s.cell_value(0, 1), CellValue::make_text("냉매 배관"));
    EXPECT_EQ(s.cell_value(3, 0), CellValue::make_text("merged"));
    EXPECT_EQ(s.cell_value(4, 1), CellValue::make_number(7));
    EXPECT_EQ(s.cell_value(10, 3), CellValue::make_number(2));
    EXPECT_EQ(s.cell_value(2, 0), CellValue::make_bool(true));
    // The reader gives ranges with exclusive ends: rows 3 to 4 come back as 3, 5 and columns 0 to
    // 2 as 0, 3. Only the first range is listed, although the value 7 of the second was read at
    // (4,1) above.
    EXPECT_EQ(s.merged_cells(), (std::vector<MergedRange>{{3, 5, 0, 3}}));
    EXPECT_EQ(read->sheet_by_name("Pipe Summary").cell_value(0, 0), CellValue::make_text("other"));

    PackageXml package(path);
    auto sheet1 = package.xml("xl/worksheets/sheet1.xml");
    // The leading '=' belongs to the API only; the f element holds the bare expression.
    EXPECT_EQ(std::string(find_cell(*sheet1, "A2").child_value("f")), "A1*2");
    // An empty text with a format keeps its cell element for the style's sake, without a v child.
    // C2, written empty and without a format, has no element at all.
    pugi::xml_node blank = find_cell(*sheet1, "B2");
    ASSERT_TRUE(blank);
    EXPECT_FALSE(blank.child("v"));
    EXPECT_NE(attr(blank, "s"), "");
    EXPECT_FALSE(find_cell(*sheet1, "C2"));
    EXPECT_NE(package.bytes("xl/styles.xml").find("QN스마트체2.0 Regular"), std::string::npos);
}

// A text with characters XML cannot carry would make a reader drop the rest
// of the sheet; they are escaped, and the cells after them survive.
TEST_F(ExportTest, TextsWithCharactersXmlCannotCarryReadBack) {
    // Four cases: a noncharacter, control characters, a text that merely looks like an escape, and
    // a surrogate encoded as UTF-8. The third must come back as typed and not as "A", so the
    // writer has to escape its underscore form too. The explicit length 6 counts the four letters
    // of "bell" and the two control bytes.
    const std::string texts[] = {"Lobby\uFFFF", std::string("bell\x07\x1B", 6), "_x0041_",
                                 "\xED\xA0\x80 lone"};
    Workbook book(path);
    Worksheet& ws = book.add_worksheet("Rooms");
    int row = 0;
    for (const auto& text : texts) ws.write(row++, 0, text);
    ws.write(row, 0, std::string("after"));
    book.close();

    const std::string part = PackageXml(path).bytes("xl/worksheets/sheet1.xml");
    // Looks for the raw bytes in the part itself, because a tolerant reader could hide them by
    // returning the right texts anyway.
    for (const char* raw : {"\uFFFF", "\x07", "\x1B", "\xED\xA0\x80"})
        EXPECT_EQ(part.find(raw), std::string::npos);
    auto read = read_xlsx(path);
    const ReadSheet& s = read->sheet_by_name("Rooms");
    EXPECT_EQ(s.cell_value(0, 0).text, "Lobby\uFFFF");
    EXPECT_EQ(s.cell_value(1, 0).text, texts[1]);
    EXPECT_EQ(s.cell_value(2, 0).text, "_x0041_");
    // The three surrogate bytes are not valid UTF-8 and cannot be restored, so this text is the
    // one that changes: a single U+FFFD stands for all three.
    EXPECT_EQ(s.cell_value(3, 0).text, "\uFFFD lone");
    EXPECT_EQ(s.cell_value(4, 0).text, "after");
}

}  // namespace

namespace {

TEST_F(ExportTest, MergeCountsAreTrueBeyondSixteenBits) {
    Workbook book(path);
    // In 16 bits 70000 would wrap to 4464 and 65536 to 0, the case where a count could look like
    // no merges at all. The 3 between them checks that a small sheet is unaffected by its large
    // neighbours.
    const int sizes[] = {70000, 3, 65536};
    for (int n : sizes) {
        Worksheet& s = book.add_worksheet("M" + std::to_string(n));
        // Two-cell ranges side by side, 20 per row.
        for (int i = 0; i < n; ++i)
            s.merge_range(i / 20, 2 * (i % 20), i / 20, 2 * (i % 20) + 1, std::string("m"));
    }
    book.close();

    PackageXml package(path);
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        SCOPED_TRACE(sizes[i]);
        auto sheet = package.xml("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml");
        auto merge_cells = sheet->select_node("//*[local-name()='mergeCells']").node();
        ASSERT_TRUE(merge_cells);
        // Counts the elements really present, so the count attribute is compared with them and not
        // just with the number requested.
        const auto elements = merge_cells.select_nodes("*[local-name()='mergeCell']").size();
        EXPECT_EQ(elements, static_cast<std::size_t>(sizes[i]));
        EXPECT_EQ(attr(merge_cells, "count"), std::to_string(elements));
    }
    auto read = read_xlsx(path);
    EXPECT_EQ(read->sheet_by_name("M70000").merged_cells().size(), 70000u);
    // The last range of that sheet: i = 69999 gives row 69999 / 20 = 3499 and column 2 * (69999 %
    // 20) = 38.
    EXPECT_EQ(read->sheet_by_name("M70000").cell_value(3499, 38).text, "m");
}

TEST_F(ExportTest, PageSetupReachesThePackage) {
    Workbook book(path);
    Worksheet& s = book.add_worksheet("Report");
    s.write(0, 0, 1.0);
    s.set_paper(9);
    s.set_margins({0.2, 0.2, 0.25, 0.25});
    // Zero is a real setting here and has to be written out, as the header and footer checks below
    // require; leaving it out would let a default apply.
    s.set_header_footer_margins(0, 0);
    s.set_print_scale(96);
    s.center_horizontally();
    s.center_vertically();
    s.hide_gridlines();
    // Given out of order and with a 0 on purpose. The file must hold 44 and then 88, and no break
    // before the first row.
    s.set_h_pagebreaks({88, 44, 0});
    s.set_v_pagebreaks({41});
    book.close();

    PackageXml package(path);
    auto doc = package.xml("xl/worksheets/sheet1.xml");
    auto ws = doc->child("worksheet");
    auto margins = ws.child("pageMargins");
    EXPECT_EQ(attr(margins, "left"), "0.2");
    EXPECT_EQ(attr(margins, "top"), "0.25");
    EXPECT_EQ(attr(margins, "header"), "0");
    EXPECT_EQ(attr(margins, "footer"), "0");
    auto setup = ws.child("pageSetup");
    EXPECT_EQ(attr(setup, "paperSize"), "9");
    EXPECT_EQ(attr(setup, "scale"), "96");
    auto print = ws.child("printOptions");
    EXPECT_EQ(attr(print, "horizontalCentered"), "1");
    EXPECT_EQ(attr(print, "verticalCentered"), "1");
    EXPECT_EQ(attr(ws.child("sheetViews").child("sheetView"), "showGridLines"), "0");
    std::vector<std::string> rows;
    for (auto brk : ws.child("rowBreaks").children("brk")) rows.push_back(attr(brk, "id"));
    EXPECT_EQ(rows, (std::vector<std::string>{"44", "88"}));
    EXPECT_EQ(attr(ws.child("colBreaks").child("brk"), "id"), "41");
}

// Every break up to the limit reaches the file; one more is refused by name
// rather than dropped, which would let pages run together unnoticed.
TEST_F(ExportTest, PageBreaksUpToTheLimitAreAllWrittenAndMoreAreRefused) {
    Workbook book(path);
    Worksheet& s = book.add_worksheet("Long");
    std::vector<int> rows;
    // Runs one past the limit: 1024 breaks at rows 44, 88 and so on up to 45056.
    for (std::size_t i = 1; i <= kMaxPageBreaks + 1; ++i) rows.push_back(static_cast<int>(44 * i));
    // The message names the file without its folder, the sheet, the number found and the limit.
    // The same sheet is used again below, so a refusal must leave it fit for another call.
    EXPECT_EQ(hvac::test_util::error_of([&] { s.set_h_pagebreaks(rows); }),
              "out.xlsx: sheet \"Long\": 1024 row page breaks, more than the 1023 a sheet can "
              "carry");
    // Takes the list back to 1023 rows; the repeated 44 makes it 1024 entries again but still 1023
    // different breaks. It is accepted only if duplicates are removed before the limit is checked.
    rows.pop_back();
    rows.push_back(44);  // repeated: one break
    s.set_h_pagebreaks(rows);
    s.write(0, 0, 1.0);
    book.close();

    PackageXml package(path);
    auto doc = package.xml("xl/worksheets/sheet1.xml");
    auto breaks = doc->child("worksheet").child("rowBreaks");
    std::size_t n = 0;
    std::string last;
    for (auto brk : breaks.children("brk")) {
        ++n;
        last = attr(brk, "id");
    }
    EXPECT_EQ(n, kMaxPageBreaks);
    EXPECT_EQ(attr(breaks, "manualBreakCount"), std::to_string(kMaxPageBreaks));
    // The last break is 44 * 1023 = 45012, so the list was not cut short at its end.
    EXPECT_EQ(last, std::to_string(44 * kMaxPageBreaks));
}

// Fitting, repeated rows and print areas are what make a wide schedule print
// on one page across with its head on every page.
TEST_F(ExportTest, FittingRepeatedRowsAndPrintAreaReachThePackage) {
    Workbook book(path);
    Worksheet& wide = book.add_worksheet("Velto Z Indoor Unit");
    Worksheet& list = book.add_worksheet("VORN");
    wide.write(0, 0, 1.0);
    list.write(0, 0, 1.0);
    wide.set_print_scale(100);
    wide.set_landscape();
    // One page across and, with 0, as many down as needed. It comes after set_print_scale, and the
    // fitToPage check below shows that fitting holds in that order.
    wide.fit_to_pages(1, 0);
    // The rows are given in reverse on purpose. They are put in order and, counted from 1, become
    // $2:$4.
    wide.repeat_rows(3, 1);
    list.set_print_area(0, 0, 20, 7);
    // A negative page count is refused, and the check for a missing pageSetUpPr on this sheet
    // shows that the failed call left no fitting behind.
    EXPECT_THROW(list.fit_to_pages(-1, 0), hvac::Error);
    book.close();

    PackageXml package(path);
    auto sheet1 = package.xml("xl/worksheets/sheet1.xml");
    auto ws = sheet1->child("worksheet");
    EXPECT_EQ(attr(ws.child("sheetPr").child("pageSetUpPr"), "fitToPage"), "1");
    auto setup = ws.child("pageSetup");
    EXPECT_EQ(attr(setup, "orientation"), "landscape");
    EXPECT_EQ(attr(setup, "fitToWidth"), "");  // 1 is the file format's default
    EXPECT_EQ(attr(setup, "fitToHeight"), "0");
    auto sheet2 = package.xml("xl/worksheets/sheet2.xml");
    auto other = sheet2->child("worksheet");
    EXPECT_EQ(attr(other.child("pageSetup"), "orientation"), "portrait");
    EXPECT_FALSE(other.child("sheetPr").child("pageSetUpPr"));

    std::map<std::string, std::string> names;
    auto wb = package.xml("xl/workbook.xml");
    for (auto name : wb->child("workbook").child("definedNames").children("definedName")) {
        // The key joins the name with the index of the sheet it belongs to, counted from 0,
        // because two sheets may each define the same built-in name. A missing entry reads as ""
        // below and fails the comparison.
        names[attr(name, "name") + "@" + attr(name, "localSheetId")] = name.child_value();
    }
    // A sheet name with spaces needs apostrophes in a reference; VORN below goes without.
    EXPECT_EQ(names["_xlnm.Print_Titles@0"], "'Velto Z Indoor Unit'!$2:$4");
    EXPECT_EQ(names["_xlnm.Print_Area@1"], "VORN!$A$1:$H$21");
}

TEST_F(ExportTest, ProtectionFlagsAndHashedPassword) {
    Workbook book(path);
    Worksheet& all = book.add_worksheet("VORN");
    Worksheet& none = book.add_worksheet("Locked");
    Protection everything;
    // Turns on the listed permissions through pointers to the members. The two select flags are
    // not among them and keep their defaults, which the checks below expect to allow selection.
    for (bool* flag : {&everything.format_cells, &everything.format_columns,
                       &everything.format_rows, &everything.insert_columns, &everything.insert_rows,
                       &everything.insert_hyperlinks, &everything.delete_columns,
                       &everything.delete_rows, &everything.sort, &everything.autofilter,
                       &everything.pivot_tables, &everything.objects, &everything.scenarios}) {
        *flag = true;
    }
    all.protect("quorbexmingtal", everything);
    Protection nothing;
    nothing.select_locked_cells = false;
    nothing.select_unlocked_cells = false;
    none.protect("", nothing);
    book.close();

    PackageXml package(path);
    auto sheet1 = package.xml("xl/worksheets/sheet1.xml");
    auto sheet2 = package.xml("xl/worksheets/sheet2.xml");
    auto granted = sheet1->child("worksheet").child("sheetProtection");
    ASSERT_TRUE(granted);
    EXPECT_EQ(attr(granted, "sheet"), "1");
    EXPECT_EQ(attr(granted, "password").size(), 4u);  // the legacy 16-bit hash, in hex
    EXPECT_EQ(std::string(package.bytes("xl/worksheets/sheet1.xml")).find("quorbexmingtal"),
              std::string::npos);
    // The attributes say what is locked, not what is allowed, so a granted permission appears as
    // "0".
    for (const char* name :
         {"formatCells", "formatColumns", "formatRows", "insertColumns", "insertRows",
          "insertHyperlinks", "deleteColumns", "deleteRows", "sort", "autoFilter", "pivotTables"}) {
        EXPECT_EQ(attr(granted, name), "0") << name;
    }
    // For these four an absent attribute means unlocked, so both absent and "0" are accepted and
    // only "1" is wrong.
    for (const char* name : {"objects", "scenarios", "selectLockedCells", "selectUnlockedCells"}) {
        EXPECT_NE(attr(granted, name), "1") << name;
    }
    auto refused = sheet2->child("worksheet").child("sheetProtection");
    EXPECT_EQ(attr(refused, "password"), "");
    for (const char* name : {"objects", "scenarios", "selectLockedCells", "selectUnlockedCells"}) {
        EXPECT_EQ(attr(refused, name), "1") << name;
    }
    // Formatting is locked by default once a sheet is protected, so a refused permission needs no
    // attribute.
    EXPECT_EQ(attr(refused, "formatCells"), "");
}

TEST_F(ExportTest, ColumnsRowsAndUnlockedFormats) {
    Workbook book(path);
    Worksheet& s = book.add_worksheet("VORN");
    FormatSpec unlocked_spec;
    unlocked_spec.locked = false;
    const Format* unlocked = book.add_format(unlocked_spec);
    FormatSpec hidden_spec;
    hidden_spec.num_format = ";;;";
    const Format* hidden = book.add_format(hidden_spec);
    s.set_column_width(0, 1, 17.75, unlocked);
    s.set_column_width(2, 2, 8.25, unlocked);
    // Spans the two earlier settings as well, but kKeepWidth must leave their widths alone and
    // bring only the format to the remaining columns.
    s.set_column_width(0, 16334, Worksheet::kKeepWidth, unlocked);
    s.write(2, 9, std::string("HVAC-20240105093000-a@b.c"), hidden);
    // Nothing is written to row 0 or row 5, yet both need a row element to carry their height.
    s.set_row_height(0, 17.75);
    s.set_row_height(5, 14.25);
    book.close();

    PackageXml package(path);
    auto doc = package.xml("xl/worksheets/sheet1.xml");
    auto ws = doc->child("worksheet");
    std::vector<std::string> cols;
    for (auto col : ws.child("cols").children("col")) {
        cols.push_back(attr(col, "min") + "-" + attr(col, "max") + ":" + attr(col, "width"));
    }
    // Widths are stored in whole pixels with padding: 17.75 characters at 7 pixels round to 124,
    // plus 5 makes 129, and 129 / 7 cut down to 256ths is 18.42578125. Likewise 8.25 gives 58 + 5
    // = 63 pixels, exactly 9. Columns 0 and 1 share one element since they agree in width and
    // format.
    EXPECT_EQ(cols, (std::vector<std::string>{"1-2:18.42578125", "3-3:9", "4-16335:9.140625"}));
    EXPECT_EQ(attr(doc->select_node("//*[local-name()='row'][@r='1']").node(), "ht"), "17.75");
    EXPECT_EQ(attr(doc->select_node("//*[local-name()='row'][@r='6']").node(), "ht"), "14.25");
    auto styles = package.bytes("xl/styles.xml");
    EXPECT_NE(styles.find("formatCode=\";;;\""), std::string::npos);
    EXPECT_NE(styles.find("locked=\"0\""), std::string::npos);
}

}  // namespace

namespace {

// The style record of a written cell, resolved through styles.xml.
struct Style {
    // Handles into the styles document, which has to outlive them.
    pugi::xml_node xf, font, fill, border;
};

// Follows the indexes as a spreadsheet program does: the cell's s picks a record in cellXfs, whose
// fontId, fillId and borderId pick entries in their own lists. A missing attribute counts as 0,
// the first entry.
Style style_of(const pugi::xml_document& sheet, const pugi::xml_document& styles,
               const std::string& ref) {
    int s = find_cell(sheet, ref).attribute("s").as_int();
    auto ss = styles.child("styleSheet");
    // Indexes count from 0. Walking past the end gives a null node, so a bad index shows up as
    // empty attributes in the checks and not as a crash.
    auto nth = [](pugi::xml_node parent, int i) {
        auto node = parent.first_child();
        while (i-- > 0) node = node.next_sibling();
        return node;
    };
    Style out;
    out.xf = nth(ss.child("cellXfs"), s);
    out.font = nth(ss.child("fonts"), out.xf.attribute("fontId").as_int());
    out.fill = nth(ss.child("fills"), out.xf.attribute("fillId").as_int());
    out.border = nth(ss.child("borders"), out.xf.attribute("borderId").as_int());
    return out;
}

TEST_F(ExportTest, FormatAttributesReachTheStyles) {
    Workbook book(path);
    Worksheet& s = book.add_worksheet("Styles");
    FormatSpec title;
    title.font_name = "QN스마트체2.0 Bold";
    title.font_size = 16;
    title.bold = true;
    title.italic = true;
    title.underline = 2;
    title.halign = HAlign::Left;
    title.valign = VAlign::Distributed;
    title.wrap = true;
    FormatSpec boxed;
    // Colours are given as RGB; the file stores them with an opaque alpha in front, so 0xCCCCFF is
    // expected as FFCCCCFF.
    boxed.fill = 0xCCCCFF;
    boxed.font_color = 0xA6A6A6;
    // A border is a weight and an optional colour. Weights 3, 2 and 1 come out as thick, medium
    // and thin, and the right side, left unset, must have no style.
    boxed.top = {3, std::nullopt};
    boxed.bottom = {2, 0x808080};
    boxed.left = {1, std::nullopt};
    boxed.halign = HAlign::Right;
    boxed.shrink = true;
    boxed.num_format = "0.0";
    s.write(0, 0, std::string("title"), book.add_format(title));
    s.write(1, 0, 1.25, book.add_format(boxed));
    book.close();

    PackageXml package(path);
    auto sheet = package.xml("xl/worksheets/sheet1.xml");
    auto styles = package.xml("xl/styles.xml");
    Style t = style_of(*sheet, *styles, "A1");
    EXPECT_EQ(attr(t.font.child("name"), "val"), "QN스마트체2.0 Bold");
    EXPECT_EQ(attr(t.font.child("sz"), "val"), "16");
    EXPECT_TRUE(t.font.child("b"));
    EXPECT_TRUE(t.font.child("i"));
    EXPECT_EQ(attr(t.font.child("u"), "val"), "double");
    EXPECT_EQ(attr(t.xf.child("alignment"), "horizontal"), "left");
    EXPECT_EQ(attr(t.xf.child("alignment"), "vertical"), "distributed");
    EXPECT_EQ(attr(t.xf.child("alignment"), "wrapText"), "1");

    Style b = style_of(*sheet, *styles, "A2");
    EXPECT_EQ(attr(b.fill.child("patternFill"), "patternType"), "solid");
    EXPECT_EQ(attr(b.fill.child("patternFill").child("fgColor"), "rgb"), "FFCCCCFF");
    EXPECT_EQ(attr(b.font.child("color"), "rgb"), "FFA6A6A6");
    EXPECT_EQ(attr(b.border.child("top"), "style"), "thick");
    EXPECT_EQ(attr(b.border.child("bottom"), "style"), "medium");
    EXPECT_EQ(attr(b.border.child("bottom").child("color"), "rgb"), "FF808080");
    EXPECT_EQ(attr(b.border.child("left"), "style"), "thin");
    EXPECT_FALSE(b.border.child("right").attribute("style"));
    EXPECT_EQ(attr(b.xf.child("alignment"), "horizontal"), "right");
    EXPECT_EQ(attr(b.xf.child("alignment"), "shrinkToFit"), "1");
    // The cell's record holds only a number; the code "0.0" is found through the numFmt entry with
    // that id. It is not a built-in format, so such an entry has to exist.
    int num_fmt = b.xf.attribute("numFmtId").as_int();
    auto code = styles->select_node(
        ("//*[local-name()='numFmt'][@numFmtId='" + std::to_string(num_fmt) + "']").c_str());
    ASSERT_TRUE(code) << num_fmt;
    EXPECT_EQ(attr(code.node(), "formatCode"), "0.0");
}

}  // namespace
