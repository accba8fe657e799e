// The bundled demo is one project: its sheets, written and read back, agree
// with each other. Each family's estimate prices what its summary lists, the
// pipe summary shows the systems of the family sheets under their names, each
// with the pipes its own pages list, and the project estimate prices every
// model it shows.
#include <cmath>
#include <map>
#include <set>

#include "io/util/PyNum.h"
#include "report/ReportRunFixture.h"

namespace hvac::report::test {
namespace {

constexpr int kPageRows = 44;
// A page's title and system line, counted from its first row.
constexpr int kTitleRow = 3, kSystemRow = 5;
const std::string kSystemCaption = "System Name: ";

// What one table row names and its amount.
struct Line {
    std::string table;   // the title of the table
    std::string number;  // "1.1" numbers a module of an outdoor unit combination
    std::string name;
    double amount = 0;
};

// What a group of pages lists: equipment by model, pipe length by size (a
// run of "9.52 / 15.88" counts for both sizes) and refrigerant by type.
struct Listing {
    std::map<std::string, double> equipment, pipes, refrigerant;
};

std::string text_of(const io::ReadSheet& s, int row, int col) {
    return read_text(s, row, col);
}

double number_in(const io::ReadSheet& s, int row, int col) {
    const io::CellValue& v = s.cell_value(row, col);
    if (v.is_number()) return v.number;
    ADD_FAILURE() << s.name() << " row " << row + 1 << " col " << col + 1
                  << ": an amount that is no number: " << v.text;
    return 0;
}

bool is_one_of(const std::string& text, std::initializer_list<const char*> texts) {
    for (const char* t : texts) {
        if (text == t) return true;
    }
    return false;
}

// The rows of every table on the pages `pages` (counted from 1) whose head row
// names an item and an amount, and the row number where a column gives it. A
// table ends at its total row or its first empty row (fillers follow the
// data); a row without a name is a total row. The piping details of an outdoor
// unit (a head with "Pipe") show parts of runs listed elsewhere: left out.
std::vector<Line> lines_on(const io::ReadSheet& s, const std::vector<int>& pages) {
    std::vector<Line> lines;
    for (int page : pages) {
        const int first = kPageRows * (page - 1), end = first + kPageRows;
        for (int row = first; row < end; ++row) {
            int name_col = -1, amount_col = -1, number_col = -1;
            bool detail = false;
            for (int col = 0; col < s.ncols(); ++col) {
                const std::string t = text_of(s, row, col);
                if (t == "No.") number_col = col;
                if (t == "Pipe") detail = true;
                if (is_one_of(t, {"Model Name", "Model No.", "Model Name / Diameter", "Diameter (mm)",
                                  "Tubing Size (mm)", "Pipe Size (mm)", "Refrigerant"}) &&
                    name_col < 0) {
                    name_col = col;
                } else if (is_one_of(t, {"Q'ty", "Q'ty / Length", "Length (m)",
                                         "Additional Charge (kg)"}) &&
                           amount_col < 0) {
                    amount_col = col;
                }
            }
            if (name_col < 0 || amount_col < 0 || detail) continue;
            std::string table;
            for (int col = 0; col < s.ncols() && table.empty(); ++col)
                table = text_of(s, row - 1, col);
            // The data start below the head cell, which may span several rows.
            for (const io::MergedRange& m : s.merged_cells()) {
                if (m.r1 == row && m.c1 == name_col) row = m.r2 - 1;
            }
            for (++row; row < end - 1; ++row) {
                if (s.cell_value(row, name_col).empty() && s.cell_value(row, amount_col).empty())
                    break;
                const std::string name = text_of(s, row, name_col);
                if (name == "Total" || name == "Sub Total") break;
                if (name.empty()) continue;
                lines.push_back({table, number_col < 0 ? std::string() : text_of(s, row, number_col),
                                 name, number_in(s, row, amount_col)});
            }
            --row;
        }
    }
    return lines;
}

// The sizes of a pipe run such as "9.52:15.88" or "6.35 / 12.7"; empty for a
// model name. Water connections (DN20) are no refrigerant pipe.
std::vector<std::string> sizes_of(const std::string& name) {
    std::vector<std::string> sizes;
    std::string piece;
    const auto flush = [&] {
        auto first = piece.find_first_not_of(' '), last = piece.find_last_not_of(' ');
        if (first != std::string::npos) sizes.push_back(piece.substr(first, last - first + 1));
        piece.clear();
    };
    for (char c : name) {
        if (c == ':' || c == '/') {
            flush();
        } else {
            piece += c;
        }
    }
    flush();
    for (const auto& size : sizes) {
        if (!parse_number(size)) return {};
    }
    return sizes;
}

Listing listing_of(const std::vector<Line>& lines) {
    Listing out;
    std::string combination;  // the row above a run of modules
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        const bool refrigerant = l.name.rfind("R4", 0) == 0 || l.name.rfind("R3", 0) == 0;
        if (refrigerant) {
            out.refrigerant[l.name] += l.amount;
        } else if (l.name.rfind("DN", 0) == 0) {
            continue;
        } else if (auto sizes = sizes_of(l.name); !sizes.empty()) {
            for (const auto& size : sizes) out.pipes[size] += l.amount;
        } else {
            // A combination is priced as its modules, which follow it.
            const auto is_module = [&](std::size_t k) {
                return lines[k].number.find('.') != std::string::npos;
            };
            if (is_module(i) || i + 1 == lines.size() || !is_module(i + 1))
                out.equipment[l.name] += l.amount;
        }
    }
    return out;
}

void expect_same(const std::map<std::string, double>& listed,
                 const std::map<std::string, double>& priced, double tolerance,
                 const std::string& what) {
    std::set<std::string> names;
    for (const auto& [name, amount] : listed) names.insert(name);
    for (const auto& [name, amount] : priced) names.insert(name);
    for (const auto& name : names) {
        const auto a = listed.find(name), b = priced.find(name);
        const double in_listed = a == listed.end() ? 0 : a->second;
        const double in_priced = b == priced.end() ? 0 : b->second;
        EXPECT_NEAR(in_listed, in_priced, tolerance) << what << ": " << name;
    }
}

class DemoAgreementTest : public ReportRunTest {
  public:
    void SetUp() override {
        ReportRunTest::SetUp();
        doc = load_json_file((demo / "report.json").string());
        fs::copy(demo / "drawings", dir / "drawings", fs::copy_options::recursive);
        fs::copy_file(demo / "UnitCost.xls", dir / "UnitCost.xls");
    }

