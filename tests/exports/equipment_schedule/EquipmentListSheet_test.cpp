/*
 * Checks how a schedule sheet is built from a template's head, a list of rows and an optional
 * note. The fixture puts a small in-memory template and an output workbook into the shared cfg,
 * and each test writes a table through a probe sheet and inspects the cells, formats, merges and
 * heights held in memory. Because cfg is shared, it is reset before and after each test, and cases
 * that need a clean sheet call SetUp again inside their loop. A probe has to be made after that
 * call, as it holds on to the current output sheet.
 */
#include "report/framework/EquipmentListSheet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "io/util/Error.h"
#include "settings/Config.h"
#include "testutil/ErrorOf.h"

namespace hvac {
namespace {

using ::testing::HasSubstr;

// Number-format keys of the in-memory template.
constexpr int kGeneral = 0, kNum2 = 164, kNum1 = 165, kNum0 = 166;
// Formatting records: 0..3 carry those formats, in that order.
constexpr int kXfGeneral = 0, kXfNum2 = 1, kXfNum1 = 2, kXfNum0 = 3;

// A template sheet with the head B2:E4:
//   row 2: title merged over B:E
//   row 3: B merged down to row 4, C:D group head, E single
//   row 4: C, D, E single
// plus a merge whose top-left cell (A1) lies outside the head. Sample rows
// 5 and 6 hold the formats text/num2/num1/num0 and num0/num1/num2/text.
std::unique_ptr<io::ReadBook> make_template() {
    auto book = std::make_unique<io::ReadBook>("mem.xls");
    // The order of the keys fixes the record numbers 0 to 3 that the kXf constants name; changing
    // one means changing the other.
    for (int key : {kGeneral, kNum2, kNum1, kNum0}) {
        io::XFRecord xf;
        xf.format_key = key;
        book->mutable_xfs().push_back(xf);
    }
    book->mutable_formats() = {{kNum2, "0.00_ "}, {kNum1, "0.0_ "}, {kNum0, "0_ "}};
    io::ReadSheet& sheet = book->add_sheet("T");
    // Template ranges are first row, end row, first column, end column, counted from 0 with
    // exclusive ends: {1, 2, 1, 5} is B2:E2, and {0, 1, 0, 3} is A1:C1, the one outside the head.
    for (io::MergedRange m : {io::MergedRange{0, 1, 0, 3}, io::MergedRange{1, 2, 1, 5},
                              io::MergedRange{2, 4, 1, 2}, io::MergedRange{2, 3, 2, 4}}) {
        sheet.add_merged(m);
    }
    // The two sample rows carry the same formats in opposite order, so a test can tell from the
    // result which row was used.
    const int row5[] = {kXfGeneral, kXfNum2, kXfNum1, kXfNum0};
    const int row6[] = {kXfNum0, kXfNum1, kXfNum2, kXfGeneral};
    for (int c = 0; c < 4; ++c) {
        sheet.set_cell(4, c + 1, io::CellValue::make_number(1), row5[c]);
        sheet.set_cell(5, c + 1, io::CellValue::make_number(1), row6[c]);
    }
    // The stored width loses 160 for padding and is divided by 256: (2208 - 160) / 256 = 8. For
    // 100 the difference is negative and the result is 0.
    sheet.set_column_width(0, 0, 2208);  // 8 characters
    sheet.set_column_width(1, 1, 100);   // narrower than the padding: 0
    sheet.set_column_width(99, 99, 4000);
    sheet.set_column_width(100, 100, 4000);  // beyond the copied columns
    return book;
}

// One key for each head cell in reading order. B4 has no key because the merge from B3 covers it,
// so the last three belong to C4, D4 and E4.
const std::vector<std::string> kHeadKeys = {"Title", "Loc", "Group", "E", "C", "D", "W x H x D"};

class ProbeSheet : public EquipmentListSheet {
  public:
    using EquipmentListSheet::EquipmentListSheet;
    // Left empty so that a test sees only the effects of the steps it calls itself.
    void write() override {}
};

class EquipmentListSheetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        cfg.reset();
        cfg.template_book = make_template();
        // Points into the template book, so it has to be set again whenever the book is replaced.
        cfg.xf_list = &cfg.template_book->xf_list();
        cfg.get_output_workbook(
            (std::filesystem::temp_directory_path() / "never-written.xlsx").string());
        // Lets number-like texts become numbers, which the checks on "2" in the head and "12" in a
        // row depend on.
        cfg.output->set_strings_to_numbers(true);
        sheet = &cfg.output->add_worksheet("S");
    }
    void TearDown() override { cfg.reset(); }

