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
    // `finish_each`, each sheet goes into the package before the next is written.
    void fill(Workbook& book, bool finish_each = false) {
        FormatSpec look;
        look.font_name = "QN스마트체2.0 Regular";
        look.font_size = 7;
        look.top.weight = 1;
        look.num_format = "0.0";
        const Format* f = book.add_format(look);
        for (const char* name : {"Proposal", "VELTO Z", "Pipe Summary"}) {
            Worksheet& s = book.add_worksheet(name);
            for (int row = 0; row < 8000; ++row) {
                s.write(row, 1, "Room " + std::to_string(row % 300), f);
                s.write(row, 5, row * 0.25, f);
                s.write(row, 7, Formula{"=F" + std::to_string(row + 1) + "*2"}, f);
                s.merge_range(row, 10, row, 12, std::string("merged"), f);
                s.set_row_height(row, 17.75);
            }
            s.insert_image(3, 2, file("tree.png"), {0.5, 0.5, 8, 8});
            s.insert_image_buffer(50, 2, fixtures::encode_png(fixtures::pattern(30, 20)),
                                  "band.png");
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
