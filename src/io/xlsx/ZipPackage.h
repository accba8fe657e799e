#pragma once

#include <optional>
#include <string>
#include <string_view>

struct zip;

// Read access to the zip container of an .xlsx package held in memory, shared
// by every reader of packages. A part is read only within fixed limits, so a
// damaged or hostile package cannot take the memory.
namespace hvac::io {

class ZipPackage {
  public:
    // `bytes` must outlive the package. `name` names the file in errors.
    ZipPackage(std::string_view bytes, std::string name);
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    const std::string& name() const { return name_; }
    bool has(const std::string& part) const;
    // The part's bytes (part names compare without case), or nothing when the
    // package has no such part; a part past the limits is an Error.
    std::optional<std::string> read(const std::string& part) const;

    [[noreturn]] void fail(const std::string& part, const std::string& what) const;

  private:
    std::string name_;
    struct zip* archive_ = nullptr;
};

}  // namespace hvac::io
