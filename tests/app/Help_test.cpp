/*
 * Checks the help texts against the command table and then as the built program prints them. The
 * expected names, examples and sections come from commands() and command_names(), so a command
 * without its help fails here. Usage text, command sections and the manual page are first checked
 * as strings. The page is also rendered with groff when that is installed, and the last test
 * compares the program's output with the same functions.
 */
#include "app/help/Help.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "RunProgram.h"
#include "app/CommandTable.h"

namespace hvac::app::help {
namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The environment variables that both the usage text and the rendered manual page must name.
const char* const kVariables[] = {"HVAC_SOFFICE", "HVAC_PDF_TIMEOUT", "HVAC_SHEET_PASSWORD"};

TEST(Help, EveryCommandOfTheTableHasItsSectionInOrder) {
    std::vector<std::string> helped;
    for (const auto& c : commands()) {
        helped.push_back(c.name);
        EXPECT_FALSE(c.summary.empty() || c.path.empty() || c.details.empty() || c.example.empty())
            << c.name;
        // The example runs a bundled sample of this very command.
        EXPECT_TRUE(c.example.starts_with("hvac-print " + c.name + " examples/")) << c.example;
    }
    // Compares the whole lists, so a missing section, an extra one or a different order all fail.
    EXPECT_EQ(helped, command_names());
}

TEST(Help, UsageListsCommandsOptionsAndEnvironment) {
    const std::string usage = usage_text();
    EXPECT_TRUE(usage.starts_with("usage: hvac-print COMMAND PATH [debug]")) << usage;
    // The line break and two blanks tie the name to the start of a list entry, so a mention in
    // running text does not count.
    for (const auto& name : command_names()) EXPECT_TRUE(contains(usage, "\n  " + name)) << name;
    for (const char* variable : kVariables) EXPECT_TRUE(contains(usage, variable)) << variable;
    EXPECT_TRUE(contains(usage, "-h, --help"));
    EXPECT_TRUE(contains(usage, "-V, --version"));
    std::istringstream lines(usage);
    // Keeps lines within 79 characters, which fit an 80-column terminal without wrapping.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}

TEST(Help, CommandSectionsAreTheirOwn) {
    for (const auto& c : commands()) {
        const std::string text = command_text(c.name);
        EXPECT_TRUE(text.starts_with("usage: hvac-print " + c.name + " PATH")) << text;
        EXPECT_TRUE(contains(text, "Example: " + c.example)) << text;
        for (const auto& other : commands()) {
            if (other.name == c.name) continue;
            // A section that quoted another command's example would point the user to the wrong
            // command.
            EXPECT_FALSE(contains(text, other.example)) << other.name;
        }
    }
    // An unknown name gives an empty text, and names are compared exactly, so the lower-case vorn
    // is unknown as well.
    EXPECT_EQ(command_text("bogus"), "");
    EXPECT_EQ(command_text("vorn"), "");
}

// The manual page as man renders it: a section per command and the
// environment, and no warning from the formatter.
TEST(Help, ManPageRendersWithASectionPerCommand) {
    const std::string page = man_page("9.8.7");
    // The backslash before the hyphen belongs to the page source: roff then prints a plain minus
    // instead of a typographic hyphen.
    EXPECT_TRUE(page.starts_with(".TH HVAC\\-PRINT 1 \"\" \"hvac-print 9.8.7\""));
    for (const auto& c : commands())
        EXPECT_TRUE(contains(page, "\n.SS " + c.name + "\n")) << c.name;
    const std::string file = testing::TempDir() + "hvac-print-help-test.1";
    std::ofstream(file) << page;
    const auto groff = platform::find_program("groff");
    // The checks on the source text above have already run; only the rendering is skipped.
    if (!groff) GTEST_SKIP() << "groff is missing";
    // The options make the output easy to search: the -P letters turn off bold, underline and
    // overstriking, and a line length of 300 keeps phrases from wrapping. The option -ww turns on
    // all of the formatter's warnings.
    const auto run = testing_support::run_program_file(
        *groff, {"-man", "-Tutf8", "-P-cbou", "-rLL=300n", "-ww", file});
    // Removed before the status is asserted, so a failed run does not leave the file behind.
    std::remove(file.c_str());
    ASSERT_EQ(run.status, 0) << run.err;
    // Warnings go to the error stream, so both streams are searched together.
    const std::string rendered = run.out + run.err;
    EXPECT_FALSE(contains(rendered, "warning")) << rendered;
    for (const char* heading : {"NAME", "SYNOPSIS", "COMMANDS", "ENVIRONMENT", "EXIT STATUS"}) {
        EXPECT_TRUE(contains(rendered, std::string("\n") + heading + "\n")) << heading;
    }
    for (const char* variable : kVariables) EXPECT_TRUE(contains(rendered, variable)) << variable;
}

TEST(Help, ProgramPrintsHelpVersionAndCommandSections) {
    using testing_support::run_program;
    const auto long_help = run_program({"--help"});
    const auto short_help = run_program({"-h"});
    EXPECT_EQ(long_help.status, 0);
    EXPECT_EQ(long_help.out, usage_text());
    EXPECT_EQ(short_help.out, long_help.out);
    const auto version = run_program({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.starts_with("hvac-print ")) << version.out;
    EXPECT_EQ(run_program({"-V"}).out, version.out);
    // The section is printed with or without a path, and x.json need not exist for it.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"VORN", "--help"}, {"VORN", "-h"}, {"VORN", "x.json", "--help"}}) {
        const auto section = run_program(args);
        EXPECT_EQ(section.status, 0);
        EXPECT_EQ(section.out, command_text("VORN"));
    }
    const auto unknown = run_program({"bogus", "--help"});
    // Help does not hide a wrong command name: this is a usage error with status 2, not an empty
    // section with status 0.
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(contains(unknown.err, "unknown command \"bogus\"")) << unknown.err;
}

}  // namespace
}  // namespace hvac::app::help
