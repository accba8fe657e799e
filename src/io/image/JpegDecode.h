#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace hvac::io {

// A decoded JPEG: 8-bit rows of grey (one byte a pixel) or RGB (three).
struct JpegPixels {
    int width = 0, height = 0;
    int components = 3;
    std::unique_ptr<std::uint8_t[]> pixels;  // rows top to bottom, width * components bytes each
    std::size_t row_bytes() const { return static_cast<std::size_t>(width) * components; }
};

// Decodes a baseline or progressive JPEG file (grey, RGB or CMYK); grey stays
// grey, the rest comes out as RGB. Throws an Error naming the file when it
// cannot be read, is damaged or would decode into more than `max_bytes`.
JpegPixels decode_jpeg_file(const std::string& path, std::size_t max_bytes);

}  // namespace hvac::io