    // Replaces the fixture's texts on each call. The sheet refers to them instead of holding a
    // copy, so they have to stay alive and a later change to them is seen. The closing 0.5 is the
    // progress step of a row.
    ProbeSheet probe(const std::string& room_load = "Room load (kW)") {
        strings = ojson{
            {"Title", "Schedule"}, {"Loc", "Location"}, {"Group", "2"}, {"RoomLoad", room_load}};
        return ProbeSheet(cfg.template_book->sheet_by_name("T"), *sheet, "S", JsonRef(data, "Fam"),
                          JsonRef(strings, "String"), 0.5);
    }

    static ojson table(int rows, int width = 4) {
        ojson t = ojson::array();
        for (int r = 0; r < rows; ++r) {
            ojson row = ojson::array();
            // Each value tells its place: row 2, column 3 holds 23. The first column alone
            // therefore shows which source row was written.
            for (int c = 0; c < width; ++c) row.push_back(r * 10 + c);
            t.push_back(row);
        }
        return t;
    }

    double number_at(int row, int col) const {
        const io::Cell* cell = sheet->cell(row, col);
        EXPECT_NE(cell, nullptr) << row << "," << col;
        // A missing cell is recorded as a failure and gives -1, so the test goes on without
        // following a null pointer.
        return cell ? cell->number : -1;
    }
    const io::Format* format_at(int row, int col) const {
        const io::Cell* cell = sheet->cell(row, col);
        return cell ? cell->format : nullptr;
    }

    // Belongs to the workbook in cfg and is replaced by SetUp; a pointer kept from before is no
    // longer valid.
    io::Worksheet* sheet = nullptr;
    ojson data = ojson::object();
    ojson strings;
};

using test_util::error_of;

TEST_F(EquipmentListSheetTest, HeadCellsComeInReadingOrderOfTheirTopLeftCells) {
    // A merged cell has exclusive ends, while a single cell repeats its own index: {2, 3, 2, 4} is
    // C3:D3 and {2, 2, 4, 4} is E3.
    const std::vector<HeadCell> expected = {{1, 2, 1, 5}, {2, 4, 1, 2}, {2, 3, 2, 4}, {2, 2, 4, 4},
                                            {3, 3, 2, 2}, {3, 3, 3, 3}, {3, 3, 4, 4}};
    ProbeSheet s = probe();
    EXPECT_EQ(s.get_merge_index("B2:E4"), expected);
    // The same head given as numbers. Unlike the head cells, this range includes its last row and
    // column, 3 and 4.
    EXPECT_EQ(s.get_merge_index(CellRange{1, 3, 1, 4}), expected);
}

TEST_F(EquipmentListSheetTest, HeadTextsComeFromStringOrAreTheKeyItself) {
    ProbeSheet s = probe();
    s.write_table("B2:E4", JsonRef(ojson(nullptr)), kHeadKeys);

    ASSERT_NE(sheet->cell(1, 1), nullptr);
    EXPECT_EQ(sheet->cell(1, 1)->text, "Schedule");
    EXPECT_EQ(sheet->cell(2, 1)->text, "Location");
    EXPECT_EQ(sheet->cell(2, 2)->type, io::Cell::Type::Number);  // "2" read as a number
    EXPECT_EQ(sheet->cell(2, 2)->number, 2);
    EXPECT_EQ(sheet->cell(2, 4)->text, "E");
    EXPECT_EQ(sheet->cell(3, 4)->text, "W x H x D");
    EXPECT_EQ(format_at(3, 4), cfg.equipment_text);
    EXPECT_EQ(format_at(1, 1), cfg.equipment_text);

    // Output merges are ordered first row, first column, last row, last column, all inclusive. The
    // template's {2, 4, 1, 2} becomes {2, 1, 3, 1}, which is B3:B4.
    const std::vector<io::MergeRange> merged = {{1, 1, 1, 4}, {2, 1, 3, 1}, {2, 2, 2, 3}};
    EXPECT_EQ(sheet->merged_ranges(), merged);
    // A null table leaves the head alone: no rows, no row heights.
    EXPECT_EQ(sheet->max_row(), 4);
    EXPECT_FALSE(sheet->row_height(0).has_value());
}

