#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <span>
#include <string>

// Random access to the bytes of an input workbook, from its file or from
// memory, so that readers take only the parts they need instead of copying
// the whole file first.
namespace hvac::io {

// Workbooks this program reads (templates, unit price workbooks, its own
// output in checks) are a few hundred kilobytes to a few tens of megabytes;
// a file beyond this is refused before anything of it is read.
inline constexpr std::uint64_t kMaxWorkbookFileBytes = std::uint64_t{256} << 20;

class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // The file's path, or the name that stands for the bytes in messages.
    const std::string& name() const { return name_; }
    std::uint64_t size() const { return size_; }
    // Fills `out` from `offset`; a range past the end, or a read that fails,
    // is an Error naming the source.
    virtual void read(std::uint64_t offset, std::span<std::uint8_t> out) const = 0;

  protected:
    ByteSource(std::string name, std::uint64_t size) : name_(std::move(name)), size_(size) {}
    void check_range(std::uint64_t offset, std::size_t count) const;

  private:
    std::string name_;
    std::uint64_t size_;
};

// Bytes already in memory; they must outlive the source.
class MemorySource : public ByteSource {
  public:
    MemorySource(std::span<const std::uint8_t> bytes, std::string name);
    void read(std::uint64_t offset, std::span<std::uint8_t> out) const override;

  private:
    std::span<const std::uint8_t> bytes_;
};

// A file held open for reading. Opening it checks that it is a readable
// regular file of at most `max_bytes`, and reads nothing yet.
class FileSource : public ByteSource {
  public:
    explicit FileSource(const std::string& path, std::uint64_t max_bytes = kMaxWorkbookFileBytes);
    void read(std::uint64_t offset, std::span<std::uint8_t> out) const override;

  private:
    mutable std::ifstream in_;
};

}  // namespace hvac::io
