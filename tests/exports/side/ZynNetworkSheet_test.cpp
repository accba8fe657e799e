/*
 * Runs the export in-process on small folders built for each test, then reads back the workbooks,
 * the raw package parts and the progress messages. Site lays out the folders, device_json writes
 * the input text, and run() starts the export and returns the messages that it queued. A run that
 * succeeds ends with the value 100, and one that fails ends with -1 and a text saying what went
 * wrong. The tests share the global cfg, so run() resets it before each export. The last test
 * starts the whole program instead.
 */
#include "exports/side/ZynNetworkSheet.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AcceptedDocuments.h"
#include "exports/side/SideTestSupport.h"
#include "io/util/Paths.h"
#include "io/xlsx/XlsxReader.h"
#include "settings/Config.h"
#include "platform/Files.h"
#include "app/RunProgram.h"

namespace hvac {
namespace {

namespace fs = std::filesystem;
using side_test::package_parts;
using testing::ElementsAre;
using testing::HasSubstr;

const std::string kOdu = "Tridium-QnOduDevice.ntpl";
const std::string kIdu = "Tridium-QnIduDevice.ntpl";

// The lists are pasted in as raw JSON members, unescaped, so the caller supplies valid text and
// joins two lists with a comma. An empty string leaves out the separator too. The usual folder
// "../../out" leads from sites/ctl back to the root and into Site::out.
std::string device_json(const std::string& out_folder, const std::string& lists) {
    return "{\"2_OutFilePath\": \"" + out_folder + "\"" + (lists.empty() ? "" : ", " + lists) + "}";
}

// The three addresses differ in type on purpose: a text with a leading zero, an integer and a
// fraction. The null name is a key that is present without a value, which is accepted, while a
// missing key is an error.
const std::string kThreeOutdoor = R"("ODU": [
    {"NetworkSlotPath": "/Drivers/N/ODU01", "DeviceName": "ODU-1", "ODUCentralControlAddress": "00"},
    {"NetworkSlotPath": "/Drivers/N/ODU02", "DeviceName": "ODU-2", "ODUCentralControlAddress": 1},
    {"NetworkSlotPath": "/Drivers/N/ODU03", "DeviceName": null, "ODUCentralControlAddress": 2.5}])";
const std::string kOneIndoor = R"("IDU": [
    {"NetworkSlotPath": "/Drivers/N/IDU01", "DeviceName": "FCU-101", "IDUCentralControlAddress": "10"}])";

// A site folder: <root>/sites holds the template, <root>/sites/ctl the inputs,
// <root>/out receives the workbooks.
struct Site {
    // Members are initialised in the order of declaration, and sites and inputs are built from the
    // ones before them, so this order must stay.
    fs::path root, sites, inputs, out;
    explicit Site(const std::string& name)
        : root(side_test::scratch_folder(name)),
          sites(root / "sites"),
          inputs(sites / "ctl"),
          out(root / "out") {
        // This also creates sites on the way, which the template copy below needs.
        fs::create_directories(inputs);
        fs::create_directories(out);
        fs::copy_file(side_test::data_path("QnZynNetworkSheet.xlsx"),
                      sites / "QnZynNetworkSheet.xlsx");
    }
    void input(const std::string& file, const std::string& text) const {
        side_test::write_text(inputs / file, text);
    }
    std::string output(const std::string& stem) const {
        return (out / (stem + "_ZynNetworkSheet.xlsx")).string();
    }
};

// Messages are drained once the export has returned, so the list holds them in the order they were
// sent.
std::vector<ProgressMessage> run(const std::string& folder) {
    cfg.reset();
    ZynNetworkSheet::main(folder);
    auto messages = cfg.Que->drain();
    // Inputs are kept only after a run that reached 100. The folder test matters because some
    // arguments use backslashes, which Linux does not take as separators; the iterator would throw
    // on such a path.
    if (!messages.empty() && messages.back().value == 100 && std::filesystem::is_directory(folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() == ".json")
                testing_support::keep_accepted_document("network", entry.path());
        }
    }
    return messages;
}

