#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace hvac::testing_support {

struct TerminalRun {
    int status = -1;    // exit status; -1 when killed after the time limit
    std::string shown;  // what the terminal showed, line ends as "\r\n"
};

#ifndef _WIN32
// Runs `exe` with `args` on a new terminal (a pseudo-terminal for both stdout
// and stderr), as a user starting it from a shell would.
TerminalRun run_on_terminal(const std::string& exe, const std::vector<std::string>& args,
                            std::chrono::seconds limit = std::chrono::seconds(30));
#endif

}  // namespace hvac::testing_support
