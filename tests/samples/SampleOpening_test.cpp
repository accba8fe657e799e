#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <sstream>

#include "app/CommandTable.h"
#include "samples/SampleSupport.h"
#include "settings/Config.h"
#include "testutil/PackageCheck.h"

namespace hvac {
namespace {

using namespace samples_test;

struct Sample {
    const char* command;
    const char* input;
    std::vector<const char*> outputs;  // relative to examples/
};

// The samples whose workbooks the package writer writes.
const Sample kSamples[] = {
    {"report", "demo/report.json", {"demo/out/HarborView_Report.xlsx"}},
    {"EquipmentList", "equipment/equipment.json", {"equipment/out/EquipmentSchedule.xlsx"}},
    {"EquipmentList", "equipment/equipment_na.json", {"equipment/out/EquipmentSchedule_NA.xlsx"}},
    {"VORN", "vorn/vorn.json", {"vorn/out/HarborView_VORN.xlsx"}},
    {"VORN", "vorn/vorn_na.json", {"vorn/out/HarborView_VORN_NA.xlsx"}},
};

bool gnumeric_available() {
    return !output_of("command -v ssconvert").empty();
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
    const std::string out =
        output_of("ssconvert -v '" + xlsx.string() + "' '" + (folder / "gnumeric.csv").string() +
                  "' 2>&1; echo \"exit $?\"");
    std::istringstream lines(out);
    std::string line, complaints;
    while (std::getline(lines, line)) {
        if (line.rfind("Using exporter", 0) == 0 || line == "exit 0") continue;
        complaints += line + "\n";
    }
    return complaints;
}

// Every sample workbook written by the package writer passes the package
// check and opens in Gnumeric and LibreOffice without a complaint.
TEST(SampleOpening, EverySampleOpensCleanlyInGnumericAndLibreOffice) {
    if (!gnumeric_available()) GTEST_SKIP() << "Gnumeric (ssconvert) is missing";
    const fs::path examples = fresh_examples("opening");
    const fs::path written = examples / "written";
    fs::create_directories(written);
    ::setenv("HVAC_WRITER_CHECK_KEEP", written.c_str(), 1);
    for (const Sample& sample : kSamples) {
        SCOPED_TRACE(sample.input);
        EXPECT_TRUE(run_in_process(sample.command, examples / sample.input));
    }
    ::unsetenv("HVAC_WRITER_CHECK_KEEP");

    std::string files;
    for (const Sample& sample : kSamples) {
        for (const char* output : sample.outputs) {
            const fs::path xlsx = written / fs::path(output).filename();
            SCOPED_TRACE(xlsx.string());
            ASSERT_TRUE(fs::is_regular_file(xlsx));
            EXPECT_THAT(testing_support::package_faults(xlsx.string()), ::testing::IsEmpty());
            EXPECT_EQ(gnumeric_complaints(xlsx, examples), "");
            files += " '" + xlsx.string() + "'";
        }
    }
    if (libreoffice_available()) {
        // One start of LibreOffice for all of them; a file it cannot load is named on its output.
        const fs::path pdfs = examples / "pdf";
        const std::string log =
            output_of("soffice --headless --norestore -env:UserInstallation=file://" +
                      (examples / "lo-profile").string() + " --convert-to pdf --outdir '" +
                      pdfs.string() + "'" + files + " 2>&1");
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
