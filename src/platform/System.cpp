/*
 * Wraps what the systems do differently around a process, with results given as UTF-8 strings,
 * optionals or plain numbers. Most functions here stand alone and hold nothing between calls.
 * SilencedOutput is the exception: it points descriptors 1 and 2 at the null device and puts them
 * back when destroyed. That acts on the whole process, so other threads fall silent too, and
 * objects whose lifetimes overlap must be destroyed in reverse order of creation.
 */
#include "platform/System.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <iostream>

#include "platform/Files.h"

#ifdef _WIN32
#include "platform/Win32.h"
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#else
#include <sched.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace hvac::platform {

#ifdef _WIN32

std::vector<std::string> arguments(int, char**) {
    int count = 0;
    LPWSTR* words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> out;
    for (int i = 1; i < count; ++i) out.push_back(win32::utf8(words[i]));
    ::LocalFree(words);
    return out;
}

void prepare_console() {
    ::SetConsoleOutputCP(CP_UTF8);
}

std::optional<std::string> environment(const std::string& name) {
    const std::wstring key = win32::wide(name);
    DWORD size = ::GetEnvironmentVariableW(key.c_str(), nullptr, 0);
    // A size of 0 is ambiguous, so the error code decides: only "not found" means unset, and the
    // other cases give an empty string.
    if (size == 0) {
        if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
        return std::string();
    }
    std::wstring value(size, L'\0');
    DWORD length = ::GetEnvironmentVariableW(key.c_str(), value.data(), size);
    // The measuring call counted the terminating zero and this one does not, so the resize drops
    // it from the text.
    value.resize(length);
    return win32::utf8(value);
}

void set_environment(const std::string& name, const std::optional<std::string>& value) {
    // Both the process block (for CreateProcessW) and the C library's copy.
    const std::wstring key = win32::wide(name);
    ::SetEnvironmentVariableW(key.c_str(), value ? win32::wide(*value).c_str() : nullptr);
    ::_wputenv_s(key.c_str(), value ? win32::wide(*value).c_str() : L"");
}

bool is_terminal(Stream stream) {
    HANDLE handle = ::GetStdHandle(stream == Stream::output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    DWORD mode = 0;
    // GetConsoleMode succeeds only on a console handle, so files and pipes fail here even though
    // their handles are valid.
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && ::GetConsoleMode(handle, &mode);
}

bool display_configured() {
    return true;
}

int process_id() {
    return static_cast<int>(::GetCurrentProcessId());
}

std::tm local_time(std::time_t when) {
    std::tm local{};
    ::localtime_s(&local, &when);
    return local;
}

bool open_with_associated_application(const std::string& path) {
    auto result = reinterpret_cast<INT_PTR>(::ShellExecuteW(
        nullptr, L"open", fs_path(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW reports success by a value above 32; smaller ones are error codes in the guise
    // of a handle.
    return result > 32;
}

#else

std::vector<std::string> arguments(int argc, char** argv) {
    // With argc 0 there is no program name to skip, and starting at argv + 1 would put the start
    // of the range past its end.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void prepare_console() {}

std::optional<std::string> environment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

void set_environment(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
    } else {
        ::unsetenv(name.c_str());
    }
}

bool is_terminal(Stream stream) {
    return ::isatty(stream == Stream::output ? STDOUT_FILENO : STDERR_FILENO) != 0;
}

bool display_configured() {
    auto x11 = environment("DISPLAY");
    auto wayland = environment("WAYLAND_DISPLAY");
    // A variable that is set but empty names no display, so it counts as unset.
    return (x11 && !x11->empty()) || (wayland && !wayland->empty());
}

int process_id() {
    return static_cast<int>(::getpid());
}

std::tm local_time(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    return local;
}

bool open_with_associated_application(const std::string& path) {
    // xdg-open hands the file to the desktop and returns; it is reaped here.
    std::string program = "xdg-open";
    // argv takes pointers to characters that may be changed, hence the copies of both words.
    std::string file = path;
    char* argv[] = {program.data(), file.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

#endif

unsigned usable_cores() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask counts only the processors granted to this process: pinned to 2 of 16, it
    // gets 2. If the mask cannot be read, the hardware count below serves instead.
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : n;
}

namespace {

// The C++ streams go first, since while they are synchronised with C stdio their text can land in
// its buffers, which are emptied after them.
void flush_standard_streams() {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
}

#ifdef _WIN32
int open_null() { return ::_open("NUL", _O_WRONLY); }
int duplicate(int fd) { return ::_dup(fd); }
void redirect(int from, int to) { ::_dup2(from, to); }
void close_fd(int fd) { ::_close(fd); }
#else
// O_CLOEXEC keeps this descriptor out of started programs. The copies that dup2 makes as 1 and 2
// do not carry the flag, so programs started meanwhile are silenced too.
int open_null() { return ::open("/dev/null", O_WRONLY | O_CLOEXEC); }
int duplicate(int fd) { return ::dup(fd); }
void redirect(int from, int to) { ::dup2(from, to); }
void close_fd(int fd) { ::close(fd); }
#endif

}  // namespace

SilencedOutput::SilencedOutput() {
    // Text written before this point must leave the buffers now, or it would be dropped with the
    // rest.
    flush_standard_streams();
    null_ = open_null();
    if (null_ < 0) return;
    saved_out_ = duplicate(1);
    saved_err_ = duplicate(2);
    redirect(null_, 1);
    redirect(null_, 2);
}

SilencedOutput::~SilencedOutput() {
    if (null_ < 0) return;
    // Text still buffered from the silent period is flushed into the null device; after the
    // descriptors are restored it would appear in the real output.
    flush_standard_streams();
    redirect(saved_out_, 1);
    redirect(saved_err_, 2);
    close_fd(saved_out_);
    close_fd(saved_err_);
    close_fd(null_);
}

std::string current_folder() {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string() : utf8_of(folder);
}

}  // namespace hvac::platform