TEST_F(EquipmentListSheetTest, TemplateRangesReachingPastTheHeadAreCutAtItsEdge) {
    // Head B2:E4. A template range may run on to the end of the sheet
    // (B2:IV65536); only its part inside the head is a head cell and a merge.
    struct Case {
        std::vector<io::MergedRange> template_ranges;
        std::vector<HeadCell> head_cells;
        std::vector<io::MergeRange> merged;
    };
    // In the first case rows 1 to 5 are cut to 1 to 3, so the end 6 becomes 4. In the last, the
    // column end 256 becomes 5, and the places that no merge covers come back as single cells.
    const Case cases[] = {
        {{{1, 6, 1, 5}}, {{1, 4, 1, 5}}, {{1, 1, 3, 4}}},
        {{{1, 65536, 1, 256}}, {{1, 4, 1, 5}}, {{1, 1, 3, 4}}},
        {{{1, 2, 1, 5}, {2, 3, 2, 256}},
         {{1, 2, 1, 5}, {2, 2, 1, 1}, {2, 3, 2, 5}, {3, 3, 1, 1}, {3, 3, 2, 2}, {3, 3, 3, 3},
          {3, 3, 4, 4}},
         {{1, 1, 1, 4}, {2, 2, 2, 4}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        io::ReadSheet wide("Wide");
        for (const auto& m : c.template_ranges) wide.add_merged(m);
        // A new output sheet for each case, since merges from the one before would otherwise still
        // be listed.
        sheet = &cfg.output->add_worksheet("Wide" + std::to_string(n++));
        strings = ojson::object();
        ProbeSheet s(wide, *sheet, "S", JsonRef(data, "Fam"), JsonRef(strings, "String"), 0.5);
        // Has to hold before the table is written, because the number of keys below is taken from
        // the expected head cells.
        ASSERT_EQ(s.get_merge_index("B2:E4"), c.head_cells);
        s.write_table("B2:E4", JsonRef(ojson(nullptr)),
                      std::vector<std::string>(c.head_cells.size(), "K"));
        EXPECT_EQ(sheet->merged_ranges(), c.merged);
        EXPECT_EQ(sheet->max_row(), 4);
    }
}

TEST_F(EquipmentListSheetTest, ColumnWidthsAreCopiedForTheFirstHundredColumns) {
    ProbeSheet s = probe();
    s.write_table("B2:E4", JsonRef(ojson(nullptr)), kHeadKeys);
    EXPECT_EQ(sheet->column_width(0), 8);
    EXPECT_EQ(sheet->column_width(1), 0);
    // Index 99 is the hundredth column and the last one copied: (4000 - 160) / 256 = 15. Index 100
    // has the same width in the template but gets none.
    EXPECT_EQ(sheet->column_width(99), (4000 - 160) / 256);
    EXPECT_FALSE(sheet->column_width(100).has_value());
}

TEST_F(EquipmentListSheetTest, HeadCellCountMustMatchTheKeys) {
    ProbeSheet s = probe();
    std::vector<std::string> keys = kHeadKeys;
    // Leaves 6 keys for 7 head cells. The call must fail with the template's file and sheet named,
    // not shift the texts.
    keys.pop_back();
    EXPECT_EQ(
        error_of([&] { s.write_table("B2:E4", JsonRef(ojson(nullptr)), keys); }),
        "mem.xls: the head B2:E4 of the template sheet \"T\" has 7 cells, but the schedule has 6 head "
        "texts");
}

TEST_F(EquipmentListSheetTest, OneRowTableFillsFromB5WithHeightsAndNote) {
    ojson rows = ojson::parse(R"([[1.5, "x", null, "12"]])");
    ProbeSheet s = probe();
    s.write_table("B2:E4", JsonRef(rows, "Fam.T"), kHeadKeys, std::nullopt, "A note");

    // Heights cover the four rows down to the head's end, the table and the blank row after it: 4
    // + 1 + 1 = 6 rows, 0 to 5. The note's row 6 keeps its default height.
    for (int r = 0; r <= 5; ++r) EXPECT_EQ(sheet->row_height(r), 14.25) << r;
    EXPECT_FALSE(sheet->row_height(6).has_value());
    EXPECT_EQ(number_at(4, 1), 1.5);
    EXPECT_EQ(sheet->cell(4, 2)->text, "x");
    // A null still produces a cell, a blank one, and the value after it stays in its own column.
    EXPECT_EQ(sheet->cell(4, 3)->type, io::Cell::Type::Blank);
    EXPECT_EQ(sheet->cell(4, 4)->type, io::Cell::Type::Number);  // number-like text
    EXPECT_EQ(number_at(4, 4), 12);
    ASSERT_NE(sheet->cell(6, 1), nullptr);
    EXPECT_EQ(sheet->cell(6, 1)->text, "A note");
    EXPECT_EQ(format_at(6, 1), cfg.equipment_note);
}

TEST_F(EquipmentListSheetTest, SampleRowFollowsTheLastWordOfRoomLoad) {
    struct Case {
        const char* room_load;
        bool btu;
    };
    // Only the last word decides, with brackets and trailing blanks ignored. "BTU/h load (kW)"
    // ends in kW and so takes the first sample row, as does an empty text.
    const Case cases[] = {{"Room load (kW)", false},
                          {"Room load BTU/h", true},
                          {"Room load (BTU/h)", true},
                          {"BTU/h load (kW)", false},
                          {"", false},
                          {"Room load BTU/h  ", true}};
    for (const Case& c : cases) {
        ProbeSheet s = probe(c.room_load);
        std::vector<const io::Format*> expected =
            c.btu ? std::vector<const io::Format*>{cfg.equipment_num0, cfg.equipment_num1,
                                                   cfg.equipment_num2, cfg.equipment_text}
                  : std::vector<const io::Format*>{cfg.equipment_text, cfg.equipment_num2,
                                                   cfg.equipment_num1, cfg.equipment_num0};
        EXPECT_EQ(s.get_cell_format("B2:E4", false), expected) << c.room_load;
    }
    ProbeSheet s = probe();
    // The second argument asks for the grey counterparts of the same formats, in the same order.
    EXPECT_EQ(s.get_cell_format("B2:E4", true),
              (std::vector<const io::Format*>{cfg.equipment_grey_text, cfg.equipment_grey_num2,
                                              cfg.equipment_grey_num1, cfg.equipment_grey_num0}));
}

TEST_F(EquipmentListSheetTest, FutureRowsGoLastInGreyWithTheNoteBelow) {
    ojson rows = table(5);
    ProbeSheet s = probe();
    // Index 9 lies beyond the five rows and is passed over without an error.
    s.write_table("B2:E4", JsonRef(rows, "Fam.T"), kHeadKeys, std::vector<long long>{0, 2, 9},
                  "Future");

    // Source rows in the order written: the current ones 1, 3, 4 first, then the future ones 0 and
    // 2, each group in its old order. The first column therefore reads 10, 30, 40, 0, 20.
    const int order[] = {1, 3, 4, 0, 2};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(number_at(4 + r, 1), order[r] * 10) << r;
        const bool grey = r >= 3;
        EXPECT_EQ(format_at(4 + r, 2), grey ? cfg.equipment_grey_num2 : cfg.equipment_num2) << r;
        EXPECT_EQ(format_at(4 + r, 1), grey ? cfg.equipment_grey_text : cfg.equipment_text) << r;
    }
    EXPECT_EQ(sheet->cell(10, 1)->text, "Future");
    EXPECT_EQ(sheet->row_height(9), 14.25);
    EXPECT_FALSE(sheet->row_height(10).has_value());
}

TEST_F(EquipmentListSheetTest, NoteRule) {
    struct Case {
        std::optional<std::vector<long long>> future;
        std::optional<std::string> note;
        bool written;
    };
    // With a list of future rows, the note needs at least one entry in it, even one past the
    // table's end such as 7. Without a list, a note that is not empty is enough.
    const Case cases[] = {
        {std::vector<long long>{}, "n", false},
        {std::vector<long long>{7}, "n", true},
        {std::vector<long long>{0}, std::nullopt, false},
        {std::nullopt, "n", true},
        {std::nullopt, "", false},
        {std::nullopt, std::nullopt, false},
    };
    ojson rows = table(2);
    for (const Case& c : cases) {
        SetUp();
        ProbeSheet s = probe();
        s.write_table("B2:E4", JsonRef(rows, "Fam.T"), kHeadKeys, c.future, c.note);
        // With two rows the note belongs in row 4 + 2 + 1 = 7. In the failure text, 99 stands for
        // a case without a list.
        EXPECT_EQ(sheet->has_cell(7, 1), c.written)
            << (c.future ? c.future->size() : 99) << " " << c.note.value_or("(none)");
    }
}

TEST_F(EquipmentListSheetTest, EachRowAdvancesProgressByOneStep) {
    ojson rows = table(3);
    ProbeSheet s = probe();
    s.write_table("B2:E4", JsonRef(rows, "Fam.T"), kHeadKeys);
    std::vector<ProgressMessage> messages = cfg.Que->drain();
    // The messages carry the running total, not the step: three rows of 0.5 give 0.5, 1.0 and 1.5.
    // The total starts from zero because SetUp has reset cfg.
    EXPECT_EQ(messages, (std::vector<ProgressMessage>{{0.5, ""}, {1.0, ""}, {1.5, ""}}));
}

TEST_F(EquipmentListSheetTest, RowsWiderThanTheFirstWriteOnlyItsLength) {
    // The first row sets how many columns are written, here two, so the 5 in the second row is
    // dropped without an error.
    ojson rows = ojson::parse(R"([[1, 2], [3, 4, 5]])");
    ProbeSheet s = probe();
    s.write_table("B2:E4", JsonRef(rows, "Fam.T"), kHeadKeys);
    EXPECT_EQ(number_at(5, 2), 4);
    EXPECT_FALSE(sheet->has_cell(5, 3));
}

TEST_F(EquipmentListSheetTest, SeveralTablesGoOneAfterTheOtherUnderOneHead) {
    ojson first = ojson::parse(R"([[1, 2], [3, 4]])");
    ojson second = ojson::parse(R"([[5, 6, 7]])");
    ProbeSheet s = probe();
    // The null table in the middle takes up no row, so the second list follows directly at row 6.
    // Its three values are all written although the first list has two columns: the width is taken
    // from each table's own first row.
    s.write_table("B2:E4", {JsonRef(first, "A"), JsonRef(ojson(nullptr)), JsonRef(second, "B")},
                  kHeadKeys);
    EXPECT_EQ(number_at(4, 1), 1);
    EXPECT_EQ(number_at(5, 1), 3);
    EXPECT_EQ(number_at(6, 3), 7);
    EXPECT_EQ(sheet->row_height(7), 14.25);
    EXPECT_FALSE(sheet->row_height(8).has_value());
}

TEST_F(EquipmentListSheetTest, BadRowsNameTheTableAndRow) {
    struct Case {
        const char* rows;
        const char* message;
    };
    // A row shorter than the first is refused, and so is one wider than the four head columns,
    // even when it is the first row. The path in each message joins the name given to JsonRef with
    // the row and, for a bad value, its position.
    const Case cases[] = {
        {R"([[1, 2, 3], [1, 2]])",
         "Fam.T[1]: the row has 2 values, fewer than the 3 of the first row"},
        {R"([[1, 2], [1, 2, 3, 4, 5]])",
         "Fam.T[1]: the row has 5 values, more than the 4 columns of the head"},
        {R"([[1, 2, 3, 4, 5]])",
         "Fam.T[0]: the row has 5 values, more than the 4 columns of the head"},
        {R"([[1], 7])", "Fam.T[1]: expected a list of values, found number"},
        {R"([[1, {"a": 1}]])", "Fam.T[0][1]: expected a number, a text or null, found object"},
        {R"({"rows": []})", "Fam.T: expected a list of rows, found object"},
    };
    for (const Case& c : cases) {
        SetUp();
        // Declared before the probe and kept for the whole pass, since the reference handed to
        // write_table points at it.
        ojson rows = ojson::parse(c.rows);
        ProbeSheet s = probe();
        EXPECT_EQ(error_of([&] { s.write_table("B2:E4", JsonRef(rows, "Fam.T"), kHeadKeys); }),
                  c.message);
    }
}

TEST_F(EquipmentListSheetTest, MissingRoomLoadIsNamed) {
    ojson rows = table(1);
    ProbeSheet s = probe();
    // Removed after the probe is made, which works because the sheet refers to the fixture's
    // texts. A table with a row is needed: with a null table the key is not asked for, as the
    // cut-range test with its empty texts shows.
    strings.erase("RoomLoad");
    EXPECT_THAT(error_of([&] { s.write_table("B2:E4", JsonRef(rows, "Fam.T"), kHeadKeys); }),
                HasSubstr("String: missing key \"RoomLoad\""));
}

}  // namespace
}  // namespace hvac
