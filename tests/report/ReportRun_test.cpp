#include <fmt/format.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

#include "app/RunProgram.h"
#include "io/util/Paths.h"
#include "report/ReportRunFixture.h"
#include "report/assembly/SheetFactories.h"
#include "report/assembly/SheetSelection.h"
#include "report/framework/Sheet.h"
#include "testutil/ErrorOf.h"

namespace hvac::report::test {
namespace {

// The switches turned off in SetUp leave the proposal as the only sheet, so the progress list
// holds just the fixed values: 11 to 15 up front, 99.9 and 100 at the end. The cell checks then go
// page by page, each row written as page start plus offset: 0, 44, 88, 132 and 176.
TEST_F(ReportRunTest, ProposalReportHasAllFivePageKinds) {
    auto messages = run();
    EXPECT_EQ(values(messages), (std::vector<double>{11, 12, 13, 14, 15, 99.9, 100}));
    ASSERT_TRUE(fs::exists(output()));
    auto book = io::read_xlsx(output().string());
    EXPECT_EQ(book->sheet_names(), (std::vector<std::string>{"Air Conditioning Proposal"}));
    const io::ReadSheet& s = book->sheet_by_name("Air Conditioning Proposal");
    // Cover page.
    EXPECT_EQ(read_text(s, 3, 1), "Harbor View Office Building");
    // Bounds are half-open, so this merge covers rows 3 and 4 and columns 1 to 44. has_merge
    // compares the whole range, so a merge that is one row or column off does not match.
    EXPECT_TRUE(has_merge(s, {3, 5, 1, 45}));
    EXPECT_EQ(read_text(s, 5, 1), "2024-01-15");
    EXPECT_EQ(read_text(s, 20, 1), "Coastal Mechanical Contractors Inc.");
    EXPECT_EQ(read_text(s, 1, 1), "Air Conditioning Proposal");
    EXPECT_EQ(read_text(s, 2, 44), "Harbor View Office Building(Rev. 2)");
    // Customer page: four items.
    EXPECT_EQ(read_text(s, 44 + 3, 1), "Customer and Contractor");
    EXPECT_EQ(read_text(s, 44 + 11, 10), "Customer");
    EXPECT_EQ(read_text(s, 44 + 12, 10), "Company :");
    EXPECT_EQ(read_text(s, 44 + 15, 19), "s.mitchell@harborview.example");
    EXPECT_EQ(read_text(s, 44 + 18, 10), "Contractor");
    EXPECT_EQ(read_text(s, 44 + 19, 19), "Coastal Mechanical Contractors Inc.");
    // Contents.
    EXPECT_EQ(read_text(s, 88 + 5, 3), "Contents");
    EXPECT_EQ(read_text(s, 88 + 7, 7), "1. Customer and Contractor");
    EXPECT_EQ(read_text(s, 88 + 9, 7), "2. Abbreviations");
    // Abbreviations: untitled table, head on row 5.
    EXPECT_EQ(read_text(s, 132 + 3, 3), "Abbreviations");
    EXPECT_EQ(read_text(s, 132 + 5, 4), "Abbreviations");
    EXPECT_EQ(read_text(s, 132 + 6, 4), "ODU");
    // Load summary: six conditions, the room load head on row 19.
    EXPECT_EQ(read_text(s, 176 + 3, 1), "Load Summary");
    // The location text is split at its colon: the caption keeps its trailing space in column 3,
    // and the value keeps the colon in column 9. A text without a colon cannot be split, which the
    // failure cases further down check.
    EXPECT_EQ(read_text(s, 176 + 7, 3), "Location ");
    EXPECT_EQ(read_text(s, 176 + 7, 9), ": Seaside, California");
    EXPECT_EQ(read_text(s, 176 + 10, 4), "Outdoor");
    EXPECT_EQ(read_text(s, 176 + 15, 9), "Relative Humidity (%)");
    EXPECT_EQ(read_text(s, 176 + 18, 3), "Room Load Summary");
    EXPECT_EQ(read_text(s, 176 + 19, 4), "Floor");
    EXPECT_EQ(read_text(s, 176 + 19, 21), "Cooling Load (W)");
    EXPECT_EQ(read_text(s, 176 + 21, 10), "Lobby");
    EXPECT_EQ(read_text(s, 176 + 21, 21), "6200");
    // Page numbers at the foot of the five pages.
    for (int pg = 1; pg <= 5; ++pg) EXPECT_EQ(read_text(s, 44 * pg - 1, 22), std::to_string(pg));
    EXPECT_TRUE(desktop_->infos.empty());

    // Page setup is checked in the raw sheet XML. In the spreadsheet format, paper size 1 is US
    // Letter and 9 is A4. The five row breaks match the five pages.
    const std::string xml = package_part(output(), "xl/worksheets/sheet1.xml");
    EXPECT_NE(xml.find("paperSize=\"1\""), std::string::npos);
    EXPECT_NE(xml.find("scale=\"96\""), std::string::npos);
    EXPECT_NE(xml.find("<rowBreaks count=\"5\""), std::string::npos);
    EXPECT_NE(xml.find("<colBreaks count=\"1\""), std::string::npos);
    EXPECT_NE(xml.find("ht=\"17.75\""), std::string::npos);
    EXPECT_NE(xml.find("showGridLines=\"0\""), std::string::npos);
    EXPECT_NE(xml.find("horizontalCentered=\"1\""), std::string::npos);
}

// Overfills two lists so that each needs a second page. Without the load summary the pages are
// cover, customer, two of contents and two of abbreviations, six in all, so the abbreviations
// start at row 176 instead of 132.
TEST_F(ReportRunTest, LongContentsAndAbbreviationsContinueOnNewPages) {
    ojson& proposal = doc["Proposal"];
    proposal.erase("LoadSummary");
    // The first element is the page title, not an entry, so the loop adds entries 1 to 20 behind
    // it.
    proposal["Contents"] = ojson::array({"Contents"});
    for (int i = 1; i <= 20; ++i) proposal["Contents"].push_back("Entry " + std::to_string(i));
    proposal["Abbreviations"]["Data"] = ojson::array();
    for (int i = 0; i < 60; ++i) {
        proposal["Abbreviations"]["Data"].push_back(
            {"AB" + std::to_string(i), "Text " + std::to_string(i)});
    }
    ASSERT_EQ(run().back().value, 100);
    auto book = io::read_xlsx(output().string());
    const io::ReadSheet& s = book->sheet_by_name("Air Conditioning Proposal");
    // Entries take two rows each from offset 7, so entry 18 sits at 7 + 2 * 17 = 41 and is the
    // last on its page. Entry 19 starts again at offset 7 of the next page.
    EXPECT_EQ(read_text(s, 88 + 41, 7), "18. Entry 18");
    EXPECT_EQ(read_text(s, 132 + 7, 7), "19. Entry 19");
    EXPECT_EQ(read_text(s, 132 + 9, 7), "20. Entry 20");
    // Abbreviations on pages 5 and 6: the continuation repeats the page top and the head.
    EXPECT_EQ(read_text(s, 176 + 5, 4), "Abbreviations");
    // AB0 is at offset 6 and AB36 at 42, so the first page holds 37 rows. The next page has its
    // head at offset 3 and continues with AB37 at 4, which puts the last one, number 59, at 4 + 22
    // = 26.
    EXPECT_EQ(read_text(s, 176 + 6, 4), "AB0");
    EXPECT_EQ(read_text(s, 176 + 42, 4), "AB36");
    EXPECT_EQ(read_text(s, 220 + 1, 1), "Air Conditioning Proposal");
    EXPECT_EQ(read_text(s, 220 + 3, 4), "Abbreviations");
    EXPECT_EQ(read_text(s, 220 + 4, 4), "AB37");
    EXPECT_EQ(read_text(s, 220 + 26, 10), "Text 59");
    EXPECT_EQ(read_text(s, 44 * 6 - 1, 22), "6");
    // The sheet ends on the last row of page six, so its row count is a whole number of pages even
    // though the table stops well above the foot.
    EXPECT_EQ(s.nrows(), 44 * 6);
}

// The region chooses the paper: EU gives A4 and drops the 96 percent scale that the Letter report
// carries. The logo is counted through its picture anchors in the drawing part, one for each of
// the five proposal pages.
TEST_F(ReportRunTest, A4OutsideNorthAmericaAndLogoOnEveryPage) {
    doc["Common"]["Version_region"] = "EU";
    run();
    const std::string xml = package_part(output(), "xl/worksheets/sheet1.xml");
    EXPECT_NE(xml.find("paperSize=\"9\""), std::string::npos);
    EXPECT_EQ(xml.find("scale=\"96\""), std::string::npos);
    const std::string drawing = package_part(output(), "xl/drawings/drawing1.xml");
    std::size_t pictures = 0;
    for (auto pos = drawing.find("<xdr:pic>"); pos != std::string::npos;
         pos = drawing.find("<xdr:pic>", pos + 1)) {
        ++pictures;
    }
    EXPECT_EQ(pictures, 5u);
}

// A stand-in family sheet: `pages` pages of nothing, `steps` progress steps.
class StandInSheet : public Sheet {
  public:
    // Takes the same first four arguments as a sheet factory receives, plus the page and step
    // counts the test wants to see reflected in numbering and progress.
    StandInSheet(const io::ReadSheet* rsc, io::Worksheet& ws, std::optional<JsonRef> data,
                 const std::string& kind, int pages, int steps)
        : Sheet(rsc, ws, std::move(data), kind), pages_(pages), steps_(steps) {}
    // Makes exactly as many progress steps as GetProgressCount announces. The two must agree,
    // because the sheets' share of the bar is divided by the announced total; a mismatch would
    // make it end short of 84 or run past it. The page counter has to move before finish_pages()
    // is called.
    int Write_chapters() override {
        for (int i = 0; i < steps_; ++i) cfg.Qstep(sStep);
        page += pages_;
        return finish_pages();
    }
    int GetProgressCount() const override { return steps_; }

