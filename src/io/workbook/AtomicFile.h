#pragma once

#include <string>
#include <string_view>

// Every output file of the program comes into being through here: written in
// full to a hidden temporary file beside its target, then put in place in one
// step. One rule for every output: a read-only existing file is refused, and
// one held open by another program is named as such; a failed write leaves
// the folder as it was. Failures are FileErrors naming the target.
namespace hvac::io {

class AtomicFile {
  public:
    // Creates the temporary file; throws a FileError when the target's folder
    // cannot take it.
    explicit AtomicFile(std::string target_path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    const std::string& target_path() const { return target_path_; }
    const std::string& temp_path() const { return temp_path_; }
    // Makes `bytes` the whole content of the temporary file.
    void write(std::string_view bytes);
    // Puts the temporary file in place of the target (commit_file's rule).
    void commit();

  private:
    std::string target_path_;
    std::string temp_path_;
    bool committed_ = false;
};

// Puts `finished`, a complete file in the target's folder, in place of
// `target`, replacing what is there by the rule above.
void commit_file(const std::string& finished, const std::string& target);

// The failure to write `target` for the errno value `error_number`.
[[noreturn]] void fail_write(const std::string& target, int error_number);

}  // namespace hvac::io
