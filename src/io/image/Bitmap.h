#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hvac::io {

// Where the pixels of an uncompressed Windows bitmap lie in its file.
struct BmpLayout {
    int width = 0, height = 0, bits = 0;  // 1, 4, 8, 24 or 32 bits a pixel
    bool top_down = false;
    std::size_t pixel_offset = 0, stride = 0;  // stride: bytes a row, padding included
    std::vector<std::uint8_t> palette;         // BGRx entries, at most 1 << bits

    // The file row that shows image row `y` (counted from the top).
    std::size_t row_offset(int y) const {
        const int source = top_down ? y : height - 1 - y;
        return pixel_offset + stride * static_cast<std::size_t>(source);
    }
};

// Reads and checks the headers of an uncompressed bitmap held in `data` (1, 4,
// 8, 24 or 32 bits, either row order), including that every colour index lies
// inside the palette; throws an Error naming `path` otherwise.
BmpLayout read_bmp_layout(const std::string& path, const std::vector<std::uint8_t>& data);

}  // namespace hvac::io
