// Documents shaped unlike the demo (more notes than a block's usual rows,
// texts longer than their cells) written by whole report runs: every text is
// printed in full, and the layout checker, on in every test run, fails the run
// when a block writes over another or off its page.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "io/image/ImageFixtures.h"
#include "io/util/A1.h"
#include "io/xlsx/XlsxReader.h"
#include "report/ReportRunFixture.h"
#include "testutil/ZipParts.h"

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
        base_doc = doc;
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
    // A fresh run of the demo's `family` sheet alone, shaped by `shape`; no
    // shape of an earlier run is kept.
    std::vector<ProgressMessage> run_shaped(const std::string& family,
                                            const std::function<void(ojson&)>& shape) {
        cfg.reset();
        fs::remove_all(dir / "out");
        doc = base_doc;
        doc[family] = demo_doc[family];
        shape(doc);
        return run();
    }
    ojson demo_doc;
    ojson base_doc;  // the document every shaped run starts from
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

// A drawing's box as the package anchors it: the cell of its top-left corner
// and the cell its bottom-right corner lies in (with the offsets into them).
struct Anchor {
    std::string name;
    int from_row = 0, from_col = 0, to_row = 0, to_col = 0;
    long to_row_off = 0, to_col_off = 0;
    // The last row and column it covers: a corner on a cell's top or left
    // edge covers nothing of that cell.
    int last_row() const { return to_row_off > 0 ? to_row : to_row - 1; }
    int last_col() const { return to_col_off > 0 ? to_col : to_col - 1; }
};

