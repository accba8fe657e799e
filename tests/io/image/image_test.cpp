/*
 * Tests how image sizes are read, how rows of a drawing are cut out as PNG bands, and how a cache
 * keeps the cut bands. Each test writes images with a known colour for each row into a folder of
 * its own, cuts them, decodes the bands to RGBA with libpng and compares pixels with the source
 * rows. Colour type and bit depth are taken from the raw PNG header instead, because decoding to
 * RGBA hides them. Failures must arrive as hvac::Error, in several tests with the file's name in
 * the text.
 */
#include "io/image/Image.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "io/image/Bands.h"
#include "io/image/ImageFixtures.h"
#include "io/util/Error.h"
#include "platform/Files.h"
#include "testutil/BuildPaths.h"

using namespace hvac::io;
using fixtures::RgbaImage;

namespace {

// GoogleTest builds a new fixture object for each test, so the initialiser of `dir` runs once per
// test and gives it an empty folder under the test's name. Tests can therefore reuse file names
// such as a.png. The folder is cleared at the start and not at the end, so the files of the last
// run stay for inspection.
struct ImageTest : ::testing::Test {
    std::filesystem::path dir = [] {
        // current_test_info() is null outside a running test, so the fixture can only be built by
        // the test runner.
        auto d = std::filesystem::path(HVAC_BINARY_DIR) / "test-output" / "image" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d);
        return d;
    }();
    std::string file(const char* name) const { return (dir / name).string(); }
};

// The colour type and bit depth a PNG states in its header.
std::pair<int, int> png_kind(const std::vector<std::uint8_t>& png) {
    // Colour type first, then depth, the order in which the tests build their expected pairs; in
    // the file the depth is byte 24 and comes before the type. at() throws if the PNG is shorter
    // than that.
    return {png.at(25), png.at(24)};
}

std::vector<std::uint8_t> file_bytes(const std::string& path) {
    std::ifstream in = hvac::platform::open_input(path);
    // Stream buffer iterators pass on each byte as it is, where formatted reading would skip white
    // space.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives 4 bytes a pixel in rows without padding, so pixel (x, y) starts at (y * width + x) * 4.
// The checks are EXPECT because ASSERT can only leave a function that returns void; after a failed
// one the function runs on.
RgbaImage decode(const std::vector<std::uint8_t>& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
    // The header read sets the file's own format, so RGBA is asked for after it and before the
    // buffer size is worked out.
    image.format = PNG_FORMAT_RGBA;
    RgbaImage out{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr));
    return out;
}

TEST_F(ImageTest, SizeOfEveryKind) {
    fixtures::write_png(file("a.png"), 31, 17);
    fixtures::write_bmp(file("up.bmp"), 13, 9, 24, false);
    fixtures::write_bmp(file("down.bmp"), 13, 9, 8, true);  // negative height
    fixtures::write_gif(file("a.gif"), 300, 200);
    // validate_image refuses a file of this fixture as damaged, yet its size must be readable:
    // image_size may not depend on whole picture data.
    fixtures::write_jpeg(file("a.jpg"), 640, 480);
    fixtures::write_emf(file("a.emf"), 25400, 12700);  // 10 x 5 inches
    struct Case {
        const char* name;
        PixelSize size;
    };
    for (const Case& c :
         {Case{"a.png", {31, 17}}, Case{"up.bmp", {13, 9}}, Case{"down.bmp", {13, 9}},
          Case{"a.gif", {300, 200}}, Case{"a.jpg", {640, 480}}, Case{"a.emf", {960, 480}}}) {
        EXPECT_EQ(image_size(file(c.name)), c.size) << c.name;
    }
}

