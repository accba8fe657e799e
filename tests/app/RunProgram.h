#pragma once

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
#include "testutil/BuildPaths.h"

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

}  // namespace hvac::testing_support