  private:
    int pages_, steps_;
};

class StandInFactories {
  public:
    void add(const std::string& kind, int pages, int steps) {
        saved_.emplace_back(
            kind, set_sheet_factory(kind, [=](const io::ReadSheet* rsc, io::Worksheet& ws,
                                              std::optional<JsonRef> data, const std::string& t) {
                return std::make_unique<StandInSheet>(rsc, ws, std::move(data), t, pages, steps);
            }));
    }
    ~StandInFactories() {
        for (auto& [kind, factory] : saved_) set_sheet_factory(kind, factory);
    }

  private:
    std::vector<std::pair<std::string, SheetFactory>> saved_;
};

// Shows that page numbers follow the order in which sheets are written, not the order of the tabs.
// The installation guide is the last tab, yet it is written right after VELTO Z and gets page 4,
// while ERV, the third tab, is written last and gets page 7.
TEST_F(ReportRunTest, PagesAreNumberedInWritingOrderAndProgressReaches84) {
    // SetUp has already put the demo template under this name, and copy_file throws on an existing
    // target unless told to overwrite.
    fs::copy_file(fs::path(HVAC_SOURCE_DIR) / "tests/report/data/empty_sheets/ORVO_HVAC.xls",
                  dir / "ORVO_HVAC.xls", fs::copy_options::overwrite_existing);
    StandInFactories stand_ins;
    stand_ins.add("VELTO Z", 2, 3);
    stand_ins.add("Comm.Kit Installation Guide", 1, 1);
    stand_ins.add("ERV", 1, 2);
    stand_ins.add("SPLIT DOAS", 2, 2);
    // Built before the assignment below, which replaces the object this entry is read from. With
    // only the contents left, the proposal shrinks to one page, so VELTO Z starts on page 2.
    ojson contents_only = {{"Contents", doc["Proposal"]["Contents"]}};
    doc["Proposal"] = contents_only;
    erase_families();
    for (const char* family : {"VeltoZ", "ERV", "SplitDOAS"}) doc[family] = ojson::object();
    doc["Common"]["ReportItems"]["ModelSummary"] = true;
    doc["Common"]["isEEVKit"] = 1;
    auto messages = run();
    ASSERT_EQ(failure_text(messages), "<no failure>");

    auto v = values(messages);
    ASSERT_EQ(v.size(), 5u + 8u + 2u);
    EXPECT_EQ(std::vector<double>(v.begin(), v.begin() + 5),
              (std::vector<double>{11, 12, 13, 14, 15}));
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(v[5 + i], 10.5 * (i + 1), 1e-9);
    EXPECT_EQ(v[13], 99.9);
    EXPECT_EQ(v[14], 100);

    auto book = io::read_xlsx(output().string());
    EXPECT_EQ(book->sheet_names(),
              (std::vector<std::string>{"Air Conditioning Proposal", "VELTO Z", "ERV", "SPLIT DOAS",
                                        "Comm.Kit Installation Guide"}));
    struct First {
        const char* sheet;
        int col;
        std::vector<std::string> numbers;
    };
    // Listed in writing order, so the numbers run from 1 to 7 down the table. The proposal carries
    // its page number in column 22, the family sheets in column 19.
    const First expected[] = {{"Air Conditioning Proposal", 22, {"1"}},
                              {"VELTO Z", 19, {"2", "3"}},
                              {"Comm.Kit Installation Guide", 19, {"4"}},
                              {"SPLIT DOAS", 19, {"5", "6"}},
                              {"ERV", 19, {"7"}}};
    for (const auto& e : expected) {
        const io::ReadSheet& s = book->sheet_by_name(e.sheet);
        for (std::size_t i = 0; i < e.numbers.size(); ++i) {
            // The last row of the sheet's own page i + 1: row 43 for its first page, 87 for its
            // second. The row restarts with each sheet while the number goes on counting.
            EXPECT_EQ(read_text(s, 44 * static_cast<int>(i + 1) - 1, e.col), e.numbers[i])
                << e.sheet;
        }
    }
}

// The sheets' share is counted in whole steps: fifteen steps of 84 / 15 end
// exactly on 84 (adding them up ends at 83.99999999999999), and each value
// is the exact fraction of the steps made so far.
TEST_F(ReportRunTest, SheetsShareEndsExactlyOn84WhateverTheStepCount) {
    fs::copy_file(fs::path(HVAC_SOURCE_DIR) / "tests/report/data/empty_sheets/ORVO_HVAC.xls",
                  dir / "ORVO_HVAC.xls", fs::copy_options::overwrite_existing);
    StandInFactories stand_ins;
    stand_ins.add("VELTO Z", 1, 7);
    stand_ins.add("ERV", 1, 8);
    doc.erase("Proposal");
    erase_families();
    for (const char* family : {"VeltoZ", "ERV"}) doc[family] = ojson::object();
    doc["Common"]["ReportItems"]["ModelSummary"] = true;
    const auto v = values(run());
    ASSERT_EQ(v.size(), 5u + 15u + 2u);
    // Compared exactly, not within a tolerance, because rounding is what the test is about.
    // Multiplying before dividing keeps the end clean: step 1 gives 84 / 15 = 5.6, and step 15
    // gives 1260 / 15, which is exactly 84.
    for (int k = 1; k <= 15; ++k) EXPECT_EQ(v[4 + k], 84.0 * k / 15) << k;
    EXPECT_EQ(v[19], 84.0);
}

// The family data stays in the document, but SetUp has switched off the items that would bring it
// into the report. With the proposal gone as well, no sheet is written, and the run must still
// report its fixed progress values and save a workbook.
TEST_F(ReportRunTest, NothingSelectedGivesAnEmptyWorkbookWithOneStepBudget) {
    doc.erase("Proposal");
    auto messages = run();
    EXPECT_EQ(values(messages), (std::vector<double>{11, 12, 13, 14, 15, 99.9, 100}));
    EXPECT_TRUE(fs::exists(output()));
}

TEST_F(ReportRunTest, PriceWorkbookOfManySheetsNeverMovesTheBarBackwards) {
    fs::copy_file(fs::path(HVAC_SOURCE_DIR) / "tests" / "data" / "prices" / "many_sheets.xls",
                  dir / "prices.xls");
    // Without the proposal the only additional progress comes from reading the price workbook,
    // whose relative name is looked up beside the document.
    doc.erase("Proposal");
    doc["bUnitCost"] = true;
    doc["UnitCostTemplate"] = "prices.xls";
    const std::vector<double> v = values(run());
    // Thirty-two values come before the usual seven. The last of them, at index 31, is 10, so
    // reading the prices stays below the 11 that starts the fixed part, however many sheets the
    // workbook has. Equal neighbours are allowed; a drop is not.
    ASSERT_EQ(v.size(), 2u + 30 + 7);
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
    EXPECT_EQ(v[2 + 30 - 1], 10);
    EXPECT_EQ(std::vector<double>(v.end() - 7, v.end()),
              (std::vector<double>{11, 12, 13, 14, 15, 99.9, 100}));
}

TEST_F(ReportRunTest, MissingPricesAreListedOnceInTheInformationBox) {
    // Checks the wording and the filtering of the closing box: the empty model name is left out,
    // and the numeric model 12.0 is printed as 12. The box of the first run is cleared, so only
    // the second run is counted.
    fs::copy_file(demo / "UnitCost.xls", dir / "UnitCost.xls");
    doc["bUnitCost"] = true;
    cfg.missing_sheet_list = {};
    run();
    // The proposal prices nothing; seed the lists as the cost tables would.
    cfg.reset();
    previous_ = desktop::install(desktop_);
    desktop_->infos.clear();
    fs::remove_all(dir / "out");
    // Set after the reset, which would otherwise undo it, and before run(), which picks up the
    // lists as they stand.
    cfg.missing_price_list = {std::string("X1"), std::string(""), 12.0};
    cfg.missing_sheet_list = {"BRANCH", "PIPE"};
    doc["bUnitCost"] = false;
    run();
    ASSERT_EQ(desktop_->infos.size(), 1u);
    EXPECT_EQ(desktop_->infos[0],
              "Info|These sheets are missing in the unit price workbook:\n - BRANCH, PIPE\n\n"
              "No unit price was found for these models:\n - X1, 12\n\n"
              "Please ask your sales representative for current prices.");
}

// The user takes a while to close the information box.
class SlowUserDesktop : public RecordingDesktop {
  public:
    // Blocks before recording, the way a modal box holds up the run until it is closed. sleep_for
    // waits at least the time given, so the one-second bound in the test below is reliable.
    void show_info(const std::string& title, const std::string& text) override {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        RecordingDesktop::show_info(title, text);
    }
};

// Compares the elapsed time the program prints with the time measured around run(). The measured
// time includes the full second spent in the box, so the printed one has to be at least a second
// shorter.
TEST_F(ReportRunTest, ElapsedTimeLeavesOutTheWaitForTheUser) {
    auto slow = std::make_shared<SlowUserDesktop>();
    // The returned handler is dropped on purpose: previous_ still holds the one from SetUp, and
    // that is what TearDown restores.
    desktop::install(slow);
    // One missing sheet is enough to raise the box; without it there would be no wait to leave
    // out.
    cfg.missing_sheet_list = {"BRANCH"};
    testing::internal::CaptureStdout();
    const auto start = std::chrono::steady_clock::now();
    run();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_EQ(slow->infos.size(), 1u);
    const auto at = printed.find("Elapsed time: ");
    ASSERT_NE(at, std::string::npos) << printed;
    // The caption is 14 characters long, so the number starts right behind it. stod stops at the
    // first character that does not belong to the number, so a unit after it does no harm.
    const double elapsed = std::stod(printed.substr(at + 14));
    EXPECT_GE(elapsed, 0);
    EXPECT_GE(wall.count() - elapsed, 1.0) << "elapsed " << elapsed << " s of " << wall.count();
}

// A document without some of the message texts must still list what is missing. Without the price
// heading, the model list follows with no caption; without any of the texts, only the two bare
// lists remain under the Info title.
TEST_F(ReportRunTest, MissingMessageTextsLeaveAPlainListAndTheWorkbookWritten) {
    struct Case {
        const char* erase;  // from CostString, or the whole CostString
        const char* info;
    };
    // The order matters, because the document is not restored between cases: the first one removes
    // a single text from CostString, which has to exist for that, and the second removes the whole
    // object.
    const Case cases[] = {
        {"MissingPriceMsg",
         "Info|These sheets are missing in the unit price workbook:\n - BRANCH\n\n - X1\n\n"
         "Please ask your sales representative for current prices."},
        {"CostString", "Info| - BRANCH\n\n - X1\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.erase);
        cfg.reset();
        previous_ = desktop::install(desktop_);
        desktop_->infos.clear();
        fs::remove_all(dir / "out");
        ojson& common = doc["Common"];
        if (std::string(c.erase) == "CostString") {
            common.erase("CostString");
        } else {
            common["CostString"].erase(c.erase);
        }
        cfg.missing_price_list = {std::string("X1")};
        cfg.missing_sheet_list = {"BRANCH"};
        const auto messages = run();
        EXPECT_EQ(failure_text(messages), "<no failure>");
        EXPECT_EQ(messages.back().value, 100);
        EXPECT_TRUE(fs::exists(output()));
        ASSERT_EQ(desktop_->infos.size(), 1u);
        EXPECT_EQ(desktop_->infos[0], c.info);
    }
}

// A logo that cannot be placed is reported with value -1 but does not end the run, so here -1 is
// followed by more progress and a final 100. Code that treats any -1 as the end of a run would get
// this case wrong.
TEST_F(ReportRunTest, MissingOrDamagedLogoIsReportedAndTheReportIsStillWritten) {
    const fs::path logo = dir / "report_qnw.bmp";
    struct Case {
        const char* name;
        std::function<void()> damage;
        std::string reason;
    };
    const Case cases[] = {
        {"missing", [&] { fs::remove(logo); }, "no such file"},
        {"a folder", [&] { fs::create_directory(logo); }, "a folder, not an image file"},
        {"truncated",
         [&] {
             fs::copy_file(demo / "report_qnw.bmp", logo);
             fs::resize_file(logo, 100);
         },
         "truncated BMP data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cfg.reset();
        // remove_all copes with whatever the case before left here, be it a file, a folder or
        // nothing. The truncated case needs the name to be free, since it copies a fresh logo and
        // cuts it to 100 bytes.
        fs::remove_all(logo);
        fs::remove_all(dir / "out");
        c.damage();
        auto messages = run();
        EXPECT_EQ(failure_text(messages), "the logo " + logo.string() + " cannot be placed (" +
                                              c.reason + "); the report is written without it");
        EXPECT_EQ(messages.back().value, 100);
        ASSERT_TRUE(fs::exists(output()));
        // package_part returns an empty text for an absent part, but also for a package it cannot
        // open, so the existence check above has to come first.
        EXPECT_EQ(package_part(output(), "xl/media/image1.bmp"), "") << "no logo placed";
    }

    cfg.reset();
    fs::remove_all(logo);
    fs::remove_all(dir / "out");
    // This region's report does not miss the logo: the file is gone here as well, yet no failure
    // is reported.
    doc["Common"]["Version_region"] = "TAMSORI";
    const auto messages = run();
    EXPECT_EQ(failure_text(messages), "<no failure>");
}

TEST_F(ReportRunTest, DebugModeOpensTheWorkbookBeforeTheEnd) {
    cfg.DEBUG = true;
    run();
    EXPECT_EQ(desktop_->opened, (std::vector<std::string>{output().string()}));
}

// One table of runs that must stop. Each case changes the document or the project folder, and the
// last message must have value -1 and name the place to correct, by member path where the document
// is at fault.
TEST_F(ReportRunTest, FailuresEndTheRunWithTheirMessageAndLeaveNoFile) {
    struct Case {
        const char* name;
        // Receives the whole fixture because some cases edit the document while others remove or
        // replace files in the project folder.
        std::function<void(ReportRunTest&)> arrange;
        std::string message;  // expected -1 text, "*" prefix: contains, "^": starts with
    };
    // At 300 characters the name exceeds the 255 that common file systems allow for one path
    // component, so the workbook cannot be created under it.
    const std::string long_name(300, 'x');
    const std::vector<Case> cases = {
        {"missing key", [](ReportRunTest& t) { t.doc["Common"].erase("FileName"); },
         "report.json: Common: missing key \"FileName\""},
        {"wrong type", [](ReportRunTest& t) { t.doc["Common"]["ReportItems"]["Tree"] = "yes"; },
         "report.json: Common.ReportItems.Tree: expected a flag (true, false or a number), found "
         "string"},
        {"missing report item",
         [](ReportRunTest& t) { t.doc["Common"]["ReportItems"].erase("OilTrap"); },
         "report.json: Common.ReportItems: missing key \"OilTrap\""},
        {"proposal key", [](ReportRunTest& t) { t.doc["Proposal"].erase("Title"); },
         "report.json: Proposal: missing key \"Title\""},
        {"too few customer values",
         [](ReportRunTest& t) { t.doc["Proposal"]["TitlePage"]["Customer"].erase(3); },
         "report.json: Proposal.TitlePage.Customer: missing entry [3] (the list has 3)"},
        {"location without colon",
         [](ReportRunTest& t) {
             t.doc["Proposal"]["LoadSummary"]["Strings"]["Title"][2] = "Seaside";
         },
         "report.json: Proposal.LoadSummary.Strings.Title[2]: expected a text with \":\" between "
         "caption and value"},
        {"output folder is a file",
         [](ReportRunTest& t) {
             // A plain file stands where a parent folder is needed, so creating blocked/out fails
             // whatever rights the user has.
             std::ofstream(t.dir / "blocked") << "x";
             t.doc["Common"]["ProjectPath"] = "blocked/out";
         },
         "*report.json: Common.ProjectPath: cannot create the output folder"},
        {"output name in a missing folder",
         [](ReportRunTest& t) { t.doc["Common"]["FileName"] = "no/such/report"; },
         "*report.json: Common.FileName: no such folder: "},
        {"missing unit price workbook",
         [](ReportRunTest& t) {
             t.doc["bUnitCost"] = true;
             t.doc["UnitCostTemplate"] = "absent.xls";
         },
         "*report.json: UnitCostTemplate: "},
        {"output folder under /proc",
         [](ReportRunTest& t) { t.doc["Common"]["ProjectPath"] = "/proc/hvac_report"; },
         "*" + native_path("/proc/hvac_report")},
        {"name too long", [&](ReportRunTest& t) { t.doc["Common"]["FileName"] = long_name; },
         "*" + long_name},
        {"missing template", [](ReportRunTest& t) { fs::remove(t.dir / "ORVO_HVAC.xls"); },
         "*ORVO_HVAC.xls"},
        {"missing template sheet",
         [](ReportRunTest& t) {
             fs::copy_file(
                 fs::path(HVAC_SOURCE_DIR) / "tests/report/data/no_main_sheet/ORVO_HVAC.xls",
                 t.dir / "ORVO_HVAC.xls", fs::copy_options::overwrite_existing);
         },
         "*TEMPLATE_MAIN"},
        // Named once, by the path that was given.
        {"invalid JSON", [](ReportRunTest&) {}, "^" + (dir / "report.json").string() + ": invalid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cfg.reset();
        // The folder is rebuilt for each case, since earlier ones may have deleted the template,
        // swapped it or left a blocking file behind.
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(demo / "ORVO_HVAC.xls", dir / "ORVO_HVAC.xls");
        fs::copy_file(demo / "report_qnw.bmp", dir / "report_qnw.bmp");
        // Keeps the document as it was before the case, so that the damage of one case does not
        // add to the next.
        ojson saved = doc;
        c.arrange(*this);
        std::vector<ProgressMessage> messages;
        // The broken text has to be written here and passed to run_path, because run() would first
        // overwrite the file with the valid document.
        if (std::string(c.name) == "invalid JSON") {
            std::ofstream(dir / "report.json") << "{\"Common\": ";
            messages = run_path((dir / "report.json").string());
        } else {
            messages = run();
        }
        doc = saved;
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back().value, -1);
        const std::string text = messages.back().text;
        if (c.message.front() == '*') {
            EXPECT_NE(text.find(c.message.substr(1)), std::string::npos) << text;
        } else if (c.message.front() == '^') {
            EXPECT_TRUE(text.starts_with(c.message.substr(1))) << text;
        } else {
            EXPECT_EQ(text, c.message);
        }
        // Searches the whole project folder, so a partly written workbook in any subfolder counts
        // as well. The template is an .xls file and does not trigger the check.
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            EXPECT_NE(entry.path().extension(), ".xlsx") << entry.path();
        }
    }
}

// Damage found by running every sample with broken members: each message
// names the member to fix, on the whole demo with every sheet selected.
TEST_F(ReportRunTest, DamagedDemoMembersAreNamedInTheMessage) {
    struct Case {
        const char* name;
        std::function<void(ojson&)> damage;
        std::string message;  // the -1 text contains this
    };
    // The first label has 40,000 characters, more than the 32,767 an Excel cell can hold. The
    // others empty a list of head texts or drop one key of a record, and the expected text
    // includes the index of the damaged element where there is one.
    const std::vector<Case> cases = {
        {"label longer than a cell",
         [](ojson& d) { d["ACS"]["System"][1]["Title"] = std::string(40000, 'x'); },
         "report.json: ACS.System[1].Title: text of 40000 characters"},
        {"family head texts",
         [](ojson& d) { d["AHU"]["Strings"]["ValidProperty"] = ojson::array(); },
         "report.json: AHU.Strings.ValidProperty: 0 head texts, but the template sheet "
         "\"TEMPLATE_VELTOZ_TXV\""},
        {"cost head texts",
         [](ojson& d) { d["Common"]["CostString"]["PIPE"] = ojson::array(); },
         "report.json: Common.CostString.PIPE: 0 head texts"},
        {"project cost record",
         [](ojson& d) { d["ACS"]["Cost"]["Controller"][2].erase("ModelName"); },
         "report.json: ACS.Cost.Controller[2]: Unit pricing template - data key error"},
    };
    // Loaded afresh because the fixture's doc has most sheets switched off, and damage in a sheet
    // that is not written would go unnoticed.
    const ojson demo_doc = load_json_file((demo / "report.json").string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cfg.reset();
        fs::remove_all(dir);
        // The whole demo folder is copied, not just template and logo, since the full report also
        // needs the drawings. An out folder that comes along is removed, so that the final check
        // speaks only for this run.
        fs::copy(demo, dir, fs::copy_options::recursive);
        fs::remove_all(dir / "out");
        doc = demo_doc;
        c.damage(doc);
        const auto messages = run();
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back().value, -1);
        EXPECT_THAT(failure_text(messages), ::testing::HasSubstr(c.message));
        EXPECT_FALSE(fs::exists(output()));
    }
}

// A drawing that is missing or cannot be read does not cost the report: its
// place names it, the closing information lists it, and the run ends with 100.
TEST_F(ReportRunTest, DrawingsThatCannotBePlacedAreMarkedAndListed) {
    struct Case {
        const char* name;
        // Gets the folder as well as the document, because the truncated cases shorten a copied
        // file and leave its name in the document valid.
        std::function<void(ojson&, const fs::path&)> damage;
        std::string sheet;
        std::string file;  // as listed
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"kit drawings in an empty drawing folder",
         [](ojson& d, const fs::path&) { d["Common"]["SystemPath"] = ""; },
         // The empty folder member is the document's folder, not the working one.
         "Comm.Kit Installation Guide", (dir / "EEVKit_Details_1.emf").string(), "no such file"},
        {"oil trap picture missing",
         [](ojson& d, const fs::path&) { d["VeltoZ"]["OilTrap"]["ImageName"] = "drawings/none.png"; },
         "VELTO Z", "drawings/none.png", "no such file"},
        {"tree is a folder",
         [](ojson& d, const fs::path&) { d["Multi"]["Tree"][0]["ImageName"] = "drawings"; },
         "MULTI, SINGLE CAC", "drawings", "a folder, not an image file"},
        {"truncated chart",
         [](ojson& d, const fs::path& folder) {
             fs::resize_file(folder / "drawings" / "ERV_Chart_2.png", 300);
             (void)d;
         },
         "ERV", "ERV_Chart_2.png", "damaged PNG data"},
        {"control system drawing",
         [](ojson& d, const fs::path&) {
             d["ACS"]["System"][1]["Images"]["ImageName"] = "drawings/none.png";
         },
         "CONTROL SYSTEM", "drawings/none.png", "no such file"},
        {"psychrometric chart",
         [](ojson& d, const fs::path&) {
             d["Single"]["System"][0]["Psychrometric"]["ImageName"] = "drawings/none.png";
         },
         "SINGLE", "drawings/none.png", "no such file"},
        {"fan chart",
         [](ojson& d, const fs::path&) {
             d["SplitDOAS"]["System"][0]["IDUDOAS"]["FanPerform"][1]["ImageName"] =
                 "drawings/none.png";
         },
         "SPLIT DOAS", "drawings/none.png", "no such file"},
        {"schematic that is no image",
         [](ojson& d, const fs::path&) {
             // The document itself serves as the wrong file: it is sure to exist by the time
             // drawings are placed, so the reason must be its content and not a missing file.
             d["VeltoZ"]["Schematic"][0]["ImageName"] = "report.json";
         },
         "VELTO Z", "report.json", "not a PNG, JPEG, BMP, GIF or EMF image"},
        {"truncated kit metafile",
         [](ojson& d, const fs::path& folder) {
             fs::resize_file(folder / "drawings" / "EEVKit_Details_3.emf", 120);
             (void)d;
         },
         "Comm.Kit Installation Guide", "EEVKit_Details_3.emf", "truncated EMF data"},
    };
    const ojson demo_doc = load_json_file((demo / "report.json").string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cfg.reset();
        // The same recorder serves all cases, so the boxes of the previous one must go before the
        // check for exactly one.
        desktop_->infos.clear();
        fs::remove_all(dir);
        fs::copy(demo, dir, fs::copy_options::recursive);
        fs::remove_all(dir / "out");
        fs::create_directory(dir / "out");
        doc = demo_doc;
        c.damage(doc, dir);
        const auto messages = run();
        EXPECT_EQ(failure_text(messages), "<no failure>");
        EXPECT_EQ(messages.back().value, 100);
        ASSERT_EQ(desktop_->infos.size(), 1u);
        EXPECT_THAT(desktop_->infos[0], ::testing::HasSubstr("These drawings could not be placed:"));
        // Named with the system's separators, as every path a run shows.
        const std::string file = native_path(c.file);
        EXPECT_THAT(desktop_->infos[0], ::testing::HasSubstr(file));
        EXPECT_THAT(desktop_->infos[0], ::testing::HasSubstr(c.reason));
        auto book = io::read_xlsx(output().string());
        const io::ReadSheet& sheet = book->sheet_by_name(c.sheet);
        // Looks for a cell whose text starts with the marker and also contains the file name.
        // rfind with position 0 is a prefix test. The search covers the first 40 columns of each
        // row and stops at the first hit.
        bool marked = false;
        for (int row = 0; row < sheet.nrows() && !marked; ++row) {
            for (int col = 0; col < 40 && !marked; ++col) {
                const std::string text = sheet.cell_value(row, col).text;
                marked = text.rfind("Drawing not placed: ", 0) == 0 &&
                         text.find(file) != std::string::npos;
            }
        }
        EXPECT_TRUE(marked) << "the drawing's place names it";
    }
}

// The run stops before its first progress value, so -1 is the only message. In the second call
// neither the document nor its folder exists, and the message must still not put the blame on the
// template.
TEST_F(ReportRunTest, MissingDocumentHasItsOwnMessage) {
    auto messages = run_path((dir / "absent.json").string());
    EXPECT_EQ(values(messages), (std::vector<double>{-1}));
    // The document is looked for before the template beside it.
    EXPECT_EQ(messages[0].text, "Failed to load data file to print.\n" +
                                    (dir / "absent.json").string() + ": no such file");
    auto nowhere = run_path((dir / "no" / "folder" / "report.json").string());
    EXPECT_EQ(nowhere[0].text.find("ORVO_HVAC"), std::string::npos) << nowhere[0].text;
}

// Bypasses run(), which writes to report.json, to show that the template is found through the
// document's folder and not through its name.
TEST_F(ReportRunTest, DocumentWithAnyNameFindsTemplateBesideIt) {
    std::ofstream(dir / "my-project-report.json") << doc.dump();
    auto messages = run_path((dir / "my-project-report.json").string());
    EXPECT_EQ(messages.back().value, 100);
}

TEST_F(ReportRunTest, FailedRunLeavesAnExistingReportUntouched) {
    fs::create_directories(dir / "out");
    // Plain text instead of a real workbook: a write or truncation by the failing run would show
    // in the comparison below.
    std::ofstream(output()) << "earlier report";
    doc["Proposal"].erase("Title");
    auto messages = run();
    EXPECT_EQ(messages.back().value, -1);
    std::ifstream in(output());
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "earlier report");
}

