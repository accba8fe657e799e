/*
 * Loads a JPEG file into memory and decodes it with libjpeg into one buffer of grey or RGB rows
 * that the returned JpegPixels owns. The decoded size is known from the header and is held against
 * the caller's limit before that buffer is allocated. Fatal libjpeg errors jump back to the setjmp
 * point, where the decoder is released and an Error is thrown.
 */
#include "io/image/JpegDecode.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>
#include <fstream>
#include <iterator>
#include <vector>

#include "io/util/Error.h"
#include "platform/Files.h"

namespace hvac::io {

namespace {

// `mgr` must stay first, because the error handler casts libjpeg's pointer to it back to this
// struct.
struct Errors {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

}  // namespace

JpegPixels decode_jpeg_file(const std::string& path, std::size_t max_bytes) {
    std::ifstream in = platform::open_input(path);
    if (!in) throw Error("image " + shown_path(path) + ": cannot be opened");
    const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    jpeg_decompress_struct cinfo{};
    Errors errors{};
    cinfo.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = [](j_common_ptr c) {
        auto* e = reinterpret_cast<Errors*>(c->err);
        (*c->err->format_message)(c, e->message);
        std::longjmp(e->jump, 1);
    };
    // Declared before setjmp, so that a longjmp skips no destructor.
    JpegPixels image;
    std::vector<JSAMPLE> cmyk;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        throw Error("image " + shown_path(path) + ": damaged JPEG data (" + errors.message + ")");
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    // CMYK stays CMYK in libjpeg and is turned into RGB below; grey stays grey.
    const bool four_inks = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // The output colour space has to be set after the header is read and before the output
    // dimensions are calculated, which depend on it.
    if (cinfo.jpeg_color_space == JCS_GRAYSCALE)
        cinfo.out_color_space = JCS_GRAYSCALE;
    else if (!four_inks)
        cinfo.out_color_space = JCS_RGB;
    jpeg_calc_output_dimensions(&cinfo);
    image.width = static_cast<int>(cinfo.output_width);
    image.height = static_cast<int>(cinfo.output_height);
    // CMYK arrives with 4 components but is stored as 3.
    image.components = cinfo.output_components == 1 ? 1 : 3;
    // Dividing the limit avoids a product that could overflow, and the test for a zero height
    // comes first to protect the division. With 3,000,000 bytes and 1000 rows, a row may take 3000
    // bytes, or 1000 RGB pixels.
    if (image.height == 0 || image.row_bytes() == 0 ||
        image.row_bytes() > max_bytes / static_cast<std::size_t>(image.height)) {
        jpeg_destroy_decompress(&cinfo);
        throw Error("image " + shown_path(path) + ": too large to cut into bands");
    }
    jpeg_start_decompress(&cinfo);
    image.pixels.reset(new std::uint8_t[image.row_bytes() * static_cast<std::size_t>(image.height)]);
    if (four_inks) cmyk.resize(static_cast<std::size_t>(image.width) * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Worked out before the read, which advances output_scanline. Grey and RGB rows are
        // decoded straight into place; CMYK rows pass through `cmyk`.
        std::uint8_t* out = image.pixels.get() + cinfo.output_scanline * image.row_bytes();
        JSAMPROW rows[1] = {four_inks ? cmyk.data() : out};
        jpeg_read_scanlines(&cinfo, rows, 1);
        if (!four_inks) continue;
        for (int x = 0; x < image.width; ++x, out += 3) {
            // Adobe's CMYK JPEGs store the inks inverted.
            const JSAMPLE* p = cmyk.data() + static_cast<std::size_t>(x) * 4;
            const int k = p[3];
            // Inverted, 255 means no ink, so colour and black multiply: 200 with a black of 128
            // gives 25600 / 255 = 100.
            out[0] = static_cast<std::uint8_t>(p[0] * k / 255);
            out[1] = static_cast<std::uint8_t>(p[1] * k / 255);
            out[2] = static_cast<std::uint8_t>(p[2] * k / 255);
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return image;
}

}  // namespace hvac::io
