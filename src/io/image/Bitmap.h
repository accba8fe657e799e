#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hvac::io {

// A decoded image, 8-bit RGBA, rows top-down.
struct RgbaImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
};

// Decodes an uncompressed Windows bitmap (1, 4, 8, 24 or 32 bits, either row
// order); throws an Error naming the file otherwise.
RgbaImage decode_bmp(const std::string& path);

// PNG bytes of rows [first_row, first_row + row_count) of the image.
std::vector<std::uint8_t> encode_png(const RgbaImage& image, int first_row, int row_count);

}  // namespace hvac::io
