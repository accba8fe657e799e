#include <gtest/gtest.h>

#include <filesystem>

#include "io/workbook/PackageXml.h"
#include "io/workbook/Workbook.h"
#include "io/xlsx/XlsxReader.h"

using namespace hvac::io;

namespace {

std::string attr(const pugi::xml_node& node, const char* name) {
    return node.attribute(name).value();
}

pugi::xml_node find_cell(const pugi::xml_document& doc, const std::string& ref) {
    return doc.select_node(("//*[local-name()='c'][@r='" + ref + "']").c_str()).node();
}

struct ExportTest : ::testing::Test {
    std::filesystem::path dir =
        test_folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string path = (dir / "out.xlsx").string();
};

TEST_F(ExportTest, CellsMergesAndFormulasReadBack) {
    Workbook book(path);
    FormatSpec spec;
    spec.font_name = "QN스마트체2.0 Regular";
    spec.font_size = 7;
    spec.top.weight = 1;
    const Format* f = book.add_format(spec);
    Worksheet& a = book.add_worksheet("VELTO Z");
    Worksheet& b = book.add_worksheet("Pipe Summary");
    a.write(0, 0, 1.5, f);
    a.write(0, 1, std::string("냉매 배관"), f);
    a.write(1, 0, std::string("=A1*2"), f);
    a.write(1, 1, std::string(""), f);
    a.write(1, 2, std::string(""));  // a blank without format carries nothing
    a.write_bool(2, 0, true);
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
    EXPECT_EQ(s.merged_cells(), (std::vector<MergedRange>{{3, 5, 0, 3}}));
    EXPECT_EQ(read->sheet_by_name("Pipe Summary").cell_value(0, 0), CellValue::make_text("other"));

    PackageXml package(path);
    auto sheet1 = package.xml("xl/worksheets/sheet1.xml");
    EXPECT_EQ(std::string(find_cell(*sheet1, "A2").child_value("f")), "A1*2");
    pugi::xml_node blank = find_cell(*sheet1, "B2");
    ASSERT_TRUE(blank);
    EXPECT_FALSE(blank.child("v"));
    EXPECT_NE(attr(blank, "s"), "");
    EXPECT_FALSE(find_cell(*sheet1, "C2"));
    EXPECT_NE(package.bytes("xl/styles.xml").find("QN스마트체2.0 Regular"), std::string::npos);
}

}  // namespace
