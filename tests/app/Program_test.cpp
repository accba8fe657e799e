// Runs the built program as the design tool and batch users do.
#include <gtest/gtest.h>

#include <cstdlib>

#include "RunProgram.h"
#include "app/CommandTable.h"

namespace hvac::app {
namespace {

using testing_support::ProgramResult;
using testing_support::run_program;
using Env = std::map<std::string, std::string>;

const Env kTestMode = {{"HVAC_ENABLE_TEST_COMMANDS", "1"}};

Env with(Env env, const Env& more) {
    env.insert(more.begin(), more.end());
    return env;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(Program, UsageErrorsExitTwoWithoutRunning) {
    const std::vector<std::string> lines[] = {
        {},
        {"bogus", "x"},
        {"report"},
        {"REPORT", "x"},
        {"--headless", "VORN"},
        {"TestScript", "100"},  // test commands are off without the environment
        {"bogus", "x", "--unknown"},
    };
    for (const auto& args : lines) {
        SCOPED_TRACE(testing::PrintToString(args));
        ProgramResult result = run_program(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(contains(result.err, "usage: hvac-print COMMAND PATH [debug]")) << result.err;
        EXPECT_FALSE(contains(result.err, "Progress:")) << result.err;
        EXPECT_FALSE(contains(result.err, "Box shown")) << result.err;
    }
}

TEST(Program, HelpAndVersion) {
    ProgramResult help = run_program({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(contains(help.out, "usage: hvac-print")) << help.out;
    for (const auto& name : command_names()) EXPECT_TRUE(contains(help.out, name)) << name;
    ProgramResult version = run_program({"report", "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(contains(version.out, "hvac-print ")) << version.out;
}

struct ScriptCase {
    const char* script;
    std::vector<std::string> extra_args;
    int status;
    const char* err_part;
    const char* out_part;
};

void run_scripts(const std::vector<ScriptCase>& cases, const std::vector<std::string>& mode,
                 const Env& env) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::vector<std::string> args = {"TestScript", c.script};
        args.insert(args.end(), c.extra_args.begin(), c.extra_args.end());
        args.insert(args.end(), mode.begin(), mode.end());
        ProgramResult result = run_program(args, env);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_TRUE(contains(result.err, c.err_part)) << result.err;
        EXPECT_TRUE(contains(result.out, c.out_part)) << result.out;
        EXPECT_TRUE(contains(result.out, "Currentdir is /")) << result.out;
    }
}

TEST(Program, HeadlessRunsReportOnStderr) {
    run_scripts(
        {
            {"10;50;99.9;100", {}, 0, "Progress: 99.9%\nProgress: 100.0%\n", ""},
            {"100.0", {}, 0, "Progress: 100.0%", ""},
            {"step:0;step:40;150;100",
             {},
             0,
             "Progress: 40.0%\nProgress: 99.9%\nProgress: 100.0%",
             ""},
            {"10;fail:Template not found", {}, 1, "Error: Template not found\n", ""},
            {"fail:first;100", {}, 1, "Error: first", ""},
            {"throw:bad cell B7", {}, 1, "Error: bad cell B7", ""},
            {"10", {}, 1, "Error: The command ended without reporting completion.", ""},
            {"info:Missing prices: X1;warn:Check the pipes;100",
             {},
             0,
             "Info: Missing prices: X1",
             ""},
            {"open:/tmp/out.xlsx;100", {}, 0, "/tmp/out.xlsx", ""},
            {"debug;100", {"debug"}, 0, "", "debug on"},
            {"debug;100", {"Debug"}, 0, "", "debug off"},
            {"debug;100", {}, 0, "", "debug off"},
        },
        {"--headless"}, kTestMode);
}

TEST(Program, WithoutDisplayRunsHeadless) {
    const Env no_display[] = {
        {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
        {{"DISPLAY", ":987"}, {"WAYLAND_DISPLAY", ""}},  // set, but nothing listens there
    };
    for (const auto& env : no_display) {
        run_scripts({{"10;100", {}, 0, "Progress: 100.0%", ""}}, {}, with(kTestMode, env));
    }
}

// The window needs a display; scripts/test.sh runs the suite under xvfb-run.
class ProgramWindow : public testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    }
};

const Env kWindowTestMode = with(kTestMode, {{"HVAC_TEST_CLOSE_BOXES_MS", "200"}});

TEST_F(ProgramWindow, EndsOnDoneOrFailure) {
    run_scripts(
        {
            {"10;20;50;99.9;100", {}, 0, "", ""},
            {"10;fail:Template not found", {}, 1, "Box shown: Error: Template not found", ""},
            {"10", {}, 1, "Box shown: Error: The command ended without reporting completion.", ""},
        },
        {}, kWindowTestMode);
}

TEST_F(ProgramWindow, ServesTheCommandsBoxes) {
    run_scripts(
        {
            {"info:Missing prices;debug;100",
             {"debug"},
             0,
             "Box shown: Info: Missing prices",
             "debug on"},
            // A box raised after the window has gone is still shown and waited for.
            {"fail:first;sleep:200;info:after the end",
             {},
             1,
             "Box shown: Info: after the end",
             ""},
            {"open:/tmp/out.xlsx;100",
             {},
             0,
             "Open with the default application: /tmp/out.xlsx",
             ""},
        },
        {}, kWindowTestMode);
}

TEST_F(ProgramWindow, ClosedByHandLetsTheCommandFinishThenFails) {
    const Env env = with(kTestMode, {{"HVAC_TEST_CLOSE_WINDOW_MS", "100"}});
    run_scripts({{"10;sleep:500;debug;100", {}, 1, "", "debug off"}}, {}, env);
}

}  // namespace
}  // namespace hvac::app
