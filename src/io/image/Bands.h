#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "io/image/Image.h"

// Tall drawings cut into full-width bands, each encoded as PNG in memory. The
// drawing is decoded once, in its own colour type and bit depth: a palette
// stays a palette, grey stays grey, 1-bit stays 1-bit; a bitmap's rows are
// used where they lie in the file, without a copy.
namespace hvac::io {

class BandSource {
  public:
    // Decodes a PNG, JPEG or BMP file; an Error names the file and the reason.
    explicit BandSource(const std::string& path);
    ~BandSource();
    BandSource(const BandSource&) = delete;
    BandSource& operator=(const BandSource&) = delete;

    PixelSize size() const;
    // PNG bytes of rows [top, bottom); the band is clipped to the image and
    // must keep at least one row.
    std::vector<std::uint8_t> band_png(int top, int bottom) const;

    struct Decoded;

  private:
    std::string path_;
    std::unique_ptr<Decoded> image_;
};

// Bands already cut during one run, by file and rows: a drawing shown again
// (the same file for several systems) is neither read nor decoded again.
class BandCache {
  public:
    const std::vector<std::vector<std::uint8_t>>& bands(
        const std::string& path, const std::vector<std::pair<int, int>>& rows);
    void clear() { cut_.clear(); }

  private:
    std::map<std::pair<std::string, std::vector<std::pair<int, int>>>,
             std::vector<std::vector<std::uint8_t>>>
        cut_;
};

}  // namespace hvac::io
