/*
 * Runs the wrapper that adds a PDF to a command against a fake converter, then checks the
 * converter's argument list and the search for its program directly. The parameterised fixture
 * prepares a folder, the fake program and the environment variables; its test runs a command that
 * writes a real workbook and compares the queue, standard output and files with the case. The
 * global cfg and the process environment are shared state, so the fixture sets them before
 * with_pdf runs and resets them afterwards.
 */
#include "app/PdfExport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "io/util/PyNum.h"
#include "io/workbook/Workbook.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "settings/Config.h"
#include "testutil/BuildPaths.h"

namespace hvac::app {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Stand-ins for LibreOffice (tests/helpers/fake_program): each records its
// arguments, then behaves as its case asks. `pdfs` makes <outdir>/<name>.pdf
// of every workbook named.
const char* kWritePdfs = "pdfs";

// Binary mode keeps line ends as they were written, so whole-file comparisons do not depend on the
// platform. A file that cannot be opened reads as an empty string.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct PdfCase {
    const char* name;
    const char* script;  // steps of the fake soffice; empty: no such program
    const char* timeout;
    // Chooses how the command ends: cfg.done(), or a -1 of its own. When false, failure is not
    // looked at, so an empty text there does not mean success.
    bool command_completes;
    const char* failure;  // text of the -1 message, or empty for success
    bool read_only_pdf = false;  // the PDF of an earlier run may not be written
};

class WithPdf : public ::testing::TestWithParam<PdfCase> {
  protected:
    void SetUp() override {
        cfg.reset();
        // The case name and the process id keep cases that run at the same time in separate
        // folders.
        dir = fs::temp_directory_path() / ("hvac_pdf_" + std::string(GetParam().name) + "_" +
                                           std::to_string(platform::process_id()));
        fs::remove_all(dir);
        fs::create_directories(dir / "out");
        fs::create_directories(dir / "fake");
        // The extension comes from the built fake program, so the copy can be started on Windows
        // too. With an empty script nothing is copied, and HVAC_SOFFICE then names a file that
        // does not exist.
        fake = dir / "fake" / ("soffice" + fs::path(HVAC_FAKE_PROGRAM).extension().string());
        if (*GetParam().script) fs::copy_file(HVAC_FAKE_PROGRAM, fake);
        // The recording step stands before the steps of the case, so the args file appears even if
        // the fake then fails or sleeps. Its absence shows that the converter was not started.
        platform::set_environment(
            "HVAC_FAKE_SCRIPT",
            "record:" + platform::utf8_of(dir / "fake" / "args") + ";" + GetParam().script);
        platform::set_environment("HVAC_SOFFICE", platform::utf8_of(fake));
        platform::set_environment("HVAC_PDF_TIMEOUT", GetParam().timeout);
        // An earlier PDF with known content: success must replace "old", and a failed conversion
        // must leave it as it is.
        std::ofstream(dir / "out" / "book.pdf") << "old";
        if (GetParam().read_only_pdf)
            fs::permissions(dir / "out" / "book.pdf", fs::perms::owner_read);
    }
    void TearDown() override {
        for (const char* name : {"HVAC_SOFFICE", "HVAC_PDF_TIMEOUT", "HVAC_FAKE_SCRIPT"})
            platform::set_environment(name, std::nullopt);
        cfg.reset();
        std::error_code ignored;
        // Windows does not delete read-only files, so write permission comes back before the
        // folder is removed. The error code keeps a missing PDF from throwing here.
        fs::permissions(dir / "out" / "book.pdf", fs::perms::owner_all, ignored);
        fs::remove_all(dir);
    }

    fs::path dir, fake;
};

