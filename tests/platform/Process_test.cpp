/*
 * Runs a small helper program as a child process and checks what reaches it and what comes back:
 * arguments, environment, output, exit status and the time limit. The helper takes its orders from
 * the variable HVAC_FAKE_SCRIPT, as steps parted by semicolons, and its output goes to files in a
 * folder made for each test. The quoting of Windows command lines is tested as plain text, so that
 * part runs on every system. The last test covers how a program is found by name or by path.
 */
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Files.h"
#include "platform/System.h"
#include "testutil/BuildPaths.h"

namespace hvac::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(WindowsCommandLine, QuotesSoTheWordsComeBackAlike) {
    struct Case {
        std::vector<std::string> words;
        const char* line;
    };
    // A word is quoted only if it is empty or holds a space or a quote. Without its quotes the
    // empty word would vanish from the line.
    const Case cases[] = {
        {{"soffice", "--headless"}, "soffice --headless"},
        {{"C:\\Program Files\\soffice.exe", "a b"}, "\"C:\\Program Files\\soffice.exe\" \"a b\""},
        {{"x", ""}, "x \"\""},
        {{"x", "say \"hi\""}, "x \"say \\\"hi\\\"\""},
        // Backslashes are literal unless a quote follows them.
        {{"x", "C:\\a b\\"}, "x \"C:\\a b\\\\\""},
        {{"x", "C:\\dir\\file"}, "x C:\\dir\\file"},
        {{"x", "a\\\"b c"}, "x \"a\\\\\\\"b c\""},
    };
    for (const Case& c : cases) EXPECT_EQ(windows_command_line(c.words), c.line) << c.line;
}

struct Child : ::testing::Test {
    fs::path dir = fs::temp_directory_path() /
                   ("hvac_process_" + std::to_string(process_id()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string out = utf8_of(dir / "out.txt");
    std::string err = utf8_of(dir / "err.txt");
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    static std::string text_of(const std::string& file) {
        std::ifstream in = open_input(file);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Drops the carriage returns that Windows text output puts before line ends, so one
        // expected text serves all systems.
        std::erase(text, '\r');
        return text;
    }
    std::optional<int> run(const std::string& script, std::vector<std::string> args = {},
                           std::chrono::milliseconds limit = 30s, bool separate_errors = false) {
        // The program's own path goes first in the list, so args holds only what the child should
        // see as its arguments.
        args.insert(args.begin(), HVAC_FAKE_PROGRAM);
        // An empty error file sends the errors to the output file.
        ProcessOptions options{out, separate_errors ? err : "", {{"HVAC_FAKE_SCRIPT", script}}};
        return run_with_limit(args, options, limit);
    }
};

TEST_F(Child, ArgumentsArriveWordForWordInAnyScript) {
    // These are words that careless quoting would split, drop or merge: a space, nothing at all,
    // inner quotes, a trailing backslash. The scripts check the encoding on the way.
    const std::vector<std::string> words = {"a b", "", "say \"hi\"", "C:\\a b\\", "Проект",
                                            "프로젝트", "Prüfung", "-env:x=file:///C:/y"};
    EXPECT_EQ(run("args", words), 0);
    std::string expected;
    for (const auto& w : words) expected += w + "\n";
    EXPECT_EQ(text_of(out), expected);
}

TEST_F(Child, StatusOutputErrorsAndEnvironment) {
    // Set in this process, so the child can get them only by inheritance. The options then leave
    // the first alone, take the second away by giving it no value, and add a third.
    set_environment("HVAC_PROCESS_TEST_KEPT", "kept");
    set_environment("HVAC_PROCESS_TEST_GONE", "there");
    ProcessOptions options{out, err,
                           {{"HVAC_FAKE_SCRIPT", "env:HVAC_PROCESS_TEST_KEPT;env:HVAC_PROCESS_TEST_GONE;"
                                                 "env:HVAC_PROCESS_TEST_NEW;printerr:oops;exit:7"},
                            {"HVAC_PROCESS_TEST_GONE", std::nullopt},
                            {"HVAC_PROCESS_TEST_NEW", "Проект"}}};
    EXPECT_EQ(run_with_limit({HVAC_FAKE_PROGRAM}, options, 30s), 7);
    EXPECT_EQ(text_of(out), "kept\n<unset>\nПроект\n");
    EXPECT_EQ(text_of(err), "oops\n");
    // The tests share one process, so the variables are removed again, or later children would
    // inherit them.
    set_environment("HVAC_PROCESS_TEST_KEPT", std::nullopt);
    set_environment("HVAC_PROCESS_TEST_GONE", std::nullopt);
    EXPECT_FALSE(environment("HVAC_PROCESS_TEST_KEPT"));
    // Errors go with the output unless a file of their own is named.
    EXPECT_EQ(run("print:out;printerr:err"), 0);
    // Both lines must be there, in the order written: with two separate positions in the file, one
    // stream would write over the other.
    EXPECT_EQ(text_of(out), "out\nerr\n");
}

TEST_F(Child, TheTimeLimitStopsIt) {
    const auto start = std::chrono::steady_clock::now();
    // No value means that the limit was reached, which keeps it apart from every exit status.
    EXPECT_EQ(run("sleep:20000", {}, 300ms), std::nullopt);
    // Without this check, a call that waited for the child to end by itself and then reported the
    // limit would pass too.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 15s);
    EXPECT_EQ(run("sleep:10", {}, 20s), 0);
}

TEST_F(Child, AProgramThatIsNotThereCannotBeStarted) {
    // A failed start is an exception, so it cannot be mistaken for a program that ran and returned
    // a status.
    EXPECT_THROW(run_with_limit({utf8_of(dir / "missing")}, out, 5s), std::system_error);
}

TEST_F(Child, ProgramsAreFoundOnThePathOrWhereTheyAreNamed) {
    const std::string exe = utf8_of(fs_path(HVAC_FAKE_PROGRAM).filename());
    const std::string folder = utf8_of(fs_path(HVAC_FAKE_PROGRAM).parent_path());
    // PATH belongs to the whole process, so it is saved here and put back once the lookups by bare
    // name are done.
    const auto saved = environment("PATH");
    set_environment("PATH", folder);
    auto found = find_program(exe);
    ASSERT_TRUE(found);
    // Asks whether both paths lead to the same file, since the spelling of the found path may
    // differ from that of the constant.
    EXPECT_TRUE(fs::equivalent(fs_path(*found), fs_path(HVAC_FAKE_PROGRAM)));
#ifdef _WIN32
    // The extension may be left out, as the shell allows.
    EXPECT_TRUE(find_program(utf8_of(fs_path(exe).stem())));
#endif
    EXPECT_FALSE(find_program("hvac-no-such-program"));
    set_environment("PATH", saved);
    // A name with a folder in it is not searched for on PATH: it is returned unchanged if the
    // program is there.
    EXPECT_EQ(find_program(HVAC_FAKE_PROGRAM), HVAC_FAKE_PROGRAM);
    EXPECT_FALSE(find_program(utf8_of(dir / "missing")));
    EXPECT_FALSE(find_program(utf8_of(dir)));  // a folder is no program
    EXPECT_FALSE(find_program(""));
}

}  // namespace
}  // namespace hvac::platform
