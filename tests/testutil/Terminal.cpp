/*
 * Starts a program on a pseudo-terminal and gathers what it writes there. The child side of the
 * fork becomes the program; the parent reads the terminal until the other end is gone, closes it,
 * and then waits for the child, so that the exit status is collected and no zombie stays behind.
 */
#include "testutil/Terminal.h"

#ifndef _WIN32
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace hvac::testing_support {

#ifndef _WIN32
TerminalRun run_on_terminal(const std::string& exe, const std::vector<std::string>& args,
                            std::chrono::seconds limit) {
    std::vector<std::string> argv_text = {exe};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into argv_text, so that vector must be complete by now: a later insertion
    // could move the strings. execv needs the closing null pointer.
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    TerminalRun result;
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
            result.shown.append(buffer, static_cast<std::size_t>(n));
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
    // A program ended by a signal did not exit normally and keeps the -1; 127 also comes from the
    // child when execv fails.
    if (WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
    return result;
}
#endif

}  // namespace hvac::testing_support
