#include "io/image/ImageCheck.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "io/image/ImageFixtures.h"
#include "io/image/JpegDecode.h"
#include "io/util/Error.h"

namespace hvac::io {
namespace {

namespace fs = std::filesystem;

// A real JPEG of the pattern, `dpi` dots per inch in its JFIF header.
void write_real_jpeg(const std::string& path, int width, int height, int dpi) {
    const RgbaImage image = fixtures::pattern(width, height);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    cinfo.density_unit = 1;
    cinfo.X_density = cinfo.Y_density = static_cast<UINT16>(dpi);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        const std::uint8_t* px = image.pixels.data() +
                                 static_cast<std::size_t>(cinfo.next_scanline) * width * 4;
        for (int x = 0; x < width; ++x) {
            for (int k = 0; k < 3; ++k) row[static_cast<std::size_t>(x) * 3 + k] = px[x * 4 + k];
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    fixtures::save(path, std::vector<std::uint8_t>(buffer, buffer + size));
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
}

void cut_to(const std::string& path, std::uintmax_t size) {
    fs::resize_file(path, size);
}

std::string file(const std::string& name) {
    return ::testing::TempDir() + "/check_" + name;
}

TEST(ImageCheck, WholeImagesGiveTheirSizeAndResolution) {
    fixtures::write_png(file("a.png"), 120, 80);
    fixtures::write_bmp(file("a.bmp"), 30, 20, 24, false);
    fixtures::write_bmp(file("grey.bmp"), 30, 20, 8, true);
    fixtures::write_gif(file("a.gif"), 300, 200);
    fixtures::write_emf(file("a.emf"), 25400, 12700);
    write_real_jpeg(file("a.jpg"), 64, 48, 192);
    struct Case {
        std::string name;
        ImageKind kind;
        int width, height;
        double dpi;
    };
    const Case cases[] = {{"a.png", ImageKind::Png, 120, 80, 96},
                          {"a.bmp", ImageKind::Bmp, 30, 20, 96},
                          {"grey.bmp", ImageKind::Bmp, 30, 20, 96},
                          {"a.gif", ImageKind::Gif, 300, 200, 96},
                          {"a.emf", ImageKind::Emf, 960, 480, 96},
                          {"a.jpg", ImageKind::Jpeg, 64, 48, 192}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageInfo info = validate_image(file(c.name));
        EXPECT_EQ(info.kind, c.kind);
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        EXPECT_DOUBLE_EQ(info.x_dpi, c.dpi);
        EXPECT_DOUBLE_EQ(info.shown_width(), c.width * 96 / c.dpi);
    }
}

TEST(ImageCheck, DamagedOrMissingImagesAreRefusedWithTheirReason) {
    struct Case {
        std::string name;
        std::function<void(const std::string&)> make;
        std::string reason;  // the start of it
    };
    const std::vector<Case> cases = {
        {"missing.png", [](const std::string&) {}, "no such file"},
        {"folder.png", [](const std::string& p) { fs::create_directories(p); },
         "a folder, not an image file"},
        {"empty.png", [](const std::string& p) { std::ofstream{p}; }, "an empty file"},
        {"text.png", [](const std::string& p) { std::ofstream(p) << "no image"; },
         "not a PNG, JPEG, BMP, GIF or EMF image"},
        {"cut.png",
         [](const std::string& p) {
             fixtures::write_png(p, 200, 200);
             cut_to(p, fs::file_size(p) / 2);
         },
         "damaged PNG data"},
        {"cut.jpg",
         [](const std::string& p) {
             write_real_jpeg(p, 200, 200, 96);
             cut_to(p, fs::file_size(p) / 2);
         },
         "damaged JPEG data"},
        {"header.jpg", [](const std::string& p) { fixtures::write_jpeg(p, 64, 48); },
         "damaged JPEG data"},
        {"cut.bmp",
         [](const std::string& p) {
             fixtures::write_bmp(p, 40, 40, 24, false);
             cut_to(p, 1000);
         },
         "truncated BMP data"},
        {"cut.gif",
         [](const std::string& p) {
             fixtures::write_gif(p, 30, 20);
             cut_to(p, 12);
         },
         "truncated GIF header"},
        {"cut.emf",
         [](const std::string& p) {
             fixtures::write_emf(p, 2540, 2540);
             cut_to(p, 120);
         },
         "truncated EMF data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = file(c.name);
        fs::remove_all(path);
        c.make(path);
        try {
            validate_image(path);
            ADD_FAILURE() << "accepted";
        } catch (const ImageProblem& e) {
            EXPECT_EQ(e.path, path);
            EXPECT_EQ(e.reason.rfind(c.reason, 0), 0u) << e.reason;
        }
    }
}

TEST(ImageCheck, AFileChangedAfterItsCheckIsCheckedAgain) {
    const std::string path = file("changing.png");
    fixtures::write_png(path, 50, 40);
    EXPECT_EQ(validate_image(path).width, 50);
    fixtures::write_png(path, 70, 40);
    EXPECT_EQ(validate_image(path).width, 70);
    EXPECT_EQ(image_info(path).width, 70);
}

TEST(ImageCheck, JpegDecodesToItsPixels) {
    const std::string path = file("pattern.jpg");
    write_real_jpeg(path, 40, 30, 96);
    const RgbaImage image = decode_jpeg_file(path);
    ASSERT_EQ(image.width, 40);
    ASSERT_EQ(image.height, 30);
    // Lossy, but near the pattern: red counts rows, green columns.
    const std::uint8_t* px = image.pixels.data() + (20 * 40 + 10) * 4;
    EXPECT_NEAR(px[0], fixtures::red_at(20), 12);
    EXPECT_NEAR(px[1], fixtures::green_at(10), 12);
    EXPECT_EQ(px[3], 255);
}

}  // namespace
}  // namespace hvac::io
