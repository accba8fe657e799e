/*
 * Works out where the pixel rows of an uncompressed Windows bitmap lie and proves that they can be
 * read. Header fields go through a reader that checks bounds, and the last header check covers the
 * whole pixel area. After that the index check, and later the band decoder, can follow row offsets
 * through the raw bytes without checks of their own.
 */
#include "io/image/Bitmap.h"

#include <cstdlib>

#include "io/util/Error.h"

namespace hvac::io {

namespace {

constexpr std::uint32_t kRgb = 0, kBitfields = 3;

[[noreturn]] void fail(const std::string& path, const std::string& what) {
    throw Error("image " + shown_path(path) + ": " + what);
}

// Little-endian reads that throw when they would pass the end. It holds references, so the path
// and the data must outlive it.
class Reader {
  public:
    Reader(const std::string& path, const std::vector<std::uint8_t>& data)
        : path_(path), data_(data) {}
    std::uint8_t u8(std::size_t at) const {
        need(at, 1);
        return data_[at];
    }
    std::uint32_t u16(std::size_t at) const {
        need(at, 2);
        return data_[at] | (data_[at + 1] << 8);
    }
    std::uint32_t u32(std::size_t at) const {
        need(at, 4);
        // The top byte is widened to unsigned first: shifted by 24 as an int, a value of 128 or
        // more would not fit.
        return data_[at] | (data_[at + 1] << 8) | (data_[at + 2] << 16) |
               (std::uint32_t{data_[at + 3]} << 24);
    }
    std::int32_t i32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }
    void need(std::size_t at, std::size_t n) const {
        // The first test keeps the subtraction in the second from wrapping.
        if (at > data_.size() || n > data_.size() - at) fail(path_, "truncated bitmap");
    }

  private:
    const std::string& path_;
    const std::vector<std::uint8_t>& data_;
};

BmpLayout read_layout(const std::string& path, const Reader& in) {
    BmpLayout l;
    std::uint32_t header_size = in.u32(14);
    l.pixel_offset = in.u32(10);
    std::uint32_t compression = kRgb;
    std::size_t palette_entry = 4;
    // The 12-byte header stores sizes as unsigned 16-bit numbers and palette entries of three
    // bytes, and has no compression field.
    if (header_size == 12) {
        l.width = static_cast<int>(in.u16(18));
        l.height = static_cast<int>(in.u16(20));
        l.bits = static_cast<int>(in.u16(24));
        palette_entry = 3;
    } else {
        std::int32_t w = in.i32(18), h = in.i32(22);
        // Taken as long long, since the absolute value of the smallest 32-bit number does not fit
        // in 32 bits.
        if (w <= 0 || h == 0 || w > 100000 || std::llabs(h) > 100000)
            fail(path, "implausible bitmap size");
        l.width = w;
        l.top_down = h < 0;
        l.height = static_cast<int>(std::llabs(h));
        l.bits = static_cast<int>(in.u16(28));
        compression = in.u32(30);
    }
    bool bitfields_ok = compression == kBitfields && l.bits == 32;
    if (compression != kRgb && !bitfields_ok) fail(path, "compressed bitmaps are not supported");
    if (l.bits != 1 && l.bits != 4 && l.bits != 8 && l.bits != 24 && l.bits != 32) {
        fail(path, std::to_string(l.bits) + "-bit bitmaps are not supported");
    }
    if (l.width <= 0 || l.height <= 0) fail(path, "implausible bitmap size");
    // Rows are padded to four bytes. Five pixels of 24 bits are 120 bits: (120 + 31) / 32 = 4
    // units, so 16 bytes.
    l.stride = (static_cast<std::size_t>(l.width) * static_cast<std::size_t>(l.bits) + 31) / 32 * 4;
    if (l.bits <= 8) {
        std::size_t count = std::size_t{1} << l.bits;
        std::size_t start = 14 + header_size + (compression == kBitfields ? 12 : 0);
        // Headers of 40 bytes or more can state a smaller palette. For 4 bits, 10 gives 10 entries
        // instead of 16; zero or a larger number keeps 16.
        if (header_size >= 40 && in.u32(46) != 0 && in.u32(46) < count) count = in.u32(46);
        for (std::size_t i = 0; i < count; ++i) {
            std::size_t at = start + i * palette_entry;
            for (std::size_t k = 0; k < 3; ++k) l.palette.push_back(in.u8(at + k));
            // Three-byte entries are stored as four too, so users of the palette can step by four.
            l.palette.push_back(0);
        }
    }
    in.need(l.pixel_offset, l.stride * static_cast<std::size_t>(l.height));
    return l;
}

// A palette shorter than its bit depth allows: every index must point into it.
void check_indexes(const std::string& path, const std::vector<std::uint8_t>& data,
                   const BmpLayout& l) {
    const std::size_t entries = l.palette.size() / 4;
    if (entries >= (std::size_t{1} << l.bits)) return;
    // Needs a depth of 8 or less; with 24 bits this would be 0 and the divisions below would fail.
    const int per_byte = 8 / l.bits;
    const unsigned mask = (1u << l.bits) - 1;
    for (int y = 0; y < l.height; ++y) {
        const std::uint8_t* row = data.data() + l.row_offset(y);
        for (int x = 0; x < l.width; ++x) {
            // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1
            // by 0.
            const int shift = 8 - l.bits * (x % per_byte + 1);
            if (((row[x / per_byte] >> shift) & mask) >= entries)
                fail(path, "colour index outside the palette");
        }
    }
}

}  // namespace

BmpLayout read_bmp_layout(const std::string& path, const std::vector<std::uint8_t>& data) {
    Reader in(path, data);
    if (data.size() < 2 || data[0] != 'B' || data[1] != 'M') fail(path, "not a bitmap");
    BmpLayout l = read_layout(path, in);
    if (l.bits <= 8) check_indexes(path, data, l);
    return l;
}

}  // namespace hvac::io
