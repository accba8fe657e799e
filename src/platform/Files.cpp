/*
 * Offers file operations on UTF-8 paths, with one set of bodies for Windows and one for POSIX
 * systems. The Windows bodies convert each path with fs_path and turn system errors into errno
 * values, while the POSIX bodies pass the bytes straight to the system calls. Functions that
 * return an int give 0 or an errno value on both, and error_text() puts such a value into words;
 * make_temp_folder() throws instead. A FileLock holds its lock for as long as the object lives.
 */
#include "platform/Files.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "platform/System.h"

#ifdef _WIN32
#include "platform/Win32.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace hvac::platform {

namespace fs = std::filesystem;

fs::path fs_path(std::string_view utf8) {
    // char8_t text is taken as UTF-8 on every platform (UTF-16 on Windows).
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string utf8_of(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

std::ifstream open_input(const std::string& utf8) {
    // Binary mode keeps Windows from turning CR LF into LF, so offsets and sizes match the bytes
    // on disk.
    return std::ifstream(fs_path(utf8), std::ios::in | std::ios::binary);
}

std::ofstream open_output(const std::string& utf8, std::ios::openmode mode) {
    // The caller's mode is added to these flags: std::ios::app keeps what the file holds, while no
    // extra flag empties it.
    return std::ofstream(fs_path(utf8), mode | std::ios::out | std::ios::binary);
}

namespace {
// Numbers the folder names tried by the Windows make_temp_folder(); being atomic, it gives two
// threads different numbers.
std::atomic<unsigned> temp_counter{0};
}  // namespace

#ifdef _WIN32

std::FILE* open_c_file(const std::string& utf8, const char* mode) {
    return ::_wfopen(fs_path(utf8).c_str(), win32::wide(mode).c_str());
}

int create_new_file(const std::string& utf8, bool hidden) {
    // CREATE_NEW tests for the name and creates the file in one step, so of two processes trying
    // the same name only one succeeds. The file is left empty and closed.
    HANDLE file = ::CreateFileW(fs_path(utf8).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                hidden ? FILE_ATTRIBUTE_HIDDEN : FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return win32::errno_of(::GetLastError());
    ::CloseHandle(file);
    return 0;
}

bool is_read_only(const std::string& utf8) {
    DWORD attributes = ::GetFileAttributesW(fs_path(utf8).c_str());
    // A path that cannot be examined counts as not read-only, and so does a folder, since this
    // attribute does not stop files being created in one.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           (attributes & FILE_ATTRIBUTE_READONLY);
}

// Tells only whether the path exists and is a folder. Attributes say nothing about access rights,
// so a refusal to write shows up when a file is created there.
int folder_write_access(const std::string& utf8) {
    DWORD attributes = ::GetFileAttributesW(fs_path(utf8).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return win32::errno_of(::GetLastError());
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : ENOTDIR;
}

int replace_file(const std::string& source, const std::string& target) {
    const fs::path from = fs_path(source), to = fs_path(target);
    // The temporary file is hidden; what takes the target's place must not be.
    DWORD attributes = ::GetFileAttributesW(from.c_str());
    // Done before the move, so the target never appears hidden, not even briefly. If the move then
    // fails, the source stays visible.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN))
        ::SetFileAttributesW(from.c_str(), attributes & ~FILE_ATTRIBUTE_HIDDEN);
    // Write-through makes the call wait until the move has reached the disk. Copying is not
    // allowed, so a move to another volume fails rather than leaving a half-written target.
    if (::MoveFileExW(from.c_str(), to.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    const DWORD error = ::GetLastError();
    if (error == ERROR_ACCESS_DENIED) {
        // Denied over an existing file that may be written: another program
        // holds it open (as Excel does) without letting it be replaced.
        DWORD target_attributes = ::GetFileAttributesW(to.c_str());
        if (target_attributes != INVALID_FILE_ATTRIBUTES) {
            if (target_attributes & FILE_ATTRIBUTE_DIRECTORY) return EISDIR;
            if (target_attributes & FILE_ATTRIBUTE_READONLY) return EACCES;
            return EBUSY;
        }
    }
    // Reached for other errors, and for a denial where no target could be examined; the system's
    // own code is then the best answer.
    return win32::errno_of(error);
}

int remove_file(const std::string& utf8) {
    return ::DeleteFileW(fs_path(utf8).c_str()) ? 0 : win32::errno_of(::GetLastError());
}

std::string error_text(int error_number) {
    // The C library's texts differ from glibc's; these are the ones a file
    // operation here can give, worded alike on both.
    switch (error_number) {
        case ENOENT: return "No such file or directory";
        case EACCES: return "Permission denied";
        case EEXIST: return "File exists";
        case ENOTDIR: return "Not a directory";
        case EISDIR: return "Is a directory";
        case ENAMETOOLONG: return "File name too long";
        case ENOSPC: return "No space left on device";
        case EROFS: return "Read-only file system";
        case EBUSY: return "Device or resource busy";
        case EINVAL: return "Invalid argument";
        case ENOTEMPTY: return "Directory not empty";
        case EIO: return "Input/output error";
        // Other numbers get the C library's wording, which may differ between platforms.
        default: return std::strerror(error_number);
    }
}

std::string make_temp_folder(const std::string& parent, const std::string& prefix) {
    // Process 4120 with the counter at 7 tries the prefix followed by "4120-7". A folder left by
    // an earlier process with the same number can already have that name, so only EEXIST leads to
    // another try; any other error throws at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = utf8_of(fs_path(parent) / fs_path(prefix + std::to_string(process_id()) +
                                                         "-" + std::to_string(temp_counter++)));
        if (::CreateDirectoryW(fs_path(candidate).c_str(), nullptr)) {
            ::SetFileAttributesW(fs_path(candidate).c_str(), FILE_ATTRIBUTE_HIDDEN);
            return candidate;
        }
        const int error = win32::errno_of(::GetLastError());
        if (error != EEXIST)
            throw std::system_error(error, std::generic_category(),
                                    "cannot create a temporary folder in " + parent);
    }
    throw std::system_error(EEXIST, std::generic_category(),
                            "cannot create a temporary folder in " + parent);
}

FileLock::FileLock(const std::string& utf8) {
    // Sharing for reading and writing lets other processes open the same file and wait for the
    // lock, where they would otherwise fail to open it. If the open fails, locked_ is not set and
    // nothing is thrown.
    HANDLE file = ::CreateFileW(fs_path(utf8).c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    handle_ = file;
    OVERLAPPED whole{};
    // Waits until any other holder lets go, as no fail-immediately flag is given. The range starts
    // at offset 0 and has the greatest length, which is allowed even on an empty file.
    locked_ = ::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole);
}

FileLock::~FileLock() {
    // Closing the file releases the lock.
    if (handle_) ::CloseHandle(static_cast<HANDLE>(handle_));
}

#else

FileLock::FileLock(const std::string& utf8) {
    // O_CLOEXEC keeps the descriptor out of programs started later, which would otherwise hold the
    // lock beyond this object's life.
    int fd = ::open(utf8.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0) return;
    // Stored plus one, because descriptor 0 is valid and would look like a null handle; descriptor
    // 0 becomes 1, and the destructor subtracts it again.
    handle_ = reinterpret_cast<void*>(static_cast<std::intptr_t>(fd) + 1);
    while (!locked_) {
        // Waits for the lock and tries again when a signal interrupts the wait; any other error
        // leaves locked_ unset. The lock is advisory: it holds back only those who also call flock
        // on the file.
        if (::flock(fd, LOCK_EX) == 0) {
            locked_ = true;
        } else if (errno != EINTR) {
            break;
        }
    }
}

FileLock::~FileLock() {
    // Closing the file releases the lock.
    if (handle_) ::close(static_cast<int>(reinterpret_cast<std::intptr_t>(handle_) - 1));
}

std::FILE* open_c_file(const std::string& utf8, const char* mode) {
    return std::fopen(utf8.c_str(), mode);
}

int create_new_file(const std::string& utf8, bool /*hidden: the leading '.' does it here*/) {
    // O_EXCL makes an existing name fail with EEXIST instead of opening that file. The process's
    // umask narrows the 0666 permissions.
    int fd = ::open(utf8.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

bool is_read_only(const std::string& utf8) {
    struct stat st {};
    // A path that cannot be examined and a folder both give false, as on Windows.
    if (::stat(utf8.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    // No write bit at all is read-only even for root, as the attribute is on
    // Windows; otherwise the system decides for this user.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(utf8.c_str(), W_OK) != 0;
}

int folder_write_access(const std::string& utf8) {
    // Creating a file in a folder needs the right to search it as well as the right to write to
    // it.
    return ::access(utf8.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

int replace_file(const std::string& source, const std::string& target) {
    // The rename is atomic: whoever opens the target gets either the old file or the new one. Both
    // paths must be on the same file system, or the call fails with EXDEV.
    return ::rename(source.c_str(), target.c_str()) == 0 ? 0 : errno;
}

int remove_file(const std::string& utf8) {
    return ::unlink(utf8.c_str()) == 0 ? 0 : errno;
}

std::string error_text(int error_number) {
    return std::strerror(error_number);
}

std::string make_temp_folder(const std::string& parent, const std::string& prefix) {
    std::string pattern = utf8_of(fs_path(parent) / fs_path(prefix + "XXXXXX"));
    // mkdtemp picks an unused name, writes it over the six X characters in place and creates the
    // folder for this user alone, so pattern holds the real path afterwards.
    if (!::mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(),
                                "cannot create a temporary folder in " + parent);
    return pattern;
}

#endif

std::string temp_folder() {
    std::error_code error;
    fs::path folder = fs::temp_directory_path(error);
    // Falls back to the current folder when the system names no usable temporary one.
    return error ? std::string(".") : utf8_of(folder);
}

std::string file_url(const std::string& absolute_utf8) {
    static const char* hex = "0123456789ABCDEF";
    std::string path = absolute_utf8;
#ifdef _WIN32
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    // "C:/x" becomes file:///C:/x, "//server/share" file://server/share.
    std::string url = path.starts_with("//") ? "file:" : "file:///";
    // Only the colon after a drive letter stays as it is; one anywhere else becomes %3A.
    const std::size_t drive_colon = path.size() >= 2 && path[1] == ':' ? 1 : std::string::npos;
#else
    std::string url = "file://";
    const std::size_t drive_colon = std::string::npos;
#endif
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Without the cast, UTF-8 bytes above 127 could be negative, which isalnum does not accept
        // and which would index hex out of range.
        const auto c = static_cast<unsigned char>(path[i]);
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~' ||
            i == drive_colon) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            // The high four bits come first: byte 0xC3 gives hex[12] and hex[3], so "%C3".
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

}  // namespace hvac::platform
