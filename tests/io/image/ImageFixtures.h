#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

// Small images written by the tests themselves, so that every case shows the
// size, row order or format it is about.
namespace fixtures {

inline void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
inline void save(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Colour of pixel (x, y) in every generated bitmap: red counts rows, green columns.
inline std::uint8_t red_at(int y) {
    return static_cast<std::uint8_t>(y * 7);
}
inline std::uint8_t green_at(int x) {
    return static_cast<std::uint8_t>(x * 5);
}

// A decoded image, 8-bit RGBA, rows top-down.
struct RgbaImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
};

inline std::vector<std::uint8_t> encode_png(const RgbaImage& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr))
        throw std::runtime_error("PNG encoding failed");
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels.data(), 0, nullptr))
        throw std::runtime_error("PNG encoding failed");
    bytes.resize(size);
    return bytes;
}

inline RgbaImage pattern(int width, int height) {
    RgbaImage image{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.pixels.insert(image.pixels.end(), {red_at(y), green_at(x), 0x80, 0xFF});
        }
    }
    return image;
}

inline void write_png(const std::string& path, int width, int height) {
    save(path, encode_png(pattern(width, height)));
}

// Grey level of palette entry `index` of a bitmap with `bits` bits a pixel
// (1, 4 or 8): evenly spread from black to white.
inline std::uint8_t bmp_grey(int bits, int index) {
    return static_cast<std::uint8_t>(index * 255 / ((1 << bits) - 1));
}
// The palette index of row y in those bitmaps.
inline int bmp_index(int bits, int y) {
    return bits == 8 ? red_at(y) : y % (1 << bits);
}