TEST_P(WithPdf, CompletesOnlyOnceThePdfIsWritten) {
    const PdfCase& c = GetParam();
    const std::string workbook = (dir / "out" / "book.xlsx").string();
    // Captures by reference, which holds because the command runs inside the with_pdf call below,
    // while the workbook path and the case are still alive.
    MainOperation command = [&](const std::string&) {
        cfg.put(50);
        io::Workbook book(workbook);
        book.add_worksheet("Sheet").write(0, 0, 1.0);
        book.close();
        if (c.command_completes) {
            cfg.done();
        } else {
            cfg.put(-1, "the command failed");
        }
    };
    testing::internal::CaptureStdout();
    with_pdf(command)("doc.json");
    const std::string printed = testing::internal::GetCapturedStdout();
    auto messages = cfg.Que->drain();
    // The checks on messages.back() need at least one message, so an empty queue ends the test
    // here.
    ASSERT_FALSE(messages.empty());
    // Each message as "value", a phase as "phase: text".
    std::vector<std::string> values;
    for (const auto& m : messages) {
        values.push_back(m.phase ? "phase: " + m.text : format_fixed(m.value, 1));
    }
    const std::string phase = std::string("phase: ") + kPdfPhase;

    // A command that reports its own failure passes through unchanged: no phase is announced,
    // nothing is converted and nothing is printed.
    if (!c.command_completes) {
        EXPECT_THAT(values, ::testing::ElementsAre("50.0", "-1.0"));
        EXPECT_FALSE(fs::exists(dir / "fake" / "args")) << "converted after a failure";
        EXPECT_EQ(printed, "");
    } else if (*c.failure == '\0') {
        // The one completion comes after the conversion, which is announced.
        EXPECT_THAT(values, ::testing::ElementsAre("50.0", phase, "100.0"));
        // The phase message carries the value reached before it, so the bar stays at 50 during the
        // conversion.
        EXPECT_EQ(messages[1].value, 50);
        EXPECT_EQ(printed, "PDF written: " + (dir / "out" / "book.pdf").string() + "\n");
        EXPECT_EQ(read_file(dir / "out" / "book.pdf"), "%PDF-1.4 new");
        std::string args = read_file(dir / "fake" / "args");
        EXPECT_THAT(args, HasSubstr("-env:UserInstallation=file:///"));
        EXPECT_THAT(args, HasSubstr("--headless\n"));
        // The fake writes one argument per line; a line break on both sides shows that the
        // workbook path is a whole argument.
        EXPECT_THAT(args, HasSubstr("\n" + workbook + "\n"));
    } else {
        EXPECT_THAT(values, ::testing::ElementsAre("50.0", phase, "-1.0"));
        EXPECT_EQ(printed, "");
        EXPECT_THAT(messages.back().text, HasSubstr(c.failure));
        EXPECT_THAT(messages.back().text, HasSubstr(c.read_only_pdf ? "cannot write" : "no PDF was written"));
        EXPECT_EQ(read_file(dir / "out" / "book.pdf"), "old");
    }
    // The workbook stays, and no conversion folder is left beside it.
    EXPECT_TRUE(fs::is_regular_file(workbook));
    // The two entries are book.xlsx and book.pdf. A third would be something the conversion left
    // behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir / "out")) ++entries;
    EXPECT_EQ(entries, 2);
}

