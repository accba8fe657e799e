#include "io/workbook/AtomicFile.h"

#include <atomic>
#include <cerrno>

#include "io/util/Error.h"
#include "io/util/Paths.h"
#include "io/util/WrittenFiles.h"
#include "platform/Files.h"
#include "platform/System.h"

namespace hvac::io {

namespace {

std::atomic<unsigned> temp_counter{0};

std::string reason(int error_number) {
    switch (error_number) {
        case EBUSY:
            return "the file is open in another program; close it and try again";
        case EACCES:
        case EPERM:
            return "permission denied (the file may be open in another program)";
        default:
            return platform::error_text(error_number);
    }
}

}  // namespace

void fail_write(const std::string& target, int error_number) {
    throw FileError("cannot write " + shown_path(target) + ": " + reason(error_number),
                    error_number, target);
}

AtomicFile::AtomicFile(std::string target_path) : target_path_(std::move(target_path)) {
    std::string native = native_path(target_path_);
    std::string folder = parent_folder(native);
    std::string name = file_name_of(native);
    if (name.empty()) fail_write(target_path_, EISDIR);
    if (name.size() > 255) fail_write(target_path_, ENAMETOOLONG);
    // Hidden, unique, and in the target's folder so that the final rename
    // cannot cross file systems. The target's own name length decides
    // whether the path is too long, not the decoration around it.
    for (int attempt = 0;; ++attempt) {
        std::string candidate =
            join_path(folder, "." + name.substr(0, 200) + "." +
                                  std::to_string(platform::process_id()) + "." +
                                  std::to_string(temp_counter++) + ".tmp");
        const int error = platform::create_new_file(candidate, true);
        if (error == 0) {
            temp_path_ = candidate;
            break;
        }
        if (error != EEXIST || attempt > 100) fail_write(target_path_, error);
    }
}

AtomicFile::~AtomicFile() {
    if (!committed_) platform::remove_file(temp_path_);
}

void AtomicFile::write(std::string_view bytes) {
    // Opened without truncation: the file is new and empty, and Windows
    // refuses to recreate a hidden file.
    std::ofstream out = platform::open_output(temp_path_, std::ios::in);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) fail_write(target_path_, errno ? errno : EIO);
}

void AtomicFile::commit() {
    commit_file(temp_path_, target_path_);
    committed_ = true;
    written_files::note(native_path(target_path_));
}

void commit_file(const std::string& finished, const std::string& target_path) {
    const std::string target = native_path(target_path);
    // A read-only output is refused on every system, as Windows refuses to
    // replace it, rather than replaced behind the user's back.
    if (platform::is_read_only(target)) {
        throw FileError("cannot write " + shown_path(target_path) + ": the file is read-only",
                        EACCES, target_path);
    }
    if (int error = platform::replace_file(finished, target)) fail_write(target_path, error);
}

}  // namespace hvac::io
