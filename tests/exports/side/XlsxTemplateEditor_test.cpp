/*
 * Edits a sample template workbook through XlsxTemplateEditor, saves the result to a scratch
 * folder and checks what was written. Results are read back in two ways: through the workbook
 * reader, for the values a user would get, and as raw package parts, for XML details the reader
 * hides. The later tests cover refusals: bad input, targets that cannot be written, and parts or
 * files past the size limits. Each test builds its own editor and uses its own scratch folder, so
 * edits do not carry over between tests.
 */
#include "exports/side/XlsxTemplateEditor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "exports/side/SideTestSupport.h"
#include "io/util/ByteSource.h"
#include "io/util/Error.h"
#include "io/xlsx/XlsxReader.h"

namespace hvac::side {
namespace {

using side_test::package_parts;
using testing::HasSubstr;

const std::string kOdu = "Tridium-QnOduDevice.ntpl";
// The package part that holds the kOdu sheet in the template. Tests edit by sheet name but inspect
// the XML by this path, so the two constants must change together if the template's sheets are
// reordered.
const std::string kOduPart = "xl/worksheets/sheet1.xml";

std::string template_path() {
    return side_test::data_path("QnZynNetworkSheet.xlsx");
}

// load_string parses its own copy of the text, so the returned document stays valid when the
// argument was a temporary. A parse failure is recorded without stopping the test, and later
// lookups then give empty nodes and values.
pugi::xml_document parse_part(const std::string& xml) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str()));
    return doc;
}

TEST(XlsxTemplateEditor, WritesValuesAsTheyComeAndReadsBack) {
    auto out = side_test::scratch_folder("editor_values") / "out.xlsx";
    XlsxTemplateEditor editor(template_path());
    TemplateSheet& sheet = editor.sheet(kOdu);
    sheet.set_value("A7", std::string("slot/path"));
    sheet.set_value("B7", 12.5);
    sheet.set_value("G7", true);
    sheet.set_value("H9", 3.0);
    // One string for four hazards: a leading space, a control character XML 1.0 forbids, literal
    // text that looks like an escape, and U+FFFF, also forbidden.
    sheet.set_value("A8", std::string(" spaced \x01 _x0041_ Lobby\uFFFF"));
    sheet.set_value("C7", TemplateValue{});  // clears "keep me"
    sheet.set_value("B2", std::string("replaced number"));
    editor.save_as(out.string());

    auto book = io::read_xlsx(out.string());
    const auto& s = book->sheet_by_name(kOdu);
    // cell_value takes zero-based row and column, so A7 is (6, 0) and H9 is (8, 7).
    EXPECT_EQ(s.cell_value(6, 0), io::CellValue::make_text("slot/path"));
    EXPECT_EQ(s.cell_value(6, 1), io::CellValue::make_number(12.5));
    EXPECT_EQ(s.cell_value(6, 6), io::CellValue::make_bool(true));
    EXPECT_EQ(s.cell_value(8, 7), io::CellValue::make_number(3));
    EXPECT_TRUE(s.cell_value(6, 2).empty());
    EXPECT_EQ(s.cell_value(7, 0).text, " spaced \x01 _x0041_ Lobby\uFFFF");
    EXPECT_EQ(s.cell_value(1, 1), io::CellValue::make_text("replaced number"));
    EXPECT_EQ(s.cell_value(5, 0),
              io::CellValue::make_text("NetworkSlotPath"));  // template rows stay

    // The reader undoes the escaping and does not show element order, so the saved XML is checked
    // directly as well.
    auto doc = parse_part(package_parts(out.string())[kOduPart]);
    auto sheet_data = doc.child("worksheet").child("sheetData");
    std::vector<std::string> rows;
    for (auto row : sheet_data.children("row")) rows.push_back(row.attribute("r").value());
    // H9 was set before A8, yet rows must stand in ascending order in the file. Rows 3 to 5 have
    // no element, as gaps are allowed.
    EXPECT_THAT(rows, testing::ElementsAre("1", "2", "6", "7", "8", "9"));
    std::vector<std::string> row7;
    for (auto c : sheet_data.find_child_by_attribute("row", "r", "7").children("c")) {
        row7.push_back(c.attribute("r").value());
    }
    // C7 keeps its cell element though its value was cleared, and cells run in column order.
    EXPECT_THAT(row7, testing::ElementsAre("A7", "B7", "C7", "G7"));
    auto a8 = sheet_data.find_child_by_attribute("row", "r", "8").child("c").child("is").child("t");
    EXPECT_STREQ(a8.attribute("xml:space").value(), "preserve");
    // Forbidden characters become _xHHHH_. The underscore that opens the literal _x0041_ is itself
    // written as _x005F_, otherwise a reader would turn that text into "A".
    EXPECT_STREQ(a8.text().get(), " spaced _x0001_ _x005F_x0041_ Lobby_xFFFF_");
    // The range has to reach H9, the furthest cell written in both directions.
    EXPECT_STREQ(doc.child("worksheet").child("dimension").attribute("ref").value(), "A1:H9");
}

