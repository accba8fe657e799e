/*
 * Checks how place_drawing sizes and positions a picture on the report's page grid. Each test
 * opens a path with open_drawing_path, hands the result to place_drawing on a chapter whose page
 * top is already written, then compares the returned PlacedDrawing with what reached the
 * worksheet. The first test covers scaling and page breaks with generated PNG files; the second
 * covers a file that does not exist, which leaves a text line and an entry in the shared cfg.
 */
#include "report/framework/Drawing.h"

#include <filesystem>

#include "io/image/ImageFixtures.h"
#include "report/ReportFixture.h"

namespace hvac::report::test {
namespace {

class DrawingTest : public ReportModelTest {
  protected:
    void SetUp() override {
        ReportModelTest::SetUp();
        cfg.common_data["Version_region"] = "TAMSORI";  // no logo: only the drawing is placed
    }
    // The size is part of the file name, so pictures of different sizes get different files, while
    // two cases of equal size just rewrite the same one.
    std::string png(int width, int height) {
        const std::string path = ::testing::TempDir() + "/drawing_" + std::to_string(width) +
                                 "x" + std::to_string(height) + ".png";
        fixtures::write_png(path, width, height);
        return path;
    }
    io::ImageOptions scale(double s) {
        io::ImageOptions options;
        options.x_scale = options.y_scale = s;
        return options;
    }
};

// Grid pixels: 23 per row, 14 per column; the page-number row starts at pixel
// 989, the frame's right line at 574.
TEST_F(DrawingTest, DrawingKeepsItsScaleOrShrinksToTheRoomLeft) {
    // The fields up to room are inputs; the rest are expectations. end_row is one past the last
    // row the picture touches, with part rows counted whole: 1000 pixels at 0.804 are 804, just
    // under 35 rows of 23, so a start at row 8 ends at 43.
    struct Case {
        const char* name;
        int width, height, row, col;
        double scale;
        DrawingRoom room;
        int page, placed_row;
        double placed_scale;
        int end_row;
    };
    DrawingRoom above_row_20;
    above_row_20.end_row = 20;
    const Case cases[] = {
        {"fits", 400, 230, 8, 2, 1.0, {}, 1, 8, 1.0, 18},
        // 989 - 8 * 23 - 1 = 804 pixels of room for 1000 pixels at 0.55.
        {"too high for the page", 400, 1000, 8, 2, 1.0, {}, 1, 8, 0.804, 43},
        // 574 - 2 * 14 - 1 = 545 pixels across for 1000.
        {"too wide for the frame", 1000, 100, 8, 2, 0.7, {}, 1, 8, 0.545, 11},
        // Rows 8 to 19: 12 rows, 276 pixels less one.
        {"kept above a row", 400, 460, 8, 2, 1.0, above_row_20, 1, 8, 275.0 / 460, 20},
        // From row 35: 8 rows left, less than half of what a fresh page shows.
        {"moves to the next page", 400, 460, 35, 2, 1.0, {}, 2, 44 + 7, 1.0, 44 + 27},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new sheet for each case keeps the image count below at one.
        io::Worksheet& ws = worksheet("D" + std::to_string(n++));
        FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
        FakeChapter chapter(1, std::nullopt, std::nullopt, rsc_, &ws, ChapterKind::Summary, sheet,
                            0);
        chapter.write_page_top();
        const PlacedDrawing placed = place_drawing(chapter, open_drawing_path(png(c.width, c.height)),
                                                   c.row, c.col, scale(c.scale), c.room);
        ASSERT_TRUE(placed.placed);
        EXPECT_EQ(chapter.page, c.page);
        EXPECT_EQ(placed.row, c.placed_row);
        // Stops the test here on a wrong count, since back() on an empty list is undefined.
        ASSERT_EQ(ws.images().size(), 1u);
        const io::Image& image = ws.images().back();
        EXPECT_EQ(image.row, c.placed_row);
        EXPECT_NEAR(image.options.y_scale, c.placed_scale, 0.001);
        EXPECT_DOUBLE_EQ(image.options.x_scale / image.options.y_scale, 1.0) << "proportions kept";
        EXPECT_EQ(placed.end_row, c.end_row);
    }
}

TEST_F(DrawingTest, MissingDrawingLeavesItsLineAndIsListedOnce) {
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
    FakeChapter chapter(1, std::nullopt, std::nullopt, rsc_, &ws, ChapterKind::Summary, sheet, 0);
    chapter.write_page_top();
    const std::string path = ::testing::TempDir() + "/absent_drawing.png";
    const DrawingFile drawing = open_drawing_path(path);
    EXPECT_FALSE(drawing.ok());
    // The same missing file is placed twice, at rows 8 and 20: each call takes one row for its
    // message, so the end rows are 9 and 21.
    const PlacedDrawing first = place_drawing(chapter, drawing, 8, 2, scale(1));
    const PlacedDrawing again = place_drawing(chapter, drawing, 20, 2, scale(1));
    EXPECT_FALSE(first.placed);
    EXPECT_EQ(first.end_row, 9);
    EXPECT_EQ(again.end_row, 21);
    EXPECT_TRUE(ws.images().empty());
    EXPECT_EQ(text_at(ws, 8, 2), "Drawing not placed: " + path + " (no such file)");
    // Two failed placements of one path still give a single entry, reason included.
    EXPECT_EQ(cfg.missing_drawings, (std::vector<std::string>{path + " (no such file)"}));
    EXPECT_EQ(missing_drawings_information(),
              "These drawings could not be placed:\n - " + path + " (no such file)\n\n");
}

}  // namespace
}  // namespace hvac::report::test
