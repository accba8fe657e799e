#pragma once

#include <string>

namespace hvac::io {

// A temporary file beside the target that replaces the target only on commit();
// destroyed without commit it is removed, so a failed write leaves the folder
// as it was.
class AtomicFile {
  public:
    explicit AtomicFile(std::string target_path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    const std::string& temp_path() const { return temp_path_; }
    void commit();

  private:
    std::string target_path_;
    std::string temp_path_;
    bool committed_ = false;
};

}  // namespace hvac::io
