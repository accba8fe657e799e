/*
 * Checks how pipe lengths are summed per system and diameter, and how the result is laid out on
 * the report sheet. Small builders make the JSON input and the fixture draws a minimal template on
 * rsc_ before each test. Two tests call reform_data on a chapter directly and look at its rows
 * before anything is written. The others run a whole sheet through Write_chapters and read back
 * cells, merges, formats and the page counter, or the error message. Rows and columns count from
 * 0, so the template's cell B8 is row 7, column 1.
 */
#include "report/assembly/PipeSummary.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "io/util/PyNum.h"
#include "report/ReportFixture.h"

namespace hvac::report::test {
namespace {

// Column of size k (from 0) in the written table.
constexpr int size_col(int k) {
    // A size takes two columns, after the name (1-5) and the type (6-9). The last of the 15 sizes,
    // k = 14, starts at 38 and covers 38-39, which meets the frame's end at 40.
    return 10 + 2 * k;
}
// Positions of 9.52, 15.88 and 19.05 in the millimetre size list. They are neither sheet columns
// nor row cells: size_col turns them into the former, row_texts into the latter.
constexpr int k952 = 1, k1588 = 3, k1905 = 4;

// The length is JSON rather than a double, so that tests can also pass numbers as text ("5.25")
// and text that is no number ("long").
ojson pipe(const std::string& diameter, const ojson& length) {
    return {{"Diameter", diameter}, {"Length", length}};
}

// Taking a vector makes "Pipe" a JSON array even for a single pipe, so error paths such as Pipe[0]
// have an index to name.
ojson pipe_system(const std::string& name, std::vector<ojson> pipes) {
    return {{"SystemName", name}, {"Pipe", pipes}};
}

// The pipe summary template: head B8:AN9 ("Unit : m" and the size caption on
// row 8; system name, type and 15 sizes on row 9) and its data row.
class PipeSummaryTest : public ReportModelTest {
  protected:
    void SetUp() override {
        ReportModelTest::SetUp();
        build_template(rsc_, 6);
    }

    // Ranges are half open: name_end is the first column after the name cell of the data row. With
    // 6 the name covers 1-5 and meets the type cell; with 5 it leaves column 5 uncovered, which
    // the last test uses to provoke an error. The head row keeps 6 either way.
    void build_template(io::ReadSheet* sheet, int name_end) {
        const auto merge = [&](int r, int c1, int c2) {
            sheet->add_merged({r, r + 1, c1, c2});
            sheet->set_cell(r, c1, io::CellValue::make_text("x"), 2);
        };
        merge(7, 1, 10);
        merge(7, 10, 40);
        for (int r : {8, 9}) {
            merge(r, 1, r == 9 ? name_end : 6);
            merge(r, 6, 10);
            for (int k = 0; k < 15; ++k) merge(r, size_col(k), size_col(k) + 2);
        }
    }

    static ojson summary(ojson systems, const std::string& unit = "mm") {
        ojson data = {{"Title", "Pipe Summary"},
                      {"DiameterUnit", unit},
                      {"String",
                       {"Unit : m", "Pipe Diameter", "System Name", "Type", "Liquid", "Gas",
                        "Gas (HP/LP)", "Sum"}},
                      {"TableTitle", {"Refrigerant Pipes", "Water Pipes"}}};
        // The families sit at the top level of the document, beside the title and unit, not under
        // a key of their own.
        for (auto& [family, list] : systems.items()) data[family] = list;
        return data;
    }

    // Sets out before writing starts. A failed Write_chapters leaves by exception, so the
    // reference to the worksheet is returned only for a finished sheet.
    io::Worksheet& write(const ojson& data, SheetPipeSummary*& out) {
        io::Worksheet& ws = worksheet("P" + std::to_string(n_++));
        sheets_.push_back(
            std::make_unique<SheetPipeSummary>(rsc_, ws, JsonRef(data, "PipeSummary")));
        out = sheets_.back().get();
        out->Write_chapters();
        return ws;
    }