// Drops the texts for tests that care only about progress. Exact comparison is fine here, since
// values such as 23.75 have an exact binary form.
std::vector<double> values_of(const std::vector<ProgressMessage>& messages) {
    std::vector<double> values;
    for (const auto& m : messages) values.push_back(m.value);
    return values;
}

// The number format id behind each cell's style, by address.
std::map<std::string, std::string> number_formats(const std::map<std::string, std::string>& parts,
                                                  const std::string& sheet_part) {
    pugi::xml_document styles, sheet;
    styles.load_string(parts.at("xl/styles.xml").c_str());
    sheet.load_string(parts.at(sheet_part).c_str());
    // A cell's "s" attribute is an index into cellXfs, so the ids must be collected in document
    // order.
    std::vector<std::string> ids;
    for (auto xf : styles.child("styleSheet").child("cellXfs").children("xf")) {
        ids.push_back(xf.attribute("numFmtId").value());
    }
    std::map<std::string, std::string> formats;
    for (auto row : sheet.child("worksheet").child("sheetData").children("row")) {
        // A cell without "s" reads as 0, the default style. An index past the table throws through
        // at() and fails the test.
        for (auto c : row.children("c"))
            formats[c.attribute("r").value()] = ids.at(c.attribute("s").as_uint());
    }
    return formats;
}

TEST(ZynNetworkSheet, FillsOutdoorAndIndoorRowsFromRowSevenAsTheDocumentGivesThem) {
    Site site("zyn_fill");
    site.input("A1.json", device_json("../../out", kThreeOutdoor + ", " + kOneIndoor));
    // The upper-case extension keeps this file out of the run. Were it read, its text would end
    // the run with a JSON error.
    site.input("B2.JSON", "not read, and not JSON either");
    site.input("notes.txt", "ignored");

    EXPECT_THAT(run(site.inputs.string()),
                ElementsAre(ProgressMessage{95, ""}, ProgressMessage{100, ""}));
    EXPECT_THAT(fs::exists(site.output("B2")), false);

    auto book = io::read_xlsx(site.output("A1"));
    const auto& odu = book->sheet_by_name(kOdu);
    using io::CellValue;
    // Texts stay texts, so "00" keeps its zero, while 1 and 2.5 arrive as numbers. The null name
    // leaves an empty cell. The "true" in the third column is text written by the export; it is
    // not in the input.
    const std::vector<std::vector<CellValue>> expected = {
        {CellValue::make_text("/Drivers/N/ODU01"), CellValue::make_text("ODU-1"),
         CellValue::make_text("true"), CellValue::make_text("00")},
        {CellValue::make_text("/Drivers/N/ODU02"), CellValue::make_text("ODU-2"),
         CellValue::make_text("true"), CellValue::make_number(1)},
        {CellValue::make_text("/Drivers/N/ODU03"), CellValue{}, CellValue::make_text("true"),
         CellValue::make_number(2.5)},
    };
    const int columns[] = {0, 1, 6, 7};  // A, B, G, H
    for (int r = 0; r < 3; ++r) {
        // Cell indexes count from 0, so 6 + r covers sheet rows 7 to 9.
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(odu.cell_value(6 + r, columns[c]), expected[r][c]) << r << "," << c;
    }
    // Row 10, the first one after the three devices, must stay empty.
    EXPECT_TRUE(odu.cell_value(9, 0).empty());
    EXPECT_EQ(odu.cell_value(6, 2), CellValue::make_text("keep me"));  // untouched template cell
    EXPECT_EQ(odu.cell_value(5, 7), CellValue::make_text("ODUCentralControlAddress"));
    const auto& idu = book->sheet_by_name(kIdu);
    EXPECT_EQ(idu.cell_value(6, 1), CellValue::make_text("FCU-101"));
    EXPECT_EQ(idu.cell_value(6, 7), CellValue::make_text("10"));

    auto formats = number_formats(package_parts(site.output("A1")), "xl/worksheets/sheet1.xml");
    // Id 49 is the built-in text format "@". Row 9 is included because B9 has no value and H9
    // holds a number, and both must still get the format.
    for (const char* address : {"A7", "B7", "G7", "H7", "A9", "B9", "G9", "H9"}) {
        EXPECT_EQ(formats[address], "49") << address;
    }
    // C7 is not a column the export fills, so it keeps the General format, id 0.
    EXPECT_EQ(formats["C7"], "0");
}

