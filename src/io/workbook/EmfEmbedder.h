#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hvac::io {

// Enhanced Metafiles around libxlsxwriter, which takes only bitmaps: each EMF
// is placed as a blank PNG of its nominal size, so that libxlsxwriter writes
// the anchor, drawing and relationship; after the package is written the
// placeholder's media part is replaced by the EMF itself, its relationship
// target renamed to .emf and the emf content type declared. The placeholder
// carries a text chunk naming the EMF, which finds it again in xl/media.
class EmfEmbedder {
  public:
    static bool is_emf(const std::string& path);

    // Reads the EMF (an Error names the file when it cannot be read) and
    // returns its placeholder; the same file always gets the same one.
    const std::vector<std::uint8_t>& placeholder(const std::string& emf_path);

    // Swaps the placeholders in the written package for the EMF files.
    void embed(const std::string& package_path);

  private:
    struct Entry {
        std::string path;
        std::vector<std::uint8_t> emf;
        std::vector<std::uint8_t> png;
    };
    std::vector<Entry> entries_;
};

}  // namespace hvac::io
