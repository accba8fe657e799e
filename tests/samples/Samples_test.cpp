/*
 * Runs the program on a temporary copy of the examples and judges it by exit status, error text
 * and the files left on disk, never opening a workbook. One test walks a table of commands; the
 * other forces a PDF conversion to fail. Each makes its own copy and removes it last.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "samples/SampleSupport.h"

namespace hvac {
namespace {

using namespace samples_test;
using testing_support::run_program;

// One command of the README's samples section and the workbooks it writes,
// relative to examples/.
struct SampleRun {
    const char* command;
    const char* input;
    // A list because one run can write several workbooks: the network/sites folder yields three.
    std::vector<const char*> outputs;
};

const SampleRun kSampleRuns[] = {
    {"report", "demo/report.json", {"demo/out/HarborView_Report.xlsx"}},
    {"report", "demo/report_unpriced.json", {"demo/out/HarborView_Tenant_Quotation.xlsx"}},
    {"EquipmentList", "equipment/equipment.json", {"equipment/out/EquipmentSchedule.xlsx"}},
    {"EquipmentList", "equipment/equipment_na.json", {"equipment/out/EquipmentSchedule_NA.xlsx"}},
    {"VORN", "vorn/vorn.json", {"vorn/out/HarborView_VORN.xlsx"}},
    {"VORN", "vorn/vorn_na.json", {"vorn/out/HarborView_VORN_NA.xlsx"}},
    {"ZynNetworkSheet",
     "network/sites",
     {"network/out/HarborView_1F_ZynNetworkSheet.xlsx",
      "network/out/HarborView_2F_ZynNetworkSheet.xlsx",
      "network/out/HarborView_Annex_ZynNetworkSheet.xlsx"}},
};

TEST(Samples, EveryBundledSampleRunsOnAFreshCopy) {
    // The copy's out/ folders start with at most a .gitkeep, so a workbook found later comes from
    // this run.
    const fs::path examples = fresh_examples("fresh_run");
    for (const SampleRun& sample : kSampleRuns) {
        SCOPED_TRACE(std::string(sample.command) + " " + sample.input);
        auto result = run_program({sample.command, (examples / sample.input).string(), "--headless"},
                                  {}, std::chrono::seconds(120));
        // EXPECT, not ASSERT, lets the remaining samples run and the cleanup below happen after a
        // failure.
        EXPECT_EQ(result.status, 0) << result.err;
        for (const char* output : sample.outputs) {
            EXPECT_TRUE(fs::is_regular_file(examples / output)) << output;
        }
    }
    fs::remove_all(examples);
}

// The PDF asked for is missing, so the run fails; the workbook is still written.
TEST(Samples, PdfWithoutLibreOfficeSaysSoAndKeepsTheWorkbook) {
    const fs::path examples = fresh_examples("pdf_missing");
    // The variable names a path that the copy does not hold, so the test gives the same result
    // where LibreOffice is installed.
    auto result = run_program(
        {"VORN", (examples / "vorn/vorn.json").string(), "--headless", "--pdf"},
        {{"HVAC_SOFFICE", (examples / "no-such-soffice").string()}}, std::chrono::seconds(120));
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, ::testing::HasSubstr("LibreOffice was not found"));
    EXPECT_TRUE(fs::is_regular_file(examples / "vorn/out/HarborView_VORN.xlsx"));
    EXPECT_FALSE(fs::exists(examples / "vorn/out/HarborView_VORN.pdf"));
    fs::remove_all(examples);
}

}  // namespace
}  // namespace hvac
