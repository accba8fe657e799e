#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "io/xlsx/XlsxReader.h"
#include "report/ReportRunFixture.h"

namespace hvac::report::test {

// The demo document with only the TXV, AHU and DOAS families left (the
// proposal and the other families removed), its drawings beside it and the
// system pages switched on. Each test keeps the families it needs.
class TxvDoasRunTest : public ReportRunTest {
  public:
    void SetUp() override {
        ReportRunTest::SetUp();
        txv = doc["TXV"];
        ahu = doc["AHU"];
        doas = doc["DOAS"];
        erase_families();
        doc.erase("Proposal");
        fs::copy(demo / "drawings", dir / "drawings", fs::copy_options::recursive);
        doc["Common"]["ReportItems"]["Systems"] = true;
    }

    const io::ReadSheet& sheet(const std::string& name) {
        book = io::read_xlsx(output().string());
        return book->sheet_by_name(name);
    }

    // The worksheet row of in-page row `row` of page `page` (from 1).
    static int at(int page, int row) { return 44 * (page - 1) + row; }

    // The rows where `text` stands in column `col`.
    static std::vector<int> rows_with(const io::ReadSheet& s, int col, const std::string& text) {
        std::vector<int> rows;
        for (int row = 0; row < s.nrows(); ++row) {
            if (read_text(s, row, col) == text) rows.push_back(row);
        }
        return rows;
    }

    // Two merged ranges that share a cell make the file corrupt for Excel.
    static std::optional<std::pair<io::MergedRange, io::MergedRange>> overlap(
        const io::ReadSheet& s) {
        const auto& m = s.merged_cells();
        for (std::size_t i = 0; i < m.size(); ++i) {
            for (std::size_t j = i + 1; j < m.size(); ++j) {
                if (m[i].r1 < m[j].r2 && m[j].r1 < m[i].r2 && m[i].c1 < m[j].c2 &&
                    m[j].c1 < m[i].c2)
                    return std::make_pair(m[i], m[j]);
            }
        }
        return std::nullopt;
    }

    double last_running_total(const std::vector<ProgressMessage>& messages) const {
        const auto v = values(messages);
        return v.size() >= 3 ? v[v.size() - 3] : -1;
    }

    ojson txv, ahu, doas;
    std::unique_ptr<io::ReadBook> book;
};

}  // namespace hvac::report::test
