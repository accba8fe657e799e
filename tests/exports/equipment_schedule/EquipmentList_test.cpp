/*
 * Runs the equipment schedule command on small JSON documents and checks the workbook, the
 * progress values and the error text that come out. The usual path is fresh_folder for an empty
 * folder, document() for the shared keys, family tables added by the test, then run_document,
 * which writes doc.json and runs the command. Results are read back through read_xlsx for values,
 * with rows and columns counted from 0, and through SheetLooks for styles, addressed as in Excel.
 * Numbers made by rows_of carry their own row and column, so a misplaced cell shows in its value.
 * Failures are table driven: an entry of kFailures breaks a valid document in one way and names
 * the expected message parts.
 */
#include "exports/equipment_schedule/EquipmentList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "exports/equipment_schedule/EquipmentTestSupport.h"
#include "io/util/Paths.h"
#include "io/xlsx/XlsxReader.h"
#include "platform/Desktop.h"

namespace hvac {
namespace {

using namespace equipment_test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Each cell holds (first + r) * 100 + c, so rows_of(2, 3, 10) gives 1000, 1001, 1002 and 1100,
// 1101, 1102. Giving tables in one document different `first` values shows which table a written
// row came from. Keep the width at 100 or less, or numbers of neighbouring rows would repeat.
ojson rows_of(int count, int width, int first = 0) {
    ojson table = ojson::array();
    for (int r = 0; r < count; ++r) {
        ojson row = ojson::array();
        for (int c = 0; c < width; ++c) row.push_back((first + r) * 100 + c);
        table.push_back(row);
    }
    return table;
}

ojson document(const std::string& template_name, const std::string& region) {
    return {{"FilePath", "out.xlsx"},
            {"TemplatePath", data_file(template_name).string()},
            {"String", {{"RoomLoad", "Room Load (kW)"}, {"Tag", "Tag No."}, {"MCA", "MCA (A)"}}},
            {"REGION", region}};
}

// Keeps the order of the messages, and a failure shows up in the list as -1.
std::vector<double> progress_values(const RunResult& run) {
    std::vector<double> values;
    for (const auto& m : run.messages) values.push_back(m.value);
    return values;
}

// Row and column count from 0: row 4, column 1 is cell B5. The result is a reference, so the book
// has to stay alive while it is used.
const io::CellValue& value_at(const io::ReadBook& book, const std::string& sheet, int row,
                              int col) {
    return book.sheet_by_name(sheet).cell_value(row, col);
}

// An output naming one of the inputs is refused before anything is written.
TEST(EquipmentList, OutputOverTheTemplateOrTheDocumentIsRefused) {
    auto folder = fresh_folder("self_overwrite");
    // The template is copied into the scratch folder, so a run that did overwrite its input would
    // damage the copy and not the shared test data.
    std::filesystem::copy_file(data_file("template_other.xls"), folder / "template.xls");
    const std::string before = read_text(folder / "template.xls");
    ojson doc = document("template_other.xls", "EU");
    doc["TemplatePath"] = "template.xls";
    doc["ERV"] = rows_of(1, 5);
    // Both spellings lead to the same file as "template.xls" but differ from it as text, so the
    // check has to compare resolved paths. No folder "sub" is created here.
    for (const char* output : {"./template.xls", "sub/../template.xls"}) {
        doc["FilePath"] = output;
        RunResult run = run_document(folder, doc);
        ASSERT_FALSE(run.ok()) << output;
        EXPECT_THAT(run.error(), HasSubstr("FilePath")) << output;
        EXPECT_THAT(run.error(), HasSubstr("TemplatePath")) << output;
        EXPECT_EQ(read_text(folder / "template.xls"), before) << output;
    }
    // An empty output path gets its own message, separate from the clash with the template.
    doc["FilePath"] = "";
    EXPECT_THAT(run_document(folder, doc).error(), HasSubstr("FilePath: empty path"));
}

// Texts from the document are data: one starting with "=" is printed as it
// stands, never turned into a formula.
TEST(EquipmentList, TextsStartingWithAnEqualsSignStayText) {
    auto folder = fresh_folder("equals");
    ojson doc = document("template_other.xls", "EU");
    // The four texts land in B5 to E5 of the sheet, the first row below the head. They range from
    // a lone equals sign to a complete formula, so neither the text's length nor its validity as a
    // formula may change the outcome.
    doc["ERV"] = ojson::array({ojson::array({"=Lobby", "=", "=1F Office", "=SUM(A1:A2)", 5})});
    RunResult run = run_document(folder, doc);
    ASSERT_TRUE(run.ok()) << run.error();
    auto book = io::read_xlsx((folder / "out.xlsx").string());
    const io::ReadSheet& erv = book->sheet_by_name("ERV");
    int col = 1;
    for (const char* text : {"=Lobby", "=", "=1F Office", "=SUM(A1:A2)"}) {
        EXPECT_EQ(erv.cell_value(4, col).text, text) << col;
        // The text alone would not settle it: a cell could show the same characters and still
        // carry a formula, so the formula has to be empty too.
        EXPECT_EQ(erv.cell_formula(4, col), "") << col;
        ++col;
    }
}

// The families are put into the document in a different order from the sheets expected below, so
// the sheet order cannot come from the document. Null has two effects: for Single, SplitDOAS and
// the Multi table it still gives a sheet with a head, while a null table inside VeltoZ gives no
// sheet.
TEST(EquipmentList, FamiliesAreWrittenInOrderWithNullTablesAsHeadOnlySheets) {
    auto folder = fresh_folder("order");
    ojson doc = document("template_other.xls", "EU");
    doc["STD_AHU"] = {{"HRUnitTable", rows_of(1, 8)}};
    doc["ERV"] = rows_of(1, 5);
    doc["Single"] = nullptr;
    doc["Multi"] = {{"IDUTable", nullptr}, {"ODUTable", rows_of(1, 5)}};
    doc["SplitDOAS"] = nullptr;
    // Two air rows, with one each in Multi, ERV and STD_AHU, make the five rows that the progress
    // check counts. ODUNote is demanded once ODUWaterTable has rows, as the "no-outdoor-note" case
    // shows; here that table is null.
    doc["VeltoZ"] = {{"IDUTable", nullptr},      {"ODUAirTable", rows_of(2, 5)},
                     {"ODUWaterTable", nullptr}, {"bFutureIDU", nullptr},
                     {"IDUNote", nullptr},       {"ODUNote", "not read"}};

    RunResult run = run_document(folder, doc);
    ASSERT_TRUE(run.ok()) << run.error();
    // Five rows: one step of 20 each, the last held below 100 until the file
    // is written, then the closing 100.
    std::vector<double> values = progress_values(run);
    // Five row steps and the closing 100 make six values.
    ASSERT_EQ(values.size(), 6u);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(values[i], 20.0 * (i + 1), 1e-9);
    EXPECT_EQ(values[4], 99.9);
    EXPECT_EQ(values.back(), 100);

    auto book = io::read_xlsx((folder / "out.xlsx").string());
    EXPECT_EQ(book->sheet_names(),
              (std::vector<std::string>{
                  "Velto Z Outdoor Unit - Air", "Split DOAS", "Multi, Single CAC Indoor Unit",
                  "Multi, Single CAC Outdoor Unit", "SINGLE", "ERV", "HR Box"}));
    // Row 5 is the second data row, so its first cell is (0 + 1) * 100 + 0 = 100.
    EXPECT_EQ(value_at(*book, "Velto Z Outdoor Unit - Air", 5, 1).number, 100);
    EXPECT_EQ(book->sheet_by_name("SINGLE").nrows(), 4);  // the head only
    EXPECT_EQ(value_at(*book, "SINGLE", 1, 1).text, "Single CAC(Set) Equipment Schedule");
    // Outside North America the heat recovery box head ends with MCA.
    EXPECT_EQ(value_at(*book, "HR Box", 3, 8).text, "MCA (A)");
    // The table is eight wide and starts in column 1, so its last cell, with c = 7, falls under
    // the last head cell in column 8.
    EXPECT_EQ(value_at(*book, "HR Box", 4, 8).number, 7);
}

// Covers row order, number conversion, formats, colours, row heights and column widths on one
// sheet. The width check reaches column 100, far to the right of the head that ends at AC, and
// expects 99 % 5 + 8 = 12 there.
TEST(EquipmentList, IndoorScheduleWithFutureUnitsNumbersFormatsAndLayout) {
    auto folder = fresh_folder("indoor");
    ojson doc = document("template_na.xls", "NA");
    ojson table = ojson::array();
    // The six values of a row fill columns B to G. They mix text, numbers, a number kept as text
    // and a null, so each kind meets the format of its own column.
    for (int r = 0; r < 5; ++r)
        table.push_back({"FCU-" + std::to_string(r), 1.25 + r, 2.5, 3, "12", nullptr});
    // bFutureIDU holds row indexes into IDUTable, counted from 0: here FCU-0 and FCU-2.
    doc["VeltoZ"] = {
        {"IDUTable", table}, {"bFutureIDU", {0, 2}}, {"IDUNote", "Future units in grey"}};

    RunResult run = run_document(folder, doc);
    ASSERT_TRUE(run.ok()) << run.error();
    const std::string out = (folder / "out.xlsx").string();
    auto book = io::read_xlsx(out);
    const std::string sheet = "Velto Z Indoor Unit";
    ASSERT_EQ(book->sheet_names(), std::vector<std::string>{sheet});

    // Head: a key missing from String is written as itself; "Tag" is translated.
    EXPECT_EQ(value_at(*book, sheet, 1, 1).text, "Velto Z Indoor Unit Equipment Schedule");
    EXPECT_EQ(value_at(*book, sheet, 2, 2).text, "Tag No.");
    // Rows: the future units 0 and 2 last; number-like text stored as a number.
    const char* tags[] = {"FCU-1", "FCU-3", "FCU-4", "FCU-0", "FCU-2"};
    // Moving the future units to the end keeps the order within both groups: 1, 3, 4 and then 0,
    // 2.
    for (int r = 0; r < 5; ++r) EXPECT_EQ(value_at(*book, sheet, 4 + r, 1).text, tags[r]);
    EXPECT_TRUE(value_at(*book, sheet, 4, 2).is_number());
    EXPECT_EQ(value_at(*book, sheet, 4, 5).number, 12);
    EXPECT_TRUE(value_at(*book, sheet, 4, 5).is_number());
    // The five rows take rows 4 to 8, row 9 stays blank and the note follows in row 10.
    EXPECT_EQ(value_at(*book, sheet, 10, 1).text, "Future units in grey");

    SheetLooks looks(out, 1);
    EXPECT_TRUE(looks.gridlines_hidden());
    // Sample row 5 of the template: text, "0.00_ ", "0.0_ ", "0_ ", repeating.
    EXPECT_EQ(looks.number_format("B5"), "General");
    // The padding "_ " at the end of the sample formats does not reach the output: "0.00_ " is
    // written as "0.00".
    EXPECT_EQ(looks.number_format("C5"), "0.00");
    EXPECT_EQ(looks.number_format("D5"), "0.0");
    EXPECT_EQ(looks.number_format("E5"), "0");
    EXPECT_EQ(looks.number_format("F5"), "General");
    // Counted from 1, rows 5 to 7 hold the present units and rows 8 and 9 the future ones. C7 and
    // C8 therefore lie on either side of the change to grey.
    EXPECT_NE(looks.font_color("C7"), "FF808080");
    EXPECT_EQ(looks.font_color("C8"), "FF808080");
    EXPECT_EQ(looks.font_color("B9"), "FF808080");
    // Grey is added to the cell's look and does not replace the number format of its column.
    EXPECT_EQ(looks.number_format("C9"), "0.00");
    for (int row = 1; row <= 10; ++row) EXPECT_EQ(looks.row_height(row), 14.25) << row;
    // Row 11 is the note row. It gets no fixed height, and row_height reports a missing height as
    // 0.
    EXPECT_EQ(looks.row_height(11), 0);
    // Template widths are (col % 5) + 8 characters once the padding is taken off.
    for (int col : {1, 2, 7, 100})
        EXPECT_EQ(std::floor(looks.column_width(col)), (col - 1) % 5 + 8) << col;
}

// The text of String.RoomLoad decides which sample row of the template supplies the number
// formats. With "BTU" in the label, B5 to E5 get 0, 0.0, 0.00 and General, where the kW label of
// the previous test led to the formats of sample row 5.
TEST(EquipmentList, RoomLoadInBtuTakesTheFormatsOfSampleRowSix) {
    auto folder = fresh_folder("btu");
    ojson doc = document("template_na.xls", "NA");
    doc["String"]["RoomLoad"] = "Room Load BTU/h";
    doc["Single"] = rows_of(1, 5);

    RunResult run = run_document(folder, doc);
    ASSERT_TRUE(run.ok()) << run.error();
    SheetLooks looks((folder / "out.xlsx").string(), 1);
    EXPECT_EQ(looks.number_format("B5"), "0");
    EXPECT_EQ(looks.number_format("C5"), "0.0");
    EXPECT_EQ(looks.number_format("D5"), "0.00");
    EXPECT_EQ(looks.number_format("E5"), "General");
}

// DOASTable of VeltoZ and the SplitDOAS family go to one sheet, one below the other under a single
// head. The starts 10 and 20 tell them apart: 1000 and 1100 come from the first, 2000 to 2003 from
// the second.
TEST(EquipmentList, VrfDoasTableAndSplitDoasFamilyShareOneSheet) {
    auto folder = fresh_folder("split-doas");
    ojson doc = document("template_other.xls", "EU");
    doc["VeltoZ"] = {{"IDUTable", rows_of(1, 3)},
                     {"DOASTable", rows_of(2, 3, 10)},
                     {"HRUnitTable", rows_of(1, 3)},
                     {"bFutureIDU", nullptr},
                     {"IDUNote", ""}};
    doc["SplitDOAS"] = rows_of(1, 4, 20);

    RunResult run = run_document(folder, doc);
    ASSERT_TRUE(run.ok()) << run.error();
    // The count is 1 indoor, 2 DOAS, 1 HR unit and 1 split DOAS row, so the first step is 100 / 5
    // = 20.
    EXPECT_NEAR(run.messages.front().value, 20, 1e-9);  // five rows counted
    auto book = io::read_xlsx((folder / "out.xlsx").string());
    EXPECT_EQ(book->sheet_names(),
              (std::vector<std::string>{"Velto Z Indoor Unit", "Split DOAS", "HR Box"}));
    EXPECT_EQ(value_at(*book, "Split DOAS", 1, 1).text, "DOAS Equipment Schedule");
    EXPECT_EQ(value_at(*book, "Split DOAS", 4, 1).number, 1000);
    EXPECT_EQ(value_at(*book, "Split DOAS", 5, 1).number, 1100);
    // The second table is four wide and the first three, so 20 * 100 + 3 = 2003 also shows that
    // the appended row keeps its own width.
    EXPECT_EQ(value_at(*book, "Split DOAS", 6, 4).number, 2003);
    EXPECT_TRUE(value_at(*book, "Split DOAS", 7, 1).empty());
    // One data row sits in row 4, so a note would stand in row 6 after a blank row.
    EXPECT_FALSE(book->sheet_by_name("Velto Z Indoor Unit").cell_value(6, 1).is_text());  // no note
}

TEST(EquipmentList, StdAhuUsesTheVrfLayoutsAndCannotRepeatAVrfSheet) {
    auto folder = fresh_folder("std-ahu");
    ojson doc = document("template_na.xls", "NA");
    doc["STD_AHU"] = {{"HRUnitTable", rows_of(1, 2)}};
    RunResult run = run_document(folder, doc);
    ASSERT_TRUE(run.ok()) << run.error();
    auto book = io::read_xlsx((folder / "out.xlsx").string());
    EXPECT_EQ(value_at(*book, "HR Box", 1, 1).text, "Velto Z HR Boxes");
    // For the region "NA" the last head text is RLA; the test above with "EU" finds MCA in the
    // same cell.
    EXPECT_EQ(value_at(*book, "HR Box", 3, 8).text, "RLA");

    // Now both families want a sheet named "HR Box". Unlike the two sources of "Split DOAS", they
    // are not joined: the run fails and the message names the sheet.
    doc["VeltoZ"] = {{"HRUnitTable", rows_of(1, 2)}};
    run = run_document(folder, doc);
    EXPECT_THAT(run.error(), HasSubstr("\"HR Box\""));
}

TEST(EquipmentList, DocumentWithoutRowsWritesHeadsAndEnds) {
    auto folder = fresh_folder("no-rows");
    ojson doc = document("template_na.xls", "NA");
    // An empty list still gives the indoor sheet, whereas a null IDUTable gives none in the order
    // test above.
    doc["VeltoZ"] = {{"IDUTable", ojson::array()}, {"bFutureIDU", nullptr}, {"IDUNote", "n"}};
    doc["Single"] = nullptr;
    RunResult run = run_document(folder, doc);
    ASSERT_TRUE(run.ok()) << run.error();
    // Without rows there are no row steps, so the closing 100 is the single message.
    EXPECT_THAT(progress_values(run), ElementsAre(100));
    auto book = io::read_xlsx((folder / "out.xlsx").string());
    EXPECT_EQ(book->sheet_names(), (std::vector<std::string>{"Velto Z Indoor Unit", "SINGLE"}));
    // An empty table still gets its note, one blank row below the head.
    EXPECT_EQ(value_at(*book, "Velto Z Indoor Unit", 5, 1).text, "n");
}

TEST(EquipmentList, DebugModeOpensTheWrittenWorkbook) {
    // Stands in for the desktop, so the test can see which path would be opened without starting a
    // program.
    struct Recorder : desktop::Handler {
        std::vector<std::string> opened;
        void show_info(const std::string&, const std::string&) override {}
        void show_warning(const std::string&, const std::string&) override {}
        void open_with_default_app(const std::string& path) override { opened.push_back(path); }
    };
    auto recorder = std::make_shared<Recorder>();
    // install hands back the handler it replaces. It has to be put back at the end, or later tests
    // would go on talking to this recorder.
    auto previous = desktop::install(recorder);
    auto folder = fresh_folder("debug");
    write_text(folder / "doc.json", document("template_na.xls", "NA").dump());
    // The command is called directly, because run_command resets cfg first and the DEBUG flag set
    // here would not survive that.
    cfg.reset();
    cfg.DEBUG = true;
    EquipmentList::main((folder / "doc.json").string());
    cfg.reset();
    desktop::install(previous);
    // The checks wait until cfg and the handler are restored: a failing ASSERT leaves the test
    // function at once and would skip the clean-up.
    ASSERT_EQ(recorder->opened.size(), 1u);
    EXPECT_EQ(std::filesystem::path(recorder->opened[0]), folder / "out.xlsx");
}

// One way to break a valid document: `change` edits it in place, and each entry of message_parts
// must occur in the error text. The name goes into the scratch folder and the test name, so it has
// to be unique.
struct FailureCase {
    const char* name;
    std::function<void(ojson&)> change;
    std::vector<std::string> message_parts;
};

// GoogleTest finds this function by its name and argument type and uses it to print the parameter.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class EquipmentListFailure : public ::testing::TestWithParam<FailureCase> {};

// Checks what the failures have in common: -1 is the last message, the text names doc.json, an
// existing out.xlsx keeps its content and nothing is left behind in the folder.
TEST_P(EquipmentListFailure, EndsWithAMessageAndLeavesTheOutputAlone) {
    const FailureCase& c = GetParam();
    auto folder = fresh_folder(std::string("failure-") + c.name);
    ojson doc = document("template_na.xls", "NA");
    // The base document is complete without the change, so the error can be put down to the one
    // edit that follows.
    doc["VeltoZ"] = {{"IDUTable", rows_of(2, 3)}, {"bFutureIDU", nullptr}, {"IDUNote", nullptr}};
    c.change(doc);
    write_text(folder / "out.xlsx", "keep");

    RunResult run = run_document(folder, doc);
    ASSERT_FALSE(run.ok());
    ASSERT_EQ(run.messages.back().value, -1);
    EXPECT_THAT(run.error(), HasSubstr("doc.json: "));
    for (const std::string& part : c.message_parts) EXPECT_THAT(run.error(), HasSubstr(part));
    EXPECT_EQ(read_text(folder / "out.xlsx"), "keep");
    // The two entries are doc.json and out.xlsx; a temporary file left by the run would make
    // three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);  // no stray files
}

// Paths are looked up inside the lambdas, at the time a case runs. In "region-other-template" the
// region NA meets the template of the other regions. "region-long" is the reverse: a region other
// than NA takes the general layout, which does not fit the NA template.
const FailureCase kFailures[] = {
    {"no-file-path", [](ojson& d) { d.erase("FilePath"); }, {"missing key \"FilePath\""}},
    {"no-room-load",
     [](ojson& d) { d["String"].erase("RoomLoad"); },
     {"String: missing key \"RoomLoad\""}},
    {"no-region", [](ojson& d) { d.erase("REGION"); }, {"missing key \"REGION\""}},
    {"no-future-list",
     [](ojson& d) { d["VeltoZ"].erase("bFutureIDU"); },
     {"sheet \"Velto Z Indoor Unit\"", "VeltoZ: missing key \"bFutureIDU\""}},
    {"long-note",
     [](ojson& d) { d["VeltoZ"]["IDUNote"] = std::string(40000, 'n'); },
     {"VeltoZ.IDUNote: text of 40000 characters"}},
    {"no-outdoor-note",
     [](ojson& d) { d["VeltoZ"]["ODUWaterTable"] = rows_of(1, 2); },
     {"VeltoZ: missing key \"ODUNote\""}},
    {"template-missing", [](ojson& d) { d["TemplatePath"] = "absent.xls"; }, {"absent.xls"}},
    {"template-unreadable",
     [](ojson& d) { d["TemplatePath"] = "doc.json"; },
     {"doc.json: ", "doc.json"}},
    {"template-sheet-missing",
     [](ojson& d) { d["TemplatePath"] = data_file("template_short_head.xls").string(); },
     {"Velto Z Indoor Unit"}},
    {"short-head",
     [](ojson& d) {
         d["TemplatePath"] = data_file("template_short_head.xls").string();
         // This template has no "Velto Z Indoor Unit" sheet, as the case above shows. VeltoZ must
         // go, or the run would stop there and never reach the short head of "HR Box".
         d.erase("VeltoZ");
         d["STD_AHU"] = {{"HRUnitTable", rows_of(1, 2)}};
     },
     {"TemplatePath: ", "template_short_head.xls: the head B2:I4 of the template sheet "
                         "\"HR Box\" has 9 cells, but the schedule"}},
    // The region picks the head texts: the message names it and the template.
    {"region-other-template",
     [](ojson& d) { d["TemplatePath"] = data_file("template_other.xls").string(); },
     {"template_other.xls: the head B2:AC4 of the template sheet \"Velto Z Indoor Unit\" has 38 "
      "cells, but the schedule for REGION \"NA\" has 36 head texts"}},
    // A long region is cut in the message, not repeated whole.
    {"region-long",
     [](ojson& d) { d["REGION"] = std::string(100000, 'R'); },
     {"for REGION \"" + std::string(60, 'R') + "\u2026\" (100000 characters) has"}},
    {"long-head-label",
     [](ojson& d) { d["String"]["Tag"] = std::string(40000, 'T'); },
     {"String.Tag: text of 40000 characters"}},
    {"short-row",
     [](ojson& d) { d["ERV"] = ojson::parse("[[1, 2, 3], [1, 2]]"); },
     {"sheet \"ERV\": ERV[1]: the row has 2 values, fewer than the 3 of the first row"}},
    {"long-row",
     [](ojson& d) {
         // The outdoor head runs from B to W, which is 22 columns, so 23 values are the smallest
         // width that fails.
         d["Multi"] = {{"ODUTable", rows_of(1, 23)}};
     },
     {"Multi.ODUTable[0]: the row has 23 values, more than the 22 columns of the head"}},
    {"table-not-a-list",
     [](ojson& d) {
         d["Multi"] = {{"IDUTable", ojson::object()}};
     },
     {"Multi.IDUTable: expected a list of rows, found object"}},
    {"family-not-an-object",
     [](ojson& d) { d["VeltoZ"] = ojson::array(); },
     {"VeltoZ: expected an object"}},
    {"output-folder-missing",
     [](ojson& d) { d["FilePath"] = "no/such/folder/out.xlsx"; },
     {"FilePath: no such folder: ", native_path("no/such/folder")}},
};

INSTANTIATE_TEST_SUITE_P(BadInput, EquipmentListFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // GoogleTest accepts only letters, digits and underscores in
                             // parameter names, so the dashes are replaced.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(EquipmentList, UnreadableDocumentsFailWithoutAWorkbook) {
    auto folder = fresh_folder("bad-document");
    write_text(folder / "doc.json", "{\"FilePath\": \"out.xlsx\",");
    // run_command is used directly, since run_document would write valid JSON over the cut-off
    // text.
    RunResult run = run_command(folder / "doc.json");
    EXPECT_THAT(run.error(), HasSubstr("invalid JSON"));
    EXPECT_THAT(run.error(), HasSubstr("doc.json"));

    run = run_command(folder / "absent.json");
    EXPECT_THAT(run.error(), HasSubstr("absent.json"));
    // A missing document fails before any progress is reported, so the -1 message is the only one.
    EXPECT_EQ(run.messages.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(folder / "out.xlsx"));
}

}  // namespace
}  // namespace hvac
