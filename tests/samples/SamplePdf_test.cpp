#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "io/xlsx/XlsxReader.h"
#include "samples/SampleSupport.h"

namespace hvac {
namespace {

using namespace samples_test;
using testing_support::run_program;

constexpr int kPageRows = 44;
// Columns that hold the page number on the page's last row: on the proposal
// and on every other report sheet.
constexpr int kPageNumberColumns[] = {22, 19};

// The highest page number that the report workbook writes.
int last_page_number(const fs::path& xlsx) {
    auto book = io::read_xlsx(xlsx.string());
    int last = 0;
    for (const auto& name : book->sheet_names()) {
        const io::ReadSheet& sheet = book->sheet_by_name(name);
        for (int row = kPageRows - 1; row < sheet.nrows(); row += kPageRows) {
            for (int col : kPageNumberColumns) {
                const io::CellValue& v = sheet.cell_value(row, col);
                if (v.is_number()) last = std::max(last, static_cast<int>(v.number));
            }
        }
    }
    return last;
}

int sheet_count(const fs::path& xlsx) {
    return static_cast<int>(io::read_xlsx(xlsx.string())->sheet_names().size());
}

class SamplePdf : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!libreoffice_available()) GTEST_SKIP() << "LibreOffice (soffice) or pdfinfo is missing";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        examples = fresh_examples(std::string("pdf_") + info->name());
    }
    void TearDown() override { fs::remove_all(examples); }

    // Runs one sample with --pdf and returns the PDF written beside `xlsx`.
    fs::path run_with_pdf(const char* command, const char* input, const char* xlsx) {
        auto result = run_program({command, (examples / input).string(), "--headless", "--pdf"},
                                  {}, std::chrono::seconds(600));
        EXPECT_EQ(result.status, 0) << result.err;
        fs::path pdf = examples / xlsx;
        pdf.replace_extension(".pdf");
        EXPECT_TRUE(fs::is_regular_file(pdf)) << pdf;
        return pdf;
    }

    fs::path examples;
};

TEST_F(SamplePdf, ReportPrintsOnePagePerPageNumberAndNoBlankPage) {
    fs::path pdf = run_with_pdf("report", "demo/report.json", "demo/out/HarborView_Report.xlsx");
    const int last = last_page_number(examples / "demo/out/HarborView_Report.xlsx");
    ASSERT_GT(last, 0);
    EXPECT_EQ(pdf_page_count(pdf), last);
    auto pages = pdf_page_texts(pdf);
    ASSERT_EQ(static_cast<int>(pages.size()), last);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_TRUE(has_text(pages[i])) << "page " << i + 1 << " prints blank";
    }
}

// Every schedule sheet and every order-list sheet prints on exactly one page:
// all its columns across, nothing beside them.
TEST_F(SamplePdf, SchedulesAndOrderListsPrintEachSheetOnOnePage) {
    struct Sample {
        const char* command;
        const char* input;
        const char* xlsx;
    };
    const Sample samples[] = {
        {"EquipmentList", "equipment/equipment.json", "equipment/out/EquipmentSchedule.xlsx"},
        {"EquipmentList", "equipment/equipment_na.json", "equipment/out/EquipmentSchedule_NA.xlsx"},
        {"VORN", "vorn/vorn.json", "vorn/out/HarborView_VORN.xlsx"},
        {"VORN", "vorn/vorn_na.json", "vorn/out/HarborView_VORN_NA.xlsx"},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.input);
        fs::path pdf = run_with_pdf(s.command, s.input, s.xlsx);
        const int sheets = sheet_count(examples / s.xlsx);
        EXPECT_EQ(pdf_page_count(pdf), sheets);
        for (const auto& page : pdf_page_texts(pdf)) EXPECT_TRUE(has_text(page));
    }
}

}  // namespace
}  // namespace hvac
