/*
 * Identifies images by their leading bytes and reads their size and resolution without decoding
 * pixels. One entry point takes a whole image in memory and also fills in the resolution; the
 * other takes a path and reads just the first bytes, except for JPEG. Both use the same parsers
 * per format, which first make sure that enough bytes are there and then pass the size through one
 * plausibility check. Cropping is left to BandSource, which picks its decoder by the same
 * recognition of kinds.
 */
#include "io/image/Image.h"


#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <tuple>

#include "io/image/Bands.h"
#include "io/util/Error.h"
#include "platform/Files.h"

namespace hvac::io {

namespace {

[[noreturn]] void fail(const std::string& path, const std::string& what) {
    throw Error("image " + shown_path(path) + ": " + what);
}

// Enough of the file for every header below; a JPEG's frame header may lie
// behind large metadata segments, so JPEG reads on from the file itself.
std::vector<std::uint8_t> read_head(const std::string& path, std::size_t limit) {
    std::ifstream in = platform::open_input(path);
    if (!in) fail(path, "cannot be opened");
    std::vector<std::uint8_t> head(limit);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(limit));
    // A file shorter than the limit leaves fewer bytes; the parsers go by this size.
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head;
}

// These four helpers check no bounds; callers must have made sure that the bytes exist.
std::uint32_t be16(const std::uint8_t* p) {
    return (p[0] << 8) | p[1];
}
std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (p[2] << 8) | p[3];
}
std::uint32_t le16(const std::uint8_t* p) {
    return p[0] | (p[1] << 8);
}
// Signed, because bitmap heights and EMF rectangles may be negative.
std::int32_t le32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) |
                                     (std::uint32_t{p[3]} << 24));
}

// Takes long long so that unsigned 32-bit fields and differences of coordinates arrive without
// wrapping. Sizes from 1 to 1000000 pass and then fit an int.
PixelSize checked(const std::string& path, long long width, long long height) {
    if (width <= 0 || height <= 0 || width > 1000000 || height > 1000000) {
        fail(path, "implausible size " + std::to_string(width) + " x " + std::to_string(height));
    }
    return {static_cast<int>(width), static_cast<int>(height)};
}

PixelSize png_size(const std::string& path, const std::vector<std::uint8_t>& h) {
    // After the 8-byte signature come the first chunk's length at 8, its type at 12, the width at
    // 16 and the height at 20, hence 24 bytes.
    if (h.size() < 24 || std::memcmp(h.data() + 12, "IHDR", 4) != 0)
        fail(path, "truncated PNG header");
    return checked(path, be32(h.data() + 16), be32(h.data() + 20));
}

PixelSize gif_size(const std::string& path, const std::vector<std::uint8_t>& h) {
    if (h.size() < 10) fail(path, "truncated GIF header");
    return checked(path, le16(h.data() + 6), le16(h.data() + 8));
}

PixelSize bmp_size(const std::string& path, const std::vector<std::uint8_t>& h) {
    // 26 bytes reach to the end of the height field in both header forms.
    if (h.size() < 26) fail(path, "truncated BMP header");
    if (le32(h.data() + 14) == 12) return checked(path, le16(h.data() + 18), le16(h.data() + 20));
    // A negative height marks rows stored top-down.
    return checked(path, le32(h.data() + 18), std::llabs(le32(h.data() + 22)));
}

// The frame size of a JPEG and the density its JFIF segment gives, if any.
struct JpegHeader {
    PixelSize size;
    double x_dpi = 0, y_dpi = 0;
};

