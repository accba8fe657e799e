// `hvac-print check COMMAND PATH`: what keeps a command from running, all of
// it, and nothing written.
#include "app/Check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "ExampleCopy.h"
#include "RunProgram.h"
#include "settings/Config.h"

namespace hvac::app {
namespace {

namespace fs = std::filesystem;
using testing_support::example_copy;
using testing_support::read_json;
using testing_support::run_program;
using testing_support::write_json;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// "member: message" of each problem, "warning: " in front of a warning.
std::vector<std::string> lines_of(const std::vector<Problem>& problems) {
    // A problem without a member belongs to the document as a whole and gives its message alone,
    // without a leading colon.
    std::vector<std::string> lines;
    for (const Problem& p : problems) {
        lines.push_back((p.warning ? "warning: " : "") + (p.member.empty() ? "" : p.member + ": ") +
                        p.message);
    }
    return lines;
}

// One damaged input and the complete list of problems it must give. The name also goes into the
// test name and the folder of the copy, so it has to be unique and made of letters, digits or
// underscores.
struct ListCase {
    std::string name;
    std::string command;
    std::string input;  // under the copy of examples/
    std::function<void(const fs::path& examples)> damage;
    // Each a start of the line that must come in this place.
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ListCase; failures then show the case name instead of the raw bytes of the struct.
void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckLists : public ::testing::TestWithParam<ListCase> {};

// Faults of every sort in one document are listed together, each at its
// member (the schema's first, then the command's own checks), and the check
// fails.
TEST_P(CheckLists, EveryProblemOfTheInputWithItsMember) {
    const ListCase& c = GetParam();
    const fs::path examples = example_copy("check_lists_" + c.name);
    c.damage(examples);
    // The settings record is global to the process, so values left by an earlier test are cleared
    // before the check fills it.
    cfg.reset();
    const std::vector<Problem> problems = check_input(c.command, (examples / c.input).string());
    const std::vector<std::string> lines = lines_of(problems);
    // Stops the test on a different count, since the loop below indexes both lists; it also
    // catches problems that were not expected.
    ASSERT_EQ(lines.size(), c.expected.size()) << ::testing::PrintToString(lines);
    // Only the start is compared, which leaves out endings such as the full path of the temporary
    // copy.
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_THAT(lines[i], StartsWith(c.expected[i]));
    std::ostringstream out;
    EXPECT_EQ(print_check((examples / c.input).string(), problems, false, out), 1);
    // The check has to switch the dry run off again, or a later run in this process would still be
    // held back from writing.
    EXPECT_FALSE(cfg.dry_run);
}

void edit(const fs::path& file, const std::function<void(ojson&)>& change) {
    ojson document = read_json(file);
    change(document);
    write_json(file, document);
}

// The order of the expected lines matters, not the order of the edits: Proposal.Title is changed
// last in the report case but listed first, because schema problems lead.
const ListCase kListCases[] = {
    {"report",
     "report",
     "demo/report.json",
     [](const fs::path& ex) {
         // A plain file takes the name that ProjectPath needs as a folder, so blocked/out cannot
         // be created.
         std::ofstream(ex / "demo/blocked") << "a file where a folder should be";
         edit(ex / "demo/report.json", [](ojson& d) {
             // The length is given because a string built from the literal alone would end at the
             // NUL. That character has index 3 and is reported as character 4, counted from 1.
             d["Common"]["FileName"] = std::string("ctl\0x", 5);
             d["Common"]["ProjectPath"] = "blocked/out";
             d["Common"]["ReportItems"].erase("OilTrap");
             d["bUnitCost"] = true;
             d["UnitCostTemplate"] = "missing.xls";
             d["VeltoZ"]["Tree"][0]["ImageName"] = "drawings/none.png";
             d["Proposal"]["Title"] = 5;
         });
     },
     {"Proposal.Title: expected a string, found number",
      "Common.FileName: the path holds the control character U+0000 at character 4; a path "
      "cannot hold control characters",
      "Common.ReportItems: missing key \"OilTrap\"",
      "UnitCostTemplate: ",
      "Common.ProjectPath: cannot create the output folder ",
      "warning: VeltoZ.Tree[0].ImageName: "}},
    {"equipment",
     "EquipmentList",
     "equipment/equipment.json",
     [](const fs::path& ex) {
         edit(ex / "equipment/equipment.json", [](ojson& d) {
             // "out/sched" is nine characters long, so the control character is the tenth.
             d["FilePath"] = "out/sched\x01.xlsx";
             d["TemplatePath"] = "absent.xls";
             d["String"] = ojson::array();
         });
     },
     {"String: expected an object, found array",
      "FilePath: the path holds the control character U+0001 at character 10", "TemplatePath: "}},
    {"vorn",
     "VORN",
     "vorn/vorn_na.json",
     [](const fs::path& ex) {
         edit(ex / "vorn/vorn_na.json", [](ojson& d) {
             // Names a file that exists beside the document, so the path is found but is no
             // folder.
             d["DirPath"] = "vorn.json";
             d["FileName"] = "order\x1f.xlsx";
             d["Email"] = 5;
             d["Values_NA"][1]["numSystemType"] = 9;
         });
     },
     {"Email: expected a string, found number", "Values_NA[1].numSystemType: 9 is above the maximum 6",
      "FileName: the path holds the control character U+001F at character 6", "DirPath: "}},
    {"network",
     "ZynNetworkSheet",
     "network/sites/",
     [](const fs::path& ex) {
         // Cut off after the key, so the text cannot be parsed. The other site file is still
         // checked and adds its own line.
         std::ofstream(ex / "network/sites/HarborView_2F.json") << "{\"2_OutFilePath\": ";
         edit(ex / "network/sites/HarborView_Annex.json",
              [](ojson& d) { d["2_OutFilePath"] = "../out\x7f"; });
     },
     {"the template QnZynNetworkSheet.xlsx is missing: it was looked for at ",
      "invalid JSON: ",
      "2_OutFilePath: the path holds the control character U+007F at character 7"}},
};

INSTANTIATE_TEST_SUITE_P(Inputs, CheckLists, ::testing::ValuesIn(kListCases),
                         [](const auto& info) { return info.param.name; });

// What only the command's own work finds is found by running it up to where
// it would write, and placed at its member.
TEST(Check, FindsWhatOnlyTheRunFinds) {
    const fs::path examples = example_copy("check_run_faults");
    // Both indices count from 0, so Values[2][2] is the third row and third column, cell C3 in the
    // message.
    edit(examples / "vorn/vorn.json", [](ojson& d) { d["Values"][2][2] = "2.5"; });
    // Makes the first row one value too long, which is reported for the row and not for a single
    // value.
    edit(examples / "equipment/equipment.json",
         [](ojson& d) { d["Multi"]["ODUTable"][0].push_back(1); });
    cfg.reset();
    EXPECT_THAT(lines_of(check_input("VORN", (examples / "vorn/vorn.json").string())),
                ElementsAreArray({"Values[2][2]: \"2.5\" is not a whole number (sheet \"VORN\", "
                                  "cell C3)"}));
    const auto schedule = check_input("EquipmentList", (examples / "equipment/equipment.json").string());
    ASSERT_EQ(schedule.size(), 1u);
    EXPECT_EQ(schedule[0].member, "Multi.ODUTable[0]");
    EXPECT_THAT(schedule[0].message, HasSubstr("more than the"));
    // A damaged logo is found as the run finds it before its work.
    std::ofstream(examples / "demo/report_qnw.bmp", std::ios::binary) << std::string("\0JUNK", 5);
    // The bad logo yields a warning that the report is written without it, so the list has one
    // line and the run would still go ahead.
    const auto report = lines_of(check_input("report", (examples / "demo/report.json").string()));
    ASSERT_EQ(report.size(), 1u);
    EXPECT_THAT(report[0], HasSubstr("report_qnw.bmp cannot be placed (not a PNG, JPEG, BMP, GIF or "
                                     "EMF image); the report is written without it"));
    EXPECT_FALSE(cfg.dry_run);
    // Nothing was written on the way.
    EXPECT_FALSE(fs::exists(examples / "vorn/out/HarborView_VORN.xlsx"));
    EXPECT_FALSE(fs::exists(examples / "demo/out/HarborView_Report.xlsx"));
}

TEST(Check, EverySampleIsReadyAndNothingIsWritten) {
    const fs::path examples = example_copy("check_samples");
    // A report folder that is missing is made by the run, not by the check.
    edit(examples / "demo/report.json", [](ojson& d) { d["Common"]["ProjectPath"] = "out/new/deeper"; });
    // Taken after the edit, so any difference at the end comes from the checks themselves,
    // including a created out/new/deeper.
    const std::string before = testing_support::tree_listing(examples);
    const std::pair<const char*, const char*> samples[] = {
        {"report", "demo/report.json"},          {"EquipmentList", "equipment/equipment.json"},
        {"EquipmentList", "equipment/equipment_na.json"}, {"VORN", "vorn/vorn.json"},
        {"VORN", "vorn/vorn_na.json"},           {"ZynNetworkSheet", "network/sites"}};
    for (const auto& [command, input] : samples) {
        SCOPED_TRACE(input);
        const auto r = run_program({"check", command, (examples / input).string()});
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        // Compares the whole output, so an additional warning line would fail the sample too.
        EXPECT_EQ(r.out, (examples / input).string() + ": ready to run\n");
        EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(testing_support::tree_listing(examples), before);
}

TEST(Check, ListsProblemsAsJsonForTheDesignTool) {
    const fs::path examples = example_copy("check_json");
    edit(examples / "vorn/vorn.json", [](ojson& d) {
        // A relative folder is resolved against the document's own folder, hence vorn/nowhere in
        // the message below.
        d["DirPath"] = "nowhere";
        d.erase("Email");
    });
    const auto bad = run_program({"check", "VORN", (examples / "vorn/vorn.json").string(), "--json"});
    EXPECT_EQ(bad.status, 1);
    // Parsing throws if other text is mixed into stdout.
    const ojson list = ojson::parse(bad.out);  // nothing but the list on stdout
    ASSERT_EQ(list.size(), 2u) << bad.out;
    EXPECT_EQ(list[0]["file"], (examples / "vorn/vorn.json").string());
    // A missing top-level key has no member to point at, so the member is null and the key is
    // named in the message.
    EXPECT_TRUE(list[0]["member"].is_null());
    EXPECT_EQ(list[0]["message"], "missing key \"Email\"");
    EXPECT_EQ(list[0]["severity"], "error");
    EXPECT_EQ(list[1]["member"], "DirPath");
    EXPECT_EQ(list[1]["message"],
              "no such folder: " + fs::absolute(examples / "vorn/nowhere").lexically_normal().string());

    const auto good = run_program({"check", "VORN", (examples / "vorn/vorn_na.json").string(), "--json"});
    EXPECT_EQ(good.status, 0);
    // Without problems the output is an empty array, not empty text, so a caller can always parse
    // it.
    EXPECT_EQ(ojson::parse(good.out), ojson::array());

    // A word that names no command is a usage error, as for a run.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"check", "Report", "x.json"}, {"check", "VORN"},
          {"VORN", "x.json", "--json"}, {"check", "VORN", "x.json", "--pdf"}}) {
        // The four calls are a command in the wrong case, a missing path, --json without check,
        // and an option check does not take. Status 2 keeps them apart from status 1, which means
        // that problems were found.
        const auto usage = run_program(args);
        EXPECT_EQ(usage.status, 2) << ::testing::PrintToString(args);
        EXPECT_THAT(usage.err, HasSubstr("hvac-print check COMMAND PATH [--json]"));
    }
}

}  // namespace
}  // namespace hvac::app
