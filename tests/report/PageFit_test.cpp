// Documents shaped unlike the demo (more notes than a block's usual rows,
// texts longer than their cells) written by whole report runs: every text is
// printed in full, and the layout checker, on in every test run, fails the run
// when a block writes over another or off its page.
#include <functional>
#include <string>
#include <vector>

#include "io/util/A1.h"
#include "io/xlsx/XlsxReader.h"
#include "report/ReportRunFixture.h"

namespace hvac::report::test {
namespace {

class PageFitTest : public ReportRunTest {
  public:
    void SetUp() override {
        ReportRunTest::SetUp();
        demo_doc = load_json_file((demo / "report.json").string());
        erase_families();
        doc["Common"]["ReportItems"]["ModelSummary"] = true;
        doc["Common"]["ReportItems"]["Systems"] = true;
        fs::copy(demo / "drawings", dir / "drawings");
    }
    // Every text of every sheet's cells, one after another.
    std::string written_texts() const {
        std::string all;
        auto book = io::read_xlsx(output().string());
        for (const auto& sheet : book->sheets()) {
            for (int r = 0; r < sheet->nrows(); ++r) {
                for (int c = 0; c < sheet->ncols(); ++c) {
                    const io::CellValue& v = sheet->cell_value(r, c);
                    if (!v.is_number() && !v.text.empty()) all += v.text + '\n';
                }
            }
        }
        return all;
    }
    ojson demo_doc;
};

// A text of about `length` characters that names its place, so that a lost
// or cut one is told apart from the others.
std::string text(const std::string& name, std::size_t length = 40) {
    std::string t = name;
    const char* words[] = {" refrigerant", " pipe", " outdoor", " branch", " capacity", " valve"};
    for (std::size_t i = 0; t.size() < length; ++i) t += words[i % 6];
    return t + ".";
}

std::vector<std::string> texts(const std::string& name, int count, std::size_t length = 40) {
    std::vector<std::string> list;
    for (int i = 1; i <= count; ++i) list.push_back(text(name + " " + std::to_string(i), length));
    return list;
}

ojson json_list(const std::vector<std::string>& list) {
    ojson out = ojson::array();
    for (const auto& t : list) out.push_back(t);
    return out;
}

TEST_F(PageFitTest, EveryNoteAndLongTextIsPrintedInFull) {
    struct Case {
        const char* name;
        const char* family;  // the family sheet the document keeps
        std::function<void(ojson&)> shape;
        std::vector<std::string> printed;
    };
    const auto notes = [](const char* name, int count, std::size_t length = 40) {
        return texts(name, count, length);
    };
    const std::vector<Case> cases = {
        {"VRF indoor-unit notes beyond eight", "VeltoZ",
         [&](ojson& d) { d["VeltoZ"]["System"][0]["IDU"]["Notes"] = json_list(notes("IDU note", 11)); },
         notes("IDU note", 11)},
        {"VRF system summary of ten notes", "VeltoZ",
         [&](ojson& d) {
             d["VeltoZ"]["System"][0]["Summary"]["Notes"] = json_list(notes("Summary note", 10));
         },
         notes("Summary note", 10)},
        {"outdoor-detail notes longer than the frame", "VeltoZ",
         [&](ojson& d) {
             d["VeltoZ"]["System"][0]["ODUDetail"]["Notes"] =
                 json_list(notes("Outdoor detail note", 3, 260));
         },
         notes("Outdoor detail note", 3, 260)},
        {"water-setting cautions and a long centred text", "VeltoZ",
         [&](ojson& d) {
             auto& strings = d["VeltoZ"]["WaterSetting"]["Strings"];
             strings["Caution"] = json_list(notes("Caution", 8, 150));
             strings["Text1"] = text("Water setting text", 220);
         },
         [&] {
             auto printed = notes("Caution", 8, 150);
             printed.push_back(text("Water setting text", 220));
             return printed;
         }()},
        {"multi split notes in three parts", "Multi",
         [&](ojson& d) {
             d["Multi"]["SystemStrings"]["Notes"] =
                 text("First part") + "\\" + text("Second part") + "\\" + text("Third part");
         },
         {text("First part"), text("Second part"), text("Third part")}},
        {"multi split validity notes", "Multi",
         [&](ojson& d) {
             d["Multi"]["System"][0]["ValidProperty"]["Notes"] = json_list(notes("Validity note", 4));
         },
         notes("Validity note", 4)},
        {"single split set notes beyond three", "Single",
         [&](ojson& d) { d["Single"]["System"][0]["Notes"] = json_list(notes("Set note", 7)); },
         notes("Set note", 7)},
        {"ERV notes beyond four with the AHRI mark", "ERV",
         [&](ojson& d) {
             d["ERV"]["System"][0]["SystemSummary"]["Notes"] = json_list(notes("ERV note", 10));
         },
         notes("ERV note", 10)},
        {"control-system drawing page notes", "ACS",
         [&](ojson& d) {
             d["ACS"]["System"][0]["Images"]["Notes"] = json_list(notes("Drawing note", 4));
         },
         notes("Drawing note", 4)},
        {"TXV first note longer than the frame", "TXV",
         [&](ojson& d) {
             d["TXV"]["System"][0]["Notes"][0] = text("TXV note", 300);
         },
         {text("TXV note", 300)}},
        {"split DOAS ASHRAE note over several lines", "SplitDOAS",
         [&](ojson& d) {
             d["SplitDOAS"]["System"][0]["Strings"]["ASHRAENote"] = text("ASHRAE note", 260);
         },
         {text("ASHRAE note", 260)}},
        {"DOAS notes longer than the frame", "DOAS",
         [&](ojson& d) { d["DOAS"]["System"][0]["Notes"] = json_list(notes("DOAS note", 5, 200)); },
         notes("DOAS note", 5, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cfg.reset();
        fs::remove_all(dir / "out");
        erase_families();
        doc[c.family] = demo_doc[c.family];
        c.shape(doc);
        const auto messages = run();
        ASSERT_EQ(failure_text(messages), "<no failure>");
        ASSERT_EQ(messages.back().value, 100);
        const std::string written = written_texts();
        for (const std::string& t : c.printed)
            EXPECT_NE(written.find(t), std::string::npos) << "not printed in full: " << t;
    }
}

// Texts written in one place that is narrower than they are wrap inside the
// frame: shrunk or left on one line, LibreOffice printed them past its right
// border, on extra pages.
TEST_F(PageFitTest, LongTitlesAndNamesWrapInsideTheFrame) {
    struct Case {
        const char* name;
        const char* family;
        std::function<void(ojson&, const std::string&)> shape;
    };
    const std::vector<Case> cases = {
        {"TXV control kit name", "TXV",
         [](ojson& d, const std::string& t) {
             for (auto& row : d["TXV"]["System"][0]["PIPEACC"]) row["ControlKit"] = t;
         }},
        {"outdoor-detail title", "SplitDOAS",
         [](ojson& d, const std::string& t) {
             d["SplitDOAS"]["System"][0]["Strings"]["TableTitle"][4] = t;
         }},
        {"single split block title", "Single",
         [](ojson& d, const std::string& t) { d["Single"]["Strings"]["Title"][1] = "2. " + t; }},
    };
    const std::string long_text = text("Long name", 150);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cfg.reset();
        fs::remove_all(dir / "out");
        erase_families();
        doc[c.family] = demo_doc[c.family];
        c.shape(doc, long_text);
        const auto messages = run();
        ASSERT_EQ(failure_text(messages), "<no failure>");
        auto book = io::read_xlsx(output().string());
        int found = 0;
        for (const auto& sheet : book->sheets()) {
            for (int r = 0; r < sheet->nrows(); ++r) {
                for (int col = 0; col < sheet->ncols(); ++col) {
                    const std::string& v = sheet->cell_value(r, col).text;
                    if (v.find(long_text) == std::string::npos) continue;
                    ++found;
                    const int xf = sheet->cell_xf_index(r, col);
                    ASSERT_GE(xf, 0);
                    EXPECT_TRUE(book->xf_list()[static_cast<std::size_t>(xf)].wrap)
                        << sheet->name() << " " << cell_name(r, col);
                    for (const auto& m : sheet->merged_cells()) {
                        // c2 is one past the last column; AO is the frame.
                        if (m.r1 == r && m.c1 == col) {
                            EXPECT_LE(m.c2, 40) << "runs into the frame";
                        }
                    }
                }
            }
        }
        EXPECT_GT(found, 0);
    }
}

}  // namespace
}  // namespace hvac::report::test