// The failures cover each stage: no program to start, a bad exit status with its output quoted,
// status 0 without a file, a run past the time limit, and a target that may not be overwritten.
const PdfCase kCases[] = {
    {"converts", kWritePdfs, "60", true, ""},
    {"no_libreoffice", "", "60", true, "LibreOffice was not found"},
    {"fails", "print:source file could not be loaded;exit:3", "60", true,
     "ended with status 3\nsource file could not be loaded"},
    {"writes_nothing", "exit:0", "60", true, "LibreOffice wrote no PDF"},
    {"too_slow", "sleep:30000", "1", true, "did not finish converting"},
    {"command_failed", kWritePdfs, "60", false, ""},
    // The same rule as for every output: a read-only file is not replaced.
    {"read_only_pdf", kWritePdfs, "60", true, "book.pdf: the file is read-only", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, WithPdf, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The profile name holds a space and an ü, which must become %20 and %C3%BC in the URL. The eleven
// arguments are the program, the profile, seven options with their values, and two workbooks.
TEST(PdfArguments, ProfileAsAFileUrlAndEveryWorkbookAfterTheOptions) {
    const std::string profile =
        platform::utf8_of(fs::temp_directory_path() / platform::fs_path("LO Prüfung"));
    const std::string out = platform::utf8_of(fs::temp_directory_path() / "out");
    const std::vector<std::string> books = {platform::utf8_of(fs::temp_directory_path() / "-a.xlsx"),
                                            platform::utf8_of(fs::temp_directory_path() / platform::fs_path("Проект.xlsx"))};
    auto args = conversion_arguments("soffice", profile, out, books);
    ASSERT_EQ(args.size(), 11u);
    EXPECT_EQ(args[0], "soffice");
    EXPECT_EQ(args[1], "-env:UserInstallation=" + platform::file_url(profile));
    EXPECT_THAT(args[1], HasSubstr("LO%20Pr%C3%BCfung"));
    EXPECT_THAT(args[1], ::testing::Not(HasSubstr("\\")));
#ifdef _WIN32
    // file:///C:/… : the drive letter right after the third slash.
    const std::string url = args[1].substr(std::string("-env:UserInstallation=").size());
    ASSERT_GE(url.size(), 11u);
    EXPECT_EQ(url.substr(0, 8), "file:///");
    EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(url[8]))) << url;
    EXPECT_EQ(url.substr(9, 2), ":/") << url;
#else
    EXPECT_THAT(args[1], ::testing::StartsWith("-env:UserInstallation=file:///"));
#endif
    EXPECT_EQ(std::vector<std::string>(args.begin() + 2, args.begin() + 9),
              (std::vector<std::string>{"--headless", "--norestore", "--nolockcheck", "--convert-to",
                                        "pdf", "--outdir", out}));
    EXPECT_EQ(args[9], books[0]);
    EXPECT_EQ(args[10], books[1]);
}

// Without HVAC_SOFFICE and with nothing on PATH, LibreOffice is looked for
// where its Windows installer puts it.
TEST(PdfArguments, SofficeIsFoundInTheUsualInstallFolder) {
    const fs::path programs = fs::temp_directory_path() /
                              ("hvac_programs_" + std::to_string(platform::process_id()));
    fs::create_directories(programs / "LibreOffice" / "program");
    const fs::path soffice = programs / "LibreOffice" / "program" / "soffice.exe";
    fs::copy_file(HVAC_FAKE_PROGRAM, soffice, fs::copy_options::overwrite_existing);
    // Both variables are put back before the first ASSERT, because a failed ASSERT returns at once
    // and would leave the changed values to later tests.
    const auto saved_path = platform::environment("PATH");
    const auto saved_programs = platform::environment("ProgramFiles");
    // Points PATH at a folder that is not created, so a LibreOffice installed on the machine
    // cannot be found by way of it.
    platform::set_environment("PATH", platform::utf8_of(programs / "empty"));
    platform::set_environment("ProgramFiles", platform::utf8_of(programs));
    auto found = find_soffice(PdfConverter{});
    // A program named in HVAC_SOFFICE is the only one tried.
    PdfConverter named;
    // The install folder still holds a program that would be found, so an empty result shows that
    // there is no fallback.
    named.soffice = platform::utf8_of(programs / "missing-soffice");
    auto not_found = find_soffice(named);
    platform::set_environment("PATH", saved_path);
    platform::set_environment("ProgramFiles", saved_programs);
    ASSERT_TRUE(found);
    // Compares the files themselves, so a different spelling of the same path still passes.
    EXPECT_TRUE(fs::equivalent(platform::fs_path(*found), soffice));
    EXPECT_FALSE(not_found);
    fs::remove_all(programs);
}

}  // namespace
}  // namespace hvac::app