    // Pages (from 1) of `sheet` whose title is `title`.
    static std::vector<int> pages_titled(const io::ReadSheet& s, const std::string& title) {
        std::vector<int> pages;
        for (int p = 1; kPageRows * (p - 1) < s.nrows(); ++p) {
            if (text_of(s, kPageRows * (p - 1) + kTitleRow, 1) == title) pages.push_back(p);
        }
        return pages;
    }
    // The system named on each page of `sheet` ("" for pages of no system).
    static std::vector<std::string> systems_by_page(const io::ReadSheet& s) {
        std::vector<std::string> names;
        for (int p = 1; kPageRows * (p - 1) < s.nrows(); ++p) {
            const std::string line = text_of(s, kPageRows * (p - 1) + kSystemRow, 2);
            names.push_back(line.rfind(kSystemCaption, 0) == 0 ? line.substr(kSystemCaption.size())
                                                               : std::string());
        }
        return names;
    }
};

TEST_F(DemoAgreementTest, SheetsOfTheDemoAgree) {
    const auto messages = run();
    ASSERT_EQ(failure_text(messages), "<no failure>");
    EXPECT_TRUE(desktop_->infos.empty()) << "the demo prices every model it shows";
    auto book = io::read_xlsx(output().string());

    // Every family's estimate prices what its summary lists.
    struct Family {
        const char* sheet;
        const char* summary;
        const char* estimate;
    };
    const Family families[] = {
        {"VELTO Z", "Velto Z - Model Summary", "Cost Estimate - VELTO Z"},
        {"MULTI, SINGLE CAC", "Multi Split - Model Summary", "Cost Estimate - MULTI"},
        {"ERV", "ERV - Model Summary", "Cost Estimate - ERV"},
        {"SPLIT DOAS", "Split DOAS - Model Summary", "Cost Estimate - SPLIT DOAS"},
        {"STD AHU", "STD AHU - Model Summary", "Cost Estimate - STD AHU"},
        {"CONTROL SYSTEM", "Control System - Summary", "Control System - Price Analysis"},
    };
    for (const Family& f : families) {
        SCOPED_TRACE(f.sheet);
        const io::ReadSheet& s = book->sheet_by_name(f.sheet);
        const auto summary_pages = pages_titled(s, f.summary);
        const auto estimate_pages = pages_titled(s, f.estimate);
        ASSERT_FALSE(summary_pages.empty());
        ASSERT_FALSE(estimate_pages.empty());
        auto priced = lines_on(s, estimate_pages);
        // The price analysis also prices accessories, which the summary of
        // controllers does not list.
        std::erase_if(priced, [](const Line& l) { return l.table.find("Accessories") !=
                                                          std::string::npos &&
                                                      l.name.rfind("ACS-", 0) == 0; });
        const Listing listed = listing_of(lines_on(s, summary_pages));
        const Listing estimate = listing_of(priced);
        EXPECT_FALSE(listed.equipment.empty());
        expect_same(listed.equipment, estimate.equipment, 1e-9, "quantity");
        // Lengths are shown, and added up, with one decimal.
        expect_same(listed.pipes, estimate.pipes, 0.051 * 3, "pipe length");
        expect_same(listed.refrigerant, estimate.refrigerant, 1e-9, "refrigerant");
    }

    // A single split set is an indoor and an outdoor unit: the estimate has
    // one of each per set the summary lists.
    {
        const io::ReadSheet& s = book->sheet_by_name("SINGLE");
        const int summary = pages_titled(s, "Single Split - Model Summary").at(0);
        std::map<std::string, double> sets;
        for (int row = kPageRows * (summary - 1); row < kPageRows * summary; ++row) {
            if (text_of(s, row, 1).rfind("SC-", 0) == 0) {
                for (int col = 2; col < s.ncols(); ++col) {
                    if (text_of(s, row, col).rfind("SC-C", 0) == 0) sets[text_of(s, row, col)] += 1;
                }
            }
        }
        ASSERT_FALSE(sets.empty());
        std::map<std::string, double> indoor, outdoor;
        for (const Line& l : lines_on(s, pages_titled(s, "Cost Estimate - Single"))) {
            if (l.table.find("Indoor") != std::string::npos) indoor[l.name] += l.amount;
            if (l.table.find("Outdoor") != std::string::npos) outdoor[l.name] += l.amount;
        }
        expect_same(sets, indoor, 1e-9, "single split sets");
        double set_count = 0, outdoor_count = 0;
        for (const auto& [model, n] : sets) set_count += n;
        for (const auto& [model, n] : outdoor) outdoor_count += n;
        EXPECT_EQ(outdoor_count, set_count);
    }

    // The pipe summary shows systems of the family sheets, under their names,
    // with the pipe lengths per size that their own pages list.
    std::map<std::string, Listing> system_pipes;
    for (const char* sheet : {"VELTO Z", "MULTI, SINGLE CAC", "SPLIT DOAS", "TXV", "DOAS",
                              "STD AHU"}) {
        const io::ReadSheet& s = book->sheet_by_name(sheet);
        const auto names = systems_by_page(s);
        std::map<std::string, std::vector<int>> pages;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string title = text_of(s, kPageRows * static_cast<int>(i) + kTitleRow, 1);
            if (!names[i].empty() && title.find("Cost Estimate") == std::string::npos)
                pages[names[i]].push_back(static_cast<int>(i) + 1);
        }
        for (const auto& [name, system_pages] : pages) {
            std::vector<Line> lines = lines_on(s, system_pages);
            // The piping detail of the outdoor unit shows parts of the same runs.
            std::erase_if(lines, [](const Line& l) {
                return l.table.find("Detail") != std::string::npos ||
                       l.table.find("Branch") != std::string::npos;
            });
            system_pipes[name] = listing_of(lines);
        }
    }
    const io::ReadSheet& pipes = book->sheet_by_name("Pipe Summary");
    std::map<int, std::string> size_cols;  // the refrigerant table's size columns
    for (int col = 0; col < pipes.ncols(); ++col) {
        const std::string head = text_of(pipes, 9, col);
        if (parse_number(head)) size_cols[col] = head;
    }
    ASSERT_EQ(size_cols.size(), 15u);
    int shown = 0;
    // The refrigerant table, up to its total row; a system's sizes add up in
    // its fourth row, its name stands in the first.
    for (int row = 10; row < pipes.nrows() && text_of(pipes, row, 1) != "Total"; ++row) {
        if (text_of(pipes, row, 6) != "Sum") continue;
        const std::string name = text_of(pipes, row - 3, 1);
        SCOPED_TRACE(name);
        auto system = system_pipes.find(name);
        if (system == system_pipes.end()) {
            ADD_FAILURE() << "no family sheet has this system";
            continue;
        }
        ++shown;
        std::map<std::string, double> summed;
        for (const auto& [col, size] : size_cols) {
            const io::CellValue& v = pipes.cell_value(row, col);
            if (v.is_number()) summed[size] = v.number;
        }
        expect_same(summed, system->second.pipes, 0.051 * 4, "pipe summary");
    }
    EXPECT_GE(shown, 9);
}

}  // namespace
}  // namespace hvac::report::test
