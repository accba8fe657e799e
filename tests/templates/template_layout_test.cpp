// Checks the committed template workbooks and sample documents against the
// layout description the fixture generator writes them from.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "io/util/A1.h"
#include "io/util/Json.h"
#include "io/util/ReadBook.h"
#include "io/xls/XlsReader.h"
#include "io/xlsx/XlsxReader.h"

namespace {

using hvac::CellRange;
using hvac::ojson;
using hvac::parse_range;
using hvac::io::MergedRange;
using hvac::io::ReadBook;
using hvac::io::ReadSheet;

const std::string kRoot = HVAC_SOURCE_DIR;

// A1 ranges include their last cell, while merged ranges end one past it. Both count from zero, so
// C29:AM31 becomes rows 28 to 31 and columns 2 to 39, with the ends excluded.
MergedRange as_merged(const std::string& a1) {
    CellRange b = parse_range(a1);
    return {b.first_row, b.last_row + 1, b.first_col, b.last_col + 1};
}

// Loads the file at the first call, which happens inside a running test, so a missing or broken
// layout fails that test and not the start of the program. Later calls get the same document.
const ojson& layout() {
    static const ojson doc = hvac::load_json_file(kRoot + "/tools/templates/layout.json");
    return doc;
}

// Keeps each workbook for the rest of the run under its path below the source folder. Nothing is
// removed from the map and each book is held by pointer, so references to a book stay valid while
// others are added.
const ReadBook& book(const std::string& rel) {
    static std::map<std::string, std::unique_ptr<ReadBook>> books;
    auto& slot = books[rel];
    // If reading throws, the slot stays empty and the next call tries again.
    if (!slot) slot = hvac::io::read_xls(kRoot + "/" + rel);
    return *slot;
}

// The merged ranges the report copies for a head: first cell inside the block.
std::vector<MergedRange> head_ranges(const ReadSheet& sheet, const CellRange& b) {
    std::vector<MergedRange> out;
    for (const auto& m : sheet.merged_cells()) {
        // Just the top-left cell is tested, so a range that runs past the right or bottom edge of
        // the block is still returned. The test of the described ranges checks the far ends.
        if (m.r1 >= b.first_row && m.r1 <= b.last_row && m.c1 >= b.first_col && m.c1 <= b.last_col)
            out.push_back(m);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Column spans of the row below a head, as the report reads them.
std::vector<MergedRange> data_ranges(const ReadSheet& sheet, const CellRange& b) {
    std::vector<MergedRange> out;
    for (const auto& m : sheet.merged_cells()) {
        // For the head C29:AM31 this is the row with index 31. The column test is strict at its
        // end, so a span that starts in the block's last column, here 38, is left out.
        if (m.r1 == b.last_row + 1 && m.c1 >= b.first_col && m.c1 < b.last_col) out.push_back(m);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Calls f with the workbook, the sheet and the layout entry of one head after another, and adds
// the sheet and range to any failure. A sheet missing from the workbook ends the walk, because
// ASSERT returns from this function, which has to return void for that reason; the calling test
// itself goes on.
template <typename F>
void for_each_report_head(F&& f) {
    const ReadBook& wb = book(layout()["report_template"].get<std::string>());
    for (const auto& sheet : layout()["sheets"]) {
        const std::string name = sheet["name"].get<std::string>();
        ASSERT_TRUE(wb.has_sheet(name)) << name;
        for (const auto& head : sheet["heads"]) {
            SCOPED_TRACE(name + " " + head["range"].get<std::string>());
            f(wb, wb.sheet_by_name(name), head);
        }
    }
}

// Looks for presence alone: a further sheet in the workbook would pass.
TEST(ReportTemplate, HasTheTenSheetsOfTheReport) {
    const ReadBook& wb = book(layout()["report_template"].get<std::string>());
    for (const char* name :
         {"TEMPLATE_MAIN", "TEMPLATE_VELTOZ", "TEMPLATE_MULTI", "TEMPLATE_SINGLE", "TEMPLATE_ERV",
          "TEMPLATE_VELTOZ_TXV", "TEMPLATE_VELTOZ_DOAS", "TEMPLATE_ACS", "TEMPLATE_COST",
          "TEMPLATE_PIPESUMMARY"}) {
        EXPECT_TRUE(wb.has_sheet(name)) << name;
    }
}

TEST(ReportTemplate, EveryHeadIsMadeOnlyOfItsDescribedMergedRanges) {
    for_each_report_head([](const ReadBook&, const ReadSheet& sheet, const ojson& head) {
        CellRange b = parse_range(head["range"].get<std::string>());
        std::vector<MergedRange> found = head_ranges(sheet, b);
        std::vector<MergedRange> described;
        // The described ranges keep the order of the layout while the found ones are sorted, so
        // layout.json has to list the cells of a head in sorted order.
        for (const auto& cell : head["cells"]) described.push_back(as_merged(cell["range"]));
        EXPECT_EQ(found, described);

        // Shows that the ranges tile the head. They stay inside the block, insert reports a cell
        // that was already taken, and the number of cells equals the area, so each cell lies in
        // exactly one range. The head B8:AN9 has to give 2 rows times 39 columns, which is 78
        // cells.
        std::set<std::pair<int, int>> covered;
        for (const auto& m : found) {
            EXPECT_LE(m.r2 - 1, b.last_row);
            EXPECT_LE(m.c2 - 1, b.last_col);
            for (int r = m.r1; r < m.r2; ++r)
                for (int c = m.c1; c < m.c2; ++c) EXPECT_TRUE(covered.insert({r, c}).second);
        }
        EXPECT_EQ(covered.size(), static_cast<std::size_t>((b.last_row - b.first_row + 1) *
                                                           (b.last_col - b.first_col + 1)));
    });
}

TEST(ReportTemplate, HeadCellsCarryTheirDefaultTextsAndLooks) {
    for_each_report_head([](const ReadBook& wb, const ReadSheet& sheet, const ojson& head) {
        for (const auto& cell : head["cells"]) {
            MergedRange m = as_merged(cell["range"]);
            // A merged range keeps its text in its top-left cell, so the format is read from there
            // too.
            EXPECT_EQ(sheet.cell_value(m.r1, m.c1).text, cell["text"].get<std::string>());
            // The cell holds an index into the workbook's format records, and that record holds an
            // index into its fonts. Using at makes an index outside either list throw.
            const auto& xf = wb.xf_list().at(sheet.cell_xf_index(m.r1, m.c1));
            const std::string look = cell["look"].get<std::string>();
            // The first letter decides: S has to shrink and not wrap, W has to wrap and not
            // shrink.
            EXPECT_EQ(xf.shrink_to_fit, look[0] == 'S') << look;
            EXPECT_EQ(xf.wrap, look[0] == 'W') << look;
            // Shrink looks differ by alignment, wrap looks by font height.
            const std::map<std::string, int> aligns{{"SL", 1}, {"SC", 2}, {"SR", 3}};
            // Heights are in twentieths of a point, so W5 expects 100 for 5 pt and W8 expects 160
            // for 8 pt.
            const std::map<std::string, int> heights{
                {"W5", 100}, {"W6", 120}, {"W7", 140}, {"W8", 160}};
            // A look found in neither map gets no further check here, but the next test fails on
            // any look outside these seven.
            if (auto a = aligns.find(look); a != aligns.end()) {
                EXPECT_EQ(xf.hor_align, a->second);
            }
            if (auto h = heights.find(look); h != heights.end()) {
                EXPECT_EQ(wb.font_list().at(xf.font_index).height, h->second);
            }
        }
    });
}

// Every branch of the head style rule occurs somewhere in the template.
TEST(ReportTemplate, HeadLooksCoverEveryStyleBranch) {
    std::set<std::string> looks;
    for_each_report_head([&](const ReadBook&, const ReadSheet&, const ojson& head) {
        for (const auto& cell : head["cells"]) looks.insert(cell["look"].get<std::string>());
    });
    // Equality works both ways: a look that no head uses any more fails, and so does a new one
    // that the maps above do not know.
    EXPECT_EQ(looks, (std::set<std::string>{"SL", "SC", "SR", "W5", "W6", "W7", "W8"}));
}

TEST(ReportTemplate, DataRowHasOneSpanPerColumnOfEveryTableUsingTheHead) {
    for_each_report_head([](const ReadBook&, const ReadSheet& sheet, const ojson& head) {
        CellRange b = parse_range(head["range"].get<std::string>());
        std::vector<MergedRange> spans = data_ranges(sheet, b);
        std::vector<MergedRange> described;
        for (const auto& rng : head["data_spans"]) described.push_back(as_merged(rng));
        EXPECT_EQ(spans, described);
        for (const auto& table : head["tables"]) {
            // Several tables can share a head. Each has to bring as many keys as the data row has
            // spans, or a value would lack a place or a column its value.
            EXPECT_EQ(spans.size(), table["keys"].size()) << table["name"];
        }
    });
}

// Shapes other code relies on: exact spans named by the sheets that use them.
TEST(ReportTemplate, SpansThatTheSheetsRelyOn) {
    // The column counts the spans of the data row from the left, not the columns of the sheet. The
    // expected span is in sheet columns counted from zero, with its end one past the last column.
    struct Case {
        const char* sheet;
        const char* head;
        std::size_t column;  // zero-based data column
        int first, after;    // expected span
    };
    const Case cases[] = {
        {"TEMPLATE_PIPESUMMARY", "B8:AN9", 0, 1, 6},      // system name over columns 1 to 5
        {"TEMPLATE_VELTOZ_TXV", "C29:AM31", 6, 35, 39},   // control kit over 35 to 38
        {"TEMPLATE_VELTOZ_DOAS", "C161:AM162", 0, 2, 9},  // merged tags over C to I
        {"TEMPLATE_VELTOZ_DOAS", "C168:AM170", 0, 2, 9},
        {"TEMPLATE_VELTOZ_DOAS", "C216:AM217", 0, 2, 9},
        {"TEMPLATE_VELTOZ_DOAS", "C196:AM197", 0, 2, 9},
        {"TEMPLATE_COST", "C9:AM9", 1, 15, 23},  // quantity over P to W
    };
    const ReadBook& wb = book(layout()["report_template"].get<std::string>());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sheet) + " " + c.head);
        auto spans = data_ranges(wb.sheet_by_name(c.sheet), parse_range(c.head));
        // Ends the test before the index below could go past the spans that were found.
        ASSERT_GT(spans.size(), c.column);
        EXPECT_EQ(spans[c.column].c1, c.first);
        EXPECT_EQ(spans[c.column].c2, c.after);
        // The data row is one row high, so its span must not reach into the row below.
        EXPECT_EQ(spans[c.column].r2, spans[c.column].r1 + 1);
    }
}

// The minimum room area variant is chosen by the number of head texts a
// document gives, so the three heads must differ in their number of cells.
TEST(ReportTemplate, MinimumRoomAreaVariantsDifferInTheirNumberOfHeadCells) {
    // The reference stays valid after this statement because book keeps the workbook.
    const ReadSheet& sheet =
        book(layout()["report_template"].get<std::string>()).sheet_by_name("TEMPLATE_VELTOZ");
    EXPECT_EQ(head_ranges(sheet, parse_range("C878:AM878")).size(), 3u);
    EXPECT_EQ(head_ranges(sheet, parse_range("B923:AN924")).size(), 7u);
    // The third head just needs a count that differs from 3 and 7, so its cells can change without
    // touching this test.
    std::size_t other = head_ranges(sheet, parse_range("C901:AM902")).size();
    EXPECT_NE(other, 3u);
    EXPECT_NE(other, 7u);
}

// Parses a sample document once and keeps it, since several tests read the same ones. Entries of a
// std::map do not move, so a returned reference stays valid while more documents are added.
const ojson& document(const std::string& rel) {
    static std::map<std::string, ojson> docs;
    auto it = docs.find(rel);
    if (it == docs.end()) it = docs.emplace(rel, hvac::load_json_file(kRoot + "/" + rel)).first;
    return it->second;
}

// Follows a path of names parted by slashes, such as VeltoZ/IDUTable. Where the current node is an
// array, the part is read as an index. A missing key or an index past the end throws, so the test
// fails instead of going on with another node.
const ojson& at_path(const ojson& doc, const std::string& path) {
    const ojson* node = &doc;
    std::size_t start = 0;
    while (start <= path.size()) {
        // For Multi/IDUTable the first slash is at 5, so the part is Multi and start becomes 6.
        // The second search finds no slash, the part is IDUTable and the loop ends. An empty path
        // does not return the document but looks up an empty key.
        std::size_t end = path.find('/', start);
        std::string part =
            path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        node = node->is_array() ? &node->at(std::stoul(part)) : &node->at(part);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return *node;
}

TEST(SampleDocuments, GiveOneHeadTextPerMergedRangeOfTheHead) {
    // Without this count a layout that names no text sources would pass with nothing compared.
    int checked = 0;
    for_each_report_head([&](const ReadBook&, const ReadSheet&, const ojson& head) {
        for (const auto& table : head["tables"]) {
            for (const auto& src : table["texts"]) {
                SCOPED_TRACE(src["doc"].get<std::string>() + " " + src["path"].get<std::string>());
                const ojson& texts = at_path(document(src["doc"]), src["path"]);
                // A fatal failure leaves just the callback of this head: its other tables are
                // skipped, and the walk goes on with the next head.
                ASSERT_TRUE(texts.is_array());
                std::size_t n = texts.size();
                // A null take uses all the texts, and a number uses that many of a longer list.
                // The extra count stands for head cells beyond those texts. With 8 texts, a take
                // of 5 and an extra of 1, the head must have 6 cells.
                if (!src["take"].is_null()) {
                    ASSERT_GE(n, src["take"].get<std::size_t>());
                    n = src["take"].get<std::size_t>();
                }
                n += src["extra"].get<std::size_t>();
                EXPECT_EQ(n, head["cells"].size());
                ++checked;
            }
        }
    });
    EXPECT_GT(checked, 0);
}

// Head cells of an equipment schedule: merged ranges starting in the block,
// plus every cell of the block they leave uncovered.
std::size_t equipment_head_cells(const ReadSheet& sheet, const CellRange& b) {
    std::set<std::pair<int, int>> covered;
    std::size_t merged = 0;
    for (const auto& m : sheet.merged_cells()) {
        if (m.r1 < b.first_row || m.r1 > b.last_row || m.c1 < b.first_col || m.c1 > b.last_col)
            continue;
        ++merged;
        // This can also add cells outside the block, which does no harm because the second pass
        // looks only inside it.
        for (int r = m.r1; r < m.r2; ++r)
            for (int c = m.c1; c < m.c2; ++c) covered.insert({r, c});
    }
    std::size_t singles = 0;
    // Counts the cells that no range covers. In a block of 2 by 3 cells with one range over two of
    // them, this finds 4 singles, and the result is 5.
    for (int r = b.first_row; r <= b.last_row; ++r)
        for (int c = b.first_col; c <= b.last_col; ++c) singles += covered.count({r, c}) ? 0 : 1;
    return merged + singles;
}

TEST(EquipmentTemplates, HeadCellsMatchTheKeysAndSampleRowsCarryTheNumberFormats) {
    for (const auto& entry : layout()["equipment"]) {
        const std::string file = entry["template"].get<std::string>();
        const std::string name = entry["sheet"].get<std::string>();
        SCOPED_TRACE(file + " " + name);
        const ReadBook& wb = book(file);
        ASSERT_TRUE(wb.has_sheet(name));
        const ReadSheet& sheet = wb.sheet_by_name(name);
        CellRange b = parse_range(entry["range"].get<std::string>());
        // Counted from zero, the head fills rows 1 to 3 from column B on, which puts the sample
        // rows 4 and 5 straight below it. Moving the head means changing those row numbers too,
        // here and in the next test.
        EXPECT_EQ(b.first_row, 1);
        EXPECT_EQ(b.last_row, 3);
        EXPECT_EQ(b.first_col, 1);
        EXPECT_EQ(b.last_col - b.first_col + 1, entry["columns"].get<int>());
        EXPECT_EQ(equipment_head_cells(sheet, b), entry["keys"].size());

        std::set<std::string> formats;
        for (int row : {4, 5}) {
            for (int c = b.first_col; c <= b.last_col; ++c) {
                const auto& xf = wb.xf_list().at(sheet.cell_xf_index(row, c));
                // The cell leads to its format record, and the record's key to the number format
                // text. A key that the map does not hold counts as General.
                auto it = wb.format_map().find(xf.format_key);
                formats.insert(it == wb.format_map().end() ? "General" : it->second);
            }
        }
        // Widths are in 1/256 of a character, so the first column has to be wider than 8
        // characters.
        EXPECT_GT(sheet.computed_column_width(b.first_col), 256 * 8);
        // The underscore and the space belong to the format code and leave room for a space after
        // the number, so a plain 0 would not match.
        EXPECT_TRUE(formats.count("0_ ")) << name;
    }
}

TEST(EquipmentTemplates, EveryNumberFormatOfTheScheduleRuleIsUsed) {
    // Gathered over all the schedules, since one sheet need not use all three formats.
    std::set<std::string> formats;
    for (const auto& entry : layout()["equipment"]) {
        const ReadBook& wb = book(entry["template"].get<std::string>());
        const ReadSheet& sheet = wb.sheet_by_name(entry["sheet"].get<std::string>());
        CellRange b = parse_range(entry["range"].get<std::string>());
        for (int row : {4, 5})
            for (int c = b.first_col; c <= b.last_col; ++c) {
                auto it =
                    wb.format_map().find(wb.xf_list().at(sheet.cell_xf_index(row, c)).format_key);
                if (it != wb.format_map().end()) formats.insert(it->second);
            }
    }
    for (const char* f : {"0.00_ ", "0.0_ ", "0_ "}) EXPECT_TRUE(formats.count(f)) << f;
}

TEST(EquipmentDocuments, RowsFitTheirScheduleAndTheRoomLoadTextNamesTheUnits) {
    struct Case {
        const char* doc;
        const char* region;
        bool btu;
    };
    // Pairs the path of a table in the document with the name of its schedule sheet in the layout.
    const std::map<std::string, std::string> tables{
        {"VeltoZ/IDUTable", "Velto Z Indoor Unit"},
        {"VeltoZ/ODUAirTable", "Velto Z Outdoor Unit - Air"},
        {"VeltoZ/ODUWaterTable", "Velto Z Outdoor Unit - Water"},
        {"VeltoZ/HRUnitTable", "HR Box"},
        {"SplitDOAS", "Split DOAS"},
        {"Multi/IDUTable", "Multi, Single CAC Indoor Unit"},
        {"Multi/ODUTable", "Multi, Single CAC Outdoor Unit"},
        {"Single", "SINGLE"},
        {"ERV", "ERV"},
    };
    for (const Case& c : {Case{"examples/equipment/equipment_na.json", "NA", true},
                          Case{"examples/equipment/equipment.json", "OTHER", false}}) {
        SCOPED_TRACE(c.doc);
        const ojson& doc = document(c.doc);
        std::string room_load = doc.at("String").at("RoomLoad").get<std::string>();
        // Takes the text after the last space. Without a space rfind gives npos, npos + 1 wraps to
        // 0, and the whole text is used.
        std::string last_word = room_load.substr(room_load.rfind(' ') + 1);
        EXPECT_EQ(last_word.find("BTU/h") != std::string::npos, c.btu);
        for (const auto& [path, sheet] : tables) {
            const ojson& rows = at_path(doc, path);
            // A document may set a table to null, but the key itself has to exist, because at_path
            // throws on a missing one.
            if (rows.is_null()) continue;
            // The 0 stands for no matching schedule, which the assertion after the loop turns into
            // a failure. Region and sheet name both have to match, as the schedules are described
            // per region.
            int columns = 0;
            for (const auto& e : layout()["equipment"])
                if (e["region"] == c.region && e["sheet"] == sheet)
                    columns = e["columns"].get<int>();
            ASSERT_GT(columns, 0) << path;
            for (const auto& row : rows) {
                // The rows of a table have to be equally long. They may be shorter than the
                // schedule is wide, but not longer.
                EXPECT_EQ(row.size(), rows.at(0).size()) << path;
                EXPECT_LE(row.size(), static_cast<std::size_t>(columns)) << path;
            }
        }
    }
}

TEST(UnitPriceWorkbook, HoldsTheExpectedSheetsAndTheSameCellsInBothFormats) {
    auto xls = hvac::io::read_xls(kRoot + "/examples/demo/UnitCost.xls");
    auto xlsx = hvac::io::read_xlsx(kRoot + "/examples/demo/UnitCost.xlsx");
    for (const char* name : {"VELTO_Z", "MULTI", "SINGLE_CAC", "SINGLE_CAC(SET)", "ACC&CONTROL",
                             "BRANCH", "PIPE", "REFRIGERANT", "CURRENCY"}) {
        EXPECT_TRUE(xls->has_sheet(name)) << name;
    }
    // The order of the sheets has to match as well as their names. A difference ends the test
    // here, before sheets are looked up by name in both books.
    ASSERT_EQ(xls->sheet_names(), xlsx->sheet_names());
    for (const auto& name : xls->sheet_names()) {
        SCOPED_TRACE(name);
        const ReadSheet& a = xls->sheet_by_name(name);
        const ReadSheet& b = xlsx->sheet_by_name(name);
        ASSERT_EQ(a.nrows(), b.nrows());
        for (int r = 0; r < a.nrows(); ++r) {
            // Runs to the wider of the two sheets, so a filled column that just one format has is
            // found.
            for (int c = 0; c < std::max(a.ncols(), b.ncols()); ++c) {
                // Empty cells may be blank records in one format and absent in the other.
                if (a.cell_value(r, c).empty() && b.cell_value(r, c).empty()) continue;
                EXPECT_EQ(a.cell_value(r, c), b.cell_value(r, c)) << r << "," << c;
            }
        }
    }
    // Indexes count from zero, so the currency text is in B2 and the exchange rate in B3, which
    // has to be a number cell and not text.
    const ReadSheet& currency = xls->sheet_by_name("CURRENCY");
    EXPECT_EQ(currency.cell_value(1, 1).text, "$");
    EXPECT_TRUE(currency.cell_value(2, 1).is_number());
}

TEST(NetworkTemplate, HasBothDeviceSheetsWithSixTemplateRows) {
    auto wb = hvac::io::read_xlsx(kRoot + "/examples/network/QnZynNetworkSheet.xlsx");
    for (const char* name : {"Tridium-QnOduDevice.ntpl", "Tridium-QnIduDevice.ntpl"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(wb->has_sheet(name));
        const ReadSheet& sheet = wb->sheet_by_name(name);
        EXPECT_EQ(sheet.nrows(), 6);
        // Index 5 is the last of the six rows, and its first cell has to hold this heading.
        EXPECT_EQ(sheet.cell_value(5, 0).text, "Network Slot Path");
    }
}

// Collects the file paths a document names, with the key that names them.
void collect_paths(const ojson& node, const std::string& key,
                   std::vector<std::pair<std::string, std::string>>& out) {
    // Strings under other keys are ignored, apart from Images, so a new key that names a file has
    // to be added here or its files are not checked.
    static const std::set<std::string> file_keys{"ImageName",     "CoolImageName",
                                                 "HeatImageName", "UnitCostTemplate",
                                                 "TemplatePath",  "SystemPath"};
    if (node.is_object()) {
        // An object gives each value its own key, while an array passes on the key it was reached
        // by. The strings in a list under Images are therefore all recorded as Images.
        for (auto it = node.begin(); it != node.end(); ++it)
            collect_paths(it.value(), it.key(), out);
    } else if (node.is_array()) {
        for (const auto& e : node) collect_paths(e, key, out);
    } else if (node.is_string() && (file_keys.count(key) || key == "Images")) {
        out.emplace_back(key, node.get<std::string>());
    }
}

TEST(SampleDocuments, EveryFileTheyNameExistsBesideThem) {
    for (const char* rel : {"examples/demo/report.json", "examples/equipment/equipment.json",
                            "examples/equipment/equipment_na.json", "examples/vorn/vorn.json",
                            "examples/vorn/vorn_na.json"}) {
        SCOPED_TRACE(rel);
        std::vector<std::pair<std::string, std::string>> paths;
        collect_paths(document(rel), "", paths);
        // A document that names no file would leave the loop below with nothing to check, so it
        // fails here.
        EXPECT_FALSE(paths.empty());
        // Relative paths start from the document's own folder, not from the working directory. The
        // / operator takes an absolute path as it stands.
        const auto folder = std::filesystem::path(kRoot + "/" + rel).parent_path();
        for (const auto& [key, path] : paths) {
            EXPECT_TRUE(std::filesystem::exists(folder / path)) << key << ": " << path;
        }
    }
}

TEST(SampleDocuments, EveryDocumentUnderExamplesIsValidJson) {
    int count = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(kRoot + "/examples")) {
        if (e.path().extension() != ".json" || e.path().string().find("/out/") != std::string::npos)
            continue;
        SCOPED_TRACE(e.path().string());
        // Loads the file directly and not through document, so a parse error is reported with its
        // path and the walk goes on to the next file.
        EXPECT_NO_THROW(hvac::load_json_file(e.path().string()));
        ++count;
    }
    // Without a lower bound, a folder with no documents left in it would pass.
    EXPECT_GE(count, 8);
}

}  // namespace
