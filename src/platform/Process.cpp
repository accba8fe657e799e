/*
 * Finds a program, starts it with its streams sent to files, and waits for it up to a time limit.
 * Both versions of run_with_limit take the same path: prepare the words, environment and stream
 * files, start the program in a job or process group of its own, wait, then kill whatever is left
 * in that job or group. A failed start throws, while a limit that runs out is an ordinary result
 * without a value. The search goes from find_program through with_extension to is_program, and the
 * first candidate that passes wins. Nothing is kept between calls.
 */
#include "platform/Process.h"

#include <cerrno>
#include <filesystem>
#include <map>
#include <sstream>
#include <system_error>
#include <thread>

#include "platform/Files.h"
#include "platform/System.h"

#ifdef _WIN32
#include "platform/Win32.h"
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace hvac::platform {

namespace fs = std::filesystem;

std::string windows_command_line(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& arg : args) {
        if (!line.empty()) line += ' ';
        // An empty word must not take this short way: it is written as a pair of quotes, or the
        // started program would get one word fewer.
        if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
            line += arg;
            continue;
        }
        // Backslashes are literal except before a quote, where they escape:
        // double those, and those before the closing quote.
        line += '"';
        std::size_t backslashes = 0;
        for (char c : arg) {
            if (c == '\\') {
                ++backslashes;
                continue;
            }
            if (c == '"') {
                // One backslash before a quote becomes three: two stand for the backslash itself
                // and the third escapes the quote.
                line.append(backslashes * 2 + 1, '\\');
            } else {
                line.append(backslashes, '\\');
            }
            backslashes = 0;
            line += c;
        }
        line.append(backslashes * 2, '\\');
        line += '"';
    }
    return line;
}

namespace {

#ifdef _WIN32
constexpr char kListSeparator = ';';
#else
constexpr char kListSeparator = ':';
#endif

bool is_program(const fs::path& candidate) {
    std::error_code error;
    if (!fs::is_regular_file(candidate, error)) return false;
#ifdef _WIN32
    return true;
#else
    return ::access(candidate.c_str(), X_OK) == 0;
#endif
}

// The empty extension comes first, so a name that already has its extension is tried as it stands
// before anything is appended to it.
std::vector<std::string> program_extensions() {
#ifdef _WIN32
    std::vector<std::string> extensions{""};
    std::stringstream list(environment("PATHEXT").value_or(".COM;.EXE;.BAT;.CMD"));
    std::string extension;
    while (std::getline(list, extension, ';')) {
        if (!extension.empty()) extensions.push_back(extension);
    }
    return extensions;
#else
    return {""};
#endif
}

std::optional<std::string> with_extension(const std::string& path) {
    for (const std::string& extension : program_extensions()) {
        if (is_program(fs_path(path + extension))) return path + extension;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> find_program(const std::string& name) {
    if (name.empty()) return std::nullopt;
    // A name with a slash or backslash skips the search through PATH, but the extensions are still
    // tried on it.
    if (name.find_first_of("/\\") != std::string::npos) return with_extension(name);
    std::stringstream folders(environment("PATH").value_or(""));
    std::string folder;
    while (std::getline(folders, folder, kListSeparator)) {
        // A leading or doubled separator in PATH gives an empty entry, which is taken as the
        // current folder.
        if (folder.empty()) folder = ".";
        if (auto found = with_extension(utf8_of(fs_path(folder) / fs_path(name)))) return found;
    }
    return std::nullopt;
}

#ifdef _WIN32

std::optional<std::string> registered_program(const std::string& exe_name) {
    const std::wstring key =
        L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + win32::wide(exe_name);
    // The user's own entry wins over the machine's. A root whose value is missing, unreadable or
    // empty passes the search on to the next one.
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        DWORD size = 0;
        if (::RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ,
                           nullptr, nullptr, &size) != ERROR_SUCCESS)
            continue;
        // The first call only measures. It reports bytes including the terminating zero, so the
        // text is cut at its first zero below; otherwise the last character would not be the
        // closing quote that is looked for.
        std::wstring value(size / sizeof(wchar_t), L'\0');
        if (::RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ,
                           nullptr, value.data(), &size) != ERROR_SUCCESS)
            continue;
        value.resize(wcsnlen(value.c_str(), value.size()));
        // The value may be quoted.
        if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"')
            value = value.substr(1, value.size() - 2);
        if (!value.empty()) return win32::utf8(value);
    }
    return std::nullopt;
}

