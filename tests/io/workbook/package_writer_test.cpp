#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "io/image/ImageFixtures.h"
#include "io/util/Error.h"
#include "io/workbook/PackageWriter.h"
#include "io/workbook/PackageXml.h"
#include "io/workbook/Workbook.h"
#include "io/xlsx/XlsxReader.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "testutil/PackageCheck.h"

using namespace hvac::io;

namespace {

std::string file_bytes(const std::string& path) {
    std::ifstream in = hvac::platform::open_input(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sets SOURCE_DATE_EPOCH for one scope.
class SourceDate {
  public:
    explicit SourceDate(const char* value) : old_(hvac::platform::environment(kName)) {
        hvac::platform::set_environment(kName, value);
    }
    ~SourceDate() { hvac::platform::set_environment(kName, old_); }

  private:
    static constexpr const char* kName = "SOURCE_DATE_EPOCH";
    std::optional<std::string> old_;
};

struct PackageWriterTest : ::testing::Test {
    std::filesystem::path dir =
        test_folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string file(const std::string& name) const { return (dir / name).string(); }

    // A workbook with a bit of everything, several pieces long; with
    // `finish_each`, each sheet goes into the package before the next is
    // written, and with `release_every`, its rows go in that many at a time.
    void fill(Workbook& book, bool finish_each = false, int release_every = 0) {
        FormatSpec look;
        look.font_name = "QN스마트체2.0 Regular";
        look.font_size = 7;
        look.top.weight = 1;
        look.num_format = "0.0";
        const Format* f = book.add_format(look);
        for (const char* name : {"Proposal", "VELTO Z", "Pipe Summary"}) {
            Worksheet& s = book.add_worksheet(name);
            s.insert_image(3, 2, file("tree.png"), {0.5, 0.5, 8, 8});
            s.insert_image_buffer(50, 2, fixtures::encode_png(fixtures::pattern(30, 20)),
                                  "band.png");
            // Merged ranges are written in sheet order, whatever order they came in.
            s.merge_range(8000, 14, 8000, 16, std::string("last"), f);
            for (int row = 0; row < 8000; ++row) {
                s.write(row, 1, "Room " + std::to_string(row % 300), f);
                s.write(row, 5, row * 0.25, f);
                s.write(row, 7, Formula{"=F" + std::to_string(row + 1) + "*2"}, f);
                s.merge_range(row, 10, row, 12, std::string("merged"), f);
                s.set_row_height(row, 17.75);
                if (release_every && (row + 1) % release_every == 0) s.release_rows(row + 1);
            }
            s.set_h_pagebreaks({44, 88});
            s.repeat_rows(0, 1);
            if (finish_each) book.finish_sheet(s);
        }
    }
};

// The same model gives the same bytes, whether its parts are deflated by one
// worker or by several, and SOURCE_DATE_EPOCH is the stated creation time.
TEST_F(PackageWriterTest, SameModelSameBytes) {
    fixtures::write_png(file("tree.png"), 60, 40);
    const SourceDate date("1700000000");
    Workbook book(file("unused.xlsx"));
    fill(book);
    write_package(book, file("one.xlsx"), 1);
    write_package(book, file("many.xlsx"), 4);
    write_package(book, file("again.xlsx"), 4);
    const std::string one = file_bytes(file("one.xlsx"));
    EXPECT_GT(one.size(), 10000u);
    EXPECT_EQ(one, file_bytes(file("many.xlsx")));
    EXPECT_EQ(one, file_bytes(file("again.xlsx")));
    EXPECT_EQ(hvac::testing_support::package_faults(file("one.xlsx")), std::vector<std::string>{});

    PackageXml package(file("one.xlsx"));
    const std::string core = package.bytes("docProps/core.xml");
    EXPECT_NE(core.find(">2023-11-14T22:13:20Z</dcterms:created>"), std::string::npos) << core;
    auto read = read_xlsx(file("one.xlsx"));
    EXPECT_EQ(read->sheet_by_name("Pipe Summary").cell_value(7999, 1).text, "Room 199");
    EXPECT_EQ(read->sheet_by_name("VELTO Z").cell_value(7999, 7).number, 7999 * 0.25 * 2);
}

// Sheets put into the package one by one, each before the next is written,
// give the bytes of a workbook written whole; a finished sheet keeps no
// cells and refuses every further write.
TEST_F(PackageWriterTest, SheetsFinishedOneByOneGiveTheSameBytes) {
    fixtures::write_png(file("tree.png"), 60, 40);
    const SourceDate date("1700000000");
    Workbook whole(file("whole.xlsx"));
    fill(whole);
    whole.close();
    Workbook early(file("early.xlsx"));
    fill(early, true);
    Worksheet& done = *early.worksheets()[1];
    EXPECT_TRUE(done.finished());
    EXPECT_EQ(done.max_row(), 0);
    EXPECT_TRUE(done.merged_ranges().empty());
    ASSERT_EQ(done.images().size(), 1u);  // the drawing file stays named for the close's check
    for (const auto& write : std::vector<std::function<void()>>{
             [&] { done.write(0, 0, 1.0); },
             [&] { done.merge_range(0, 0, 0, 2, std::string("x")); },
             [&] { done.clear_cell(0, 1); },
             [&] { done.insert_image(0, 0, file("tree.png")); },
             [&] { done.set_row_height(0, 20); },
             [&] { done.set_landscape(); },
             [&] { done.protect("pw", {}); }}) {
        try {
            write();
            ADD_FAILURE() << "a finished sheet took a write";
        } catch (const hvac::Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "early.xlsx: sheet \"VELTO Z\" is in the package already and cannot be "
                      "changed");
        }
    }
    early.close();
    EXPECT_EQ(file_bytes(file("early.xlsx")), file_bytes(file("whole.xlsx")));
}

// Rows handed over in batches give the bytes of a sheet written whole; the
// rows in the package refuse writes and reads, and the sheet's later rows,
// merges, widths and print setup still go in.
TEST_F(PackageWriterTest, RowsHandedOverEarlyGiveTheSameBytes) {
    fixtures::write_png(file("tree.png"), 60, 40);
    const SourceDate date("1700000000");
    Workbook whole(file("whole.xlsx"));
    fill(whole);
    whole.close();
    Workbook early(file("early.xlsx"));
    fill(early, true, 700);
    early.close();
    EXPECT_EQ(file_bytes(file("early.xlsx")), file_bytes(file("whole.xlsx")));
    PackageXml package(file("early.xlsx"));
    const std::string sheet = package.bytes("xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("<mergeCell ref=\"K8000:M8000\"/><mergeCell ref=\"O8001:Q8001\"/>"),
              std::string::npos);

    Workbook book(file("open.xlsx"));
    Worksheet& s = book.add_worksheet("VELTO Z");
    s.write(10, 3, std::string("kept"));
    s.merge_range(11, 1, 11, 4, std::string("merged"));
    s.set_row_height(12, 17.75);
    s.release_rows(44);
    EXPECT_EQ(s.released_rows(), 44);
    EXPECT_EQ(s.max_row(), 12);
    EXPECT_EQ(s.merged_ranges().size(), 1u);
    s.set_row_height(12, 17.75);  // the same height again is no change
    for (const auto& write : std::vector<std::function<void()>>{
             [&] { s.write(43, 40, 1.0); },
             [&] { s.merge_range(40, 0, 44, 2, std::string("x")); },
             [&] { s.clear_cell(10, 3); },
             [&] { (void)s.has_cell(10, 3); },
             [&] { (void)s.cell(43, 40); },
             [&] { s.remove_merged_range(11, 1, 11, 4); },
             [&] { s.insert_image(0, 0, file("tree.png")); },
             [&] { s.set_row_height(12, 20); }}) {
        try {
            write();
            ADD_FAILURE() << "a row in the package took a write or a read";
        } catch (const hvac::Error& e) {
            EXPECT_NE(std::string(e.what()).find("open.xlsx: sheet \"VELTO Z\", cell "),
                      std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find(" is in the package already and cannot be changed"),
                      std::string::npos)
                << e.what();
        }
    }
    s.write(44, 3, std::string("next page"));
    s.set_column_width(0, 40, 1.25);
    s.set_h_pagebreaks({44});
    s.repeat_rows(0, 1);
    book.close();
    auto read = read_xlsx(file("open.xlsx"));
    const ReadSheet& back = read->sheet_by_name("VELTO Z");
    EXPECT_EQ(back.cell_value(10, 3).text, "kept");
    EXPECT_EQ(back.cell_value(44, 3).text, "next page");
    const std::string xml = PackageXml(file("open.xlsx")).bytes("xl/worksheets/sheet1.xml");
    EXPECT_NE(xml.find("<dimension ref=\"B11:D45\"/>"), std::string::npos) << xml;
}

// A formula handed over early carries a cached value only when every cell it
// reads went with it: no value rather than one from cells gone or not yet written.
TEST_F(PackageWriterTest, FormulasHandedOverEarlyReadOnlyTheirOwnRows) {
    Workbook book(file("values.xlsx"));
    Worksheet& s = book.add_worksheet("Cost");
    for (int row = 0; row < 20; ++row) s.write(row, 0, 1.0 + row);
    struct Case {
        int row;
        const char* formula;
        const char* cached;  // nullptr: none
    };
    const Case cases[] = {
        {5, "A6*2", "12"},             // its own batch (rows 1-10)
        {6, "SUM(A1:A10)", "55"},      // the whole batch
        {7, "A11+1", nullptr},         // a row not handed over yet
        {8, "SUM(A9:A12)", nullptr},   // a range reaching past the batch
        {9, "H10+1", nullptr},         // through a formula that reads past it
        {12, "A13*2", "26"},           // the last rows read their own
        {13, "A20+A14", "34"},         // and any later row
        {14, "A3+1", nullptr},         // but not a row in the package
        {15, "SUM(A10:A12)", nullptr}, // nor a range reaching into them
    };
    for (const Case& c : cases) s.write(c.row, 1, Formula{c.formula});
    s.write(9, 7, Formula{"=A15"});
    s.release_rows(10);
    book.close();
    const std::string xml = PackageXml(file("values.xlsx")).bytes("xl/worksheets/sheet1.xml");
    for (const Case& c : cases) {
        const std::string cell = "<c r=\"B" + std::to_string(c.row + 1) + "\"><f>" + c.formula +
                                 "</f>" + (c.cached ? std::string("<v>") + c.cached + "</v>" : "") +
                                 "</c>";
        EXPECT_NE(xml.find(cell), std::string::npos) << cell;
    }
}

TEST(PackageMeasures, ColumnWidthsAsExcelStoresThem) {
    const std::pair<double, double> cases[] = {
        {17.75, 18.42578125}, {8.25, 9}, {8.43, 9.140625}, {1.25, 2}, {0.5, 0.85546875}, {0, 0}};
    for (const auto& [width, stored] : cases)
        EXPECT_EQ(column_width_in_file(width), stored) << width;
    EXPECT_EQ(column_pixels(1.25), 14);
    EXPECT_EQ(column_pixels(8.43), 64);
    EXPECT_EQ(row_pixels(17.75), 23);
    EXPECT_EQ(row_pixels(15), 20);
}

TEST(PackageMeasures, ProtectionPasswordHash) {
    EXPECT_EQ(protection_hash("password"), "83AF");
    EXPECT_EQ(protection_hash("quorbexmingtal").size(), 4u);
    EXPECT_NE(protection_hash("quorbexmingtal"), protection_hash("quorbexmingtaL"));
}

}  // namespace
