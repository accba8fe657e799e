#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "io/util/Error.h"
#include "io/util/PyNum.h"
#include "io/util/ReadBook.h"
#include "io/workbook/Workbook.h"
#include "report/framework/Chapter.h"
#include "report/framework/Sheet.h"
#include "settings/Config.h"
#include "testutil/ErrorOf.h"

namespace hvac::report::test {

inline ojson default_common() {
    return ojson::parse(R"({
        "ProjectPath": "out", "FileName": "r", "Version_region": "EU", "SystemPath": "drawings",
        "ProjectName": "Proj", "Version": "V1", "Version_ERV": "E1", "Date": "2024-01-15",
        "ProposaltSystem": "Proposal Caption", "SystemNameColumn": "System Name", "SystemNoColumn": "System No.",
        "TotalString": "Total", "SubTotalString": "Sub Total",
        "ReportItems": {"ProjectCost": 0}
    })");
}

// A sheet whose chapters are run by the test.
class FakeSheet : public Sheet {
  public:
    using Sheet::Sheet;
    int Write_chapters() override { return finish_pages(); }
    int GetProgressCount() const override { return 0; }
};

class FakeChapter : public Chapter {
  public:
    using Chapter::Chapter;
    void Write() override {}
};

// Output workbook with the style catalogue, and a template sheet built in memory.
class ReportModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        cfg.reset();
        cfg.layout_check = true;  // every sheet a test writes is held to its page grid
        cfg.common_data = default_common();
        cfg.get_output_workbook(::testing::TempDir() + "/never_written.xlsx");
        cfg.output->keep_rows(true);  // the tests read the sheets' cells back
        // Formatting records: 0 default, 1 shrink+left, 2 shrink+centre, 3 shrink+right,
        // 4 wrap 5pt, 5 wrap 6pt, 6 wrap 8pt, 7 wrap 7pt.
        auto& xfs = book_.mutable_xfs();
        auto& fonts = book_.mutable_fonts();
        for (int height : {200, 100, 120, 160, 140}) {
            io::FontRecord font;
            font.height = height;
            fonts.push_back(font);
        }
        xfs = {{0, false, false, 0, 0}, {1, true, false, 0, 0}, {2, true, false, 0, 0},
               {3, true, false, 0, 0},  {1, false, true, 1, 0}, {1, false, true, 2, 0},
               {1, false, true, 3, 0},  {1, false, true, 4, 0}};
        cfg.xf_list = &book_.xf_list();
        cfg.font_list = &book_.font_list();
        rsc_ = &book_.add_sheet("TEMPLATE_TEST");
    }
    void TearDown() override { cfg.reset(); }

    io::Worksheet& worksheet(const std::string& name = "Out") {
        return cfg.output->add_worksheet(name);
    }

    // Adds a merged range to the template, half-open bounds, with a formatting record.
    void template_merge(int r1, int r2, int c1, int c2, int xf = 7) {
        rsc_->add_merged({r1, r2, c1, c2});
        rsc_->set_cell(r1, c1, io::CellValue::make_text("x"), xf);
    }
    // A one-row head at `row` with spans [c, c + width) side by side, and the
    // data row below with the same spans.
    void template_table(int row, const std::vector<std::pair<int, int>>& spans, int xf = 7) {
        for (auto [c1, c2] : spans) {
            template_merge(row, row + 1, c1, c2, xf);
            template_merge(row + 1, row + 2, c1, c2, xf);
        }
    }

    io::ReadBook book_{"TEMPLATE.xls"};
    io::ReadSheet* rsc_ = nullptr;
};

inline std::string text_at(const io::Worksheet& ws, int row, int col) {
    const io::Cell* c = ws.cell(row, col);
    if (!c) return "<none>";
    switch (c->type) {
        case io::Cell::Type::Number: {
            std::string s = std::to_string(c->number);
            s.erase(s.find_last_not_of('0') + 1);
            if (s.back() == '.') s.pop_back();
            return s;
        }
        case io::Cell::Type::Blank:
            return "";
        default:
            return c->text;
    }
}

inline const io::Format* format_at(const io::Worksheet& ws, int row, int col) {
    const io::Cell* c = ws.cell(row, col);
    return c ? c->format : nullptr;
}

// A number cell as its number format prints it, for the formats the report
// uses ("0.0", "0.00", and money: a quoted currency before "#,##0.00");
// "<text>" for a cell that is not a number, so a number stored as text shows.
inline std::string printed_at(const io::Worksheet& ws, int row, int col) {
    const io::Cell* c = ws.cell(row, col);
    if (!c || c->type != io::Cell::Type::Number) return "<text>";
    const std::string format = c->format ? c->format->look().num_format : std::string();
    if (format == "0.0") return format_fixed(c->number, 1);
    if (format == "0.00") return format_fixed(c->number, 2);
    const auto money = format.find("#,##0.00");
    if (money == std::string::npos) return text_at(ws, row, col);
    std::string digits = format_fixed(c->number, 2);
    for (auto pos = static_cast<long>(digits.find('.')) - 3; pos > (digits[0] == '-' ? 1 : 0);
         pos -= 3) {
        digits.insert(static_cast<std::size_t>(pos), ",");
    }
    std::string currency = format.substr(0, money);
    if (currency.size() >= 2) currency = currency.substr(1, currency.size() - 2);
    return currency + digits;
}

using test_util::error_of;

}  // namespace hvac::report::test
