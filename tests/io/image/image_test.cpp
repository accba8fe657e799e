#include "io/image/Image.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>

#include "io/image/ImageFixtures.h"
#include "io/util/Error.h"

using namespace hvac::io;

namespace {

struct ImageTest : ::testing::Test {
    std::filesystem::path dir = [] {
        auto d = std::filesystem::path(HVAC_BINARY_DIR) / "test-output" / "image" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d);
        return d;
    }();
    std::string file(const char* name) const { return (dir / name).string(); }
};

RgbaImage decode(const std::vector<std::uint8_t>& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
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
    for (const Case& c : {Case{"a.png", 10, 25, 10, 15}, Case{"up.bmp", 10, 25, 10, 15},
                          Case{"down.bmp", 0, 3, 0, 3}, Case{"grey.bmp", 30, 99, 30, 10}}) {
        RgbaImage band = decode(crop_band_png(file(c.name), c.top, c.bottom));
        ASSERT_EQ(band.height, c.rows) << c.name;
        EXPECT_EQ(band.width, image_size(file(c.name)).width) << c.name;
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
        EXPECT_EQ(pieces[i], crop_band_png(file("tall.png"), bands[i].first, bands[i].second));
    }
}

}  // namespace