    // Keeps the written sheets alive until the test ends, because callers go on reading
    // sheet->page through the raw pointer. Growth of the vector moves only the unique_ptrs, so
    // earlier pointers stay valid.
    std::vector<std::unique_ptr<SheetPipeSummary>> sheets_;
    // Numbers the worksheets, since the fault test calls write several times within one fixture
    // and needs a new name for each.
    int n_ = 0;
};

std::vector<std::string> row_texts(const TableRow& row, std::initializer_list<int> sizes) {
    std::vector<std::string> out;
    for (int k : sizes) {
        // Cells 0 and 1 of a row hold the system name and the pipe type, so size k is cell 2 + k.
        const io::CellInput& v = row[2 + static_cast<std::size_t>(k)];
        if (const auto* s = std::get_if<std::string>(&v)) {
            out.push_back(*s);
        } else {
            // A cell that is neither text nor a double makes std::get throw, which fails the test
            // instead of passing unnoticed.
            out.push_back(format_fixed(std::get<double>(v), 1));
        }
    }
    return out;
}

// With two pieces, the second is the gas pipe; with three, the second is the HP/LP gas pipe and
// the third the gas pipe. Blanks around the colon do not matter.
TEST_F(PipeSummaryTest, RowsPerSystemRoundLengthsAndPlacePipesByPieces) {
    const ojson data =
        summary({{"VeltoZ",
                  {pipe_system("two-pipe", {pipe("9.52:15.88", 10), pipe("9.52 : 19.05", 5.26)}),
                   pipe_system("three-pipe", {pipe("9.52:19.05:15.88", "5.25")}),
                   pipe_system("no match", {pipe("7:8", 4)})}},
                 {"Proposal", {{"Ignored", 1}}}});
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "Pipe Summary");
    Chapter_PipeSumamry chapter(1, JsonRef(data), JsonRef(data["String"]), rsc_, &ws,
                                ChapterKind::PipeSummary, sheet, 1);
    chapter.reform_data();
    const auto& rows = chapter.reformed_pipe_summary;
    // Four rows for each of the two systems that have known sizes. "no match" gives no rows at
    // all, and "Proposal" is not read as a list of systems.
    ASSERT_EQ(rows.size(), 8u);
    using V = std::vector<std::string>;
    const std::initializer_list<int> cols = {k952, k1588, k1905};
    // Both pipes of the system share the liquid size: 10 + 5.26 = 15.26, shown as 15.3.
    EXPECT_EQ(row_texts(rows[0], cols), (V{"15.3", "-", "-"}));
    EXPECT_EQ(row_texts(rows[1], cols), (V{"-", "10.0", "5.3"}));
    EXPECT_EQ(row_texts(rows[2], cols), (V{"-", "-", "-"}));
    EXPECT_EQ(row_texts(rows[3], cols), (V{"15.3", "10.0", "5.3"}));
    // 5.25 is a tie that goes to the even tenth.
    EXPECT_EQ(row_texts(rows[4], cols), (V{"5.2", "-", "-"}));
    // From "9.52:19.05:15.88", the third piece lands in the gas row and the second, 19.05, in the
    // row after it.
    EXPECT_EQ(row_texts(rows[5], cols), (V{"-", "5.2", "-"}));
    EXPECT_EQ(row_texts(rows[6], cols), (V{"-", "-", "5.2"}));
    EXPECT_EQ(std::get<std::string>(rows[1][0]), "two-pipe");
    EXPECT_EQ(std::get<std::string>(rows[3][1]), "Sum");
    EXPECT_EQ(std::get<std::string>(rows[6][1]), "Gas (HP/LP)");
    EXPECT_EQ(cfg.Que->drain().size(), 1u);
}

// The unit and the argument of reform_data together choose the size list. A size outside the list
// is left out, so the 9 of DN20 shows up in neither table.
TEST_F(PipeSummaryTest, InchSizesAndWaterConnectionsUseTheirOwnLists) {
    const ojson data = summary(
        {{"Multi",
          {pipe_system("M", {pipe("3/8:5/8", 2), pipe("G3/4:G3/4", 1.5), pipe("DN20:DN20", 9)})}}},
        "inch");
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "Pipe Summary");
    Chapter_PipeSumamry chapter(1, JsonRef(data), JsonRef(data["String"]), rsc_, &ws,
                                ChapterKind::PipeSummary, sheet, 1);
    chapter.reform_data("REF");
    EXPECT_EQ(chapter.pipe_diameter[1], "3/8");
    EXPECT_EQ(row_texts(chapter.reformed_pipe_summary[3], {1, 3}),
              (std::vector<std::string>{"2.0", "2.0"}));
    // A second call on the same chapter replaces both the size list and the rows; row 3 is now the
    // sum row of the water table.
    chapter.reform_data("WATER");
    EXPECT_EQ(chapter.pipe_diameter.front(), "G3/4");
    EXPECT_EQ(chapter.pipe_diameter.back(), "14-");
    // Both ends of "G3/4:G3/4" have the same size, so 1.5 counts once as liquid and once as gas,
    // giving 3.0 in the sum row.
    EXPECT_EQ(row_texts(chapter.reformed_pipe_summary[3], {0, 1}),
              (std::vector<std::string>{"3.0", "-"}));
}

