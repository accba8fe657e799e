#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

// File names are UTF-8 text throughout the program. This is where they meet
// the system, which on Windows takes them as UTF-16: every open, create,
// rename and remove of a named file goes through here or through a
// std::filesystem::path made by fs_path. Errors are errno values on every
// platform (Windows codes are mapped), so callers decide on one set.
namespace hvac::platform {

// The path of a UTF-8 name, and back.
std::filesystem::path fs_path(std::string_view utf8);
std::string utf8_of(const std::filesystem::path& path);

// A file opened for binary reading; the caller tests the stream.
std::ifstream open_input(const std::string& utf8);
// A file opened for binary writing; `mode` adds to std::ios::out | binary.
std::ofstream open_output(const std::string& utf8, std::ios::openmode mode = {});
// A C stream on a UTF-8 name, for libraries that take a FILE*; null on failure
// with errno set.
std::FILE* open_c_file(const std::string& utf8, const char* mode);

// Creates `utf8` as a new, empty file, refusing (EEXIST) when anything is
// there already. A hidden file is marked so on Windows. Returns 0 or an errno value.
int create_new_file(const std::string& utf8, bool hidden);

// Puts the finished file `source` in place of `target` in one step, replacing
// a file there. `source` must lie in the target's folder. Returns 0 or an
// errno value; EBUSY means that another program holds the target open.
int replace_file(const std::string& source, const std::string& target);

// Whether `utf8` is an existing file that is marked read-only (no write
// permission bit here, the read-only attribute on Windows).
bool is_read_only(const std::string& utf8);

// Whether new files can be made in the folder `utf8`: 0, or the errno value
// that refuses it. Windows decides by access lists that only a write can
// tell, so there a folder that exists counts as writable.
int folder_write_access(const std::string& utf8);

// Removes a file; returns 0 or an errno value.
int remove_file(const std::string& utf8);

// The system's text for an errno value, the same on every platform.
std::string error_text(int error_number);

// A new folder of its own inside `parent`, named `prefix` and a unique tail;
// throws std::system_error when it cannot be made.
std::string make_temp_folder(const std::string& parent, const std::string& prefix);
// The folder for temporary files.
std::string temp_folder();

// The file: URL of an absolute path, as file:///C:/a%20b on Windows and
// file:///home/a%20b elsewhere; bytes outside the unreserved set are escaped.
std::string file_url(const std::string& absolute_utf8);

// An exclusive lock on the file `utf8` (created when missing), waited for
// while another process holds it and released when destroyed: processes that
// share one resource (a display) take turns through it.
class FileLock {
  public:
    explicit FileLock(const std::string& utf8);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool locked() const { return locked_; }

  private:
    void* handle_ = nullptr;  // the open file: a HANDLE, or the descriptor + 1
    bool locked_ = false;
};

}  // namespace hvac::platform
