/*
 * Runs the bundled equipment documents through the whole export and checks the workbook that comes
 * out. Each example is pointed at a fresh folder, run, and compared with the progress messages,
 * the cells read back, the looks of the first schedule and the page setup taken from the package's
 * XML. Expected values are taken from the document itself where possible, so the example list
 * holds only what differs by region. A last test starts the installed program to cover the command
 * line as well.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/RunProgram.h"
#include "exports/equipment_schedule/EquipmentTestSupport.h"
#include "io/util/Json.h"
#include "io/workbook/PackageXml.h"
#include "io/xlsx/XlsxReader.h"

namespace hvac {
namespace {

using namespace equipment_test;

const std::filesystem::path kExamples =
    std::filesystem::path(HVAC_SOURCE_DIR) / "examples" / "equipment";

// The bundled document, writing into `folder` with the bundled template.
ojson example_document(const std::string& name, const std::filesystem::path& folder) {
    // The document names its template relative to the examples folder. Both paths are made full
    // here, so the run does not depend on the current folder and leaves the examples untouched.
    ojson doc = load_json_file((kExamples / name).string());
    doc["TemplatePath"] = (kExamples / doc["TemplatePath"].get<std::string>()).string();
    doc["FilePath"] = (folder / "out.xlsx").string();
    return doc;
}

// A table that is null or otherwise not a list counts as no rows, so a document may leave a
// schedule empty.
std::size_t row_count(const ojson& table) {
    return table.is_array() ? table.size() : 0;
}

struct Example {
    const char* document;
    // In tab order: the names are compared as a list, and their positions also select the page
    // setup and the print titles.
    std::vector<std::string> sheets;
    // Whether the document's ODUNote is expected below the air-cooled outdoor table; if not, that
    // cell must be empty.
    bool outdoor_note;
    const char* paper;  // of every sheet, by the document's region
};

// What each sheet's page setup asks of the printer, and the print titles by sheet.
struct PrintSetup {
    std::vector<std::string> sheets;  // paper/orientation/fit wide x high per sheet
    // Keyed by the localSheetId text, which counts sheets from 0, while the sheet files in the
    // package count from 1.
    std::map<std::string, std::string> titles;
};

// Reads the XML directly. pugixml returns empty nodes and attributes for absent ones, so a sheet
// without page setup yields "//no fit" and fails the comparison instead of crashing.
PrintSetup print_setup(const std::string& xlsx, std::size_t sheet_count) {
    PackageXml package(xlsx);
    PrintSetup setup;
    for (std::size_t i = 1; i <= sheet_count; ++i) {
        auto sheet = package.xml("xl/worksheets/sheet" + std::to_string(i) + ".xml");
        auto ws = sheet->child("worksheet");
        pugi::xml_node page = ws.child("pageSetup");
        std::string fit = ws.child("sheetPr").child("pageSetUpPr").attribute("fitToPage").value();
        // The page counts apply only when fitToPage is set, and each defaults to 1 when absent.
        // Paper 9, landscape, no fitToWidth and a fitToHeight of 0 give "9/landscape/1x0", where 0
        // leaves the number of pages down open.
        setup.sheets.push_back(std::string(page.attribute("paperSize").value()) + "/" +
                               page.attribute("orientation").value() + "/" +
                               (fit == "1" ? page.attribute("fitToWidth").as_string("1") +
                                                 std::string("x") +
                                                 page.attribute("fitToHeight").as_string("1")
                                           : "no fit"));
    }
    auto workbook = package.xml("xl/workbook.xml");
    auto book = workbook->child("workbook");
    for (pugi::xml_node name : book.child("definedNames").children("definedName")) {
        if (std::string(name.attribute("name").value()) == "_xlnm.Print_Titles")
            setup.titles[name.attribute("localSheetId").value()] = name.child_value();
    }
    return setup;
}

class EquipmentExample : public ::testing::TestWithParam<Example> {};

TEST_P(EquipmentExample, WritesEveryScheduleOfTheDocument) {
    const Example& example = GetParam();
    auto folder = fresh_folder(std::string("example-") + example.document);
    ojson doc = example_document(example.document, folder);
    RunResult run = run_document(folder, doc);
    ASSERT_TRUE(run.ok()) << run.error();

    const ojson& vrf = doc["VeltoZ"];
    std::size_t rows = row_count(vrf["IDUTable"]) + row_count(vrf["ODUAirTable"]) +
                       row_count(vrf["ODUWaterTable"]) + row_count(vrf["HRUnitTable"]) +
                       row_count(doc["SplitDOAS"]) + row_count(doc["Multi"]["IDUTable"]) +
                       row_count(doc["Multi"]["ODUTable"]) + row_count(doc["Single"]) +
                       row_count(doc["ERV"]);
    // One message for each row and one for the finished file. This must stop the test on failure,
    // since the next lines index by the row count.
    ASSERT_EQ(run.messages.size(), rows + 1);
    EXPECT_EQ(run.messages[rows - 1].value, 99.9);  // held until the file is written
    EXPECT_EQ(run.messages[rows].value, 100);

    const std::string out = (folder / "out.xlsx").string();
    auto book = io::read_xlsx(out);
    EXPECT_EQ(book->sheet_names(), example.sheets);

    // Indoor units: title from String, the future unit last in grey, the note
    // one blank row below the table.
    const io::ReadSheet& indoor = book->sheet_by_name("Velto Z Indoor Unit");
    const ojson& idu = vrf["IDUTable"];
    // The first listed index is looked for in the last row, which fits a document with a single
    // future unit.
    const std::size_t future = vrf["bFutureIDU"][0].get<std::size_t>();
    // Cell positions count from 0 and the table starts at index 4. With 3 units the rows are 4 to
    // 6, row 7 stays blank and the note is in row 8, which is n + 5.
    const int n = static_cast<int>(idu.size());
    EXPECT_EQ(indoor.cell_value(1, 1).text,
              doc["String"]["Velto Z Indoor Unit Equipment Schedule"].get<std::string>());
    EXPECT_EQ(indoor.cell_value(4 + n - 1, 2).text, idu[future][1].get<std::string>());
    EXPECT_TRUE(indoor.cell_value(4, 4).is_number());
    EXPECT_EQ(indoor.cell_value(n + 5, 1).text, vrf["IDUNote"].get<std::string>());
    // Centred across the table, not spilling off the sheet's left edge.
    const int last_col = static_cast<int>(idu[0].size());
    // Ends are exclusive here: the range covers the one row n + 5 and the columns 1 to last_col,
    // the width of the table, which starts in column B.
    EXPECT_THAT(indoor.merged_cells(), ::testing::Contains(io::MergedRange{n + 5, n + 6, 1, last_col + 1}));
    SheetLooks looks(out, 1);
    // Cell names count rows from 1, so C with 4 + n is the last table row, the same row as index 4
    // + n - 1 above.
    EXPECT_EQ(looks.font_color("C" + std::to_string(4 + n)), "FF808080");
    EXPECT_NE(looks.font_color("C5"), "FF808080");
    EXPECT_EQ(looks.row_height(n + 5), 14.25);

    const io::ReadSheet& air = book->sheet_by_name("Velto Z Outdoor Unit - Air");
    const int air_rows = static_cast<int>(vrf["ODUAirTable"].size());
    EXPECT_EQ(air.cell_value(air_rows + 5, 1).text,
              example.outdoor_note ? vrf["ODUNote"].get<std::string>() : "");

    // Every schedule prints landscape on the region's paper, all columns on
    // one page across, under its head rows on every page.
    PrintSetup setup = print_setup(out, example.sheets.size());
    const std::string expected = std::string(example.paper) + "/landscape/1x0";
    for (std::size_t i = 0; i < example.sheets.size(); ++i) {
        EXPECT_EQ(setup.sheets[i], expected) << example.sheets[i];
        std::string quoted = "'" + example.sheets[i] + "'!$2:$4";
        std::string plain = example.sheets[i] + "!$2:$4";
        // Sheet names may be written with or without quotes in the reference, so both forms pass.
        // A sheet without print titles gives an empty text and fails here.
        EXPECT_THAT(setup.titles[std::to_string(i)], ::testing::AnyOf(quoted, plain))
            << example.sheets[i];
    }
}

// The order matters: the test names below are chosen by position, with the North American document
// first.
const Example kExamplesList[] = {
    {"equipment_na.json",
     {"Velto Z Indoor Unit", "Velto Z Outdoor Unit - Air", "Velto Z Outdoor Unit - Water", "HR Box",
      "Split DOAS", "Multi, Single CAC Indoor Unit", "Multi, Single CAC Outdoor Unit", "SINGLE",
      "ERV"},
     true,
     "1"},
    {"equipment.json",
     {"Velto Z Indoor Unit", "Velto Z Outdoor Unit - Air", "HR Box", "Split DOAS",
      "Multi, Single CAC Indoor Unit", "Multi, Single CAC Outdoor Unit", "SINGLE", "ERV"},
     false,
     "9"},
};

// GoogleTest finds this by the argument's type and prints the document's name instead of the raw
// bytes of the struct.
void PrintTo(const Example& e, std::ostream* os) {
    *os << e.document;
}

INSTANTIATE_TEST_SUITE_P(Bundled, EquipmentExample, ::testing::ValuesIn(kExamplesList),
                         [](const auto& info) {
                             // Test names may not hold the dot of a file name, hence the fixed
                             // words. They must also be unique, so a third example needs a name of
                             // its own here.
                             return info.index == 0 ? "NorthAmerica" : "OtherRegions";
                         });

TEST(EquipmentListCommand, RunsFromTheCommandLine) {
    auto folder = fresh_folder("command-line");
    // The document is saved with its full paths, so the program finds the template and the output
    // folder wherever it is started.
    write_text(folder / "doc.json", example_document("equipment.json", folder).dump());
    auto result = testing_support::run_program(
        {"EquipmentList", (folder / "doc.json").string(), "--headless"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.out, ::testing::HasSubstr("doc.json loaded."));
    EXPECT_TRUE(std::filesystem::exists(folder / "out.xlsx"));
}

}  // namespace
}  // namespace hvac
