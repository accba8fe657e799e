#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "io/util/Json.h"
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

// The code points of UTF-8 text.
std::vector<char32_t> code_points(const std::string& text) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) point = (point << 6) | (text[i + k] & 0x3F);
        points.push_back(point);
        i += length;
    }
    return points;
}

// The PostScript names of the fonts that a PDF embeds.
std::vector<std::string> pdf_fonts(const fs::path& pdf) {
    std::vector<std::string> fonts;
    std::istringstream lines(output_of("pdffonts", {platform::utf8_of(pdf)}));
    std::string line;
    for (int skip = 0; skip < 2 && std::getline(lines, line); ++skip) {
    }
    while (std::getline(lines, line)) {
        std::string name = line.substr(0, line.find(' '));
        // A subset's name starts with a tag such as "BAAAAA+".
        if (name.size() > 7 && name[6] == '+') name = name.substr(7);
        if (!name.empty()) fonts.push_back(name);
    }
    return fonts;
}

// Whether one of `fonts`, as installed, has a glyph for `point`: a PDF that
// holds a text but no font for it prints empty boxes, which pdftotext cannot
// tell from the text.
bool has_glyph(const std::vector<std::string>& fonts, char32_t point) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(point));
    return std::any_of(fonts.begin(), fonts.end(), [&](std::string font) {
        // LibreOffice may add a variant to the name ("NotoSansCJKjp-Regular-VKana").
        for (;;) {
            if (!output_of("fc-list", {":postscriptname=" + font + ":charset=" + hex, "family"})
                     .empty()) {
                return true;
            }
            const auto dash = font.rfind('-');
            if (dash == std::string::npos) return false;
            font.resize(dash);
        }
    });
}

// Korean, Japanese and accented texts print as themselves, not as empty boxes:
// the PDF's text holds them, in a font that has their glyphs. The run names its
// phase and where the PDF went.
TEST_F(SamplePdf, EveryScriptPrintsAndTheRunSaysWhereThePdfWent) {
    const fs::path doc = examples / "vorn" / "vorn.json";
    ojson vorn = ojson::parse(std::ifstream(doc));
    const std::string names[] = {"회의실", "会議室", "Réunion"};
    for (std::size_t i = 0; i < std::size(names); ++i) vorn["Values"][i + 1][1] = names[i];
    std::ofstream(doc) << vorn.dump(2);

    auto result = run_program({"VORN", doc.string(), "--headless", "--pdf"}, {},
                              std::chrono::seconds(600));
    ASSERT_EQ(result.status, 0) << result.err;
    const fs::path pdf = examples / "vorn" / "out" / "HarborView_VORN.pdf";
    EXPECT_NE(result.err.find("Converting to PDF…\n"), std::string::npos) << result.err;
    EXPECT_NE(result.out.find("PDF written: " + pdf.string() + "\n"), std::string::npos)
        << result.out;
    std::string text;
    for (const auto& page : pdf_page_texts(pdf)) text += page;
    const auto fonts = pdf_fonts(pdf);
    for (const auto& name : names) {
        EXPECT_NE(text.find(name), std::string::npos) << name;
        for (char32_t point : code_points(name)) {
            EXPECT_TRUE(has_glyph(fonts, point))
                << name << ": no font for U+" << std::hex << static_cast<unsigned>(point)
                << " among " << testing::PrintToString(fonts);
        }
    }
}

// Every device sheet prints landscape on one page across, under its column
// heads on every page; the template's notes sheet does not print.
TEST_F(SamplePdf, DeviceSheetsPrintOnePageAcrossUnderTheirHeads) {
    // One site long enough to need more pages than one.
    ojson many = {{"2_OutFilePath", "../out"}, {"IDU", ojson::array()}};
    for (int i = 0; i < 90; ++i) {
        many["IDU"].push_back({{"NetworkSlotPath", "/Drivers/QnZynNetwork/Long/IDU" + std::to_string(i)},
                               {"DeviceName", "FCU-" + std::to_string(i)},
                               {"IDUCentralControlAddress", std::to_string(i)}});
    }
    std::ofstream(examples / "network/sites/Long.json") << many.dump();
    auto result = run_program({"ZynNetworkSheet", (examples / "network/sites").string(), "--headless", "--pdf"},
                              {}, std::chrono::seconds(600));
    ASSERT_EQ(result.status, 0) << result.err;
    for (const char* site : {"HarborView_1F", "HarborView_2F", "HarborView_Annex", "Long"}) {
        SCOPED_TRACE(site);
        const fs::path pdf = examples / "network/out" / (std::string(site) + "_ZynNetworkSheet.pdf");
        const auto pages = pdf_page_texts(pdf);
        // The outdoor and the indoor sheet, a page each; the long list runs on.
        if (std::string(site) == "Long") {
            EXPECT_GT(pages.size(), 3u);
        } else {
            EXPECT_EQ(pages.size(), 2u);
        }
        for (const auto& page : pages) {
            // The first and the last column on the same page, under the heads.
            EXPECT_THAT(page, ::testing::HasSubstr("Network Slot Path"));
            EXPECT_THAT(page, ::testing::HasSubstr("Central Control Address"));
            EXPECT_THAT(page, ::testing::Not(::testing::HasSubstr("Device sheets for the Tridium")));
        }
        const std::string info = output_of("pdfinfo", {platform::utf8_of(pdf)});
        EXPECT_THAT(info, ::testing::HasSubstr("841.89 x 595.")) << "A4 landscape";
    }
}

}  // namespace
}  // namespace hvac