// Every drawing of every sheet of a written workbook, by sheet name.
std::map<std::string, std::vector<Anchor>> drawings_by_sheet(const fs::path& xlsx) {
    using namespace testing_support;
    const ZipParts zip(platform::utf8_of(xlsx));
    std::map<std::string, std::vector<Anchor>> out;
    const pugi::xml_document* book = zip.xml("xl/workbook.xml");
    if (!book) return out;
    const auto book_rels = zip.relationships("xl/workbook.xml");
    for (auto sheet : children_named(child_named(child_named(*book, "workbook"), "sheets"), "sheet")) {
        auto& anchors = out[sheet.attribute("name").value()];
        const auto part = book_rels.find(sheet.attribute("r:id").value());
        if (part == book_rels.end()) continue;
        for (const auto& [id, target] : zip.relationships(part->second)) {
            if (target.find("drawings/drawing") == std::string::npos) continue;
            const pugi::xml_document* drawing = zip.xml(target);
            if (!drawing) continue;
            for (auto a : children_named(child_named(*drawing, "wsDr"), "twoCellAnchor")) {
                const auto number = [&](const char* corner, const char* what) {
                    return std::stol(child_named(child_named(a, corner), what).text().get());
                };
                Anchor anchor;
                anchor.name = child_named(child_named(child_named(a, "pic"), "nvPicPr"), "cNvPr")
                                  .attribute("descr")
                                  .value();
                anchor.from_row = static_cast<int>(number("from", "row"));
                anchor.from_col = static_cast<int>(number("from", "col"));
                anchor.to_row = static_cast<int>(number("to", "row"));
                anchor.to_col = static_cast<int>(number("to", "col"));
                anchor.to_row_off = number("to", "rowOff");
                anchor.to_col_off = number("to", "colOff");
                anchors.push_back(anchor);
            }
        }
    }
    return out;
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
        // Each page the pipes and branches turn ends with notes that go on
        // over a page of their own: both tables continue after it.
        {"DOAS notes going on over a page under tables side by side", "DOAS",
         [&](ojson& d) {
             auto& system = d["DOAS"]["System"][0];
             system["Notes"] = json_list(notes("Foot note", 8, 300));
             ojson pipes = ojson::array(), branches = ojson::array();
             for (int i = 1; i <= 70; ++i) {
                 pipes.push_back(ojson::parse(R"({"Diameter": "12.7 / 22.2", "Length": 21.0})"));
                 pipes.back()["Index"] = i;
                 branches.push_back(ojson::parse(R"({"ModelName": "YB-1", "Quantity": 1})"));
             }
             system["PIPE"] = pipes;
             system["YBR"] = branches;
         },
         notes("Foot note", 8, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto messages = run_shaped(c.family, c.shape);
        ASSERT_EQ(failure_text(messages), "<no failure>");
        ASSERT_EQ(messages.back().value, 100);
        const std::string written = written_texts();
        for (const std::string& t : c.printed)
            EXPECT_NE(written.find(t), std::string::npos) << "not printed in full: " << t;
    }
}

// Every merged range of every sheet lies on one page, and only the page
// number's on a page's last row; (sheet, range) of the first that does not.
std::string range_off_its_page(const io::ReadBook& book) {
    for (const auto& sheet : book.sheets()) {
        for (const auto& m : sheet->merged_cells()) {
            const int last = m.r2 - 1;
            const bool page_number = m.r1 == last && last % 44 == 43;
            if (m.r1 / 44 != last / 44 || (last % 44 == 43 && !page_number)) {
                return sheet->name() + " " + cell_name(m.r1, m.c1) + ":" + cell_name(last, m.c2 - 1);
            }
        }
    }
    return "<none>";
}

// Page tops of about 19 rows (long project, system name and date), which
// leave a page 24 rows: blocks that fitted under the usual top do not.
void tall_page_tops(ojson& d) {
    for (const char* key : {"ProjectName", "SystemNameColumn", "Date"})
        d["Common"][key] = text(std::string("Page top ") + key, 400);
}

// Blocks placed by their own rules (cover texts, a party block's heading,
// a caution under its heading, a label over its value, a table's
// "(continued)" line) that ran across a page's end or onto the page-number
// row: each moves on under the next page's top, or keeps to the rows a page
// has. The layout checker fails the run on a block that crosses; the read
// back checks every merged range.
TEST_F(PageFitTest, BlocksThatDoNotFitMoveOnWithAPageTop) {
    struct Case {
        const char* name;
        const char* family;
        std::function<void(ojson&)> shape;
        std::vector<std::string> printed;
    };
    const auto long_list = [](const std::string& name, std::size_t count, std::size_t length) {
        return json_list(texts(name, static_cast<int>(count), length));
    };
    const std::vector<Case> cases = {
        {"proposal cover texts reaching past the page", "Single",
         [](ojson& d) {
             auto& proposal = d["Proposal"];
             proposal["Title"] = text("Proposal title", 400);
             for (const char* key : {"Title2", "Address", "ContractorName", "ContractorAddress"})
                 proposal["TitlePage"][key] = text(std::string("Cover ") + key, 400);
         },
         {text("Cover ContractorAddress", 400)}},
        {"proposal party heading at the page's end", "Single",
         [&](ojson& d) {
             auto& page = d["Proposal"]["TitlePage"];
             for (const char* key : {"Customer", "Contractor"})
                 page["Strings"][key] = text(std::string("Party ") + key, 400);
             page["Customer"] = long_list("Customer value", page["Strings"]["Items"].size(), 460);
         },
         {text("Party Contractor", 400)}},
        {"proposal load summary headings", "Single",
         [&](ojson& d) {
             auto& summary = d["Proposal"]["LoadSummary"];
             summary["Title"] = text("Load title", 400);
             auto titles = long_list("Load heading", summary["Strings"]["Title"].size(), 400);
             titles[2] = "Location" + text(":Place", 400);
             summary["Strings"]["Title"] = titles;
         },
         {text("Load heading 4", 400)}},
        {"water-setting caution under a tall page top", "VeltoZ",
         [&](ojson& d) {
             tall_page_tops(d);
             d["VeltoZ"]["WaterSetting"]["Strings"]["Caution"] = long_list("Caution", 8, 400);
         },
         {}},
        {"single split label over value, continued under a tall page top", "Single",
         [&](ojson& d) {
             tall_page_tops(d);
             auto& titles = d["Single"]["Strings"]["Title"];
             titles = long_list("Single title", titles.size(), 400);
             for (auto& set : d["Single"]["System"]) {
                 for (const char* block : {"Requirements", "ProductInfo", "SimulResults"}) {
                     if (!set.contains(block)) continue;
                     for (auto& [key, pair] : set[block].items()) {
                         if (pair.is_array() && pair.size() == 2)
                             pair = ojson::array({text("Label " + key, 400), text("Value " + key, 400)});
                     }
                 }
             }
         },
         {}},
        {"ERV untitled table continued above tall notes", "ERV",
         [&](ojson& d) {
             tall_page_tops(d);
             for (auto& system : d["ERV"]["System"]) {
                 auto& summary = system["SystemSummary"];
                 const std::size_t notes = summary.contains("Notes") ? summary["Notes"].size() : 0;
                 summary["Notes"] = long_list("ERV note", std::max<std::size_t>(notes, 3), 400);
                 auto& strings = summary["Strings"];
                 strings["Title"] = long_list("ERV title", strings["Title"].size(), 400);
                 for (const char* key : {"SimResults1", "SimResults2", "SimResults3"})
                     strings[key] = long_list(std::string("Head ") + key, strings[key].size(), 400);
             }
         },
         {text("ERV note 3", 400)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case is run, also after one that fails.
        const std::string failure = failure_text(run_shaped(c.family, c.shape));
        EXPECT_EQ(failure, "<no failure>");
        if (failure != "<no failure>") continue;
        EXPECT_EQ(range_off_its_page(*io::read_xlsx(output().string())), "<none>");
        const std::string written = written_texts();
        for (const std::string& t : c.printed)
            EXPECT_NE(written.find(t), std::string::npos) << "not printed in full: " << t;
    }
}

// The multi split model summary's last table ending on rows 40, 41 and 42
// (the last writable row) and on the next page: the system page always
// starts on a page of its own, under its page top, with all its notes.
TEST_F(PageFitTest, ChapterEndingOnTheLastWritableRowLeavesTheNextChapterItsOwnPage) {
    const std::vector<std::string> notes = {text("Indoor note one"), text("Indoor note two")};
    std::vector<int> last_rows;
    for (int refrigerants = 1; refrigerants <= 4; ++refrigerants) {
        SCOPED_TRACE(refrigerants);
        const auto messages = run_shaped("Multi", [&](ojson& d) {
            ojson rows = ojson::array();
            for (int i = 1; i <= refrigerants; ++i) {
                rows.push_back(ojson::object());
                rows.back()["RefType"] = "R32 charge " + std::to_string(i);
                rows.back()["AdditionalRef"] = 0.45;
            }
            d["Multi"]["Summary"]["REF"] = rows;
            d["Multi"]["SystemStrings"]["Notes"] = notes[0] + "\\" + notes[1];
        });
        ASSERT_EQ(failure_text(messages), "<no failure>");
        auto book = io::read_xlsx(output().string());
        const io::ReadSheet* sheet = nullptr;
        for (const auto& s : book->sheets()) {
            if (s->name() == "MULTI, SINGLE CAC") sheet = s.get();
        }
        ASSERT_NE(sheet, nullptr);
        int last_ref = -1, system_title = -1;
        for (int r = 0; r < sheet->nrows(); ++r) {
            for (int col = 1; col < 40; ++col) {
                if (read_text(*sheet, r, col).starts_with("R32 charge")) last_ref = r;
            }
            if (system_title < 0 && read_text(*sheet, r, 1) == "Multi Split System") system_title = r;
        }
        ASSERT_GE(last_ref, 0);
        ASSERT_GE(system_title, 0);
        last_rows.push_back(last_ref % 44);
        EXPECT_EQ(system_title % 44, 3) << "the system page's title is not on its page top";
        EXPECT_GT(system_title / 44, last_ref / 44) << "the system page shares the summary's page";
        EXPECT_EQ(range_off_its_page(*book), "<none>");
        const std::string written = written_texts();
        for (const std::string& t : notes)
            EXPECT_NE(written.find(t), std::string::npos) << "not printed in full: " << t;
    }
    // The walk crosses the last writable row.
    EXPECT_NE(std::find(last_rows.begin(), last_rows.end(), 42), last_rows.end());
}

// A TXV pipe table growing row by row across a page's end: its two notes
// follow its last rows on their page (moving on with the last two rows when
// they do not fit below them), never alone on a page.
TEST_F(PageFitTest, TableNotesStayWithTheTablesLastRows) {
    std::vector<int> notes_rows;
    for (int coils = 37; coils <= 40; ++coils) {
        SCOPED_TRACE(coils);
        const auto messages = run_shaped("TXV", [&](ojson& d) {
            auto& system = d["TXV"]["System"][0];
            const ojson first = system["PIPEACC"][0];
            ojson rows = ojson::array();
            for (int i = 1; i <= coils; ++i) {
                rows.push_back(first);
                rows.back()["ModelName"] = "Coil " + std::to_string(i);
            }
            system["PIPEACC"] = rows;
            system["bWater"] = 0;
            system["Notes"] = ojson::array({"Lead TXV note", "Second TXV note"});
        });
        ASSERT_EQ(failure_text(messages), "<no failure>");
        auto book = io::read_xlsx(output().string());
        const io::ReadSheet* sheet = nullptr;
        for (const auto& s : book->sheets()) {
            if (s->name() == "TXV") sheet = s.get();
        }
        ASSERT_NE(sheet, nullptr);
        int last_coil = -1, lead = -1, second = -1;
        for (int r = 0; r < sheet->nrows(); ++r) {
            for (int col = 1; col < 40; ++col) {
                const std::string t = read_text(*sheet, r, col);
                if (t == "Coil " + std::to_string(coils)) last_coil = r;
                if (t == "Lead TXV note") lead = r;
                if (t == "Second TXV note") second = r;
            }
        }
        ASSERT_GE(last_coil, 0);
        ASSERT_GE(lead, 0);
        ASSERT_GE(second, 0);
        EXPECT_EQ(lead / 44, last_coil / 44) << "the notes left their table";
        EXPECT_GT(lead, last_coil);
        EXPECT_EQ(second / 44, lead / 44);
        EXPECT_LT(second % 44, 43);
        notes_rows.push_back(second % 44);
    }
    // The walk takes the notes down to the page's last writable row and on.
    EXPECT_NE(std::find(notes_rows.begin(), notes_rows.end(), 42), notes_rows.end());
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
        // A taller page top, a grown head and eight notes of two rows each
        // leave the title one row.
        {"table title kept to one row", "Single",
         [](ojson& d, const std::string& t) {
             for (const char* key : {"ProjectName", "SystemNameColumn", "Date"})
                 d["Common"][key] = text(std::string("Page top ") + key, 120);
             auto& strings = d["Single"]["Strings"];
             strings["Title"][0] = "1. " + t;
             strings["Design_Conditions"] =
                 json_list(texts("Head", static_cast<int>(strings["Design_Conditions"].size()), 120));
             for (auto& set : d["Single"]["System"]) {
                 set["Notes"] = json_list(texts("Set note", 8, 120));
                 set["Title"] = json_list(texts("Set title", static_cast<int>(set["Title"].size()), 120));
             }
         }},
        // Under a tall page top, a capped title and head and six long notes
        // the table's rows keep to one grid row each.
        {"table values in rows kept to one row", "Single",
         [](ojson& d, const std::string& t) {
             for (const char* key : {"ProjectName", "SystemNameColumn", "Date"})
                 d["Common"][key] = text(std::string("Page top ") + key, 400);
             auto& summary = d["Single"]["Summary"];
             summary["Notes"] = json_list(texts("Summary note", 6, 400));
             auto& strings = summary["Strings"];
             strings["Title"] =
                 json_list(texts("Summary title", static_cast<int>(strings["Title"].size()), 400));
             strings["Units"] =
                 json_list(texts("Unit head", static_cast<int>(strings["Units"].size()), 400));
             for (auto& row : summary["Units"]) {
                 for (auto& [key, value] : row.items()) {
                     if (value.is_string()) value = t;
                 }
             }
         }},
    };
    const std::string long_text = text("Long name", 150);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto messages = run_shaped(c.family, [&](ojson& d) { c.shape(d, long_text); });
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

// A table value or title that needs more rows than a page leaves under the
// table's title and head (here a DOAS page whose notes foot is high) is set in
// the smaller font, max(5 pt, 70 %), over the rows the page has; one that does
// not fit even so keeps wrapping inside its cell. It is never left in a
// one-line cell: LibreOffice printed those past the frame, on blank extra
// pages.
TEST_F(PageFitTest, TableValuesTallerThanThePageRoomStayInsideTheirCells) {
    struct Case {
        const char* name;
        std::size_t length;
        bool title;     // the indoor unit table's title, else its first model name
        double points;  // the size it is printed in
    };
    const std::vector<Case> cases = {
        {"a name that needs one row more than the room", 150, false, 7.0},
        {"a name that fits the room in the smaller font", 900, false, 5.0},
        {"a name longer than the room holds in any font", 2500, false, 5.0},
        {"a title that fits the room in the smaller font", 3000, true, 8.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = text(c.title ? "Indoor unit table" : "Indoor unit", c.length);
        const auto messages = run_shaped("DOAS", [&](ojson& d) {
            auto& system = d["DOAS"]["System"][0];
            system["Notes"] = json_list(texts("Foot note", 4, 200));
            if (c.title) {
                d["DOAS"]["Strings"]["Title"][4] = name;
            } else {
                for (auto& row : system["IDU"]) row["ModelName"] = name;
            }
        });
        ASSERT_EQ(failure_text(messages), "<no failure>");
        auto book = io::read_xlsx(output().string());
        const auto& sheet = book->sheet_by_name("DOAS");
        int found = 0;
        for (int r = 0; r < sheet.nrows(); ++r) {
            for (int col = 0; col < sheet.ncols(); ++col) {
                const std::string& value = sheet.cell_value(r, col).text;
                if (value.size() < name.size() || value.substr(value.size() - name.size()) != name)
                    continue;
                ++found;
                SCOPED_TRACE(cell_name(r, col));
                const auto& xf = book->xf_list()[static_cast<std::size_t>(sheet.cell_xf_index(r, col))];
                EXPECT_TRUE(xf.wrap);
                EXPECT_FALSE(xf.shrink_to_fit);
                const auto& font = book->font_list()[static_cast<std::size_t>(xf.font_index)];
                EXPECT_EQ(font.height, static_cast<int>(c.points * 20 + 0.5));
                bool merged = false;
                for (const auto& m : sheet.merged_cells()) {
                    if (m.r1 != r || m.c1 != col) continue;
                    merged = true;
                    EXPECT_EQ((m.r2 - 1) / 44, r / 44) << "crosses its page's end";
                    EXPECT_LE(m.c2, 40) << "runs into the frame";
                }
                EXPECT_TRUE(merged);
            }
        }
        EXPECT_GT(found, 0);
    }
}

// Drawings larger than their places and blocks that used to leave a page
// holding nothing but its frame: every drawing is placed inside the frame of
// one page above its page-number row, and every numbered page carries
// something below its page top.
TEST_F(PageFitTest, DrawingsStayInsideTheirPagesAndNoPageIsBlank) {
    const std::string tall = (dir / "tall_drawing.png").string();
    const std::string wide = (dir / "wide_drawing.png").string();
    fixtures::write_png(tall, 1114, 1612);
    fixtures::write_png(wide, 2000, 1200);
    const auto points = [](int count) {
        ojson list = ojson::array();
        for (int i = 1; i <= count; ++i) {
            ojson p;
            p["No"] = i;
            p["Point"] = "Point " + std::to_string(i);
            p["DBT"] = 70.0 + i;
            p["WBT"] = 60.0 + i;
            p["RH"] = 40 + i;
            list.push_back(p);
        }
        return list;
    };
    struct Case {
        const char* name;
        const char* family;
        std::function<void(ojson&)> shape;
        const char* drawing;  // the file name of the drawing that must be placed, if any
    };
    const std::vector<Case> cases = {
        {"DOAS tree as large as the other families' trees", "DOAS",
         [&](ojson& d) {
             d["Common"]["ReportItems"]["Tree"] = true;
             d["DOAS"]["Tree"][0]["ImageName"] = tall;
         },
         "tall_drawing.png"},
        {"recovery chart after 8 points", "SplitDOAS",
         [&](ojson& d) {
             auto& chart = d["SplitDOAS"]["System"][0]["IDUDOAS"]["RecoveryPerformChart"][0];
             chart["Cooling"] = points(8);
             chart["CoolImageName"] = wide;
         },
         "wide_drawing.png"},
        {"recovery chart after 30 points", "SplitDOAS",
         [&](ojson& d) {
             auto& chart = d["SplitDOAS"]["System"][0]["IDUDOAS"]["RecoveryPerformChart"][0];
             chart["Cooling"] = points(30);
             chart["Heating"] = points(30);
             chart["CoolImageName"] = wide;
             chart["HeatImageName"] = tall;
         },
         "tall_drawing.png"},
        {"large outdoor-unit detail picture", "VeltoZ",
         [&](ojson& d) { d["VeltoZ"]["System"][0]["ODUDetail"]["ImageName"] = wide; },
         "wide_drawing.png"},
        {"large oil-trap picture", "VeltoZ",
         [&](ojson& d) {
             d["Common"]["ReportItems"]["OilTrap"] = true;
             d["VeltoZ"]["OilTrap"]["ImageName"] = tall;
         },
         "tall_drawing.png"},
        {"VRF systems without a summary", "VeltoZ",
         [&](ojson& d) {
             for (auto& system : d["VeltoZ"]["System"]) system.erase("Summary");
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto messages = run_shaped(c.family, c.shape);
        ASSERT_EQ(failure_text(messages), "<no failure>");
        const auto drawings = drawings_by_sheet(output());
        auto book = io::read_xlsx(output().string());
        bool placed = c.drawing == nullptr;
        for (const auto& sheet : book->sheets()) {
            SCOPED_TRACE(sheet->name());
            // Pages that carry a drawing or a text below their page top.
            std::map<int, bool> carried;
            for (const Anchor& a : drawings.at(sheet->name())) {
                if (a.from_row % 44 == 0 && a.from_col == 0) continue;  // the logo
                SCOPED_TRACE(a.name + " at " + cell_name(a.from_row, a.from_col));
                if (c.drawing && a.name == c.drawing) placed = true;
                EXPECT_EQ(a.last_row() / 44, a.from_row / 44) << "crosses its page's end";
                EXPECT_LT(a.last_row() % 44, 43) << "covers the page-number row";
                EXPECT_GE(a.from_col, 1);
                // The frame is the right edge of the border column.
                EXPECT_LE(a.last_col(), 40) << "runs past the frame";
                carried[a.from_row / 44] = true;
            }
            int pages = 0;
            for (int r = 0; r < sheet->nrows(); ++r) {
                for (int col = 1; col < 40; ++col) {
                    if (sheet->cell_value(r, col).is_number() && r % 44 == 43) pages = r / 44 + 1;
                    if (r % 44 >= 8 && r % 44 < 43 && !read_text(*sheet, r, col).empty())
                        carried[r / 44] = true;
                }
            }
            ASSERT_GT(pages, 0);
            for (int p = 0; p < pages; ++p) EXPECT_TRUE(carried[p]) << "page " << p + 1 << " is blank";
        }
        EXPECT_TRUE(placed) << c.drawing << " was not placed";
    }
}

}  // namespace
}  // namespace hvac::report::test
