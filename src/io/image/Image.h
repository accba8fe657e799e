#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hvac::io {

struct PixelSize {
    int width = 0, height = 0;
    bool operator==(const PixelSize&) const = default;
};

// Pixel size of a BMP, PNG, JPEG or GIF file, or the nominal size that an
// Enhanced Metafile's header gives. Throws an Error naming the file when it
// cannot be read.
PixelSize image_size(const std::string& path);

// Decodes the image and encodes the full-width band of rows [top, bottom) as
// PNG bytes in memory; the band is clipped to the image.
std::vector<std::uint8_t> crop_band_png(const std::string& path, int top, int bottom);

bool file_exists(const std::string& path);

enum class ImageKind { Unknown, Png, Jpeg, Gif, Bmp, Emf };

// Kind of image by its leading bytes (at least the first 44 for EMF).
ImageKind image_kind(const std::vector<std::uint8_t>& head);
// Unknown also when the file cannot be read.
ImageKind image_kind_of_file(const std::string& path);

}  // namespace hvac::io
