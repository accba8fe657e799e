/*
 * Feeds argument lists to parse_command_line and compares the fields of the CommandLine that comes
 * back, then looks names up in the command table. The larger tests walk a table of cases, each
 * holding the words and the expected fields. A bad line is reported through a non-empty error text
 * rather than an exception, and the other fields are still compared on such lines. The last test
 * takes its names from command_names(), so a command added there is checked without touching this
 * test.
 */
#include "app/CommandLine.h"
#include "app/help/Help.h"

#include <gtest/gtest.h>

#include "app/CommandTable.h"

namespace hvac::app {
namespace {

// One command line and what the parser must make of it. The member order matters, because the
// cases below fill it by position and the three flags are plain bools that would swap silently.
struct LineCase {
    std::vector<std::string> args;
    std::string command;
    std::string path;
    bool debug;
    bool headless;
    bool usage_error;
};

TEST(CommandLine, ReadsWordsAndOptions) {
    // Options are taken out before words are counted, so in {"VORN", "v.json", "--headless",
    // "debug"} the word debug still comes third and counts. With "x" in third place, a later debug
    // has no effect. Extra words after the path raise no error, while an unknown option such as
    // --fast does. An empty path that was written is accepted, but a missing one is a usage error.
    const LineCase cases[] = {
        {{"report", "C:\\p\\r.json"}, "report", "C:\\p\\r.json", false, false, false},
        {{"report", "r.json", "debug"}, "report", "r.json", true, false, false},
        {{"report", "r.json", "Debug"}, "report", "r.json", false, false, false},
        {{"report", "r.json", "DEBUG"}, "report", "r.json", false, false, false},
        {{"report", "r.json", "debug "}, "report", "r.json", false, false, false},
        {{"report", "r.json", "debugx"}, "report", "r.json", false, false, false},
        {{"report", "r.json", "x", "debug"}, "report", "r.json", false, false, false},
        {{"report", "r.json", "debug", "more", "words"}, "report", "r.json", true, false, false},
        {{"--headless", "VORN", "v.json"}, "VORN", "v.json", false, true, false},
        {{"VORN", "--headless", "v.json", "debug"}, "VORN", "v.json", true, true, false},
        {{"VORN", "v.json", "--headless", "debug"}, "VORN", "v.json", true, true, false},
        {{"report", ""}, "report", "", false, false, false},
        {{}, "", "", false, false, true},
        {{"report"}, "report", "", false, false, true},
        {{"--headless", "report"}, "report", "", false, true, true},
        {{"report", "r.json", "--fast"}, "report", "r.json", false, false, true},
    };
    for (const auto& c : cases) {
        // Adds the words of the case to a failure message, since all cases share the same lines of
        // checks.
        SCOPED_TRACE(testing::PrintToString(c.args));
        CommandLine line = parse_command_line(c.args);
        EXPECT_EQ(line.command, c.command);
        EXPECT_EQ(line.path, c.path);
        EXPECT_EQ(line.debug, c.debug);
        EXPECT_EQ(line.headless, c.headless);
        // Only the presence of an error is compared. Its wording is left free and is printed when
        // the expectation fails.
        EXPECT_EQ(!line.error.empty(), c.usage_error) << line.error;
    }
}

TEST(CommandLine, PdfIsAnOptionThatStandsAnywhere) {
    EXPECT_TRUE(parse_command_line({"report", "r.json", "--pdf"}).pdf);
    // With --pdf taken out, VORN is the first word, v.json the second and debug the third.
    CommandLine line = parse_command_line({"--pdf", "VORN", "v.json", "debug"});
    EXPECT_TRUE(line.pdf);
    EXPECT_EQ(line.path, "v.json");
    EXPECT_TRUE(line.debug);
    EXPECT_FALSE(parse_command_line({"report", "r.json"}).pdf);
}

TEST(CommandLine, HelpAndVersionStandAnywhereInTheirShortFormsToo) {
    for (const char* help : {"--help", "-h"}) {
        EXPECT_TRUE(parse_command_line({help}).help);
        EXPECT_TRUE(parse_command_line({"report", "x", help}).help);
        // The command must survive beside the help option, because the program prints that
        // command's own section for it.
        const CommandLine command_help = parse_command_line({"VORN", help});
        EXPECT_TRUE(command_help.help);
        EXPECT_EQ(command_help.command, "VORN");
    }
    for (const char* version : {"--version", "-V"}) {
        EXPECT_TRUE(parse_command_line({version, "report"}).version);
    }
    EXPECT_FALSE(parse_command_line({"report", "x"}).help);
    EXPECT_FALSE(parse_command_line({"report", "x"}).version);
    // Other short words are no options of ours.
    EXPECT_EQ(parse_command_line({"-v"}).command, "-v");
}

TEST(CommandLine, CheckTakesTheCommandAndThePathAfterIt) {
    struct Case {
        std::vector<std::string> args;
        std::string command, path;
        bool check, json, usage_error;
    };
    // The word check shifts the others by one: in {"check", "report", "r.json"} the command is
    // report and the path r.json. The option --json is an error without check, and --pdf is an
    // error with it.
    const Case cases[] = {
        {{"check", "report", "r.json"}, "report", "r.json", true, false, false},
        {{"check", "VORN", "v.json", "--json"}, "VORN", "v.json", true, true, false},
        {{"--json", "check", "ZynNetworkSheet", "sites/"}, "ZynNetworkSheet", "sites/", true, true, false},
        // No window either way; debug opens nothing that was not written.
        {{"check", "report", "r.json", "--headless", "debug"}, "report", "r.json", true, false, false},
        {{"check", "report"}, "report", "", true, false, true},
        {{"check"}, "", "", true, false, true},
        {{"check", "report", "r.json", "--pdf"}, "report", "r.json", true, false, true},
        {{"report", "r.json", "--json"}, "report", "r.json", false, true, true},
        // "check" only as the first word.
        {{"report", "check", "x"}, "report", "check", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const CommandLine line = parse_command_line(c.args);
        EXPECT_EQ(line.command, c.command);
        EXPECT_EQ(line.path, c.path);
        EXPECT_EQ(line.check, c.check);
        EXPECT_EQ(line.json, c.json);
        // Holds for the case that writes debug after the path too: under check the word is
        // accepted without an error but does not set the flag.
        EXPECT_FALSE(line.debug);
        EXPECT_EQ(!line.error.empty(), c.usage_error) << line.error;
    }
    EXPECT_NE(help::usage_text().find("hvac-print check COMMAND PATH [--json]"), std::string::npos);
    EXPECT_NE(help::command_text("check").find("JSON Schema"), std::string::npos);
}

TEST(CommandTable, NamesAreComparedExactly) {
    for (const auto& name : command_names()) {
        EXPECT_NE(find_command(name), nullptr) << name;
        std::string other_case = name;
        for (auto& ch : other_case) {
            // The case functions are undefined for negative values, which a plain char may hold,
            // so the character goes through unsigned char first.
            auto c = static_cast<unsigned char>(ch);
            ch = static_cast<char>(std::isupper(c) ? std::tolower(c) : std::toupper(c));
        }
        // Swapping the case of each letter turns VORN into vorn, which must not be found. A name
        // without any letter would stay the same and fail here.
        EXPECT_EQ(find_command(other_case), nullptr) << other_case;
        EXPECT_EQ(find_command(name + " "), nullptr) << name;
    }
    EXPECT_EQ(find_command("bogus"), nullptr);
    EXPECT_EQ(find_command(""), nullptr);
}

}  // namespace
}  // namespace hvac::app