TEST_F(PipeSummaryTest, NineSystemsRunOverTwoPagesWithNamesJoinedOverFourRows) {
    ojson systems = ojson::array();
    for (int i = 1; i <= 9; ++i)
        systems.push_back(pipe_system("S" + std::to_string(i), {pipe("9.52:15.88", 1.25)}));
    const ojson data = summary({{"VeltoZ", systems}});
    SheetPipeSummary* sheet = nullptr;
    io::Worksheet& ws = write(data, sheet);

    // Page 1 rows 10-41 hold systems 1-8; page 2 repeats title and head, system 9 on rows 54-57.
    EXPECT_EQ(text_at(ws, 7, 1), "1. Refrigerant Pipes");
    EXPECT_EQ(text_at(ws, 51, 1), "1. Refrigerant Pipes");
    const auto& merges = ws.merged_ranges();
    for (int s = 0; s < 9; ++s) {
        // Eight systems of four rows fill rows 10-41. The next page starts 44 rows further down,
        // which puts system 9 at 10 + 44 = 54.
        const int first = s < 8 ? 10 + 4 * s : 54;
        SCOPED_TRACE(s);
        EXPECT_EQ(text_at(ws, first, 1), "S" + std::to_string(s + 1));
        EXPECT_NE(std::find(merges.begin(), merges.end(), io::MergeRange{first, 1, first + 3, 5}),
                  merges.end());
        // No one-row name merge may remain under the four-row one, because spreadsheet programs
        // reject overlapping merged ranges.
        for (int r = first; r < first + 4; ++r) {
            EXPECT_EQ(std::find(merges.begin(), merges.end(), io::MergeRange{r, 1, r, 5}),
                      merges.end());
        }
        EXPECT_EQ(text_at(ws, first + 1, 1), "");
        EXPECT_EQ(format_at(ws, first + 3, 6), cfg.Style_FS7_FGgray_B1234_1_ASh_num1);
        EXPECT_EQ(format_at(ws, first, 6), cfg.Style_FS7_B1234_1_ASh_num1);
    }
    EXPECT_EQ(format_at(ws, 10, 1), cfg.Style_FS7_B1234_1_AWrap);
    // Total row: sum of the fourth rows, one decimal, "-" for zero, label over name and type.
    EXPECT_EQ(text_at(ws, 58, 1), "Total");
    EXPECT_NE(std::find(merges.begin(), merges.end(), io::MergeRange{58, 1, 58, 9}), merges.end());
    // The total adds lengths that are already rounded: 1.25 is a tie that becomes 1.2, and 9 x 1.2
    // = 10.8. Adding the raw lengths would give 11.25.
    EXPECT_EQ(text_at(ws, 58, size_col(k952)), "10.8");
    EXPECT_EQ(text_at(ws, 58, size_col(k1588)), "10.8");
    EXPECT_EQ(text_at(ws, 58, size_col(0)), "-");
    EXPECT_EQ(format_at(ws, 58, size_col(0)), cfg.Style_FS7_Bold_FGdgray_B1234_1_Ash_num1);
    EXPECT_EQ(sheet->page, 3) << "no water table, so no further page";
    EXPECT_EQ(cfg.Que->drain().size(), 3u);
}

