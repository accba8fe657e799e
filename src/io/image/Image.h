#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace hvac::io {

struct PixelSize {
    int width = 0, height = 0;
    bool operator==(const PixelSize&) const = default;
};

// Pixel size of a BMP, PNG, JPEG or GIF file, or the nominal size that an
// Enhanced Metafile's header gives: its frame (the physical extent in 0.01 mm)
// at 96 pixels per inch, which is the size Excel shows it at; the bounds in
// device pixels when the frame is empty. Throws an Error naming the file when
// it cannot be read.
PixelSize image_size(const std::string& path);

// The full-width band of rows [top, bottom) of a PNG, JPEG or BMP drawing as
// PNG bytes (BandSource in Bands.h: PNG and BMP in their own colour type and
// bit depth, JPEG as decoded); the band is clipped to the image and must keep
// at least one row.
std::vector<std::uint8_t> crop_band_png(const std::string& path, int top, int bottom);
// The same for several bands [top, bottom), decoding the image once.
std::vector<std::vector<std::uint8_t>> crop_bands_png(const std::string& path,
                                                      const std::vector<std::pair<int, int>>& bands);

bool file_exists(const std::string& path);

enum class ImageKind { Unknown, Png, Jpeg, Gif, Bmp, Emf };

struct ImageInfo {
    ImageKind kind = ImageKind::Unknown;
    PixelSize size;                 // for EMF its nominal size, as image_size gives
    double x_dpi = 96, y_dpi = 96;  // as the file states it; 96 when it states none
    // Pixels the image covers on a sheet at scale 1.
    double shown_width() const { return size.width * 96.0 / x_dpi; }
    double shown_height() const { return size.height * 96.0 / y_dpi; }
};

// Kind, size and resolution of an encoded image held in memory (a file's
// bytes, or a band cut from a drawing); `name` stands for it in messages.
// Throws an Error when the bytes are no BMP, PNG, JPEG, GIF or EMF image.
ImageInfo image_info(const std::vector<std::uint8_t>& bytes, const std::string& name);

// Kind of image by its leading bytes (at least the first 44 for EMF).
ImageKind image_kind(const std::vector<std::uint8_t>& head);
// Unknown also when the file cannot be read.
ImageKind image_kind_of_file(const std::string& path);

}  // namespace hvac::io
