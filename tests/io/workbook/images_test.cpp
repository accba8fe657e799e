/*
 * Places pictures of several kinds on sheets and checks the anchors and media parts of the closed
 * package. A fixture writes image files of known pixel size, insert_image puts them at a cell with
 * an offset and scale, and anchors() reads the drawing back with the media file behind each
 * picture. Expected sizes are worked out in pixels and compared with the file's own units through
 * kEmuPerPixel. Anchors are matched with the insertions by position, so the order of the insert
 * calls matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "io/image/Image.h"
#include "io/image/ImageFixtures.h"
#include "io/workbook/PackageXml.h"
#include "io/workbook/Workbook.h"

using namespace hvac::io;

namespace {

// Drawings measure in EMU, 914400 to the inch; at 96 pixels to the inch that is 9525 for one
// pixel.
constexpr double kEmuPerPixel = 9525;

// Offsets are in pixels from the top left corner of the cell.
ImageOptions placed(double x_scale, double y_scale, int x_offset = 0, int y_offset = 0) {
    ImageOptions options;
    options.x_scale = x_scale;
    options.y_scale = y_scale;
    options.x_offset = x_offset;
    options.y_offset = y_offset;
    return options;
}

// All measures are in EMU as the file has them, while col and row count from 0. The target is the
// path as written in the relationships part, relative to the drawing.
struct Anchor {
    int col, col_off, row, row_off;
    double cx, cy;
    std::string target;
};

// The drawing's anchors in order, with the media part each picture shows.
std::vector<Anchor> anchors(const PackageXml& package, int drawing_no = 1) {
    const std::string n = std::to_string(drawing_no);
    auto drawing = package.xml("xl/drawings/drawing" + n + ".xml");
    auto rels = package.xml("xl/drawings/_rels/drawing" + n + ".xml.rels");
    std::vector<Anchor> out;
    for (auto a : drawing->select_nodes("//*[local-name()='twoCellAnchor']")) {
        auto from = a.node().select_node("*[local-name()='from']").node();
        // The xfrm step is needed because drawings also use the name ext for extension entries,
        // which carry no size.
        auto ext = a.node().select_node(".//*[local-name()='xfrm']/*[local-name()='ext']").node();
        auto blip = a.node().select_node(".//*[local-name()='blip']").node();
        // The picture names its media only by a relationship id; the drawing's rels part turns
        // that id into a path. The prefix r is matched literally here, unlike the element names.
        std::string id = blip.attribute("r:embed").value();
        std::string target =
            rels->select_node(("//*[local-name()='Relationship'][@Id='" + id + "']").c_str())
                .node()
                .attribute("Target")
                .value();
        // A missing element gives an empty text, on which std::stoi throws, so a malformed anchor
        // fails the test and is not read as 0.
        auto child_int = [&](const char* name) {
            return std::stoi(
                from.select_node((std::string("*[local-name()='") + name + "']").c_str())
                    .node()
                    .child_value());
        };
        out.push_back({child_int("col"), child_int("colOff"), child_int("row"), child_int("rowOff"),
                       ext.attribute("cx").as_double(), ext.attribute("cy").as_double(), target});
    }
    return out;
}

// A folder named after the running test holds both the source images and the workbook. The member
// dir comes first because path is built from it through file().
struct ImagesTest : ::testing::Test {
    std::filesystem::path dir =
        test_folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string file(const char* name) const { return (dir / name).string(); }
    std::string path = file("out.xlsx");
};

TEST_F(ImagesTest, EveryKindIsAnchoredAtItsCellOffsetAndScale) {
    fixtures::write_png(file("tree.png"), 200, 100);
    fixtures::write_bmp(file("logo.bmp"), 120, 60, 24, false);
    fixtures::write_jpeg(file("chart.jpg"), 300, 150);
    fixtures::write_gif(file("fan.gif"), 80, 40);
    Workbook book(path);
    Worksheet& s = book.add_worksheet("VELTO Z");
    s.insert_image(0, 0, file("logo.bmp"), placed(0.26, 0.26, 8, 8));
    // Different scales for the two axes: 200 pixels become about 85.5 across and 100 become 50
    // down.
    s.insert_image(7, 2, file("tree.png"), placed(0.5 / 1.17, 0.5));
    s.insert_image(9, 3, file("chart.jpg"), placed(0.65, 0.78, 9));
    s.insert_image(20, 4, file("fan.gif"), placed(2, 2));
    // The band from 20 to 70 is 50 pixels high, so this picture is expected at 200 x 50 even
    // though the file named beside the buffer is 200 x 100.
    s.insert_image_buffer(50, 2, crop_band_png(file("tree.png"), 20, 70), file("tree.png"),
                          placed(1, 1));
    book.close();

    auto found = anchors(PackageXml(path));
    ASSERT_EQ(found.size(), 5u);
    // Column comes first here, as in Anchor, whereas insert_image takes the row first.
    struct Expect {
        int col, col_off, row, row_off;
        double width, height;
    };
    const Expect expected[] = {{0, 8, 0, 8, 120 * 0.26, 60 * 0.26},
                               {2, 0, 7, 0, 200 * 0.5 / 1.17, 100 * 0.5},
                               {3, 9, 9, 0, 300 * 0.65, 150 * 0.78},
                               {4, 0, 20, 0, 160, 80},
                               {2, 0, 50, 0, 200, 50}};
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].col, expected[i].col) << i;
        EXPECT_EQ(found[i].row, expected[i].row) << i;
        // Offsets must match exactly, for example 8 * 9525 = 76200. The sizes below may differ by
        // a pixel, since scaling can give fractions such as 120 * 0.26 = 31.2.
        EXPECT_EQ(found[i].col_off, expected[i].col_off * kEmuPerPixel) << i;
        EXPECT_EQ(found[i].row_off, expected[i].row_off * kEmuPerPixel) << i;
        EXPECT_NEAR(found[i].cx / kEmuPerPixel, expected[i].width, 1) << i;
        EXPECT_NEAR(found[i].cy / kEmuPerPixel, expected[i].height, 1) << i;
    }
}

TEST_F(ImagesTest, DrawingOnRowsOfOneHeightEndsWhereItsScaleSays) {
    // 240 pixels high on rows of 18 points (24 pixels): ten rows down.
    fixtures::write_png(file("tree.png"), 100, 240);
    Workbook book(path);
    Worksheet& s = book.add_worksheet("MULTI");
    s.insert_image(7, 2, file("tree.png"), placed(1, 1));
    // The heights are set after the picture is inserted, so its end cell has to be worked out from
    // the final row heights. With default rows of 20 pixels the picture would span twelve rows and
    // end at row 19, not 17.
    for (int row = 0; row < 44; ++row) s.set_row_height(row, 18);
    book.close();
    auto drawing = PackageXml(path).xml("xl/drawings/drawing1.xml");
    auto to = drawing->select_node("//*[local-name()='twoCellAnchor']/*[local-name()='to']").node();
    EXPECT_EQ(std::stoi(to.select_node("*[local-name()='row']").node().child_value()), 17);
}

TEST_F(ImagesTest, EmfIsEmbeddedAsVectorImageAtItsNominalSize) {
    // The size is in hundredths of a millimetre: 25400 is 254 mm or 10 inches, which is 960 pixels
    // at 96 to the inch.
    fixtures::write_emf(file("EEVKit_Details_1.emf"), 25400, 12700);  // 960 x 480 pixels
    fixtures::write_emf(file("EEVKit_Details_2.emf"), 12700, 12700);
    fixtures::write_png(file("tree.png"), 20, 10);
    Workbook book(path);
    Worksheet& s = book.add_worksheet("Comm.Kit Installation Guide");
    s.insert_image(7, 2, file("EEVKit_Details_1.emf"), placed(0.71, 0.71));
    s.insert_image(51, 2, file("EEVKit_Details_2.emf"), placed(0.71, 0.71));
    s.insert_image(95, 2, file("EEVKit_Details_1.emf"), placed(0.71, 0.71));  // same file again
    s.insert_image(120, 2, file("tree.png"), placed(1, 1));
    book.close();

    PackageXml package(path);
    auto found = anchors(package);
    ASSERT_EQ(found.size(), 4u);
    EXPECT_NEAR(found[0].cx / kEmuPerPixel, 960 * 0.71, 1);
    EXPECT_NEAR(found[0].cy / kEmuPerPixel, 480 * 0.71, 1);
    EXPECT_NEAR(found[1].cx / kEmuPerPixel, 480 * 0.71, 1);
    // The first and third pictures come from the same file and must share one media part.
    EXPECT_EQ(found[0].target, found[2].target);
    EXPECT_TRUE(found[0].target.ends_with(".emf"));
    EXPECT_TRUE(found[1].target.ends_with(".emf"));
    EXPECT_TRUE(found[3].target.ends_with(".png"));

    std::ifstream in(file("EEVKit_Details_1.emf"), std::ios::binary);
    std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The target starts with "../", as it is relative to xl/drawings; dropping those three
    // characters and adding "xl/" gives the part's name. The bytes must equal the source file, so
    // the EMF is stored without conversion.
    EXPECT_EQ(package.bytes("xl/" + found[0].target.substr(3)), original);
    for (const auto& part : package.parts()) {
        if (part.starts_with("xl/media/") && part.ends_with(".png")) {
            EXPECT_EQ(package.bytes(part).find("hvac-emf"), std::string::npos) << part;
        }
    }
    // A package declares the type of its parts by extension; without this entry a reader could not
    // tell what an .emf part is.
    EXPECT_NE(package.bytes("[Content_Types].xml")
                  .find("<Default Extension=\"emf\" ContentType=\"image/x-emf\"/>"),
              std::string::npos);
}

TEST_F(ImagesTest, ImageOnManyPagesOfManySheetsIsStoredOnce) {
    fixtures::write_bmp(file("logo.bmp"), 120, 60, 24, false);
    fixtures::write_png(file("mark.png"), 40, 20);
    Workbook book(path);
    for (const char* name : {"Proposal", "VELTO Z"}) {
        Worksheet& s = book.add_worksheet(name);
        for (int page = 0; page < 3; ++page) {
            s.insert_image(44 * page, 0, file("logo.bmp"), placed(0.26, 0.26, 8, 8));
            // The scale differs from page to page, giving widths of 10, 20 and 30 pixels, to show
            // that pictures of different size still share one stored image.
            s.insert_image(44 * page + 30, 30, file("mark.png"), placed(0.25 * (page + 1), 0.5));
        }
    }
    book.close();

    PackageXml package(path);
    int media = 0;
    for (const auto& part : package.parts()) media += part.starts_with("xl/media/") ? 1 : 0;
    // Twelve insertions on two sheets, but only two source files.
    EXPECT_EQ(media, 2);
    for (int drawing = 1; drawing <= 2; ++drawing) {
        SCOPED_TRACE(drawing);
        auto found = anchors(package, drawing);
        ASSERT_EQ(found.size(), 6u);
        for (int page = 0; page < 3; ++page) {
            // Logo and mark were inserted in turn, so logos sit at the even positions and marks at
            // the odd ones.
            const Anchor& logo = found[2 * page];
            const Anchor& mark = found[2 * page + 1];
            EXPECT_EQ(logo.row, 44 * page);
            EXPECT_EQ(logo.col_off, 8 * kEmuPerPixel);
            EXPECT_NEAR(logo.cx / kEmuPerPixel, 120 * 0.26, 1);
            EXPECT_EQ(logo.target, found[0].target);
            EXPECT_TRUE(logo.target.ends_with(".bmp")) << logo.target;
            EXPECT_EQ(mark.row, 44 * page + 30);
            EXPECT_EQ(mark.col, 30);
            EXPECT_NEAR(mark.cx / kEmuPerPixel, 40 * 0.25 * (page + 1), 1);
            EXPECT_NEAR(mark.cy / kEmuPerPixel, 10, 1);
            EXPECT_EQ(mark.target, found[1].target);
        }
    }
}

}  // namespace
