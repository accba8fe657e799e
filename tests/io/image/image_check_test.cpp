/*
 * Runs image validation on files written on the spot: whole images must report their kind, pixel
 * size and resolution, and damaged ones must throw an ImageProblem that carries the path and a
 * reason. Further tests rewrite a file between two checks and cut a JPEG into PNG bands. Each test
 * writes its files with the shared fixtures or with the libjpeg encoder below, then hands the path
 * to the function under test. The files lie in the common temp folder and are not removed
 * afterwards, so an earlier run may have left some there.
 */
#include "io/image/ImageCheck.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
#include <png.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "io/image/ImageFixtures.h"
#include "io/util/Error.h"

namespace hvac::io {
namespace {

namespace fs = std::filesystem;

// A real JPEG of the pattern, `dpi` dots per inch in its JFIF header; `grey`
// keeps only the red channel.
void write_real_jpeg(const std::string& path, int width, int height, int dpi, bool grey = false) {
    const fixtures::RgbaImage image = fixtures::pattern(width, height);
    const int components = grey ? 1 : 3;
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    // The error manager has to be in place before jpeg_create_compress, which already reports its
    // own errors through it.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    // A null buffer of size 0 makes jpeg_mem_dest allocate the memory itself and grow it as
    // needed. The final pointer and length are stored here by jpeg_finish_compress, so they are
    // read only after it, and the buffer is ours to free.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; they also reset the density
    // fields, so the resolution is set after them.
    jpeg_set_defaults(&cinfo);
    // Unit 1 means dots per inch; with unit 0 the two densities would give only an aspect ratio.
    cinfo.density_unit = 1;
    cinfo.X_density = cinfo.Y_density = static_cast<UINT16>(dpi);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * components);
    // jpeg_write_scanlines advances next_scanline, which both ends the loop and picks the source
    // row.
    while (cinfo.next_scanline < cinfo.image_height) {
        const std::uint8_t* px = image.pixels.data() +
                                 static_cast<std::size_t>(cinfo.next_scanline) * width * 4;
        for (int x = 0; x < width; ++x) {
            // The pattern has 4 bytes a pixel and the JPEG row 3 or 1: pixel 2 is read from byte 8
            // on and goes to byte 6 in colour, or to byte 2 in grey. Alpha is dropped.
            for (int k = 0; k < components; ++k)
                row[static_cast<std::size_t>(x) * components + k] = px[x * 4 + k];
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    fixtures::save(path, std::vector<std::uint8_t>(buffer, buffer + size));
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
}

// Keeps the first `size` bytes. A size past the end would lengthen the file with zeros instead, so
// callers pass less than its length.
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
    // The extent is in hundredths of a millimetre: 25400 is 10 inches, or 960 pixels at 96 dpi,
    // and 12700 is 480.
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
        EXPECT_EQ(info.size.width, c.width);
        EXPECT_EQ(info.size.height, c.height);
        EXPECT_DOUBLE_EQ(info.x_dpi, c.dpi);
        // The shown width is in pixels of 1/96 inch: the 64 pixels of a.jpg at 192 dpi show as 32,
        // while images at 96 dpi keep their width.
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
             // Half the file still starts with the PNG signature, so it must be refused for its
             // data and not as an unknown kind.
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
             // Its rows take 120 bytes each, 4800 in all, so 1000 bytes hold the headers but only
             // a part of the rows.
             fixtures::write_bmp(p, 40, 40, 24, false);
             cut_to(p, 1000);
         },
         "truncated BMP data"},
        {"cut.gif",
         [](const std::string& p) {
             // The GIF signature and screen descriptor take 13 bytes together; 12 stops one short.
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
        // Clears what an earlier run left, so that each maker starts from a free path; the one for
        // missing.png does nothing and relies on this.
        fs::remove_all(path);
        c.make(path);
        try {
            validate_image(path);
            // Reached only if nothing was thrown. An exception of another type is not caught here
            // and fails the test too.
            ADD_FAILURE() << "accepted";
        } catch (const ImageProblem& e) {
            EXPECT_EQ(e.path, path);
            // rfind from position 0 matches only at the start, so a reason may go on with details
            // after the expected words.
            EXPECT_EQ(e.reason.rfind(c.reason, 0), 0u) << e.reason;
        }
    }
}

TEST(ImageCheck, AFileChangedAfterItsCheckIsCheckedAgain) {
    const std::string path = file("changing.png");
    fixtures::write_png(path, 50, 40);
    EXPECT_EQ(validate_image(path).size.width, 50);
    // Same path and height, other width: a result remembered by path alone would still say 50.
    fixtures::write_png(path, 70, 40);
    EXPECT_EQ(validate_image(path).size.width, 70);
    EXPECT_EQ(image_info(path).size.width, 70);
}

// A tall JPEG schematic is cut into bands like PNG and bitmap drawings: each
// band holds its own rows, grey stays grey.
TEST(ImageCheck, JpegIsCutIntoBandsOfItsRows) {
    struct Case {
        const char* name;
        bool grey;
        int color_type;  // as the band's PNG header states it
    };
    for (const Case& c : {Case{"bands.jpg", false, 2}, Case{"grey_bands.jpg", true, 0}}) {
        SCOPED_TRACE(c.name);
        const std::string path = file(c.name);
        write_real_jpeg(path, 40, 30, 96, c.grey);
        // A band runs from its first row up to, but not including, its second number: rows 0 to
        // 11, then 12 to 29.
        const std::vector<std::pair<int, int>> bands = {{0, 12}, {12, 30}};
        const auto pieces = crop_bands_png(path, bands);
        ASSERT_EQ(pieces.size(), 2u);
        for (std::size_t i = 0; i < bands.size(); ++i) {
            const auto [top, bottom] = bands[i];
            png_image png{};
            png.version = PNG_IMAGE_VERSION;
            ASSERT_TRUE(png_image_begin_read_from_memory(&png, pieces[i].data(), pieces[i].size()));
            // The colour type follows the 8-byte signature, the chunk's length and type (8), width
            // and height (8) and the bit depth (1), which makes it byte 25.
            EXPECT_EQ(pieces[i].at(25), c.color_type);
            // Set after the header is read, which fills in the file's own format, and before
            // PNG_IMAGE_SIZE, which depends on it.
            png.format = PNG_FORMAT_RGBA;
            std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(png));
            ASSERT_TRUE(png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr));
            ASSERT_EQ(png.width, 40u);
            ASSERT_EQ(static_cast<int>(png.height), bottom - top);
            // Lossy, but near the pattern: red counts rows, green columns.
            const int y = (bottom - top) / 2;
            // Column 10 of the band's middle row: the second band has 18 rows, so y is 9 and the
            // source row 21.
            const std::uint8_t* px = rgba.data() + (static_cast<std::size_t>(y) * 40 + 10) * 4;
            EXPECT_NEAR(px[0], fixtures::red_at(top + y), 12);
            // A grey band decodes to equal red, green and blue, all taken from the pattern's red,
            // so green has nothing to match.
            if (!c.grey) {
                EXPECT_NEAR(px[1], fixtures::green_at(10), 12);
            }
        }
    }
}

}  // namespace
}  // namespace hvac::io