TEST(ZynNetworkSheet, OnlyIndoorUnitsLeaveEverythingElseAsInTheTemplate) {
    Site site("zyn_indoor_only");
    site.input("A1.json", device_json("../../out", kOneIndoor));
    ASSERT_THAT(values_of(run(site.inputs.string())), ElementsAre(95, 100));

    auto original = package_parts(side_test::data_path("QnZynNetworkSheet.xlsx"));
    auto written = package_parts(site.output("A1"));
    // Equal counts rule out added parts. Lookups in written below would insert an empty entry for
    // a missing name, so the sizes are compared first.
    ASSERT_EQ(written.size(), original.size());
    for (const auto& [name, content] : original) {
        // Only the indoor sheet and the style table may change. New texts therefore cannot go into
        // a shared string part.
        bool edited = name == "xl/worksheets/sheet2.xml" || name == "xl/styles.xml";
        // Checks both ways: the two edited parts must differ and the others must match byte for
        // byte.
        EXPECT_EQ(written[name] == content, !edited) << name;
    }
}

// The bundled template prints each device sheet landscape, one page across,
// under its column heads, and not its notes; the copies print the same.
TEST(ZynNetworkSheet, CopiesKeepTheTemplatesPrintSetup) {
    Site site("zyn_print_setup");
    // Removed first: MinGW's copy_file does not overwrite.
    fs::remove(site.sites / "QnZynNetworkSheet.xlsx");
    fs::copy_file(fs::path(HVAC_SOURCE_DIR) / "examples/network/QnZynNetworkSheet.xlsx",
                  site.sites / "QnZynNetworkSheet.xlsx");
    site.input("A1.json", device_json("../../out", kThreeOutdoor + ", " + kOneIndoor));
    ASSERT_THAT(values_of(run(site.inputs.string())), ElementsAre(95, 100));
    auto original = package_parts((site.sites / "QnZynNetworkSheet.xlsx").string());
    auto written = package_parts(site.output("A1"));
    // Print areas and repeated title rows are defined names in this part, so an identical part
    // keeps them.
    EXPECT_EQ(written["xl/workbook.xml"], original["xl/workbook.xml"]);
    EXPECT_THAT(written["xl/workbook.xml"], HasSubstr("name=\"Notes\" sheetId=\"3\" state=\"hidden\""));
    for (const char* part : {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"}) {
        SCOPED_TRACE(part);
        EXPECT_NE(written[part], original[part]);  // filled
        for (const char* setup : {"<pageSetUpPr fitToPage=\"1\"/>", "orientation=\"landscape\"",
                                  "fitToWidth=\"1\"", "fitToHeight=\"0\""}) {
            // The template is checked as well, so a setting lost there shows up as such and not as
            // a fault of the copy.
            EXPECT_THAT(original[part], HasSubstr(setup));
            EXPECT_THAT(written[part], HasSubstr(setup));
        }
    }
}

TEST(ZynNetworkSheet, StepsEvenlyPerFileInNameOrder) {
    Site site("zyn_four_files");
    for (const char* stem : {"d", "b", "c", "a"}) {
        site.input(std::string(stem) + ".json", device_json("../../out", kOneIndoor));
    }
    // The files share 95 points: 95 / 4 = 23.75 for each, then 100 closes the run.
    EXPECT_THAT(values_of(run(site.inputs.string())), ElementsAre(23.75, 47.5, 71.25, 95, 100));
    for (const char* stem : {"a", "b", "c", "d"})
        EXPECT_TRUE(fs::exists(site.output(stem))) << stem;
}

// Every input file is checked before the first workbook is written: a bad
// one leaves the outputs of all of them as they were.
TEST(ZynNetworkSheet, AFileThatFailsItsChecksStopsTheRunBeforeAnyWorkbook) {
    Site site("zyn_partial");
    site.input("a.json", device_json("../../out", kOneIndoor));
    site.input("b.json",
               device_json("../../out",
                           R"("ODU": [{"NetworkSlotPath": "x", "ODUCentralControlAddress": 1}])"));
    site.input("c.json", device_json("../../out", kOneIndoor));
    // Stands for the workbook of an earlier run. a.json is valid and comes before the bad file, so
    // it would be replaced if writing began too early.
    side_test::write_text(site.output("a"), "old");

    auto messages = run(site.inputs.string());
    // The failure is the only message: no progress is reported for a.json, although it passes its
    // checks.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].value, -1);
    EXPECT_EQ(messages[0].text, "b.json: ODU[0]: missing key \"DeviceName\"");
    EXPECT_EQ(side_test::read_text(site.output("a")), "old");
    EXPECT_FALSE(fs::exists(site.output("b")));
    EXPECT_FALSE(fs::exists(site.output("c")));
}

// A second run replaces its workbooks; a read-only one is refused before the
// work, naming its member, and stays as it was.
TEST(ZynNetworkSheet, RerunsReplaceTheirWorkbooksButNeverAReadOnlyOne) {
    Site site("zyn_rerun");
    site.input("a.json", device_json("../../out", kOneIndoor));
    ASSERT_EQ(values_of(run(site.inputs.string())).back(), 100);
    site.input("a.json", device_json("../../out", kThreeOutdoor));
    ASSERT_EQ(values_of(run(site.inputs.string())).back(), 100);
    // Row index 7 is sheet row 8, the second outdoor unit, which only the second input contains.
    EXPECT_EQ(io::read_xlsx(site.output("a"))->sheet_by_name(kOdu).cell_value(7, 1),
              io::CellValue::make_text("ODU-2"));

    side_test::write_text(site.output("a"), "earlier");
    fs::permissions(site.output("a"), fs::perms::owner_read);
    auto messages = run(site.inputs.string());
    // Permissions come back before the assertions, because a failing ASSERT leaves the test at
    // once and the file would stay read-only.
    fs::permissions(site.output("a"), fs::perms::owner_all);
    ASSERT_EQ(messages.back().value, -1);
    EXPECT_THAT(messages.back().text, testing::StartsWith("a.json: 2_OutFilePath: "));
    EXPECT_THAT(messages.back().text,
                testing::EndsWith("a_ZynNetworkSheet.xlsx is read-only, so it cannot be replaced"));
    EXPECT_EQ(side_test::read_text(site.output("a")), "earlier");
    // The output folder holds just the one workbook, so the refused run left no temporary file
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(site.out), fs::directory_iterator()), 1);
}

