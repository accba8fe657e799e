#pragma once

#include <map>
#include <memory>
#include <string>

#include "io/xlsx/ZipPackage.h"


namespace hvac::side {

// The zip container of an .xlsx workbook, held open and read part by part.
// Saving copies every part that is not replaced exactly as stored in the
// original.
class XlsxPackage {
  public:
    // Throws an Error naming the file when it cannot be read as a zip package.
    explicit XlsxPackage(std::string path);
    ~XlsxPackage();
    XlsxPackage(const XlsxPackage&) = delete;
    XlsxPackage& operator=(const XlsxPackage&) = delete;

    const std::string& path() const { return path_; }
    bool has_part(const std::string& name) const;
    // Throws an Error naming the file and the part when it is missing or unreadable.
    std::string read_part(const std::string& name) const;

    // Writes the package, with the given parts' contents replaced, to
    // `target` through the atomic writer (io/workbook/AtomicFile).
    void save_as(const std::string& target,
                 const std::map<std::string, std::string>& replaced) const;

  private:
    std::string path_;
    std::unique_ptr<io::ZipPackage> zip_;
};

}  // namespace hvac::side