TEST(XlsxTemplateEditor, TextFormatClonesTheCellsStyleOncePerStyle) {
    auto out = side_test::scratch_folder("editor_format") / "out.xlsx";
    XlsxTemplateEditor editor(template_path());
    TemplateSheet& sheet = editor.sheet(kOdu);
    // Four cells but only two starting styles, so two clones are expected rather than four; C8
    // below adds a third with another format.
    for (const char* address : {"A7", "B7", "A8", "B8"}) sheet.set_number_format(address, "@");
    sheet.set_number_format("C8", "0.000");
    editor.save_as(out.string());

    auto parts = package_parts(out.string());
    auto styles = parse_part(parts["xl/styles.xml"]);
    auto cell_xfs = styles.child("styleSheet").child("cellXfs");
    // Template styles 0..2; A7 had the bordered style 2, the others none (0).
    EXPECT_STREQ(cell_xfs.attribute("count").value(), "6");
    std::vector<pugi::xml_node> xfs(cell_xfs.children("xf").begin(), cell_xfs.children("xf").end());
    // Three template styles plus three clones. This must be a fatal check because the lines below
    // index up to 5.
    ASSERT_EQ(xfs.size(), 6u);
    EXPECT_STREQ(xfs[3].attribute("borderId").value(), "1");
    EXPECT_STREQ(xfs[3].attribute("numFmtId").value(), "49");
    EXPECT_STREQ(xfs[4].attribute("borderId").value(), "0");
    EXPECT_STREQ(xfs[4].attribute("numFmtId").value(), "49");
    // "@" is a built-in format with id 49 and needs no declaration. "0.000" has no built-in id, so
    // it takes 164 and needs its own numFmt entry.
    EXPECT_STREQ(xfs[5].attribute("numFmtId").value(), "164");
    EXPECT_STREQ(styles.child("styleSheet")
                     .child("numFmts")
                     .find_child_by_attribute("numFmt", "numFmtId", "164")
                     .attribute("formatCode")
                     .value(),
                 "0.000");

    auto sheet_doc = parse_part(parts[kOduPart]);
    std::map<std::string, std::string> style_of;
    for (auto row : sheet_doc.child("worksheet").child("sheetData").children("row")) {
        for (auto c : row.children("c"))
            style_of[c.attribute("r").value()] = c.attribute("s").value();
    }
    // A cell's s attribute is a zero-based index into cellXfs: A7 points to the bordered clone 3,
    // the three unstyled cells share clone 4, and C8 uses 5.
    EXPECT_EQ(style_of["A7"], "3");
    EXPECT_EQ(style_of["B7"], "4");
    EXPECT_EQ(style_of["A8"], "4");
    EXPECT_EQ(style_of["B8"], "4");
    EXPECT_EQ(style_of["C8"], "5");
}

TEST(XlsxTemplateEditor, CarriesEveryUneditedPartOverByteForByte) {
    auto folder = side_test::scratch_folder("editor_identity");
    auto original = package_parts(template_path());

    XlsxTemplateEditor untouched(template_path());
    untouched.sheet(kOdu);  // taking a sheet does not change it
    untouched.save_as((folder / "same.xlsx").string());
    EXPECT_EQ(package_parts((folder / "same.xlsx").string()), original);

    XlsxTemplateEditor edited(template_path());
    edited.sheet(kOdu).set_value("A7", std::string("x"));
    edited.sheet(kOdu).set_number_format("A7", "@");
    edited.save_as((folder / "edited.xlsx").string());
    auto parts = package_parts((folder / "edited.xlsx").string());
    // parts[name] below would insert an empty entry for a missing part, so the sizes are compared
    // before the loop.
    ASSERT_EQ(parts.size(), original.size());
    for (const auto& [name, content] : original) {
        // The text edit touches only the sheet part and the format edit also touches the styles; a
        // change in any other part is a failure.
        if (name == kOduPart || name == "xl/styles.xml") {
            EXPECT_NE(parts[name], content) << name;
        } else {
            EXPECT_EQ(parts[name], content) << name;
        }
    }
}

