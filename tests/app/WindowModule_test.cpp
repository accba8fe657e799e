// The progress window lives in a module that only a run with a window loads.
// Windows builds its window into the program instead.
#ifndef _WIN32
#include "app/WindowModule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "ProgramWindow.h"
#include "RunProgram.h"
#include "platform/System.h"
#include "testutil/BuildPaths.h"

namespace hvac::app {
namespace {

namespace fs = std::filesystem;
using testing_support::ProgramResult;
using testing_support::run_program;
using testing_support::run_program_file;
using testing_support::run_test_program;
using Env = std::map<std::string, std::string>;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The shared objects that the dynamic loader reported loading (LD_DEBUG=files).
std::set<std::string> loaded_objects(const std::string& err) {
    // A set, because the trace can name the same object more than once.
    std::set<std::string> names;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find("file=");
        if (at == std::string::npos) continue;
        // Takes what stands between "file=" and the next blank. For "file=libX11.so.6 [0]" the
        // match is at 0 and the blank at 16, so 16 - 0 - 5 = 11 characters are kept. Without a
        // blank the count is huge and substr stops at the line's end.
        const std::string path = line.substr(at + 5, line.find_first_of(" \t", at) - at - 5);
        // Objects are traced by bare name or by full path; keeping the file name alone makes the
        // two equal.
        names.insert(fs::path(path).filename().string());
    }
    return names;
}

// Toolkit, X and drawing libraries, and the window module itself.
std::set<std::string> window_objects(const std::set<std::string>& loaded) {
    static const char* const kWindowLibraries[] = {
        "hvac-print-window", "libwx_",  "libgtk", "libgdk", "libX11", "libxcb",
        "libcairo",          "libpango"};
    std::set<std::string> found;
    for (const auto& name : loaded) {
        for (const char* library : kWindowLibraries) {
            // Compares beginnings only, so that version endings of the library names do not
            // matter. The full name is kept, which lets a failed check show what was loaded.
            if (name.starts_with(library)) found.insert(name);
        }
    }
    return found;
}

// The loader writes this trace to standard error, so in these runs err holds the trace mixed with
// the program's own messages.
const Env kTraceLoading = {{"LD_DEBUG", "files"}};

// insert keeps an entry that is already there, so on a shared name the first argument wins. It is
// taken by value and the shared constant stays unchanged.
Env with(Env env, const Env& more) {
    env.insert(more.begin(), more.end());
    return env;
}

TEST(WindowModule, RunsWithoutAWindowLoadNoWindowLibrary) {
    // The folder does not exist, so the report runs end with status 1. That is expected here: only
    // what was loaded on the way matters.
    const std::string missing =
        (fs::temp_directory_path() / "no_such_dir" / "report.json").string();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        Env env;
        int status;
    };
    // The last case has no --headless switch; its empty values remove both display variables from
    // the environment, and the program must do without a window by itself.
    const Case cases[] = {
        {"version", {"--version"}, {}, 0},
        {"headless", {"report", missing, "--headless"}, {}, 1},
        {"no display", {"report", missing}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramResult r = run_program(c.args, with(kTraceLoading, c.env));
        EXPECT_EQ(r.status, c.status);
        const auto loaded = loaded_objects(r.err);
        // The trace works: the C++ library is there in every run.
        EXPECT_TRUE(std::any_of(loaded.begin(), loaded.end(), [](const std::string& n) {
            return n.starts_with("libstdc++");
        })) << r.err.substr(0, 2000);
        EXPECT_EQ(window_objects(loaded), std::set<std::string>{});
    }
}

TEST_F(ProgramWindow, AWindowRunLoadsTheModule) {
    const ProgramResult r = run_test_program({"TestScript", "10;100"}, kTraceLoading);
    // Shows only the last 3000 characters, as the trace is long. The size is compared first
    // because the subtraction is unsigned and would wrap on a shorter text.
    EXPECT_EQ(r.status, 0) << r.err.substr(r.err.size() > 3000 ? r.err.size() - 3000 : 0);
    const auto found = window_objects(loaded_objects(r.err));
    EXPECT_TRUE(found.contains(kWindowModuleName)) << testing::PrintToString(found);
    EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                            [](const std::string& n) { return n.starts_with("libwx_"); }));
}

// A program copied alone, or beside something that is no module, runs headless
// and says why. No display server is needed: the module fails before one is
// opened.
TEST(WindowModule, WithoutAUsableModuleTheRunGoesOnHeadless) {
    // The process number keeps test programs that run at the same time out of each other's folder;
    // whatever an earlier run left under the same number is removed first.
    const fs::path dir = fs::temp_directory_path() /
                         ("hvac_window_module_" + std::to_string(platform::process_id()));
    fs::remove_all(dir);
    fs::create_directories(dir / "bin");
    const fs::path program = dir / "bin" / "hvac-print";
    fs::copy_file(HVAC_PRINT_EXE, program);
    const std::string missing = (dir / "report.json").string();
    // A display has to be named, or the program would have no reason to look for the window
    // module.
    const Env display = {{"DISPLAY", ":0"}};

    ProgramResult alone = run_program_file(program.string(), {"report", missing}, display);
    EXPECT_EQ(alone.status, 1);
    EXPECT_TRUE(contains(alone.err, "hvac-print: the window module is not installed (looked for " +
                                        (dir / "bin" / kWindowModuleName).string()))
        << alone.err;
    EXPECT_TRUE(contains(alone.err, "); running headless\n")) << alone.err;
    // The missing report is still reported, which shows that the run went on after the notice
    // instead of stopping at it.
    EXPECT_TRUE(contains(alone.err, "Error: ")) << alone.err;

    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the program starts.
    std::ofstream(dir / "bin" / kWindowModuleName) << "not a shared object";
    ProgramResult broken = run_program_file(program.string(), {"report", missing}, display);
    EXPECT_EQ(broken.status, 1);
    EXPECT_TRUE(contains(broken.err, "hvac-print: the window module cannot be loaded: "))
        << broken.err;
    EXPECT_TRUE(contains(broken.err, "; running headless\n")) << broken.err;
    EXPECT_TRUE(contains(broken.err, "Error: ")) << broken.err;
    fs::remove_all(dir);
}

TEST(WindowModule, IsLookedForBesideTheProgramThenInTheLibraryFolder) {
    const auto places = window_module_places("/opt/hvac/bin");
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0], fs::path("/opt/hvac/bin") / kWindowModuleName);
    // Only the beginning is compared, so both a "lib" and a "lib64" folder pass.
    EXPECT_TRUE(places[1].string().starts_with("/opt/hvac/lib")) << places[1];
    EXPECT_EQ(places[1].parent_path().filename(), "hvac-print");
}

}  // namespace
}  // namespace hvac::app

#endif  // _WIN32
