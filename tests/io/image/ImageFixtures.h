#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "io/image/Bitmap.h"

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

inline hvac::io::RgbaImage pattern(int width, int height) {
    hvac::io::RgbaImage image{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.pixels.insert(image.pixels.end(), {red_at(y), green_at(x), 0x80, 0xFF});
        }
    }
    return image;
}

inline void write_png(const std::string& path, int width, int height) {
    save(path, hvac::io::encode_png(pattern(width, height), 0, height));
}

// 24-bit bitmap, or 8-bit with a palette of 256 greys (index = red_at(y)).
inline void write_bmp(const std::string& path, int width, int height, int bits, bool top_down) {
    std::size_t stride =
        (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
    std::uint32_t palette = bits == 8 ? 256 * 4 : 0;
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
    for (int i = 0; i < 6; ++i) put32(out, 0);
    for (std::uint32_t i = 0; i < palette / 4; ++i)
        out.insert(out.end(), {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0});
    for (int r = 0; r < height; ++r) {
        int y = top_down ? r : height - 1 - r;
        std::vector<std::uint8_t> row;
        for (int x = 0; x < width; ++x) {
            if (bits == 8) {
                row.push_back(red_at(y));
            } else {
                // Byte by byte: GCC 12 at -O3 misreads an initializer-list insert
                // into a vector that starts empty as an overflow.
                row.push_back(0x80);
                row.push_back(green_at(x));
                row.push_back(red_at(y));
            }
        }
        row.resize(stride, 0);
        out.insert(out.end(), row.begin(), row.end());
    }
    save(path, out);
}

// Headers only: enough for the size readers and for libxlsxwriter's placement.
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