TEST(XlsxTemplateEditor, ReportsBadInputWithTheFileName) {
    auto folder = side_test::scratch_folder("editor_errors");
    side_test::write_text(folder / "not_a_zip.xlsx", "plain text");
    EXPECT_THAT([&] { XlsxTemplateEditor e((folder / "not_a_zip.xlsx").string()); },
                testing::ThrowsMessage<Error>(HasSubstr("not_a_zip.xlsx")));
    EXPECT_THAT([&] { XlsxTemplateEditor e((folder / "missing.xlsx").string()); },
                testing::ThrowsMessage<Error>(HasSubstr("missing.xlsx")));

    XlsxTemplateEditor editor(template_path());
    EXPECT_FALSE(editor.has_sheet("Nope"));
    EXPECT_THAT([&] { editor.sheet("Nope"); },
                testing::ThrowsMessage<Error>(
                    testing::AllOf(HasSubstr("QnZynNetworkSheet.xlsx"), HasSubstr("\"Nope\""))));
    // Infinity has no numeric form in a cell, and it is refused by set_value itself, before any
    // save.
    EXPECT_THROW(editor.sheet(kOdu).set_value("H7", std::numeric_limits<double>::infinity()),
                 Error);
}

TEST(XlsxTemplateEditor, FailedSaveLeavesTheTargetAsItWas) {
    auto folder = side_test::scratch_folder("editor_atomic");
    XlsxTemplateEditor editor(template_path());
    editor.sheet(kOdu).set_value("A7", std::string("x"));

    EXPECT_THAT([&] { editor.save_as((folder / "no_such_folder" / "out.xlsx").string()); },
                testing::ThrowsMessage<Error>(HasSubstr("out.xlsx")));
    // A failed save must not create the missing parent folder either.
    EXPECT_FALSE(std::filesystem::exists(folder / "no_such_folder"));

    // A folder in the target's place cannot be replaced; nothing else is left behind.
    std::filesystem::create_directory(folder / "taken.xlsx");
    EXPECT_THROW(editor.save_as((folder / "taken.xlsx").string()), Error);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "taken.xlsx"));
    // The one entry is taken.xlsx; a leftover temporary file would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);

    // An existing file is replaced as a whole.
    side_test::write_text(folder / "old.xlsx", "old");
    // The same editor saves successfully after two failed attempts, so a failure does not use up
    // its edits.
    editor.save_as((folder / "old.xlsx").string());
    EXPECT_EQ(package_parts((folder / "old.xlsx").string()).count(kOduPart), 1u);
}

// The editor reads parts within the same limits as the .xlsx reader: a sheet
// part that inflates far past any real template is refused, not read.
TEST(XlsxTemplateEditor, PartsPastTheSizeLimitAreRefused) {
    const auto folder = side_test::scratch_folder("editor_bomb");
    const std::string bomb = (folder / "bomb.xlsx").string();
    std::filesystem::copy_file(template_path(), bomb,
                               std::filesystem::copy_options::overwrite_existing);
    // 80 MiB of spaces, which compress to almost nothing. The zip sources below refer to this
    // buffer without copying it, so it must live until zip_close has run.
    const std::string huge(80u << 20, ' ');
    int error = 0;
    zip_t* archive = zip_open(bomb.c_str(), 0, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, content] : side_test::package_parts(template_path())) {
        // Every worksheet part is replaced, so the sheet opened below is oversized whichever part
        // it maps to.
        if (name.find("worksheets/sheet") == std::string::npos || name.find(".rels") != std::string::npos)
            continue;
        zip_source_t* source = zip_source_buffer(archive, huge.data(), huge.size(), 0);
        zip_file_replace(archive, static_cast<zip_uint64_t>(zip_name_locate(archive, name.c_str(), 0)),
                         source, 0);
    }
    // libzip writes the replacements only on closing, so this must succeed before the editor opens
    // the file.
    ASSERT_EQ(zip_close(archive), 0);
    // The archive stays under 2 MiB on disk, which shows that the refusal comes from the inflated
    // size and not from the file size limit.
    ASSERT_LT(std::filesystem::file_size(bomb), 2u << 20);
    // Both the constructor and sheet() are inside the try, so the test holds whether parts are
    // read on opening or on first use.
    try {
        XlsxTemplateEditor editor(bomb);
        editor.sheet(kOdu);
        FAIL() << "an 80 MB part was read";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
    }
    // A template larger than any workbook may be is refused by its size, unread
    // (a sparse file stands in for one of 256 MiB and a byte).
    const std::string oversized = (folder / "oversized.xlsx").string();
    std::filesystem::copy_file(template_path(), oversized,
                               std::filesystem::copy_options::overwrite_existing);
    // One byte over the limit is the smallest size to be refused. Rounded to a tenth of a MiB it
    // still prints as 256.0, hence the equal figures in the message.
    std::filesystem::resize_file(oversized, io::kMaxWorkbookFileBytes + 1);
    EXPECT_THAT([&] { XlsxTemplateEditor e(oversized); },
                testing::ThrowsMessage<Error>(testing::StrEq(
                    oversized + ": the file is too large to be read (256.0 MiB; a workbook may "
                                "have at most 256.0 MiB)")));
    std::filesystem::remove(oversized);
    // A folder given for the template says so.
    try {
        XlsxTemplateEditor editor(folder.string());
        FAIL() << "a folder was read";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("is a folder"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace hvac::side