namespace {

struct Handle {
    HANDLE value = nullptr;
    ~Handle() {
        if (value && value != INVALID_HANDLE_VALUE) ::CloseHandle(value);
    }
};

// Reads the thread's last error, so it must be called right after the call that failed, before
// another system call can replace the code.
[[noreturn]] void fail_start(const std::string& program) {
    throw std::system_error(win32::errno_of(::GetLastError()), std::generic_category(),
                            "cannot start " + program);
}

// The environment block of this process with `changes` made, sorted by name
// as Windows wants it.
std::wstring environment_block(
    const std::vector<std::pair<std::string, std::optional<std::string>>>& changes) {
    // Names compare without regard to case, so a change to PATH replaces an inherited Path instead
    // of adding a second variable beside it.
    std::map<std::wstring, std::wstring, bool (*)(const std::wstring&, const std::wstring&)> entries(
        [](const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) < 0; });
    wchar_t* block = ::GetEnvironmentStringsW();
    for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1) {
        std::wstring text = entry;
        std::size_t equals = text.find(L'=', 1);  // "=C:=C:\\" entries start with '='
        if (equals == std::wstring::npos) continue;
        entries[text.substr(0, equals)] = text.substr(equals + 1);
    }
    ::FreeEnvironmentStringsW(block);
    for (const auto& [name, value] : changes) {
        if (value) {
            entries[win32::wide(name)] = win32::wide(*value);
        } else {
            entries.erase(win32::wide(name));
        }
    }
    std::wstring out;
    // Each entry ends with a zero and one more zero ends the block: A=1 and B=2 become "A=1",
    // zero, "B=2", zero, zero.
    for (const auto& [name, value] : entries) out += name + L"=" + value + L'\0';
    out += L'\0';
    return out;
}