TEST(ZynNetworkSheet, TakesTheTemplateFromTheFolderAboveTheArgument) {
    Site site("zyn_template_path");
    site.input("A1.json", device_json("../../out", kOneIndoor));
    std::string root = site.root.string();
    // Without a trailing separator the template is looked for in "sites";
    // with one, inside "ctl" itself. Doubled backslashes count as one.
    struct Case {
        std::string argument;
        bool template_in_inputs;
    };
    for (const Case& c : {Case{root + "/sites/ctl", false}, Case{root + "\\sites\\ctl", false},
                          Case{root + "\\\\sites\\\\ctl", false}, Case{root + "/sites/ctl/", true},
                          Case{root + "\\\\sites\\\\ctl\\\\", true}}) {
        // Otherwise the workbook of the previous case would satisfy the existence check.
        fs::remove(site.output("A1"));
        auto messages = run(c.argument);
        if (c.template_in_inputs) {
            EXPECT_EQ(messages.back().value, -1) << c.argument;
            EXPECT_THAT(messages.back().text,
                        HasSubstr(native_path("ctl/QnZynNetworkSheet.xlsx")))
                << c.argument;
        } else {
            EXPECT_THAT(values_of(messages), ElementsAre(95, 100)) << c.argument;
            EXPECT_TRUE(fs::exists(site.output("A1"))) << c.argument;
        }
    }
    // With the template in ctl as well, the argument with a trailing separator succeeds, so the
    // template's place was the only thing that failed it.
    fs::copy_file(site.sites / "QnZynNetworkSheet.xlsx", site.inputs / "QnZynNetworkSheet.xlsx");
    EXPECT_THAT(values_of(run(root + "/sites/ctl/")), ElementsAre(95, 100));
}