// The run does its work and fails only when the workbook is put in place. The folder and its
// content must survive, and the message must name the path.
TEST_F(ReportRunTest, OutputThatCannotBeReplacedIsReportedAndKept) {
    // A folder standing where the workbook goes: the system refuses even root.
    fs::create_directories(output());
    std::ofstream(output() / "inside.txt") << "kept";
    auto messages = run();
    EXPECT_EQ(messages.back().value, -1);
    EXPECT_NE(messages.back().text.find(output().string()), std::string::npos)
        << messages.back().text;
    EXPECT_TRUE(fs::is_directory(output()));
    EXPECT_TRUE(fs::exists(output() / "inside.txt"));
    // The blocked folder is the only entry left in out, so no temporary file of the failed run
    // stays behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()), 1);
    EXPECT_TRUE(desktop_->warnings.empty()) << "not a permission problem";
}

// The price workbook and the output are the same file under two spellings, so comparing the paths
// as plain text would not notice it. The number 1 also serves as a true flag for bUnitCost.
TEST_F(ReportRunTest, OutputOverAnInputIsRefusedAndTheInputKept) {
    fs::create_directories(dir / "out");
    std::ofstream(dir / "out" / "unit prices.xlsx") << "prices";
    doc["bUnitCost"] = 1;
    doc["UnitCostTemplate"] = "out/../out/unit prices.xlsx";
    doc["Common"]["FileName"] = "unit prices";
    auto messages = run();
    EXPECT_EQ(messages.back().value, -1);
    EXPECT_NE(messages.back().text.find("UnitCostTemplate"), std::string::npos)
        << messages.back().text;
    std::ifstream in(dir / "out" / "unit prices.xlsx");
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "prices");
}

