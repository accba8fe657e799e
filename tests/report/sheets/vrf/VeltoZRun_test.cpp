// The demo's VELTO Z, STD AHU and kit guide sheets written by a whole report
// run and read back.
#include <algorithm>

#include "io/xlsx/XlsxReader.h"
#include "report/ReportFixture.h"
#include "report/ReportRunFixture.h"

namespace hvac::report::test {
namespace {

class VeltoZRunTest : public ReportRunTest {
  public:
    // The two families come from a second read of the demo's report.json, so they can be put back
    // after erase_families() has emptied the fixture's own document.
    void SetUp() override {
        ReportRunTest::SetUp();
        const ojson demo_doc = load_json_file((demo / "report.json").string());
        erase_families();
        doc["VeltoZ"] = demo_doc["VeltoZ"];
        doc["STD_AHU"] = demo_doc["STD_AHU"];
        doc["Common"]["ReportItems"]["OilTrap"] = true;
        doc["Common"]["ReportItems"]["SystemTypeCost"] = 1;
        doc["Common"]["isEEVKit"] = 1;
        // Without the recursive option fs::copy takes just the files lying directly in the folder
        // and leaves subfolders out.
        fs::copy(demo / "drawings", dir / "drawings");
    }
    // The page number written at the foot of page p (from 1) of a sheet.
    static std::string page_number(const io::ReadSheet& sheet, int p) {
        // Pages are 44 rows high and the number stands in the last row, column 19: page 1 reads
        // row 43, page 2 row 87.
        return read_text(sheet, 44 * p - 1, 19);
    }
    // Rounds up, so a partly filled last page counts: 44 rows give 1 page, 45 give 2, and an empty
    // sheet gives 0.
    static int pages(const io::ReadSheet& sheet) { return (sheet.nrows() + 43) / 44; }
};

TEST_F(VeltoZRunTest, SheetsGuideAndPageNumbersInWritingOrder) {
    const auto messages = run();
    ASSERT_EQ(failure_text(messages), "<no failure>");
    const auto v = values(messages);
    ASSERT_GE(v.size(), 3u);
    // The running total is third from the end, before 99.9 and the closing value. The size check
    // above keeps the unsigned index from wrapping.
    EXPECT_NEAR(v[v.size() - 3], 84, 1e-9) << "every counted step is made";
    EXPECT_DOUBLE_EQ(v[v.size() - 2], 99.9);

    auto book = io::read_xlsx(output().string());
    const io::ReadSheet& velto = book->sheet_by_name("VELTO Z");
    const io::ReadSheet& guide = book->sheet_by_name("Comm.Kit Installation Guide");
    const io::ReadSheet& ahu = book->sheet_by_name("STD AHU");
    const int velto_pages = pages(velto);
    // Proposal pages come first.
    const int proposal_pages = pages(book->sheet_by_name("Air Conditioning Proposal"));
    // Page numbers run on through the workbook, so a sheet's first number is the page count of the
    // sheets before it plus one.
    EXPECT_EQ(page_number(velto, 1), std::to_string(proposal_pages + 1));
    ASSERT_EQ(pages(guide), 7);
    for (int p = 1; p <= 7; ++p) {
        EXPECT_EQ(page_number(guide, p), std::to_string(proposal_pages + velto_pages + p));
        EXPECT_EQ(read_text(guide, 44 * (p - 1) + 1, 1), "Comm.Kit Installation Guide");
        EXPECT_EQ(read_text(guide, 44 * (p - 1) + 3, 1), "Communication Kit Installation Guide");
    }
    // The guide takes seven numbers after the Velto Z pages, which makes the first STD AHU page
    // the eighth.
    EXPECT_EQ(page_number(ahu, 1), std::to_string(proposal_pages + velto_pages + 8));
    for (int p = 1; p <= pages(ahu); ++p) EXPECT_EQ(read_text(ahu, 44 * (p - 1) + 1, 1), "STD AHU");

    // The seven drawings go into the package as metafiles.
    int metafiles = 0;
    // Probes the package by part name. A name that yields nothing adds 0, and a metafile numbered
    // above 60 would go uncounted.
    for (int i = 1; i <= 60; ++i) {
        metafiles += !package_part(output(), "xl/media/image" + std::to_string(i) + ".emf").empty();
    }
    EXPECT_EQ(metafiles, 7);
}

TEST_F(VeltoZRunTest, FaultsEndTheRunNamingThePlaceAndKeepTheEarlierReport) {
    struct Case {
        const char* name;
        std::function<void(ojson&)> damage;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"no Strings", [](ojson& d) { d["VeltoZ"]["Summary"].erase("Strings"); },
         "report.json: VeltoZ.Summary: missing key \"Strings\""},
        {"short TableTitle",
         [](ojson& d) {
             // Entries 0 to 19 stay. The erase needs a demo list of at least 20 entries.
             auto& t = d["VeltoZ"]["System"][1]["Strings"]["TableTitle"];
             t.erase(t.begin() + 20, t.end());
         },
         "report.json: VeltoZ.System[1].Strings.TableTitle: missing entry [21]"},
        {"unit row that is no record",
         [](ojson& d) { d["VeltoZ"]["Summary"]["IDU"][0] = -1; },
         "report.json: VeltoZ.Summary.IDU[0]: expected a record of the table's columns"},
        {"outdoor row that is no record",
         [](ojson& d) { d["VeltoZ"]["Summary"]["ODU"][1] = "nan"; },
         "report.json: VeltoZ.Summary.ODU[1]: expected a record of the table's columns"},
        {"length not a number",
         [](ojson& d) { d["VeltoZ"]["Summary"]["PIPE"][1]["Length"] = "long"; },
         "report.json: VeltoZ.Summary.PIPE[1].Length: the pipe length is not a number"},
    };
    for (const auto& c : cases) {
        fs::create_directories(dir / "out");
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the run starts.
        std::ofstream(output()) << "earlier report";
        // The damage is made in the shared document, which is put back right after the run so that
        // the next case starts from intact data.
        const ojson kept = doc;
        c.damage(doc);
        const auto messages = run();
        doc = kept;
        ASSERT_FALSE(messages.empty());
        // A failed run ends with a message of value -1 whose text names the place in the document.
        EXPECT_EQ(messages.back().value, -1) << c.name;
        EXPECT_NE(messages.back().text.find(c.message), std::string::npos)
            << c.name << ": " << messages.back().text;
        std::ifstream in(output());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, "earlier report") << c.name;
    }
}

}  // namespace
}  // namespace hvac::report::test