TEST_F(ImageTest, UnreadableImagesFailNamingTheFile) {
    // Three ways to be unreadable: no known signature, a PNG signature with the file ending before
    // the width, and a JPEG start followed by 0x12 where a marker must begin with 0xFF.
    fixtures::save(file("text.png"), {'h', 'e', 'l', 'l', 'o'});
    fixtures::save(file("short.png"), {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0});
    fixtures::save(file("bad.jpg"), {0xFF, 0xD8, 0x12, 0x34});
    for (const char* name : {"missing.png", "text.png", "short.png", "bad.jpg"}) {
        try {
            image_size(file(name));
            ADD_FAILURE() << name;
        } catch (const hvac::Error& e) {
            EXPECT_NE(std::string(e.what()).find(file(name)), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(crop_band_png(file("text.png"), 0, 1), hvac::Error);
    EXPECT_THROW(crop_band_png(file("missing.png"), 0, 1), hvac::Error);
}

TEST_F(ImageTest, CropKeepsFullWidthRowsOfTheBand) {
    fixtures::write_png(file("a.png"), 6, 40);
    fixtures::write_bmp(file("up.bmp"), 6, 40, 24, false);
    fixtures::write_bmp(file("down.bmp"), 6, 40, 24, true);
    fixtures::write_bmp(file("grey.bmp"), 5, 40, 8, false);  // odd width: padded rows
    struct Case {
        const char* name;
        int top, bottom, first_row, rows;
    };
    // The bottom row is not included, so 10 to 25 gives 15 rows. A bottom past the image is cut
    // back to its height: 30 to 99 of 40 rows leaves 10.
    for (const Case& c : {Case{"a.png", 10, 25, 10, 15}, Case{"up.bmp", 10, 25, 10, 15},
                          Case{"down.bmp", 0, 3, 0, 3}, Case{"grey.bmp", 30, 99, 30, 10}}) {
        RgbaImage band = decode(crop_band_png(file(c.name), c.top, c.bottom));
        ASSERT_EQ(band.height, c.rows) << c.name;
        EXPECT_EQ(band.width, image_size(file(c.name)).width) << c.name;
        // The last pixel of the first and last rows shows both that the rows are the right ones
        // and that they are complete. For a.png, row 14 of the band must have the red of source
        // row 24.
        for (int y : {0, c.rows - 1}) {
            std::size_t last_pixel =
                (static_cast<std::size_t>(y) * band.width + band.width - 1) * 4;
            EXPECT_EQ(band.pixels[last_pixel], fixtures::red_at(c.first_row + y))
                << c.name << " row " << y;
        }
    }
    EXPECT_THROW(crop_band_png(file("a.png"), 40, 50), hvac::Error);  // nothing left of the band
}

TEST_F(ImageTest, BandsOfOneDecodeFollowEachOther) {
    fixtures::write_png(file("tall.png"), 6, 50);
    const std::vector<std::pair<int, int>> bands = {{0, 21}, {21, 40}, {40, 50}};
    const auto pieces = crop_bands_png(file("tall.png"), bands);
    ASSERT_EQ(pieces.size(), bands.size());
    for (std::size_t i = 0; i < bands.size(); ++i) {
        RgbaImage band = decode(pieces[i]);
        ASSERT_EQ(band.height, bands[i].second - bands[i].first);
        EXPECT_EQ(band.pixels[static_cast<std::size_t>(band.width - 1) * 4],
                  fixtures::red_at(bands[i].first));
        // One call for several bands must give the same bytes as a separate call for each, not
        // just the same picture.
        EXPECT_EQ(pieces[i], crop_band_png(file("tall.png"), bands[i].first, bands[i].second));
    }
}

// A band keeps the drawing's own colour type and bit depth (palette, grey,
// sub-byte depths, 16 bits, interlaced or not) and its pixels.
TEST_F(ImageTest, BandsKeepTheColourTypeAndDepthOfThePng) {
    struct Case {
        const char* name;
        int color_type, depth;
        bool interlaced;
    };
    const Case cases[] = {
        {"palette1.png", PNG_COLOR_TYPE_PALETTE, 1, false},
        {"palette4.png", PNG_COLOR_TYPE_PALETTE, 4, false},
        {"palette8.png", PNG_COLOR_TYPE_PALETTE, 8, true},
        {"grey2.png", PNG_COLOR_TYPE_GRAY, 2, false},
        {"greyalpha.png", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
        {"rgb16.png", PNG_COLOR_TYPE_RGB, 16, true},
        {"grey16.png", PNG_COLOR_TYPE_GRAY, 16, true},
        {"rgba.png", PNG_COLOR_TYPE_RGB_ALPHA, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // At 13 pixels, rows of 1, 2 or 4 bits end inside a byte: 13, 26 and 52 bits take 2, 4 and
        // 7 bytes.
        fixtures::write_png_native(file(c.name), 13, 20, c.color_type, c.depth, c.interlaced);
        const auto band = crop_band_png(file(c.name), 5, 12);
        EXPECT_EQ(png_kind(band), std::make_pair(c.color_type, c.depth));
        // The same pixels without interlacing, which the simplified reader
        // below decodes reliably at every depth.
        fixtures::write_png_native(file("reference.png"), 13, 20, c.color_type, c.depth);
        const RgbaImage whole = decode(file_bytes(file("reference.png")));
        const RgbaImage part = decode(band);
        ASSERT_EQ(part.width, 13);
        ASSERT_EQ(part.height, 7);
        const std::size_t row = 13 * 4;
        // A row is 52 bytes, so the band's 7 rows are compared with the 364 bytes from offset 260,
        // where row 5 starts. The size checks above keep this within both buffers.
        EXPECT_TRUE(std::equal(part.pixels.begin(), part.pixels.end(),
                               whole.pixels.begin() + static_cast<std::ptrdiff_t>(5 * row)));
    }
}

// Bitmaps become palette PNGs of their own depth, or RGB without the 32-bit
// padding byte; every row shows its colour.
TEST_F(ImageTest, BandsOfBitmapsKeepTheirPaletteOrBecomeRgb) {
    struct Case {
        int bits, color_type, depth;
    };
    const Case cases[] = {{1, PNG_COLOR_TYPE_PALETTE, 1},
                          {4, PNG_COLOR_TYPE_PALETTE, 4},
                          {8, PNG_COLOR_TYPE_PALETTE, 8},
                          {24, PNG_COLOR_TYPE_RGB, 8},
                          {32, PNG_COLOR_TYPE_RGB, 8}};
    for (const Case& c : cases) {
        for (bool top_down : {false, true}) {
            SCOPED_TRACE(std::to_string(c.bits) + (top_down ? " bits, top down" : " bits"));
            const std::string name = "b" + std::to_string(c.bits) + ".bmp";
            fixtures::write_bmp(file(name.c_str()), 11, 30, c.bits, top_down);
            // Rows 17 to 29 are the first ones stored in a bottom-up file and the last ones in a
            // top-down file, so mixing up the two orders would give other rows.
            const auto band = crop_band_png(file(name.c_str()), 17, 30);
            EXPECT_EQ(png_kind(band), std::make_pair(c.color_type, c.depth));
            const RgbaImage part = decode(band);
            ASSERT_EQ(part.height, 13);
            for (int y = 0; y < part.height; ++y) {
                const std::size_t last = (static_cast<std::size_t>(y) * 11 + 10) * 4;
                const int source = 17 + y;
                // The expected grey goes through the palette index of the source row. With few
                // bits the rows have to share colours, as 1 bit allows only two.
                if (c.bits <= 8) {
                    EXPECT_EQ(part.pixels[last],
                              fixtures::bmp_grey(c.bits, fixtures::bmp_index(c.bits, source)));
                } else {
                    EXPECT_EQ(part.pixels[last], fixtures::red_at(source));
                    EXPECT_EQ(part.pixels[last + 1], fixtures::green_at(10));
                    EXPECT_EQ(part.pixels[last + 2], 0x80);
                    // The PNG has no alpha, so it decodes as opaque; the fourth byte of a 32-bit
                    // pixel must not turn into transparency.
                    EXPECT_EQ(part.pixels[last + 3], 0xFF);
                }
            }
        }
    }
    // Indexes past a palette that declares fewer entries are refused, naming the file.
    fixtures::write_bmp(file("short.bmp"), 4, 20, 4, false, 2);
    // Four bits can hold indexes up to 15, while this file declares only 2 palette entries.
    try {
        crop_band_png(file("short.bmp"), 0, 5);
        ADD_FAILURE() << "accepted";
    } catch (const hvac::Error& e) {
        EXPECT_NE(std::string(e.what()).find("short.bmp"), std::string::npos) << e.what();
    }
}

// A drawing shown for several systems is cut once in a run.
TEST_F(ImageTest, CacheCutsEachDrawingOnce) {
    fixtures::write_png(file("tall.png"), 6, 50);
    BandCache cache;
    const std::vector<std::pair<int, int>> bands = {{0, 25}, {25, 50}};
    const auto* first = &cache.bands(file("tall.png"), bands);
    // With the file gone, the second call can only succeed from what the cache holds.
    std::filesystem::remove(file("tall.png"));
    const auto* again = &cache.bands(file("tall.png"), bands);
    // Equal addresses mean that the stored pieces themselves are handed out, not a new copy for
    // each call.
    EXPECT_EQ(first, again);
    ASSERT_EQ(again->size(), 2u);
    EXPECT_EQ(decode(again->back()).height, 25);
    cache.clear();
    // After clear() the drawing has to be read again, and the missing file now shows as an error.
    EXPECT_THROW(cache.bands(file("tall.png"), bands), hvac::Error);
}

}  // namespace