// Walks the segments up to the first frame header. Expects data that image_kind has recognised as
// JPEG, since the two opening bytes are skipped unread. A density is taken only if its segment
// comes before the frame.
JpegHeader jpeg_header(const std::string& path, const std::vector<std::uint8_t>& data) {
    JpegHeader header;
    std::size_t pos = 2;
    while (pos + 4 <= data.size()) {
        if (data[pos] != 0xFF) fail(path, "corrupt JPEG marker");
        std::uint8_t marker = data[pos + 1];
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // markers without a length
            pos += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker: 16 puts the next marker at pos +
        // 18.
        std::uint32_t length = be16(&data[pos + 2]);
        // APP0 "JFIF": units (1 per inch, 2 per cm), then the two densities.
        if (marker == 0xE0 && length >= 14 && pos + 16 <= data.size() &&
            std::memcmp(&data[pos + 4], "JFIF", 5) == 0) {
            const std::uint8_t units = data[pos + 11];
            const double x = be16(&data[pos + 12]), y = be16(&data[pos + 14]);
            // Per-centimetre densities are scaled to inches: 118 gives 299.72. Other units state
            // just a pixel ratio, so the density stays 0.
            const double per_inch = units == 1 ? 1 : units == 2 ? 2.54 : 0;
            header.x_dpi = x * per_inch;
            header.y_dpi = y * per_inch;
        }
        // C4, C8 and CC lie within the range of frame markers but do not start a frame; C4, for
        // example, holds Huffman tables.
        bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (pos + 9 > data.size()) break;
            // The height is stored before the width, so the later field is passed first.
            header.size = checked(path, be16(&data[pos + 7]), be16(&data[pos + 5]));
            return header;
        }
        // A value below 2 could not even cover the length field itself.
        if (length < 2) fail(path, "corrupt JPEG segment");
        pos += 2 + length;
    }
    fail(path, "JPEG without a frame header");
}

PixelSize jpeg_size(const std::string& path) {
    std::ifstream in = platform::open_input(path);
    std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
    return jpeg_header(path, data).size;
}

// The pHYs chunk's resolution, when it is given per metre; 0 otherwise.
std::pair<double, double> png_dpi(const std::vector<std::uint8_t>& data) {
    std::size_t pos = 8;
    while (pos + 12 <= data.size()) {
        const std::uint32_t length = be32(&data[pos]);
        // pHYs must stand before the image data, so the search can end here.
        if (std::memcmp(&data[pos + 4], "IDAT", 4) == 0) break;
        if (std::memcmp(&data[pos + 4], "pHYs", 4) == 0 && length >= 9 &&
            pos + 17 <= data.size()) {
            if (data[pos + 16] != 1) break;
            // Dots per metre times 0.0254 are dots per inch: 3780 gives 96.012.
            return {be32(&data[pos + 8]) * 0.0254, be32(&data[pos + 12]) * 0.0254};
        }
        // Stops at a damaged length before it is added to the position.
        if (length > data.size()) break;
        // Twelve bytes frame the chunk's data: length, type and checksum, four each.
        pos += 12 + static_cast<std::size_t>(length);
    }
    return {0, 0};
}

}  // namespace

bool file_exists(const std::string& path) {
    std::error_code ec;
    // With an error code, a path that cannot be examined yields false instead of an exception.
    // Folders yield false as well.
    return !path.empty() && std::filesystem::is_regular_file(platform::fs_path(path), ec);
}

// Works on partial data: a signature longer than the data does not match. EMF needs the most, 44
// bytes, as its mark stands at offset 40 after a first record of type 1.
ImageKind image_kind(const std::vector<std::uint8_t>& head) {
    auto starts = [&](const char* magic, std::size_t n) {
        return head.size() >= n && std::memcmp(head.data(), magic, n) == 0;
    };
    if (starts("\x89PNG\r\n\x1a\n", 8)) return ImageKind::Png;
    if (starts("\xFF\xD8", 2)) return ImageKind::Jpeg;
    if (starts("GIF87a", 6) || starts("GIF89a", 6)) return ImageKind::Gif;
    if (starts("BM", 2)) return ImageKind::Bmp;
    if (head.size() >= 44 && le32(head.data()) == 1 &&
        std::memcmp(head.data() + 40, " EMF", 4) == 0) {
        return ImageKind::Emf;
    }
    return ImageKind::Unknown;
}

