#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <system_error>

#include "app/CommandTable.h"
#include "samples/SampleSupport.h"
#include "settings/Config.h"
#include "testutil/PackageCheck.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/System.h"

namespace hvac {
namespace {

using namespace samples_test;

struct Sample {
    const char* command;
    const char* input;
    std::vector<const char*> outputs;  // relative to examples/
};

// The samples and the workbooks they write.
const Sample kSamples[] = {
    {"report", "demo/report.json", {"demo/out/HarborView_Report.xlsx"}},
    {"EquipmentList", "equipment/equipment.json", {"equipment/out/EquipmentSchedule.xlsx"}},
    {"EquipmentList", "equipment/equipment_na.json", {"equipment/out/EquipmentSchedule_NA.xlsx"}},
    {"VORN", "vorn/vorn.json", {"vorn/out/HarborView_VORN.xlsx"}},
    {"VORN", "vorn/vorn_na.json", {"vorn/out/HarborView_VORN_NA.xlsx"}},
};

bool gnumeric_available() {
    return platform::find_program("ssconvert").has_value();
}

// What a program printed on both its streams, and whether it ended with 0.
struct Printed {
    bool ok = false;
    std::string text;
};

Printed run_printing(std::vector<std::string> args, const fs::path& folder) {
    Printed printed;
    const auto program = platform::find_program(args.front());
    if (!program) return printed;
    args.front() = *program;
    const std::string log = platform::utf8_of(folder / "printed.txt");
    std::optional<int> status;
    try {
        status = platform::run_with_limit(args, log, std::chrono::seconds(600));
    } catch (const std::system_error& e) {
        printed.text = e.what();
        return printed;
    }
    printed.ok = status == 0;
    printed.text = testing_support::read_text(log);
    return printed;
}

// Runs one command in this process, as the worker runs it; true when it ended with 100.
bool run_in_process(const char* command, const fs::path& input) {
    cfg.reset();
    (*app::find_command(command))(input.string());
    double last = 0;
    for (const auto& m : cfg.Que->drain()) last = m.value;
    return last == 100;
}

// Gnumeric's importer, asked to say what it finds odd; a clean file makes it
// name its exporter and nothing else.
std::string gnumeric_complaints(const fs::path& xlsx, const fs::path& folder) {
    const Printed printed = run_printing(
        {"ssconvert", "-v", platform::utf8_of(xlsx), platform::utf8_of(folder / "gnumeric.csv")},
        folder);
    std::istringstream lines(printed.text);
    std::string line, complaints = printed.ok ? "" : "ssconvert failed\n";
    while (std::getline(lines, line)) {
        if (line.rfind("Using exporter", 0) == 0) continue;
        complaints += line + "\n";
    }
    return complaints;
}

// Every sample workbook passes the package check and opens in Gnumeric and LibreOffice without a complaint.
TEST(SampleOpening, EverySampleOpensCleanlyInGnumericAndLibreOffice) {
    if (!gnumeric_available()) GTEST_SKIP() << "Gnumeric (ssconvert) is missing";
    const fs::path examples = fresh_examples("opening");
    for (const Sample& sample : kSamples) {
        SCOPED_TRACE(sample.input);
        EXPECT_TRUE(run_in_process(sample.command, examples / sample.input));
    }

    std::vector<std::string> files;
    for (const Sample& sample : kSamples) {
        for (const char* output : sample.outputs) {
            const fs::path xlsx = examples / output;
            SCOPED_TRACE(xlsx.string());
            ASSERT_TRUE(fs::is_regular_file(xlsx));
            EXPECT_THAT(testing_support::package_faults(xlsx.string()), ::testing::IsEmpty());
            EXPECT_EQ(gnumeric_complaints(xlsx, examples), "");
            files.push_back(platform::utf8_of(xlsx));
        }
    }
    if (libreoffice_available()) {
        // One start of LibreOffice for all of them; a file it cannot load is named on its output.
        const fs::path pdfs = examples / "pdf";
        std::vector<std::string> args = {
            "soffice", "--headless", "--norestore",
            "-env:UserInstallation=" + platform::file_url(platform::utf8_of(examples / "lo-profile")),
            "--convert-to", "pdf", "--outdir", platform::utf8_of(pdfs)};
        args.insert(args.end(), files.begin(), files.end());
        const Printed printed = run_printing(args, examples);
        const std::string& log = printed.text;
        EXPECT_TRUE(printed.ok) << log;
        EXPECT_THAT(log, ::testing::Not(::testing::HasSubstr("Error")));
        for (const Sample& sample : kSamples) {
            for (const char* output : sample.outputs) {
                const fs::path pdf = pdfs / fs::path(output).filename().replace_extension(".pdf");
                EXPECT_GT(pdf_page_count(pdf), 0) << pdf << "\n" << log;
            }
        }
    }
    fs::remove_all(examples);
}

}  // namespace
}  // namespace hvac