TEST(ZynNetworkSheet, FailuresEndTheRunWithAMessageSayingWhatAndWhere) {
    struct Case {
        // Becomes part of the scratch folder's name, so each case needs its own.
        std::string name;
        // Gets a fresh Site that already has a valid template but no inputs.
        std::function<void(const Site&)> arrange;
        std::string message_part;
    };
    const std::vector<Case> cases = {
        {"no_inputs", [](const Site& s) { s.input("B2.JSON", "{}"); }, "holds no input files"},
        {"no_template",
         [](const Site& s) {
             s.input("A1.json", device_json("../../out", kOneIndoor));
             fs::remove(s.sites / "QnZynNetworkSheet.xlsx");
         },
         "QnZynNetworkSheet.xlsx"},
        {"no_indoor_sheet",
         [](const Site& s) {
             s.input("A1.json", device_json("../../out", kOneIndoor));
             // Removed first: MinGW's copy_file takes any two files of one
             // drive for the same file and refuses to overwrite.
             fs::remove(s.sites / "QnZynNetworkSheet.xlsx");
             fs::copy_file(side_test::data_path("QnZynNetworkSheet_no_indoor.xlsx"),
                           s.sites / "QnZynNetworkSheet.xlsx");
         },
         "no sheet named \"Tridium-QnIduDevice.ntpl\""},
        {"bad_json", [](const Site& s) { s.input("A1.json", "{\"2_OutFilePath\": "); },
         "A1.json: invalid JSON"},
        {"no_out_path", [](const Site& s) { s.input("A1.json", "{}"); },
         "A1.json: missing key \"2_OutFilePath\""},
        {"list_of_texts",
         [](const Site& s) { s.input("A1.json", device_json("../../out", "\"IDU\": [\"x\"]")); },
         "A1.json: IDU[0]"},
        // Named by member, not by the cell it would have gone to.
        {"long_text",
         [](const Site& s) {
             // An Excel cell holds at most 32767 characters, so 40000 is over the limit.
             s.input("A1.json", device_json("../../out", "\"IDU\": [{\"NetworkSlotPath\": \"/N/1\", "
                                                             "\"IDUCentralControlAddress\": \"10\", "
                                                             "\"DeviceName\": \"" +
                                                             std::string(40000, 'F') + "\"}]"));
         },
         "A1.json: IDU[0].DeviceName: text of 40000 characters"},
        {"no_out_folder",
         [](const Site& s) { s.input("A1.json", device_json("../../missing", kOneIndoor)); },
         "A1.json: 2_OutFilePath: no such folder: "},
    };
    for (const Case& c : cases) {
        Site site("zyn_error_" + c.name);
        c.arrange(site);
        auto messages = run(site.inputs.string());
        // Stops here on an empty list, since back() must not be called on one.
        ASSERT_FALSE(messages.empty()) << c.name;
        EXPECT_EQ(messages.back().value, -1) << c.name;
        EXPECT_THAT(messages.back().text, HasSubstr(c.message_part)) << c.name;
    }
    // Kept out of the table because a Site would create the folder that has to be absent.
    auto messages = run((side_test::scratch_folder("zyn_error_no_folder") / "absent").string());
    EXPECT_THAT(messages.back().text, HasSubstr("absent: cannot list the folder"));
}

TEST(ZynNetworkSheet, RunsAsACommandOfTheProgram) {
    Site site("zyn_program");
    site.input("A1.json", device_json("../../out", kOneIndoor));
    // Goes through the program's own command line, so the command name and argument handling are
    // covered too. The child's error output is shown if the status is not 0.
    auto result = testing_support::run_program(
        {"ZynNetworkSheet", platform::utf8_of(site.inputs), "--headless"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::exists(site.output("A1")));
}

}  // namespace
}  // namespace hvac