HANDLE open_log(const std::string& path, SECURITY_ATTRIBUTES& inherited) {
    return ::CreateFileW(fs_path(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

std::optional<int> run_with_limit(const std::vector<std::string>& args,
                                  const ProcessOptions& options, std::chrono::milliseconds limit) {
    // The TRUE makes the handles opened with this structure inheritable. The child can use them as
    // its standard streams only because of that and of the TRUE passed to CreateProcessW.
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Handle output{open_log(options.output_file, inherited)};
    if (output.value == INVALID_HANDLE_VALUE) fail_start(args[0]);
    // Without an error file the handle stays null, which is not INVALID_HANDLE_VALUE and so passes
    // the check below; the errors then share the output handle.
    Handle errors{options.error_file.empty() ? nullptr : open_log(options.error_file, inherited)};
    if (errors.value == INVALID_HANDLE_VALUE) fail_start(args[0]);
    Handle input{::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                               OPEN_EXISTING, 0, nullptr)};

    // Everything the program starts stays in its job and ends with it.
    Handle job{::CreateJobObjectW(nullptr, nullptr)};
    if (!job.value) fail_start(args[0]);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    // Closing the last handle to the job ends the processes in it, so the Handle destructor stops
    // them on every way out of this function.
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    ::SetInformationJobObject(job.value, JobObjectExtendedLimitInformation, &limits, sizeof(limits));

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.value;
    startup.hStdOutput = output.value;
    startup.hStdError = errors.value ? errors.value : output.value;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line it is given, so it needs a buffer of its own
    // that can be changed.
    std::wstring command_line = win32::wide(windows_command_line(args));
    std::wstring environment = environment_block(options.environment);
    // The program starts suspended and is resumed after it has been put into the job. If it ran at
    // once, it could start a helper before the job applied to it.
    if (!::CreateProcessW(fs_path(args[0]).c_str(), command_line.data(), nullptr, nullptr, TRUE,
                          CREATE_SUSPENDED | CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT,
                          environment.data(), nullptr, &startup, &process))
        fail_start(args[0]);
    Handle process_handle{process.hProcess}, thread{process.hThread};
    ::AssignProcessToJobObject(job.value, process.hProcess);
    ::ResumeThread(process.hThread);

    // INFINITE itself would mean waiting without end, so a limit of that many milliseconds or more
    // is cut to one less.
    const auto wait = static_cast<DWORD>(
        std::min<std::chrono::milliseconds::rep>(limit.count(), INFINITE - 1));
    const bool finished = ::WaitForSingleObject(process.hProcess, wait) == WAIT_OBJECT_0;
    // Helpers it left behind would hold its files.
    ::TerminateJobObject(job.value, 1);
    // Termination is only requested above and may still be under way, so the process is waited for
    // before the caller is told that it was stopped.
    if (!finished) {
        ::WaitForSingleObject(process.hProcess, INFINITE);
        return std::nullopt;
    }
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    // The status is unsigned in Windows, so a crash code such as 0xC0000005 comes out as the
    // negative number -1073741819.
    return static_cast<int>(status);
}

#else

std::optional<std::string> registered_program(const std::string&) {
    return std::nullopt;
}

std::optional<int> run_with_limit(const std::vector<std::string>& args,
                                  const ProcessOptions& options, std::chrono::milliseconds limit) {
    constexpr auto kPollInterval = std::chrono::milliseconds(10);
    // The pointers lead into the strings of `texts`, so those vectors must stay alive and
    // unchanged until the spawn call. The null at the end marks the end of the list, as argv and
    // envp require.
    auto pointers = [](std::vector<std::string>& texts) {
        std::vector<char*> p;
        for (auto& t : texts) p.push_back(t.data());
        p.push_back(nullptr);
        return p;
    };
    std::vector<std::string> words = args;
    std::vector<char*> argv = pointers(words);
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool changed = false;
        // An inherited variable named in the changes is left out here and added again below only
        // if it has a new value; this is how a change without a value removes it.
        for (const auto& change : options.environment) changed = changed || change.first == name;
        if (!changed) variables.push_back(entry);
    }
    for (const auto& [name, value] : options.environment) {
        if (value) variables.push_back(name + "=" + *value);
    }
    std::vector<char*> envp = pointers(variables);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, options.output_file.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (options.error_file.empty()) {
        // File actions run in the order they were added, so descriptor 1 already leads to the
        // output file when 2 becomes its copy. Both then share one file position and do not
        // overwrite each other.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 2, options.error_file.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so that what it starts can be stopped with it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 stands for a new group whose number is the child's own pid, which is why kill can
    // reach the whole group with -pid.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns its error number as the result, so errno is not consulted here.
    if (spawned != 0)
        throw std::system_error(spawned, std::generic_category(), "cannot start " + args[0]);

    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        // The status is asked for before the clock is looked at, so a program that has ended is
        // reported as finished even if the limit has passed meanwhile. With a limit of 0 it still
        // gets one look.
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "lost track of " + args[0]);
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    // Helpers it left behind in its group would hold its files.
    ::kill(-pid, SIGKILL);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // Death by a signal is reported the way shells do it: SIGKILL, number 9, gives 137.
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

#endif

std::optional<int> run_with_limit(const std::vector<std::string>& args, const std::string& log,
                                  std::chrono::milliseconds limit) {
    // The empty error file sends the errors to `log` as well, and the empty list of changes passes
    // the environment on as it is.
    return run_with_limit(args, ProcessOptions{log, {}, {}}, limit);
}

}  // namespace hvac::platform
