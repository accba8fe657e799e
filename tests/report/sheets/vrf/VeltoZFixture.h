#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "io/util/Json.h"
#include "report/ReportFixture.h"
#include "report/framework/ReportData.h"
#include "report/sheets/vrf/VeltoZ.h"
#include "settings/Config.h"

namespace hvac::report::test {

// The demo template, drawings and Velto Z data, written to an output workbook
// that is inspected in memory (cells with their formats, images, merges).
class VeltoZSheetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        cfg.reset();
        cfg.layout_check = true;
        demo = std::filesystem::path(HVAC_SOURCE_DIR) / "examples" / "demo";
        cfg.load_template(demo.string() + "/");
        doc = load_json_file((demo / "report.json").string());
        doc["Common"]["ReportItems"]["SystemTypeCost"] = 1;
        cfg.common_data = doc["Common"];
        set_document_folder(demo.string());
        cfg.get_output_workbook(::testing::TempDir() + "/never_written.xlsx");
        cfg.output->keep_rows(true);  // the tests read the sheets' cells back
    }
    void TearDown() override {
        cfg.reset();
        set_document_folder(".");
    }

    const io::ReadSheet* template_sheet() const {
        return &cfg.template_book->sheet_by_name("TEMPLATE_VELTOZ");
    }

    // Writes `family` as the sheet `label`; returns the sheet for inspection.
    SheetVeltoZ& write(const ojson& family, const std::string& label = "VELTO Z") {
        family_ = std::make_unique<ojson>(family);
        ws = &cfg.output->add_worksheet(label + " " + std::to_string(++written_));
        sheet = std::make_unique<SheetVeltoZ>(template_sheet(), *ws,
                                              JsonRef(*family_, "VeltoZ"), label);
        sheet->sStep = 1;
        sheet->total_page = 1;
        next_page = sheet->Write_chapters();
        return *sheet;
    }

    int pages() const { return sheet->page - 1; }
    static int top(int page) { return 44 * (page - 1); }
    std::string at(int row, int col) const { return text_at(*ws, row, col); }
    std::string page_title(int page) const { return at(top(page) + 3, 1); }
    // Pages whose title is `title`, counted from 1.
    std::vector<int> pages_titled(const std::string& title) const {
        std::vector<int> found;
        for (int p = 1; p <= pages(); ++p) {
            if (page_title(p) == title) found.push_back(p);
        }
        return found;
    }
    // The first cell of the page holding `text` in column `col`, or -1.
    int row_of(int page, int col, const std::string& text) const {
        for (int r = top(page); r < top(page) + 44; ++r) {
            if (at(r, col) == text) return r;
        }
        return -1;
    }

    std::filesystem::path demo;
    ojson doc;
    io::Worksheet* ws = nullptr;
    std::unique_ptr<ojson> family_;
    std::unique_ptr<SheetVeltoZ> sheet;
    int next_page = 0;

  private:
    int written_ = 0;
};

}  // namespace hvac::report::test