TEST(SheetSelectionTest, EverySelectableSheetHasAWriterAndAKindOfItsOwn) {
    std::set<SheetKind> kinds;
    for (const auto& choice : sheet_choices()) {
        EXPECT_TRUE(find_sheet_factory(choice.tSheet)) << choice.output_name;
        // insert() reports false in second when the kind is already in the set, so two choices
        // that share a kind fail here.
        EXPECT_TRUE(kinds.insert(sheet_kind(choice.tSheet)).second) << choice.tSheet;
    }
    // A sheet text only differing in case or spacing is no kind at all.
    for (const char* text : {"Velto Z", "VELTOZ", "", "MULTI "}) {
        EXPECT_EQ(test_util::error_of([&] { sheet_kind(text); }),
                  fmt::format("\"{}\" is not a report sheet", text));
    }
}

// A read-only output is refused on every system and for every user, as
// Windows refuses it, before any work; the earlier report stays. The box that
// asks to close the file is for a file held open, not for a read-only one.
TEST_F(ReportRunTest, ReadOnlyOutputIsRefusedBeforeTheWork) {
    fs::create_directories(dir / "out");
    std::ofstream(output()) << "earlier report";
    fs::permissions(output(), fs::perms::owner_read);
    auto messages = run();
    // Write access is given back before the first ASSERT, which would leave the test at once on
    // failure; the file must be deletable when TearDown clears the folder.
    fs::permissions(output(), fs::perms::owner_all);
    // A single message means that not even the first progress value, 11, was sent before the
    // refusal.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.back().value, -1);
    EXPECT_EQ(messages.back().text, "report.json: Common.FileName: " +
                                        fs::absolute(output()).lexically_normal().string() +
                                        " is read-only, so it cannot be replaced");
    EXPECT_TRUE(desktop_->warnings.empty());
    std::ifstream in(output());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier report");
}

}  // namespace
}  // namespace hvac::report::test

namespace hvac::report::test {
namespace {

// Goes through the program's command line instead of calling the report function, so the exit
// status is checked too. A missing logo gives status 1 and a message on the error output although
// the report is written, so a script cannot take status 1 to mean that there is no workbook.
TEST_F(ReportRunTest, ProgramWritesTheReportHeadlessAndFailsOnMissingLogo) {
    std::ofstream(dir / "report.json") << doc.dump(2);
    auto ok =
        testing_support::run_program({"report", (dir / "report.json").string(), "--headless"});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_TRUE(fs::exists(output()));

    // The first workbook is removed so that the last check can only be met by the second run.
    fs::remove_all(dir / "out");
    fs::remove(dir / "report_qnw.bmp");
    auto no_logo =
        testing_support::run_program({"report", (dir / "report.json").string(), "--headless"});
    EXPECT_EQ(no_logo.status, 1);
    EXPECT_NE(no_logo.err.find("the logo " + (dir / "report_qnw.bmp").string() +
                               " cannot be placed (no such file)"),
              std::string::npos)
        << no_logo.err;
    EXPECT_TRUE(fs::exists(output())) << "the run goes on after the logo message";
}

}  // namespace
}  // namespace hvac::report::test
