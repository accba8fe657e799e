#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "io/util/ByteSource.h"

struct zip;

// Read access to the zip container of an .xlsx package, shared by every reader
// of packages. The package is read from its source as parts are asked for, so
// a file is never copied whole; a part is read only within fixed limits, so a
// damaged or hostile package cannot take the memory.
namespace hvac::io {

// Parts read whole (workbook, styles, relationships, a template's sheets):
// far above any such part a workbook of this program's kind holds.
inline constexpr std::uint64_t kMaxPartBytes = std::uint64_t{64} << 20;
// Parts read as a stream (worksheets and shared strings of the .xlsx reader):
// the largest report this program writes fills the 1,048,576 rows of a
// sheet with about 175 MB of sheet XML; this leaves room beyond that.
inline constexpr std::uint64_t kMaxStreamedPartBytes = std::uint64_t{1} << 30;

class ZipPackage {
  public:
    // Reads the package's directory from `source`. Throws an Error naming the
    // source when it is not a readable zip package.
    explicit ZipPackage(std::unique_ptr<ByteSource> source);
    // The same over bytes in memory, which must outlive the package.
    ZipPackage(std::string_view bytes, std::string name);
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    const std::string& name() const { return source_->name(); }
    const ByteSource& source() const { return *source_; }
    bool has(const std::string& part) const;
    // The part's bytes (part names compare without case), or nothing when the
    // package has no such part; a part over kMaxPartBytes is an Error.
    std::optional<std::string> read(const std::string& part) const;
    // Hands the part's bytes to `chunk` piece by piece, up to
    // kMaxStreamedPartBytes in all; false when the package has no such part.
    bool read_stream(const std::string& part,
                     const std::function<void(std::string_view)>& chunk) const;

    [[noreturn]] void fail(const std::string& part, const std::string& what) const;

  private:
    struct OpenPart;
    std::optional<OpenPart> open(const std::string& part, std::uint64_t limit) const;

    std::unique_ptr<ByteSource> source_;
    struct zip* archive_ = nullptr;
};

}  // namespace hvac::io
