// The demo report with its project cost estimate and pipe summary, run end to
// end and read back.
#include <algorithm>

#include "report/ReportFixture.h"
#include "report/ReportRunFixture.h"

namespace hvac::report::test {
namespace {

class CostReportRunTest : public ReportRunTest {
  public:
    void SetUp() override {
        ReportRunTest::SetUp();
        const ojson demo_doc = load_json_file((demo / "report.json").string());
        doc["bUnitCost"] = true;
        doc["Common"]["ReportItems"]["ProjectCost"] = 1;
        doc["PipeSummary"] = demo_doc["PipeSummary"];
        fs::copy_file(demo / "UnitCost.xls", dir / "UnitCost.xls");
    }
};

TEST_F(CostReportRunTest, DemoReportEndsWithLiveCostEstimateAndPipeSummary) {
    const auto messages = run();
    ASSERT_EQ(failure_text(messages), "<no failure>");
    const auto v = values(messages);
    EXPECT_DOUBLE_EQ(v.back(), 100);
    // Nine steps of the estimate and three of the pipe summary share the 84 points.
    EXPECT_NE(std::find(v.begin(), v.end(), 84.0 / 12), v.end());
    EXPECT_NEAR(v[v.size() - 3], 84, 1e-9);

    auto book = io::read_xlsx(output().string());
    const auto names = book->sheet_names();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2], "Project Cost Estimate");
    EXPECT_EQ(names.back(), "Pipe Summary");

    // The formulas reach the file as written and give prices, not zeros.
    const io::ReadSheet& cost = book->sheet_by_name("Project Cost Estimate");
    EXPECT_EQ(read_text(cost, 3, 1), "Project Cost Estimate");
    EXPECT_EQ(read_text(cost, 11, 2), "VZ-H120DX");
    EXPECT_EQ(cost.cell_formula(11, 31), "P12*X12");
    const std::string total = cost.cell_formula(7, 15);
    EXPECT_EQ(total.rfind("AF", 0), 0u) << total;
    // Their results are cached in the file (P8 and AF12).
    EXPECT_GT(cost.cell_value(7, 15).number, 50000);
    EXPECT_GT(cost.cell_value(11, 31).number, 0) << "the outdoor unit priced through its buyer name";

    // A table continues on the next page: its subtotal has two SUM terms.
    int split_subtotals = 0;
    for (int row = 0; row < 44 * 3; ++row) {
        const std::string f = cost.cell_formula(row, 31);
        if (f.rfind("SUM(", 0) == 0 && f.find("+SUM(") != std::string::npos) ++split_subtotals;
    }
    EXPECT_EQ(split_subtotals, 1);

    // Unpriced models are listed once at the end.
    ASSERT_EQ(desktop_->infos.size(), 1u);
    EXPECT_NE(desktop_->infos[0].find("ACS-RC10"), std::string::npos);

    // Nine systems: eight on the first page, the ninth after the repeated head;
    // the water table on a page of its own.
    const io::ReadSheet& pipes = book->sheet_by_name("Pipe Summary");
    EXPECT_EQ(read_text(pipes, 10, 1), "VZ-1 (Floor 1)");
    EXPECT_TRUE(has_merge(pipes, {10, 14, 1, 6}));
    EXPECT_TRUE(has_merge(pipes, {38, 42, 1, 6}));
    EXPECT_EQ(read_text(pipes, 54, 1), "DA-2 (Kitchen Make-up Air)");
    EXPECT_TRUE(has_merge(pipes, {54, 58, 1, 6}));
    EXPECT_EQ(read_text(pipes, 88 + 7, 1), "2. Water Pipe Length");
    EXPECT_EQ(read_text(pipes, 88 + 9, 10), "DN20");
    EXPECT_EQ(read_text(pipes, 88 + 10, 1), "VZ-2 (Floor 2)");
    EXPECT_TRUE(has_merge(pipes, {98, 102, 1, 6}));
}

}  // namespace
}  // namespace hvac::report::test