// A title longer than the frame wraps and moves the rows down: each system's
// name still takes one cell over its four rows, or one on each page when they
// go on over a page.
TEST_F(PipeSummaryTest, WrappedTitleMovesTheRowsAndNamesStillJoinThem) {
    ojson systems = ojson::array();
    for (int i = 1; i <= 9; ++i)
        systems.push_back(pipe_system("S" + std::to_string(i), {pipe("9.52:15.88", 1.25)}));
    ojson data = summary({{"VeltoZ", systems}});
    data["TableTitle"][0] =
        "Refrigerant pipes of every system of the building, measured on site after the pressure "
        "test, insulated and labelled, as handed over to the owner";
    SheetPipeSummary* sheet = nullptr;
    io::Worksheet& ws = write(data, sheet);
    std::map<std::string, int> rows;  // name -> rows its cells cover
    for (const auto& m : ws.merged_ranges()) {
        // Columns 1-5 are the name cell; this passes over the merges of the title, the types and
        // the sizes.
        if (m.first_col != 1 || m.last_col != 5) continue;
        const std::string name = text_at(ws, m.first_row, 1);
        // Keeps only "S" followed by a digit, so that captions and "Total" are not counted. The
        // length test must come first, as it guards name[1].
        if (name.size() < 2 || name[0] != 'S' || !std::isdigit(name[1])) continue;
        // Adding up the parts lets a system split over two pages, say 1 + 3 rows, still reach 4,
        // while a leftover merge inside a block would push it above 4.
        rows[name] += m.last_row - m.first_row + 1;
    }
    // The loop below sees only names that were found, so a system without any merged cell has to
    // be caught here.
    ASSERT_EQ(rows.size(), 9u);
    for (const auto& [name, count] : rows) EXPECT_EQ(count, 4) << name;
}

TEST_F(PipeSummaryTest, WaterTableStartsItsOwnPage) {
    const ojson data = summary({{"TXV", {pipe_system("T", {pipe("9.52:15.88", 2)})}},
                                {"DOAS", {pipe_system("D", {pipe("DN20:DN20", 3)})}}});
    SheetPipeSummary* sheet = nullptr;
    io::Worksheet& ws = write(data, sheet);
    EXPECT_EQ(text_at(ws, 10, 1), "T");
    EXPECT_EQ(text_at(ws, 51, 1), "2. Water Pipes");
    EXPECT_EQ(text_at(ws, 53, size_col(0)), "DN20");
    EXPECT_EQ(text_at(ws, 53, size_col(1)), "-");
    EXPECT_EQ(text_at(ws, 54, 1), "D");
    EXPECT_EQ(text_at(ws, 54, size_col(0)), "3");
    // The connection has DN20 at both ends, so the length of 3 is counted as liquid and as gas,
    // and the total is 6.
    EXPECT_EQ(text_at(ws, 58, size_col(0)), "6");
    EXPECT_EQ(text_at(ws, 58, size_col(1)), "-");
    EXPECT_EQ(sheet->page, 3);
    EXPECT_EQ(cfg.Que->drain().size(), 3u);
}

// A table without any rows still gets one blank row between head and total, so the total stands in
// row 11.
TEST_F(PipeSummaryTest, NoMatchingLengthsGiveOneEmptyRowAndDashTotals) {
    const ojson data = summary({{"VeltoZ", {pipe_system("V", {pipe("7:8", 4)})}}});
    SheetPipeSummary* sheet = nullptr;
    io::Worksheet& ws = write(data, sheet);
    EXPECT_EQ(text_at(ws, 10, 1), "");
    EXPECT_EQ(text_at(ws, 11, 1), "Total");
    EXPECT_EQ(text_at(ws, 11, size_col(k952)), "-");
    const auto& merges = ws.merged_ranges();
    EXPECT_EQ(std::find(merges.begin(), merges.end(), io::MergeRange{10, 1, 10, 5}), merges.end())
        << "the filler row's one-row merge is removed";
    // Only the name loses its merge; the type cell of the blank row keeps the one copied from the
    // template.
    EXPECT_NE(std::find(merges.begin(), merges.end(), io::MergeRange{10, 6, 10, 9}), merges.end());
    EXPECT_EQ(sheet->page, 2);
}

