#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

// The zip container of a package, through minizip, which takes entries whose
// bytes are already deflated (raw mode) together with their CRC and size.
// Every entry carries the same fixed time (1980-01-01 00:00), so the container
// adds nothing that differs from run to run.
namespace hvac::io {

class ZipWriter {
  public:
    // Writes into `path`, a new empty file (an AtomicFile's temporary file,
    // opened without truncation as Windows will not recreate a hidden file);
    // failures are FileErrors naming `target`, the file the user asked for.
    ZipWriter(const std::string& path, const std::string& target);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // An entry whose raw deflate stream is the concatenation of `pieces`.
    void add_deflated(std::string_view name, const std::vector<std::vector<std::uint8_t>>& pieces,
                      std::uint32_t crc32, std::uint64_t size);
    // An entry stored as it is (media that are compressed already).
    void add_stored(std::string_view name, const std::vector<std::uint8_t>& bytes);
    // Writes the central directory; the file is complete after it.
    void close();

  private:
    void add(std::string_view name, int method,
             const std::vector<std::vector<std::uint8_t>>& pieces,
             const std::vector<std::uint8_t>* single, std::uint32_t crc32, std::uint64_t size);
    [[noreturn]] void fail(const std::string& what) const;

    std::string target_;
    std::ofstream out_;
    void* zip_ = nullptr;
};

}  // namespace hvac::io
