/*
 * Checks how piping trees and schematics become report pages. The tests build small JSON records
 * of system name, title and image path, pass them to write_drawing_pages or straight to
 * Chapter_Image, then read back cell texts, image anchors and page counters. A page is 44 rows
 * high and rows count from 0, so page p is found from row 44 * (p - 1) on. The page counter ends
 * one past the last page written. Image files are generated in the temp folder as the tests run.
 */
#include "report/framework/ChapterImage.h"

#include <algorithm>

#include <filesystem>
#include <fstream>

#include "report/ReportFixture.h"
#include "io/util/Paths.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "report/framework/Drawing.h"

namespace hvac::report::test {
namespace {

// A one-bit white BMP: drawings are read whole before they are placed.
std::string bmp_file(const std::string& name, int width, int height) {
    // BMP rows are padded to a multiple of four bytes: 1114 one-bit pixels give 1145 / 32 = 35
    // words, so 140 bytes.
    const int stride = (width + 31) / 32 * 4;
    // 62 bytes come before the pixels: 14 of file header, 40 of info header and 8 for a palette of
    // two colours.
    std::vector<unsigned char> h(62 + static_cast<std::size_t>(stride) * height, 0);
    h[0] = 'B';
    h[1] = 'M';
    // BMP numbers are stored lowest byte first: 1572 (0x0624) becomes 24 06 00 00.
    const auto le32 = [&](int at, int v) {
        for (int i = 0; i < 4; ++i) h[at + i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
    };
    le32(2, static_cast<int>(h.size()));
    le32(10, 62);
    le32(14, 40);
    le32(18, width);
    le32(22, height);
    h[26] = 1;  // planes
    h[28] = 1;  // bits per pixel
    for (int i = 58; i < 61; ++i) h[static_cast<std::size_t>(i)] = 255;  // palette entry 1: white
    // Test processes run side by side and write the same names: each writes
    // its own copy and renames it into place, so no reader sees a part-file.
    const std::string path = ::testing::TempDir() + "/" + name;
    const std::string own = path + "." + std::to_string(platform::process_id());
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is renamed.
    std::ofstream(own, std::ios::binary)
        .write(reinterpret_cast<const char*>(h.data()), static_cast<std::streamsize>(h.size()));
    platform::replace_file(own, path);
    return path;
}

ojson drawing(const std::string& system, const std::string& title, const std::string& image) {
    return {{"SystemName", system}, {"Title", title}, {"ImageName", image}};
}

class ChapterImageTest : public ReportModelTest {
  protected:
    // Exactly twice 557 x 786. A new fixture object is built for each test, so the file is written
    // again each time.
    std::string image_ = bmp_file("drawing_1114x1572.bmp", 1114, 1572);
};

TEST_F(ChapterImageTest, DrawingIsScaledToFitThePageOfItsSheet) {
    // The expected scale is the smaller of box width / width and box height / height, with x
    // divided by a further 1.17. For 1114 x 1572 on VELTO Z that is min(0.5, 806 / 1572 = 0.513) =
    // 0.5; for 557 x 806 on MULTI the height decides, 786 / 806.
    struct Case {
        const char* kind;
        int width, height;
        double x_scale, y_scale;
    };
    // The multi split box is 557 x 786 pixels, every other sheet's 557 x 806.
    const Case cases[] = {{"MULTI", 1114, 1572, 0.5 / 1.17, 0.5},
                          {"VELTO Z", 1114, 1572, 0.5 / 1.17, 0.5},
                          {"MULTI", 557, 806, 786.0 / 806 / 1.17, 786.0 / 806},
                          {"VELTO Z", 557, 806, 1 / 1.17, 1},
                          {"SPLIT DOAS", 557, 806, 1 / 1.17, 1}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.height));
        // The height alone is enough in the file name, because cases of equal height here also
        // have equal width.
        const std::string path =
            bmp_file("drawing_" + std::to_string(c.height) + ".bmp", c.width, c.height);
        const ojson trees = ojson::array({drawing("S-1", "Piping Tree", path)});
        io::Worksheet& ws = worksheet("I" + std::to_string(n++));
        FakeSheet sheet(rsc_, ws, std::nullopt, c.kind);
        write_drawing_pages(sheet, JsonRef(trees), std::nullopt);
        // Must stop the test here, since back() on an empty list is undefined.
        ASSERT_FALSE(ws.images().empty());
        const io::Image& image = ws.images().back();
        EXPECT_EQ(image.row, 7);
        EXPECT_EQ(image.col, 2);
        EXPECT_DOUBLE_EQ(image.options.x_scale, c.x_scale);
        EXPECT_DOUBLE_EQ(image.options.y_scale, c.y_scale);
        EXPECT_EQ(sheet.page, 2);
    }
}

TEST_F(ChapterImageTest, EachSystemGetsTreeThenSchematicWithItsNumberLine) {
    cfg.common_data["Version_region"] = "TAMSORI";  // no logo: only drawings are placed
    // S-1 has a tree and a schematic, S-2 only a schematic: three pages for two systems. The
    // number line counts systems, so both S-1 pages read 1/2.
    const ojson trees = ojson::array({drawing("S-1", "Tree 1", image_)});
    const ojson schematics = ojson::array(
        {drawing("S-1", "Schematic 1", image_), drawing("S-2", "Schematic 2", image_)});
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
    sheet.sStep = 2;
    write_drawing_pages(sheet, JsonRef(trees), JsonRef(schematics));

    struct Page {
        const char* title;
        const char* system;
        const char* number;
    };
    const Page pages[] = {{"Tree 1", "System Name: S-1", "System No. 1/2"},
                          {"Schematic 1", "System Name: S-1", "System No. 1/2"},
                          {"Schematic 2", "System Name: S-2", "System No. 2/2"}};
    for (int p = 0; p < 3; ++p) {
        const int top = 44 * p;
        EXPECT_EQ(text_at(ws, top + 3, 1), pages[p].title);
        EXPECT_EQ(text_at(ws, top + 5, 2), pages[p].system);
        EXPECT_EQ(text_at(ws, top + 6, 2), pages[p].number);
        EXPECT_EQ(ws.images()[static_cast<std::size_t>(p)].row, top + 7);
    }
    EXPECT_EQ(sheet.page, 4);
    // One progress message is queued for each page written.
    EXPECT_EQ(cfg.Que->drain().size(), 3u);
    // The count worked out beforehand must agree with the pages really written from the same two
    // lists.
    EXPECT_EQ(drawing_page_count(JsonRef(trees), JsonRef(schematics)), 3);
}

TEST_F(ChapterImageTest, TreePageHasNoNotesAndSchematicOnlySystemGetsOnePage) {
    const ojson tree = drawing("S-1", "Tree", image_);
    const ojson record = {{"SystemName", "S-1"}};
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
    Chapter_Image with_tree(1, JsonRef(record), std::nullopt, rsc_, &ws, ChapterKind::Image, sheet,
                            0, JsonRef(tree));
    // Notes are set on purpose: InsertImage has to drop them for a tree, which gives the page the
    // full range of rows 7 to 42.
    with_tree.Notes = std::vector<std::string>{"a note"};
    with_tree.InsertImage();
    EXPECT_FALSE(with_tree.Notes.has_value());
    EXPECT_EQ(with_tree.writable_row_range, (RowRange{7, 42}));
    EXPECT_EQ(with_tree.page, 2);

    // The same drawing is now passed in the schematic position with no tree, so a single page is
    // written and the counter goes from 2 to 3.
    Chapter_Image schematic_only(2, JsonRef(record), std::nullopt, rsc_, &ws, ChapterKind::Image,
                                 sheet, 0, std::nullopt, JsonRef(tree));
    schematic_only.InsertImage();
    EXPECT_EQ(schematic_only.page, 3);
    EXPECT_EQ(text_at(ws, 44 + 3, 1), "Tree");
}

TEST_F(ChapterImageTest, NullOrMissingEntriesDrawNothing) {
    cfg.common_data["Version_region"] = "TAMSORI";  // no logo: only drawings are placed
    // The third slot is null and has no schematic beside it: it gets no page but still counts as a
    // system, hence "2/3" on the page of S-2.
    const ojson trees = ojson::array({nullptr, drawing("S-2", "Tree 2", image_), nullptr});
    const ojson schematics = ojson::array({drawing("S-1", "Schematic 1", image_), nullptr});
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
    write_drawing_pages(sheet, JsonRef(trees), JsonRef(schematics));
    EXPECT_EQ(text_at(ws, 3, 1), "Schematic 1");
    EXPECT_EQ(text_at(ws, 5, 2), "System Name: S-1");  // not hidden by the null tree
    EXPECT_EQ(text_at(ws, 44 + 3, 1), "Tree 2");
    EXPECT_EQ(text_at(ws, 44 + 6, 2), "System No. 2/3");
    EXPECT_EQ(ws.images().size(), 2u);
    EXPECT_EQ(sheet.page, 3);
    EXPECT_EQ(drawing_page_count(JsonRef(trees), JsonRef(schematics)), 2);

    // A family chapter handed a null tree entry treats it as absent.
    const ojson record = {{"SystemName", "S-9"}};
    const ojson null_entry = nullptr;
    const ojson schematic = drawing("S-9", "Schematic 9", image_);
    Chapter_Image chapter(3, JsonRef(record), std::nullopt, rsc_, &ws, ChapterKind::Image, sheet, 0,
                          JsonRef(null_entry), JsonRef(schematic));
    // The constructor already turns the JSON null into an empty optional, before InsertImage runs.
    EXPECT_FALSE(chapter.Tree.has_value());
    chapter.InsertImage();
    EXPECT_EQ(chapter.page, 4);
    EXPECT_EQ(text_at(ws, 88 + 3, 1), "Schematic 9");
}

TEST_F(ChapterImageTest, DrawingThatCannotBePlacedLeavesALineAndIsListed) {
    const std::string missing = ::testing::TempDir() + "/no_such_tree.png";
    const std::string text_file = ::testing::TempDir() + "/not_an_image.png";
    // The name ends in .png but the content is text, so the expected reason depends on what the
    // file holds, not on its extension.
    std::ofstream(text_file) << "plain text, no image";
    struct Case {
        std::string path, reason;
    };
    const Case cases[] = {{missing, "no such file"},
                          {text_file, "not a PNG, JPEG, BMP, GIF or EMF image"},
                          {::testing::TempDir(), "a folder, not an image file"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const ojson trees = ojson::array({drawing("S-1", "Tree", c.path)});
        io::Worksheet& ws = worksheet("D" + std::to_string(n++));
        FakeSheet sheet(rsc_, ws, std::nullopt, "MULTI");
        write_drawing_pages(sheet, JsonRef(trees), {});
        EXPECT_EQ(sheet.page, 2) << "the page is written";
        const std::string entry = native_path(c.path) + " (" + c.reason + ")";
        // The line stands in the cell where the drawing would have been anchored, row 7, column 2.
        EXPECT_EQ(text_at(ws, 7, 2), "Drawing not placed: " + entry);
        EXPECT_NE(std::find(cfg.missing_drawings.begin(), cfg.missing_drawings.end(), entry),
                  cfg.missing_drawings.end());
    }
    // The list in cfg has grown over the three sheets, and the message names the entries in the
    // order they were met.
    EXPECT_EQ(missing_drawings_information(),
              "These drawings could not be placed:\n - " + cfg.missing_drawings[0] + "\n - " +
                  cfg.missing_drawings[1] + "\n - " + cfg.missing_drawings[2] + "\n\n");
}

}  // namespace
}  // namespace hvac::report::test
