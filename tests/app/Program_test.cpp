// Runs the built program as the design tool and batch users do.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ProgramWindow.h"
#include "RunProgram.h"
#include "app/CommandTable.h"
#include "app/GuiCore.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "testutil/BuildPaths.h"
#include "testutil/Terminal.h"

namespace hvac::app {
namespace {

using testing_support::ProgramResult;
using testing_support::run_program;
using testing_support::run_test_program;
using Env = std::map<std::string, std::string>;

// Adds the entries of more to a copy of env. Since insert leaves existing keys alone, a name
// present in both keeps the value from env.
Env with(Env env, const Env& more) {
    env.insert(more.begin(), more.end());
    return env;
}

// An empty part is found in any text, which lets the tables below use "" where a stream needs no
// check.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(Program, UsageErrorsExitTwoWithoutRunning) {
    // Command names are matched with their case, so REPORT is unknown although report exists. In
    // the line with --headless and VORN the switch does not count as the missing path.
    const std::vector<std::string> lines[] = {
        {},
        {"bogus", "x"},
        {"report"},
        {"REPORT", "x"},
        {"--headless", "VORN"},
        {"TestScript", "100"},  // only the test variant has it
        {"bogus", "x", "--unknown"},
    };
    for (const auto& args : lines) {
        SCOPED_TRACE(testing::PrintToString(args));
        // The switch of older builds turns nothing on.
        ProgramResult result = run_program(args, {{"HVAC_ENABLE_TEST_COMMANDS", "1"}});
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(contains(result.err, "usage: hvac-print COMMAND PATH [debug]")) << result.err;
        // Progress lines and boxes come from a run, so their absence shows that the arguments were
        // refused before a command started.
        EXPECT_FALSE(contains(result.err, "Progress:")) << result.err;
        EXPECT_FALSE(contains(result.err, "Box shown")) << result.err;
    }
}

TEST(Program, HelpAndVersion) {
    ProgramResult help = run_program({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(contains(help.out, "usage: hvac-print")) << help.out;
    // The names come from the program's own command table, so a command that is added there but
    // left out of the help text fails here.
    for (const auto& name : command_names()) EXPECT_TRUE(contains(help.out, name)) << name;
    // The path is missing, which would otherwise be a usage error with status 2; --version is
    // answered first.
    ProgramResult version = run_program({"report", "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(contains(version.out, "hvac-print ")) << version.out;
}

// One run of the test program: the script for TestScript, arguments that follow it, and what the
// run must give. The two parts are searched for anywhere in their stream.
struct ScriptCase {
    const char* script;
    std::vector<std::string> extra_args;
    int status;
    const char* err_part;
    const char* out_part;
};

// Builds the command line as script, extra arguments, then mode, for example TestScript
// "debug;100" debug --headless. An empty mode leaves the choice between window and console to the
// program.
void run_scripts(const std::vector<ScriptCase>& cases, const std::vector<std::string>& mode,
                 const Env& env) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::vector<std::string> args = {"TestScript", c.script};
        args.insert(args.end(), c.extra_args.begin(), c.extra_args.end());
        args.insert(args.end(), mode.begin(), mode.end());
        ProgramResult result = run_test_program(args, env);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_TRUE(contains(result.err, c.err_part)) << result.err;
        EXPECT_TRUE(contains(result.out, c.out_part)) << result.out;
        // Checked for each script: the program reports the folder it was started in, which is that
        // of the test process.
        EXPECT_TRUE(contains(result.out, "Currentdir is " + platform::current_folder()))
            << result.out;
    }
}

TEST(Program, HeadlessRunsReportOnStderr) {
    // Covers the ways a script can end. A 100 after a failure does not bring the status back to 0,
    // and a script without an end counts as a failure. The 150 is not shown as such: only 99.9%
    // stands between 40.0% and 100.0%. The debug argument is matched exactly, so "Debug" leaves it
    // off.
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
        {"--headless"}, {});
}

TEST(Program, WithoutDisplayRunsHeadless) {
#ifdef _WIN32
    GTEST_SKIP() << "a Windows desktop always has its display";
#endif
    // The second entry shows that a set DISPLAY is not enough: the program has to find out that no
    // server answers and still fall back to the console.
    const Env no_display[] = {
        {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
        {{"DISPLAY", ":987"}, {"WAYLAND_DISPLAY", ""}},  // set, but nothing listens there
    };
    for (const auto& env : no_display) {
        // No --headless is passed, so the progress line on stderr shows that the program chose
        // this mode by itself.
        run_scripts({{"10;100", {}, 0, "Progress: 100.0%", ""}}, {}, env);
    }
}

// The design tool's users name their projects in their own languages: every
// command with its document in such a folder, given by an absolute path (on
// Windows with its drive letter and backslashes), writing into folders and
// files named so by the document.
TEST(Program, EveryCommandRunsInFoldersNamedInAnyScript) {
    namespace fs = std::filesystem;
    // The process id keeps runs at the same time apart. The examples are copied because the test
    // rewrites their documents and renames a folder.
    const fs::path root =
        fs::temp_directory_path() /
        platform::fs_path("hvac Проект 프로젝트 Prüfung " + std::to_string(platform::process_id()));
    fs::remove_all(root);
    fs::copy(fs::path(HVAC_SOURCE_DIR) / "examples", root, fs::copy_options::recursive);
    const std::string out = "вывод 출력 à";
    // Reads a document, changes it and writes it back in its original key order. The input stream
    // is a temporary that closes at the end of its statement, before the same file is opened again
    // and emptied.
    auto edit = [](const fs::path& file, const std::function<void(nlohmann::ordered_json&)>& change) {
        nlohmann::ordered_json document;
        platform::open_input(platform::utf8_of(file)) >> document;
        change(document);
        platform::open_output(platform::utf8_of(file), std::ios::trunc) << document.dump(2);
    };
    // The name is given without an extension; the workbook expected below has .xlsx added to it.
    edit(root / "demo" / "report.json", [&](auto& d) {
        d["Common"]["ProjectPath"] = out;  // created by the report
        d["Common"]["FileName"] = "Отчёт 보고서 ñ";
    });
    // The document uses a backslash between folder and file, while the expected path has a slash,
    // so the command must take the backslash as a separator on other platforms too.
    edit(root / "equipment" / "equipment.json",
         [&](auto& d) { d["FilePath"] = out + "\\Список 목록 é.xlsx"; });
    edit(root / "vorn" / "vorn.json", [&](auto& d) {
        d["DirPath"] = out;
        d["FileName"] = "Заказ 주문 ü.xlsx";
    });
    // Here the input folder itself gets the foreign name. Its documents give the output as "../"
    // and the folder name, which leads from the renamed folder to the one beside it under network.
    const fs::path sites = root / "network" / platform::fs_path("объекты 현장 ß");
    fs::rename(root / "network" / "sites", sites);
    for (const auto& entry : fs::directory_iterator(sites))
        edit(entry.path(), [&](auto& d) { d["2_OutFilePath"] = "../" + out; });
    // These three commands get their output folder ready made; demo is left out so that the report
    // has to create its own.
    for (const char* folder : {"equipment", "vorn", "network"})
        fs::create_directories(root / folder / platform::fs_path(out));

    struct Case {
        const char* command;
        fs::path path;
        fs::path written;
    };
    // ZynNetworkSheet takes a folder of documents as its path, where the other commands take a
    // single file.
    const Case cases[] = {
        {"report", root / "demo" / "report.json",
         root / "demo" / platform::fs_path(out + "/Отчёт 보고서 ñ.xlsx")},
        {"EquipmentList", root / "equipment" / "equipment.json",
         root / "equipment" / platform::fs_path(out + "/Список 목록 é.xlsx")},
        {"VORN", root / "vorn" / "vorn.json",
         root / "vorn" / platform::fs_path(out + "/Заказ 주문 ü.xlsx")},
        {"ZynNetworkSheet", sites,
         root / "network" / platform::fs_path(out + "/HarborView_1F_ZynNetworkSheet.xlsx")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const std::string path = platform::utf8_of(fs::absolute(c.path));
        // The long limit leaves room for the real commands, which work through complete example
        // documents here.
        ProgramResult result = run_program({c.command, path, "--headless"}, {},
                                           std::chrono::seconds(300));
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(fs::is_regular_file(c.written)) << result.out;
    }
    fs::remove_all(root);
}

TEST(Program, EveryCommandRefusesADocumentThatIsNotAnObject) {
    namespace fs = std::filesystem;
    // The folder name is fixed, so whatever an earlier run left is removed before the inputs are
    // written.
    const fs::path dir = fs::path(HVAC_BINARY_DIR) / "test-output" / "app" / "not_an_object";
    fs::remove_all(dir);
    fs::create_directories(dir / "sites");
    // The report reads the template beside its document first.
    fs::copy_file(fs::path(HVAC_SOURCE_DIR) / "examples" / "demo" / "ORVO_HVAC.xls",
                  dir / "ORVO_HVAC.xls");
    // Both texts are valid JSON, so parsing succeeds and the refusal has to come from the check of
    // the document's type.
    std::ofstream(dir / "doc.json") << "null";
    std::ofstream(dir / "sites" / "site.json") << "[]";
    const std::pair<std::string, fs::path> runs[] = {{"report", dir / "doc.json"},
                                                     {"EquipmentList", dir / "doc.json"},
                                                     {"VORN", dir / "doc.json"},
                                                     {"ZynNetworkSheet", dir / "sites"}};
    for (const auto& [command, input] : runs) {
        SCOPED_TRACE(command);
        const ProgramResult r = run_program({command, input.string(), "--headless"});
        EXPECT_EQ(r.status, 1);
        // The message must name the document itself. For ZynNetworkSheet that is the file inside
        // the folder, not the folder given on the command line.
        const std::string kind = command == "ZynNetworkSheet" ? "site.json: " : "doc.json: ";
        EXPECT_TRUE(contains(r.err, kind + "the document must be a JSON object, found ")) << r.err;
        // Said once, not once by the command and once more by the front end.
        const std::string all = r.out + r.err;
        // Looks for a second occurrence behind the first, in both streams together. If there is no
        // first one, the check above has already failed.
        const auto first = all.find("the document must be a JSON object");
        EXPECT_EQ(all.find("the document must be a JSON object", first + 1), std::string::npos)
            << all;
    }
}

// Passed to each run that opens a window here, since nobody is there to press the button of a box.
const Env kWindowTestMode = {{"HVAC_TEST_CLOSE_BOXES_MS", "200"}};

// The same endings as in the headless test, but without --headless, so a failure must appear as a
// box instead of a plain error line.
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

// "Window shows <label>, gauge <value>, painted <per cent>%" lines, in order.
std::vector<std::pair<std::string, int>> window_states(const std::string& err) {
    std::vector<std::pair<std::string, int>> states;
    const std::string head = "Window shows";
    for (auto at = err.find(head); at != std::string::npos; at = err.find(head, at + 1)) {
        const auto end = err.find('\n', at);
        // On a last line without a line break, end is npos and the length becomes very large,
        // which substr cuts to the rest of the text.
        const std::string line = err.substr(at, end - at);
        const auto painted = line.rfind("painted ");
        states.emplace_back(line.substr(0, painted), std::stoi(line.substr(painted + 8)));
    }
    return states;
}

TEST_F(ProgramWindow, GaugeIsRepaintedWithTheLastValueAfterABox) {
    // What the window shows when it blocks, in the hold or under the error
    // box, and how far the gauge is painted then, within a few per cent.
    struct Shown {
        std::string state;
        int painted;
    };
    struct Case {
        const char* script;
        std::vector<Shown> shown;
    };
    // The label keeps its padding to ten characters, so the number of spaces counts in the
    // comparison. A failure value of -1 leaves the gauge at 0.
    const std::string done = "Window shows     100.0%, gauge 100, ";
    const std::string failed = "Window shows      -1.0%, gauge 0, ";
    // A box comes between the value 84 and the end, so a gauge not painted again afterwards would
    // still show the old length. The last case blocks twice, first in the hold at 100 and then
    // under the error box, and so expects two states.
    const Case cases[] = {
        {"10;step:84;info:Missing prices;99.9;100", {{done, 100}}},
        {"10;step:84;warn:Check the pipes;50;100", {{done, 100}}},
        {"10;step:84;info:Missing prices;fail:Disk full", {{failed, 0}}},
        // After the hold the gauge is painted again, empty.
        {"10;step:60;sleep:100;100;fail:Disk full", {{done, 100}, {failed, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        ProgramResult result = run_test_program({"TestScript", c.script}, kWindowTestMode);
        const auto states = window_states(result.err);
        // The loop indexes both lists together, so a different number of states ends the test
        // before it starts.
        ASSERT_EQ(states.size(), c.shown.size()) << result.err;
        for (std::size_t i = 0; i < states.size(); ++i) {
            EXPECT_EQ(states[i].first, c.shown[i].state);
            EXPECT_NEAR(states[i].second, c.shown[i].painted, 2) << result.err;
        }
    }
}

// Position is the upper left corner; x + width and y + height lie just past the rectangle, which
// is why the comparisons below allow equality.
struct Rect {
    int x, y, width, height;
};

TEST_F(ProgramWindow, BoxesOpenBesideTheProgressWindowOnScreen) {
    // A long list makes a box too tall to open above or below the window on a
    // screen of 1024 rows, the test display's.
    std::string list = "No unit price was found for these models:";
    for (int i = 1; i <= 30; ++i) list += "\n - MODEL-" + std::to_string(i);
    // The whole list travels as one argument with its line breaks. The thirty W make the second
    // box wide where the first is tall, so both directions are tried.
    ProgramResult result = run_test_program(
        {"TestScript", "10;info:" + list + ";warn:" + std::string(30, 'W') + ";fail:Disk full"},
        kWindowTestMode);
    EXPECT_EQ(result.status, 1);
    std::vector<std::array<Rect, 3>> placed;
    std::istringstream lines(result.err);
    for (std::string line; std::getline(lines, line);) {
        std::array<Rect, 3> r{};
        // Only a line that fills all twelve numbers counts; other output on stderr is passed over.
        // The order box, window, screen is the one the loop below unpacks.
        if (std::sscanf(line.c_str(),
                        "Box at %d %d %d %d, window at %d %d %d %d, screen %d %d %d %d", &r[0].x,
                        &r[0].y, &r[0].width, &r[0].height, &r[1].x, &r[1].y, &r[1].width,
                        &r[1].height, &r[2].x, &r[2].y, &r[2].width, &r[2].height) == 12) {
            placed.push_back(r);
        }
    }
    // The two boxes of the command and the error box.
    ASSERT_EQ(placed.size(), 3u) << result.err;
    for (const auto& [box, window, screen] : placed) {
        SCOPED_TRACE(testing::Message()
                     << box.x << "," << box.y << " " << box.width << "x" << box.height);
        // Two rectangles are apart when one lies wholly beyond a side of the other. With a window
        // at x 100 and width 300, a box at x 400 touches it and still counts as apart.
        const bool apart = box.x >= window.x + window.width || window.x >= box.x + box.width ||
                           box.y >= window.y + window.height || window.y >= box.y + box.height;
        EXPECT_TRUE(apart);
        // The screen's own origin is used because its area need not begin at 0,0.
        EXPECT_GE(box.x, screen.x);
        EXPECT_GE(box.y, screen.y);
        EXPECT_LE(box.x + box.width, screen.x + screen.width);
        EXPECT_LE(box.y + box.height, screen.y + screen.height);
    }
}

TEST_F(ProgramWindow, ClosedByHandLeavesAtOnceLetsTheCommandFinishThenSaysTheRunStopped) {
    // The window is asked to close after 100, well within the scripts' sleep of 700, so the
    // command is still working when the window goes.
    const Env env = with(kWindowTestMode, {{"HVAC_TEST_CLOSE_WINDOW_MS", "100"}});
    const std::string stopped = kStoppedByUserText;
    // "windows" counts the progress windows on screen while the command still works.
    run_scripts({{"10;sleep:700;windows;debug;100", {}, 1, "Windows asked to close: 1\n",
                  "Progress windows on screen: 0\ndebug off"},
                 {"10;sleep:700;fail:Disk full", {}, 1,
                  "Box shown: Error: Disk full\nBox at", ""}},
                {}, env);
    // Started directly because two texts on stderr have to be checked, and a table entry holds
    // only one.
    const ProgramResult r = run_test_program({"TestScript", "10;sleep:700;100"}, env);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, stopped + " Waiting for the command to finish its files.\n"))
        << r.err;
    // The box comes after the command has ended, so it can say both that the run was stopped and
    // that the files are finished.
    EXPECT_TRUE(contains(r.err, "Box shown: Error: " + stopped + "\nThe command finished its files."))
        << r.err;
    // Left alone, the window stays while the command works.
    run_scripts({{"10;sleep:300;windows;100", {}, 0, "", "Progress windows on screen: 1\n"}}, {},
                kWindowTestMode);
}

TEST_F(ProgramWindow, APhaseShowsOnTheLabelAndOnTheConsole) {
    const ProgramResult r =
        run_test_program({"TestScript", "99.9;phase:Converting to PDF…;sleep:100;100"},
                         kWindowTestMode);
    EXPECT_EQ(r.status, 0);
    // On the console the phase is a line of its own, without a percentage.
    EXPECT_TRUE(contains(r.err, "Converting to PDF…\n")) << r.err;
    // The phase stands in front of the padded percentage and is still there when the bar reaches
    // 100. No space follows "shows" because the label is printed as it is, and here it does not
    // begin with padding.
    EXPECT_TRUE(contains(r.err, "Window showsConverting to PDF…  100.0%, gauge 100")) << r.err;
}

// On a terminal the bar line is redrawn in place; a box or trace line printed
// meanwhile starts on a line of its own.
TEST(Program, OnATerminalOtherTextStartsOnItsOwnLine) {
#ifdef _WIN32
    GTEST_SKIP() << "no pseudo-terminal to run the program on";
#else
    // The pauses give the bar line time to be drawn, so that the box text, the trace line and the
    // phase really arrive while it stands on the terminal.
    const testing_support::TerminalRun r = testing_support::run_on_terminal(
        HVAC_PRINT_TEST_EXE,
        {"TestScript", "10;sleep:150;info:Missing prices;print:trace line;phase:Next;sleep:150;100",
         "--headless"});
    EXPECT_EQ(r.status, 0) << r.shown;
    // A terminal turns each line feed into "\r\n". The bar's 10.0% must be closed by one before
    // the box text, and the lines after it must follow without a bar or an empty line between
    // them.
    EXPECT_TRUE(contains(r.shown, "10.0%\r\nInfo: Missing prices\r\ntrace line\r\nNext\r\n"))
        << r.shown;
    // The last bar line is closed as well, so whatever is printed after the program starts on a
    // fresh line.
    EXPECT_TRUE(contains(r.shown, "100.0%\r\n")) << r.shown;
#endif
}

}  // namespace
}  // namespace hvac::app
