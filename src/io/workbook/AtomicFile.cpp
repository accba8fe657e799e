#include "io/workbook/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "io/util/Error.h"
#include "io/util/Paths.h"
#include "io/util/WrittenFiles.h"

namespace hvac::io {

namespace {

std::atomic<unsigned> temp_counter{0};

[[noreturn]] void fail(const std::string& target, int error_number) {
    throw FileError("cannot write " + shown_path(target) + ": " + std::strerror(error_number), error_number);
}

}  // namespace

AtomicFile::AtomicFile(std::string target_path) : target_path_(std::move(target_path)) {
    std::string native = native_path(target_path_);
    std::string folder = parent_folder(native);
    std::string name = file_name_of(native);
    if (name.empty()) fail(target_path_, EISDIR);
    if (name.size() > 255) fail(target_path_, ENAMETOOLONG);
    // Hidden, unique, and in the target's folder so that the final rename
    // cannot cross file systems. The target's own name length decides
    // whether the path is too long, not the decoration around it.
    for (int attempt = 0;; ++attempt) {
        std::string candidate =
            join_path(folder, "." + name.substr(0, 200) + "." + std::to_string(getpid()) + "." +
                                  std::to_string(temp_counter++) + ".tmp");
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            temp_path_ = candidate;
            break;
        }
        if (errno != EEXIST || attempt > 100) fail(target_path_, errno);
    }
}

AtomicFile::~AtomicFile() {
    if (!committed_) std::remove(temp_path_.c_str());
}

void AtomicFile::commit() {
    const std::string target = native_path(target_path_);
    // A read-only target is refused, as Windows refuses to replace it, rather
    // than replaced behind the user's back.
    if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0)
        fail(target_path_, errno);
    if (std::rename(temp_path_.c_str(), target.c_str()) != 0) fail(target_path_, errno);
    committed_ = true;
    written_files::note(native_path(target_path_));
}

}  // namespace hvac::io
