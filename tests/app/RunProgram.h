#pragma once

#ifndef _WIN32
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#endif
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/System.h"

namespace hvac::testing_support {

struct ProgramResult {
    int status = -1;  // exit status; -1 when killed after the time limit
    std::string out;
    std::string err;
    double seconds = 0;
};

inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string out = text.str();
    // The Windows console's line ends, so that expectations hold on both.
    for (std::size_t at = out.find("\r\n"); at != std::string::npos; at = out.find("\r\n", at))
        out.erase(at, 1);
    return out;
}

// Runs the program `exe` with `args`; `env` entries override the environment
// and an empty value removes the variable.
inline ProgramResult run_program_file(const std::string& exe, const std::vector<std::string>& args,
                                      const std::map<std::string, std::string>& env = {},
                                      std::chrono::seconds limit = std::chrono::seconds(30)) {
    namespace fs = std::filesystem;
    static int counter = 0;
    fs::path dir = fs::temp_directory_path() /
                   ("hvac_app_run_" + std::to_string(platform::process_id()) + "_" +
                    std::to_string(counter++));
    fs::create_directories(dir);
    platform::ProcessOptions options;
    options.output_file = platform::utf8_of(dir / "out");
    options.error_file = platform::utf8_of(dir / "err");
    for (const auto& [name, value] : env) {
        options.environment.emplace_back(name, value.empty() ? std::nullopt
                                                             : std::optional<std::string>(value));
    }
    std::vector<std::string> words = {exe};
    words.insert(words.end(), args.begin(), args.end());

    ProgramResult result;
    auto start = std::chrono::steady_clock::now();
    try {
        std::optional<int> status = platform::run_with_limit(words, options, limit);
        result.status = status.value_or(-1);
    } catch (const std::system_error& e) {
        result.err = e.what();
        return result;
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.out = read_text(dir / "out");
    result.err = read_text(dir / "err");
    fs::remove_all(dir);
    return result;
}

// The built program, as it is installed.
inline ProgramResult run_program(const std::vector<std::string>& args,
                                 const std::map<std::string, std::string>& env = {},
                                 std::chrono::seconds limit = std::chrono::seconds(30)) {
    return run_program_file(HVAC_PRINT_EXE, args, env, limit);
}

// The test variant of the program, which has the TestScript command and a
// window that reports what it shows.
inline ProgramResult run_test_program(const std::vector<std::string>& args,
                                      const std::map<std::string, std::string>& env = {},
                                      std::chrono::seconds limit = std::chrono::seconds(30)) {
    return run_program_file(HVAC_PRINT_TEST_EXE, args, env, limit);
}

#ifndef _WIN32
// Runs `exe` with `args` on a new terminal (a pseudo-terminal for both stdout
// and stderr) and returns what the terminal showed, line ends as "\r\n".
inline ProgramResult run_on_terminal(const std::string& exe, const std::vector<std::string>& args,
                                     std::chrono::seconds limit = std::chrono::seconds(30)) {
    std::vector<std::string> argv_text = {exe};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    ProgramResult result;
    int terminal = -1;
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid < 0) return result;
    if (pid == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    const auto start = std::chrono::steady_clock::now();
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(terminal, buffer, sizeof buffer);
        if (n > 0) {
            result.out.append(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // EIO once the program has closed the terminal
        }
        if (std::chrono::steady_clock::now() - start > limit) {
            ::kill(pid, SIGKILL);
            break;
        }
    }
    ::close(terminal);
    int wait_status = 0;
    ::waitpid(pid, &wait_status, 0);
    if (WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
    return result;
}
#endif

}  // namespace hvac::testing_support
