// The demo report with its project cost estimate and pipe summary, run end to
// end and read back.
#include <algorithm>
#include <regex>

#include "io/util/PyNum.h"
#include "report/FormulaEval.h"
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
    // Units are listed as they come: forty more make their table run on.
    for (int i = 0; i < 40; ++i)
        doc["ERV"]["Cost"]["Units"].push_back(doc["ERV"]["Cost"]["Units"][0]);
    const auto messages = run();
    ASSERT_EQ(failure_text(messages), "<no failure>");
    const auto v = values(messages);
    EXPECT_DOUBLE_EQ(v.back(), 100);
    // Nine steps of the estimate and three of the pipe summary share the 84 points.
    EXPECT_NE(std::find(v.begin(), v.end(), 84.0 / 12), v.end());
    EXPECT_EQ(v[v.size() - 3], 84);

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

    // The demo prices every model it shows: no missing-price box.
    EXPECT_TRUE(desktop_->infos.empty());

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

// The second sample's quotation names models the price workbook lacks: they
// are listed once, in the order met, in the box at the end.
TEST_F(CostReportRunTest, UnpricedSampleEndsWithTheMissingPriceBox) {
    doc = load_json_file((demo / "report_unpriced.json").string());
    const auto messages = run();
    ASSERT_EQ(failure_text(messages), "<no failure>");
    ASSERT_EQ(desktop_->infos.size(), 1u);
    EXPECT_EQ(desktop_->infos[0],
              "Info|No unit price was found for these models:\n - MX-H071T, MX-W050S, MX-CTL09"
              "\n\nPlease ask your sales representative for current prices.");
    auto book = io::read_xlsx((dir / "out" / "HarborView_Tenant_Quotation.xlsx").string());
    EXPECT_EQ(book->sheet_names(), (std::vector<std::string>{"Project Cost Estimate"}));
}

// Every amount member of the document, wherever it is, as the text of its number.
void amounts_as_text(ojson& node) {
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            const std::string& key = it.key();
            const bool amount = key == "Quantity" || key == "Length" || key == "AdditionalRef" ||
                                key == "UnitPrice" || key == "TotalPrice";
            if (amount && it.value().is_number()) {
                it.value() = number_text(it.value());
            } else {
                amounts_as_text(it.value());
            }
        }
    } else if (node.is_array()) {
        for (auto& item : node) amounts_as_text(item);
    }
}

// A document whose quantities, lengths, refrigerant amounts and prices are all
// texts that read as numbers gives the workbook the numbers: every SUM the
// report writes, read back from the file, equals the sum of the values it
// covers, none of which is a number stored as text, and every product
// multiplies numbers.
TEST_F(CostReportRunTest, TextAmountsAreWrittenAsNumbersThatAddUp) {
    doc = load_json_file((demo / "report.json").string());
    fs::copy(demo / "drawings", dir / "drawings", fs::copy_options::recursive);
    amounts_as_text(doc);
    ASSERT_EQ(doc["Multi"]["Summary"]["ODU"][0]["Quantity"].type(), ojson::value_t::string);
    const auto messages = run();
    ASSERT_EQ(failure_text(messages), "<no failure>");

    auto book = io::read_xlsx(output().string());
    const std::regex sum(R"(SUM\(([A-Z]+[0-9]+):([A-Z]+[0-9]+)\))");
    const std::regex product(R"(^([A-Z]+[0-9]+)\*([A-Z]+[0-9]+)$)");
    int sums = 0, products = 0;
    for (const std::string& name : book->sheet_names()) {
        const io::ReadSheet& sheet = book->sheet_by_name(name);
        const auto number_at = [&](CellPos p, const std::string& where) {
            const io::CellValue& v = sheet.cell_value(p.row, p.col);
            EXPECT_FALSE(!v.is_number() && parse_number(v.text))
                << cell_name(p.row, p.col) << ", used by " << where << ", holds the text " << v.text;
            return v.is_number() ? v.number : 0.0;
        };
        for (int row = 0; row < sheet.nrows(); ++row) {
            for (int col = 0; col < sheet.ncols(); ++col) {
                const std::string& formula = sheet.cell_formula(row, col);
                if (formula.empty()) continue;
                const std::string at = name + "!" + cell_name(row, col);
                std::smatch m;
                if (std::regex_match(formula, m, product)) {
                    ++products;
                    number_at(parse_cell(m[1].str()), at);
                    number_at(parse_cell(m[2].str()), at);
                    continue;
                }
                if (formula.rfind("SUM(", 0) != 0) continue;
                double covered = 0;
                for (auto it = std::sregex_iterator(formula.begin(), formula.end(), sum);
                     it != std::sregex_iterator(); ++it) {
                    const CellPos first = parse_cell((*it)[1].str()), last = parse_cell((*it)[2].str());
                    for (int r = first.row; r <= last.row; ++r) {
                        for (int c = first.col; c <= last.col; ++c) covered += number_at({r, c}, at);
                    }
                }
                ++sums;
                const io::CellValue& cached = sheet.cell_value(row, col);
                ASSERT_TRUE(cached.is_number()) << at << " " << formula;
                EXPECT_NEAR(cached.number, covered, 1e-6) << at << " " << formula;
            }
        }
    }
    EXPECT_GT(sums, 20);
    EXPECT_GT(products, 40);
    // Quantities added up on a summary page are numbers too.
    const io::ReadSheet& multi = book->sheet_by_name("MULTI, SINGLE CAC");
    bool numeric_quantity = false;
    for (int row = 0; row < 44 && !numeric_quantity; ++row) {
        for (int col = 0; col < multi.ncols(); ++col) {
            if (read_text(multi, row, col) != "MX-H050T") continue;
            for (int c = col + 1; c < multi.ncols(); ++c)
                numeric_quantity = numeric_quantity || multi.cell_value(row, c).is_number();
        }
    }
    EXPECT_TRUE(numeric_quantity);
}

}  // namespace
}  // namespace hvac::report::test