// 24- or 32-bit bitmap (red counts rows, green columns, blue 0x80), or 1-, 4-
// or 8-bit with a palette of greys (index bmp_index(bits, y)); `palette_used`
// below 1 << bits declares a shorter palette than the indexes need.
inline void write_bmp(const std::string& path, int width, int height, int bits, bool top_down,
                      std::uint32_t palette_used = 0) {
    std::size_t stride =
        (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
    std::uint32_t palette = bits <= 8 ? (1u << bits) * 4 : 0;
    std::vector<std::uint8_t> out{'B', 'M'};
    put32(out,
          static_cast<std::uint32_t>(54 + palette + stride * static_cast<std::size_t>(height)));
    put32(out, 0);
    put32(out, 54 + palette);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(top_down ? -height : height));
    put16(out, 1);
    put16(out, static_cast<std::uint32_t>(bits));
    for (int i = 0; i < 4; ++i) put32(out, 0);
    put32(out, palette_used);
    put32(out, 0);
    for (std::uint32_t i = 0; i < palette / 4; ++i) {
        const std::uint8_t g = bmp_grey(bits, static_cast<int>(i));
        out.insert(out.end(), {g, g, g, 0});
    }
    for (int r = 0; r < height; ++r) {
        int y = top_down ? r : height - 1 - r;
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < width; ++x) {
            if (bits <= 8) {
                const int per_byte = 8 / bits;
                const int shift = 8 - bits * (x % per_byte + 1);
                row[static_cast<std::size_t>(x / per_byte)] |=
                    static_cast<std::uint8_t>(bmp_index(bits, y) << shift);
            } else {
                const std::size_t at =
                    static_cast<std::size_t>(x) * static_cast<std::size_t>(bits / 8);
                row[at] = 0x80;
                row[at + 1] = green_at(x);
                row[at + 2] = red_at(y);
                if (bits == 32) row[at + 3] = 0x11;  // padding, no alpha
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    save(path, out);
}

// A PNG of any colour type and bit depth, written by libpng itself: sample
// (x + 3y) mod 2^depth in every channel (the palette index of palette images,
// whose entry i is (i, 255 - i, 7i)).
inline void write_png_native(const std::string& path, int width, int height, int color_type,
                             int depth, bool interlaced = false) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        throw std::runtime_error("cannot encode " + path);
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 depth, color_type, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    if (color_type == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < (1 << depth); ++i)
            palette.push_back({static_cast<png_byte>(i), static_cast<png_byte>(255 - i),
                               static_cast<png_byte>(7 * i)});
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    png_write_info(png, info);
    const int channels = png_get_channels(png, info);
    const std::size_t rowbytes = png_get_rowbytes(png, info);
    std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(height),
                                            std::vector<png_byte>(rowbytes, 0));
    const unsigned max = (1u << depth) - 1;
    for (int y = 0; y < height; ++y) {
        auto& row = rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            const unsigned v = static_cast<unsigned>(x + 3 * y) & max;
            for (int c = 0; c < channels; ++c) {
                const std::size_t sample =
                    static_cast<std::size_t>(x) * static_cast<std::size_t>(channels) +
                    static_cast<std::size_t>(c);
                if (depth == 16) {
                    row[sample * 2] = static_cast<png_byte>(v >> 8);
                    row[sample * 2 + 1] = static_cast<png_byte>(v);
                } else if (depth == 8) {
                    row[sample] = static_cast<png_byte>(v);
                } else {
                    const std::size_t bit = sample * static_cast<std::size_t>(depth);
                    row[bit / 8] |= static_cast<png_byte>(v << (8 - depth - bit % 8));
                }
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// Headers only: enough for the size readers and for the package writer's placement.
inline void write_gif(const std::string& path, int width, int height) {
    std::vector<std::uint8_t> out{'G', 'I', 'F', '8', '9', 'a'};
    put16(out, static_cast<std::uint32_t>(width));
    put16(out, static_cast<std::uint32_t>(height));
    out.insert(out.end(), {0x00, 0x00, 0x00, 0x3B});
    save(path, out);
}

inline void write_jpeg(const std::string& path, int width, int height) {
    std::vector<std::uint8_t> out{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I',
                                  'F',  0,    1,    1,    0,    0,    1,   0,   1,
                                  0,    0,    0xFF, 0xC0, 0x00, 0x11, 0x08};
    out.insert(out.end(), {std::uint8_t(height >> 8), std::uint8_t(height),
                           std::uint8_t(width >> 8), std::uint8_t(width)});
    out.insert(out.end(), {3, 1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1, 0xFF, 0xD9});
    save(path, out);
}

// An Enhanced Metafile drawing a framed rectangle and an ellipse, whose frame
// is `width_mm` x `height_mm` hundredths of a millimetre.
inline void write_emf(const std::string& path, int width_mm100, int height_mm100) {
    int px_w = width_mm100 * 96 / 2540, px_h = height_mm100 * 96 / 2540;
    std::vector<std::uint8_t> records;
    auto record = [&](std::uint32_t type, std::vector<std::uint32_t> params) {
        put32(records, type);
        put32(records, static_cast<std::uint32_t>(8 + 4 * params.size()));
        for (auto p : params) put32(records, p);
    };
    record(37, {0x80000000u});  // EMR_SELECTOBJECT: stock white brush
    record(43, {0, 0, std::uint32_t(px_w - 1), std::uint32_t(px_h - 1)});  // EMR_RECTANGLE
    record(37, {0x80000004u});  // EMR_SELECTOBJECT: stock black brush
    record(42, {std::uint32_t(px_w / 4), std::uint32_t(px_h / 4), std::uint32_t(px_w * 3 / 4),
                std::uint32_t(px_h * 3 / 4)});  // EMR_ELLIPSE
    record(14, {0, 0x10, 0x14});                // EMR_EOF
    std::vector<std::uint8_t> out;
    put32(out, 1);   // EMR_HEADER
    put32(out, 88);  // header size
    for (auto v : {0, 0, px_w - 1, px_h - 1}) put32(out, static_cast<std::uint32_t>(v));  // bounds
    for (auto v : {0, 0, width_mm100 - 1, height_mm100 - 1})
        put32(out, static_cast<std::uint32_t>(v));  // frame
    put32(out, 0x464D4520);                         // " EMF"
    put32(out, 0x10000);                            // version
    put32(out, static_cast<std::uint32_t>(88 + records.size()));
    put32(out, 6);  // records
    put16(out, 1);  // handles
    put16(out, 0);
    put32(out, 0);  // description
    put32(out, 0);
    put32(out, 0);  // palette entries
    for (auto v : {1920, 1080, 508, 286})
        put32(out, static_cast<std::uint32_t>(v));  // device px, mm
    out.insert(out.end(), records.begin(), records.end());
    save(path, out);
}

}  // namespace fixtures