ImageKind image_kind_of_file(const std::string& path) {
    std::ifstream in = platform::open_input(path);
    // Does not throw; BandSource relies on this to choose its own message for a missing file.
    if (!in) return ImageKind::Unknown;
    std::vector<std::uint8_t> head(64);
    in.read(reinterpret_cast<char*>(head.data()), 64);
    head.resize(static_cast<std::size_t>(in.gcount()));
    return image_kind(head);
}

PixelSize emf_nominal_size(const std::string& path, const std::vector<std::uint8_t>& h) {
    if (h.size() < 44) fail(path, "truncated EMF header");
    // rclFrame is the picture's physical extent in 0.01 mm; Excel shows the
    // picture at that size, which at 96 pixels per inch is the nominal size.
    double frame_w = le32(h.data() + 32) - static_cast<double>(le32(h.data() + 24));
    double frame_h = le32(h.data() + 36) - static_cast<double>(le32(h.data() + 28));
    if (frame_w > 0 && frame_h > 0) {
        return checked(path, std::llround(frame_w * 96 / 2540), std::llround(frame_h * 96 / 2540));
    }
    // Without a frame the bounds give the size in device pixels.
    return checked(path, static_cast<long long>(le32(h.data() + 16)) - le32(h.data() + 8) + 1,
                   static_cast<long long>(le32(h.data() + 20)) - le32(h.data() + 12) + 1);
}

// `bytes` must hold the image far enough for a JPEG's frame header to be found; `name` serves the
// error messages.
ImageInfo image_info(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    ImageInfo info;
    info.kind = image_kind(bytes);
    double x_dpi = 0, y_dpi = 0;
    switch (info.kind) {
        case ImageKind::Png:
            info.size = png_size(name, bytes);
            std::tie(x_dpi, y_dpi) = png_dpi(bytes);
            break;
        case ImageKind::Gif:
            info.size = gif_size(name, bytes);
            break;
        case ImageKind::Bmp:
            info.size = bmp_size(name, bytes);
            break;
        case ImageKind::Jpeg: {
            const JpegHeader header = jpeg_header(name, bytes);
            info.size = header.size;
            x_dpi = header.x_dpi;
            y_dpi = header.y_dpi;
            break;
        }
        case ImageKind::Emf:
            info.size = emf_nominal_size(name, bytes);
            break;
        case ImageKind::Unknown:
            fail(name, "not a BMP, PNG, JPEG, GIF or EMF image");
    }
    // Taken as a pair: if either is missing or zero, both keep the defaults of ImageInfo.
    if (x_dpi > 0 && y_dpi > 0) {
        info.x_dpi = x_dpi;
        info.y_dpi = y_dpi;
    }
    return info;
}

PixelSize image_size(const std::string& path) {
    // 64 bytes cover the signatures and the fixed headers, of which EMF's 44 bytes are the
    // longest.
    auto head = read_head(path, 64);
    switch (image_kind(head)) {
        case ImageKind::Png:
            return png_size(path, head);
        case ImageKind::Gif:
            return gif_size(path, head);
        case ImageKind::Bmp:
            return bmp_size(path, head);
        case ImageKind::Jpeg:
            return jpeg_size(path);
        case ImageKind::Emf:
            return emf_nominal_size(path, head);
        case ImageKind::Unknown:
            break;
    }
    fail(path, "not a BMP, PNG, JPEG, GIF or EMF image");
}

std::vector<std::uint8_t> crop_band_png(const std::string& path, int top, int bottom) {
    // Decodes the whole drawing for a single band; for several bands of one file crop_bands_png
    // decodes it just once.
    return BandSource(path).band_png(top, bottom);
}

std::vector<std::vector<std::uint8_t>> crop_bands_png(
    const std::string& path, const std::vector<std::pair<int, int>>& bands) {
    const BandSource source(path);
    std::vector<std::vector<std::uint8_t>> pieces;
    // Pieces come in the order of `bands`. One empty band throws, and the pieces already cut are
    // lost.
    for (auto [top, bottom] : bands) pieces.push_back(source.band_png(top, bottom));
    return pieces;
}

}  // namespace hvac::io