TEST_F(PipeSummaryTest, FaultsEndTheRunNamingThePlace) {
    struct Case {
        std::vector<ojson> systems;
        const char* message;
    };
    // Lengths that no cell could hold as a number, alone or added up.
    const ojson huge = pipe("9.52:15.88", 1e308);
    // The largest double is about 1.8e308, so one length of 1e308 is accepted and two of the same
    // sign on one size overflow. The cases reach that limit within one row, across the liquid and
    // gas rows, with both ends of one pipe, and across systems.
    const Case cases[] = {
        {{pipe_system("V", {pipe("9.52:15.88", "long")})},
         "PipeSummary.VeltoZ[0].Pipe[0].Length: the pipe length is not a number"},
        {{pipe_system("V", {pipe("9.52:15.88", "nan")})},
         "PipeSummary.VeltoZ[0].Pipe[0].Length: the pipe length is not a number"},
        {{pipe_system("V", {pipe("9.52:15.88", "-inf")})},
         "PipeSummary.VeltoZ[0].Pipe[0].Length: the pipe length is not a number"},
        {{pipe_system("V", {pipe("9.52", 3)})},
         "PipeSummary.VeltoZ[0].Pipe[0].Diameter: a pipe diameter needs at least two sizes"},
        {{pipe_system("V", {huge, huge})},
         "PipeSummary.VeltoZ[0].Pipe[1].Length: the pipe length is out of range"},
        {{pipe_system("V", {huge, pipe("15.88:9.52", 1e308)})},
         "PipeSummary.VeltoZ[0].Pipe[1].Length: the pipe length is out of range"},
        {{pipe_system("V", {pipe("DN20:DN20", 1e308)})},
         "PipeSummary.VeltoZ[0].Pipe[0].Length: the pipe length is out of range"},
        // One row of a size overflows while the sum of its rows does not.
        {{pipe_system("V", {pipe("9.52:15.88", 1e308), pipe("15.88:9.52", -1e308),
                            pipe("9.52:15.88", 1e308), pipe("15.88:9.52", -1e308)})},
         "PipeSummary.VeltoZ[0].Pipe[2].Length: the pipe length is out of range"},
        {{pipe_system("V", {huge}), pipe_system("W", {huge})},
         "PipeSummary.VeltoZ[1].Pipe: the lengths of size 9.52 of all systems add up past the "
         "largest number"},
    };
    for (const auto& c : cases) {
        const ojson data = summary({{"VeltoZ", c.systems}});
        SheetPipeSummary* sheet = nullptr;
        const std::string message = error_of([&] { write(data, sheet); });
        // Compares only the start of the message, so text may follow it. The leading "PipeSummary"
        // is the name that write gives to the document root.
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
    }

    io::ReadSheet& narrow = book_.add_sheet("TEMPLATE_NARROW");
    // Here the name cell of the data row ends one column early. The input itself is valid, so the
    // error can only come from the template, and it has to name that template's sheet.
    build_template(&narrow, 5);
    const ojson data = summary({{"VeltoZ", {pipe_system("V", {pipe("9.52:15.88", 1)})}}});
    io::Worksheet& ws = worksheet("narrow");
    SheetPipeSummary sheet(&narrow, ws, JsonRef(data, "PipeSummary"));
    const std::string message = error_of([&] { sheet.Write_chapters(); });
    EXPECT_NE(message.find("TEMPLATE_NARROW"), std::string::npos) << message;
}

}  // namespace
}  // namespace hvac::report::test
