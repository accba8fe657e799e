// What every command refuses before its work, as a user sees it: the message
// names the document first, then the member and the real reason.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "ExampleCopy.h"
#include "RunProgram.h"

namespace hvac::app {
namespace {

namespace fs = std::filesystem;
using testing_support::example_copy;
using testing_support::read_json;
using testing_support::run_program;
using testing_support::write_json;
using ::testing::HasSubstr;
using ::testing::Not;

// One refused run: which sample to start from, how to spoil it and what the program must say.
struct Refusal {
    // Names both the test and its private copy of the samples, so it must be unique within the
    // suites here and use only letters, digits and underscores.
    std::string name;
    std::string command;
    std::string input;  // under the copy of examples/
    std::function<void(const fs::path& examples)> arrange;
    // A function rather than a text, because messages that hold absolute paths are known only once
    // the copy's folder is.
    std::function<std::string(const fs::path& examples)> message;
};

// Found by GoogleTest through the argument type. It makes reports show the case by its name
// instead of its raw bytes.
void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.name;
}

// Reads the document, lets `change` alter it and writes the whole of it back to the same file.
void edit(const fs::path& file, const std::function<void(ojson&)>& change) {
    ojson document = read_json(file);
    change(document);
    write_json(file, document);
}

std::function<void(const fs::path&)> edit_of(const std::string& input,
                                              std::function<void(ojson&)> change) {
    // Captures by value: the returned function is kept in the case tables and runs long after the
    // parameters are gone.
    return [input, change](const fs::path& ex) { edit(ex / input, change); };
}

// Wraps a message that does not depend on where the copy lies.
std::function<std::string(const fs::path&)> text(std::string message) {
    return [message](const fs::path&) { return message; };
}

class Refused : public ::testing::TestWithParam<Refusal> {};

// The run fails before any progress, says why, and writes nothing: the
// sample's out/ folders hold what they held before.
TEST_P(Refused, BeforeAnyWorkNamingDocumentMemberAndReason) {
    const Refusal& r = GetParam();
    // Each case works in a folder of its own, so spoiling one copy cannot disturb another case.
    const fs::path examples = example_copy("refused_" + r.name);
    r.arrange(examples);
    // Taken after arrange, so that files the case itself removed or added are not counted as
    // written by the program.
    const std::string before = testing_support::tree_listing(examples);
    // The input is joined as text and not normalised, so the trailing separator of
    // "network/sites/" reaches the program.
    const auto result = run_program({r.command, (examples / r.input).string(), "--headless"});
    EXPECT_EQ(result.status, 1);
    // Requiring the message right after "Error: " proves that the document's name comes first.
    // Text may still follow it.
    EXPECT_THAT(result.err, HasSubstr("Error: " + r.message(examples)));
    EXPECT_THAT(result.err, Not(HasSubstr("Progress:")));
    // The listing holds names and sizes for the whole copy, so a new, removed or resized file
    // fails.
    EXPECT_EQ(testing_support::tree_listing(examples), before);
}

// Must stay above the tables: objects at namespace scope are built in the order they are written
// in a file, and the cases below join this text while being built.
const std::string kControl = "the path holds the control character ";

// Positions count from 1: in "out/ctl\0x.xlsx" seven characters stand before the NUL, so it is
// character 8. Values with a NUL are built with an explicit length, here 14, because a plain
// literal would end at the NUL and lose the rest. The cases cover NUL, tab, newline, escape,
// delete and U+0085, and name nested members by their path, such as VeltoZ.Tree[0].ImageName.
const Refusal kControlCharacters[] = {
    {"schedule_output_nul", "EquipmentList", "equipment/equipment.json",
     edit_of("equipment/equipment.json", [](ojson& d) { d["FilePath"] = std::string("out/ctl\0x.xlsx", 14); }),
     text("equipment.json: FilePath: " + kControl + "U+0000 at character 8")},
    {"schedule_template_tab", "EquipmentList", "equipment/equipment.json",
     edit_of("equipment/equipment.json", [](ojson& d) { d["TemplatePath"] = "Equipment\tSchedule.xls"; }),
     text("equipment.json: TemplatePath: " + kControl + "U+0009 at character 10")},
    {"order_name_nul", "VORN", "vorn/vorn.json",
     edit_of("vorn/vorn.json", [](ojson& d) { d["FileName"] = std::string("ctl\0x.xlsx", 10); }),
     text("vorn.json: FileName: " + kControl + "U+0000 at character 4")},
    {"order_folder_escape", "VORN", "vorn/vorn.json",
     edit_of("vorn/vorn.json", [](ojson& d) { d["DirPath"] = "out\x1b"; }),
     text("vorn.json: DirPath: " + kControl + "U+001B at character 4")},
    {"order_prices_c1", "VORN", "vorn/vorn.json",
     edit_of("vorn/vorn.json", [](ojson& d) { d["UnitCostTemplate"] = "../demo/Unit\u0085Cost.xls"; }),
     text("vorn.json: UnitCostTemplate: " + kControl + "U+0085 at character 13")},
    {"report_name_nul", "report", "demo/report.json",
     edit_of("demo/report.json", [](ojson& d) { d["Common"]["FileName"] = std::string("ctl\0x", 5); }),
     text("report.json: Common.FileName: " + kControl + "U+0000 at character 4")},
    {"report_folder_newline", "report", "demo/report.json",
     edit_of("demo/report.json", [](ojson& d) { d["Common"]["ProjectPath"] = "out\n"; }),
     text("report.json: Common.ProjectPath: " + kControl + "U+000A at character 4")},
    {"report_drawing_delete", "report", "demo/report.json",
     edit_of("demo/report.json", [](ojson& d) { d["VeltoZ"]["Tree"][0]["ImageName"] = "tree\x7f.png"; }),
     text("report.json: VeltoZ.Tree[0].ImageName: " + kControl + "U+007F at character 5")},
    // Every file of the folder is checked before the first workbook.
    {"network_output_nul", "ZynNetworkSheet", "network/sites",
     edit_of("network/sites/HarborView_Annex.json",
             [](ojson& d) { d["2_OutFilePath"] = std::string("../out\0x", 8); }),
     text("HarborView_Annex.json: 2_OutFilePath: " + kControl + "U+0000 at character 7")},
};

// The last argument takes the case's name as the test's name, in place of a running number.
INSTANTIATE_TEST_SUITE_P(ControlCharacters, Refused, ::testing::ValuesIn(kControlCharacters),
                         [](const auto& info) { return info.param.name; });

// The path as the messages show it: absolute, with "." and ".." folded away by text alone. The
// file need not exist, which the cases about missing ones need.
std::string shown_absolute(const fs::path& path) {
    return fs::absolute(path).lexically_normal().string();
}

// Refusals whose text depends on the copy's place. Some cases carry two faults at once, to fix
// which of them is reported.
const Refusal kMessages[] = {
    // The document is read and named before the template beside it.
    {"report_not_json_without_template", "report", "demo/report.json",
     [](const fs::path& ex) {
         // Two faults at once: the template is gone and the JSON is cut off. The message must
         // speak of the JSON.
         fs::remove(ex / "demo/ORVO_HVAC.xls");
         std::ofstream(ex / "demo/report.json") << "{\"Common\": ";
     },
     [](const fs::path& ex) { return (ex / "demo/report.json").string() + ": invalid JSON"; }},
    {"report_given_an_order_list", "report", "demo/report.json",
     [](const fs::path& ex) {
         fs::remove(ex / "demo/ORVO_HVAC.xls");
         // Removed first: MinGW's copy_file does not overwrite.
         fs::remove(ex / "demo/report.json");
         // A valid document of the wrong kind under the report's name. The refusal must tell the
         // two kinds apart by content, since the file name looks right.
         fs::copy_file(ex / "vorn/vorn.json", ex / "demo/report.json");
     },
     [](const fs::path& ex) {
         return (ex / "demo/report.json").string() +
                ": this is an order list document (VORN command), not a report document (report "
                "command)";
     }},
    {"report_template_missing", "report", "demo/report.json",
     [](const fs::path& ex) { fs::remove(ex / "demo/ORVO_HVAC.xls"); },
     [](const fs::path& ex) {
         return "report.json: the template workbook ORVO_HVAC.xls is missing beside the document; "
                "it was looked for at " +
                shown_absolute(ex / "demo/ORVO_HVAC.xls");
     }},
    {"network_trailing_separator", "ZynNetworkSheet", "network/sites/",
     [](const fs::path&) {},
     [](const fs::path& ex) {
         // With the separator at the end, the template is looked for in sites itself, and the
         // message has to explain that place.
         return (ex / "network/sites/").string() +
                ": the template QnZynNetworkSheet.xlsx is missing: it was looked for at " +
                shown_absolute(ex / "network/sites/QnZynNetworkSheet.xlsx") +
                "; the path ends with a separator, so the template is looked for inside it";
     }},
    // Output folders: the resolved path and the real reason, for every command.
    {"order_folder_missing", "VORN", "vorn/vorn.json",
     edit_of("vorn/vorn.json", [](ojson& d) { d["DirPath"] = "out2"; }),
     [](const fs::path& ex) { return "vorn.json: DirPath: no such folder: " + shown_absolute(ex / "vorn/out2"); }},
    {"order_folder_is_a_file", "VORN", "vorn/vorn.json",
     edit_of("vorn/vorn.json", [](ojson& d) { d["DirPath"] = "vorn_na.json"; }),
     [](const fs::path& ex) {
         return "vorn.json: DirPath: " + shown_absolute(ex / "vorn/vorn_na.json") + " is a file, not a folder";
     }},
    {"order_output_is_a_folder", "VORN", "vorn/vorn.json",
     [](const fs::path& ex) {
         // A folder takes the very name the workbook would get, so the output folder is fine and
         // the fault lies with the file name.
         fs::create_directories(ex / "vorn/out/taken.xlsx");
         edit(ex / "vorn/vorn.json", [](ojson& d) { d["FileName"] = "taken.xlsx"; });
     },
     [](const fs::path& ex) {
         return "vorn.json: FileName: " + shown_absolute(ex / "vorn/out/taken.xlsx") + " is a folder, not a file";
     }},
    {"schedule_folder_is_a_file", "EquipmentList", "equipment/equipment.json",
     edit_of("equipment/equipment.json", [](ojson& d) { d["FilePath"] = "equipment_na.json/s.xlsx"; }),
     [](const fs::path& ex) {
         // Names the part of the path that is at fault, equipment_na.json, and not the full path
         // ending in s.xlsx.
         return "equipment.json: FilePath: " + shown_absolute(ex / "equipment/equipment_na.json") +
                " is a file, not a folder";
     }},
    {"schedule_name_too_long", "EquipmentList", "equipment/equipment.json",
     edit_of("equipment/equipment.json", [](ojson& d) { d["FilePath"] = "out/" + std::string(300, 'S'); }),
     [](const fs::path& ex) {
         // A name of 300 letters is beyond the 255 that common file systems allow. The expected
         // text stops after the colon, because the reason that follows comes from the system and
         // differs between platforms.
         return "equipment.json: FilePath: " + shown_absolute(ex / "equipment/out" / std::string(300, 'S')) +
                " cannot be written: ";
     }},
    {"report_folder_is_a_file", "report", "demo/report.json",
     edit_of("demo/report.json", [](ojson& d) { d["Common"]["ProjectPath"] = "UnitCost.xls"; }),
     [](const fs::path& ex) {
         return "report.json: Common.ProjectPath: " + shown_absolute(ex / "demo/UnitCost.xls") +
                " is a file, not a folder";
     }},
    {"network_folder_is_a_file", "ZynNetworkSheet", "network/sites",
     edit_of("network/sites/HarborView_2F.json",
             [](ojson& d) { d["2_OutFilePath"] = "../QnZynNetworkSheet.xlsx"; }),
     [](const fs::path& ex) {
         // The member is resolved from the document's folder: "../QnZynNetworkSheet.xlsx" seen
         // from network/sites is the file in network.
         return "HarborView_2F.json: 2_OutFilePath: " + shown_absolute(ex / "network/QnZynNetworkSheet.xlsx") +
                " is a file, not a folder";
     }},
};

INSTANTIATE_TEST_SUITE_P(Messages, Refused, ::testing::ValuesIn(kMessages),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace hvac::app
