#include "app/PdfExport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "io/workbook/Workbook.h"
#include "settings/Config.h"

namespace hvac::app {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Stand-ins for LibreOffice: each records its arguments, then behaves as its
// case asks. `write` makes <outdir>/<name>.pdf of every workbook named.
const char* kRecordArgs = "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args\"\n";
const char* kWritePdfs =
    "out=; prev=\n"
    "for a in \"$@\"; do [ \"$prev\" = --outdir ] && out=$a; prev=$a; done\n"
    "for a in \"$@\"; do case $a in *.xlsx) printf '%%PDF-1.4 new' > \"$out/$(basename \"$a\" "
    ".xlsx).pdf\";; esac; done\n";

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct PdfCase {
    const char* name;
    const char* script;  // body of the fake soffice; empty: no such program
    const char* timeout;
    bool command_completes;
    const char* failure;  // text of the -1 message, or empty for success
};

class WithPdf : public ::testing::TestWithParam<PdfCase> {
  protected:
    void SetUp() override {
        cfg.reset();
        dir = fs::temp_directory_path() /
              ("hvac_pdf_" + std::string(GetParam().name) + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "out");
        fs::create_directories(dir / "fake");
        fake = dir / "fake" / "soffice";
        if (*GetParam().script) {
            std::ofstream(fake) << "#!/bin/sh\n" << kRecordArgs << GetParam().script;
            fs::permissions(fake, fs::perms::owner_all);
        }
        ::setenv("HVAC_SOFFICE", fake.c_str(), 1);
        ::setenv("HVAC_PDF_TIMEOUT", GetParam().timeout, 1);
        std::ofstream(dir / "out" / "book.pdf") << "old";
    }
    void TearDown() override {
        ::unsetenv("HVAC_SOFFICE");
        ::unsetenv("HVAC_PDF_TIMEOUT");
        cfg.reset();
        fs::remove_all(dir);
    }

    fs::path dir, fake;
};

TEST_P(WithPdf, CompletesOnlyOnceThePdfIsWritten) {
    const PdfCase& c = GetParam();
    const std::string workbook = (dir / "out" / "book.xlsx").string();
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
    with_pdf(command)("doc.json");
    auto messages = cfg.Que->drain();
    ASSERT_FALSE(messages.empty());
    std::vector<double> values;
    for (const auto& m : messages) values.push_back(m.value);

    if (!c.command_completes) {
        EXPECT_THAT(values, ::testing::ElementsAre(50, -1));
        EXPECT_FALSE(fs::exists(dir / "fake" / "args")) << "converted after a failure";
    } else if (*c.failure == '\0') {
        // The one completion comes after the conversion.
        EXPECT_THAT(values, ::testing::ElementsAre(50, 100));
        EXPECT_EQ(read_file(dir / "out" / "book.pdf"), "%PDF-1.4 new");
        std::string args = read_file(dir / "fake" / "args");
        EXPECT_THAT(args, HasSubstr("-env:UserInstallation=file:///"));
        EXPECT_THAT(args, HasSubstr("--headless\n"));
        EXPECT_THAT(args, HasSubstr("\n" + workbook + "\n"));
    } else {
        EXPECT_THAT(values, ::testing::ElementsAre(50, -1));
        EXPECT_THAT(messages.back().text, HasSubstr(c.failure));
        EXPECT_THAT(messages.back().text, HasSubstr("no PDF was written"));
        EXPECT_EQ(read_file(dir / "out" / "book.pdf"), "old");
    }
    // The workbook stays, and no conversion folder is left beside it.
    EXPECT_TRUE(fs::is_regular_file(workbook));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir / "out")) ++entries;
    EXPECT_EQ(entries, 2);
}

const PdfCase kCases[] = {
    {"converts", kWritePdfs, "60", true, ""},
    {"no_libreoffice", "", "60", true, "LibreOffice was not found"},
    {"fails", "echo 'source file could not be loaded'; exit 3\n", "60", true,
     "ended with status 3\nsource file could not be loaded"},
    {"writes_nothing", "exit 0\n", "60", true, "LibreOffice wrote no PDF"},
    {"too_slow", "exec sleep 30\n", "1", true, "did not finish converting"},
    {"command_failed", kWritePdfs, "60", false, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, WithPdf, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hvac::app
