#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "io/xlsx/XlsxReader.h"
#include "report/ReportRunFixture.h"

namespace hvac::report::test {

// A report run of one family of the demo document, with the demo template and
// drawings, every report item that selects it on and nothing else selected.
class FamilyRunTest : public ReportRunTest {
  public:
    // `key`: the family's member in the document ("Multi", "ERV", ...).
    explicit FamilyRunTest(std::string key) : key_(std::move(key)) {}

    void SetUp() override {
        ReportRunTest::SetUp();
        fs::copy(demo / "drawings", dir / "drawings", fs::copy_options::recursive);
        family = doc[key_];
        demo_family = family;
        erase_families();
        doc.erase("Proposal");
        auto& items = doc["Common"]["ReportItems"];
        items["ModelSummary"] = true;
        items["Systems"] = true;
        items["SystemTypeCost"] = 1;
    }
    // Only the given parts of the demo's family subtree.
    void keep(std::initializer_list<const char*> keys) {
        ojson kept = ojson::object();
        for (const char* key : keys) kept[key] = demo_family[key];
        family = kept;
    }
    // Runs with `family` as the family's subtree; the written sheet, or none.
    std::vector<ProgressMessage> run_family() {
        doc[key_] = family;
        cfg.curStep = 0;  // a process makes one run; a test may make several
        auto messages = run();
        book.reset();
        if (fs::exists(output())) book = io::read_xlsx(output().string());
        return messages;
    }
    // A damage done to the demo's family subtree and the start of the message
    // it must end the run with, after "report.json: ".
    struct Fault {
        const char* name;
        std::function<void(ojson&)> damage;
        std::string message;
    };
    // Each fault ends the run with -1 naming its member and leaves no output.
    void expect_faults_named(const std::vector<Fault>& faults) {
        for (const auto& f : faults) {
            SCOPED_TRACE(f.name);
            family = demo_family;
            f.damage(family);
            const auto messages = run_family();
            ASSERT_FALSE(messages.empty());
            EXPECT_EQ(messages.back().value, -1);
            EXPECT_EQ(messages.back().text.rfind("report.json: " + f.message, 0), 0u)
                << messages.back().text;
            EXPECT_FALSE(fs::exists(output()));
        }
    }

    const io::ReadSheet& sheet(const std::string& name) const { return book->sheet_by_name(name); }
    // The title in row 3 of each page of the sheet.
    std::vector<std::string> page_titles(const std::string& name) const {
        const auto& s = sheet(name);
        std::vector<std::string> titles;
        for (int row = 3; row < s.nrows(); row += 44) titles.push_back(read_text(s, row, 1));
        return titles;
    }
    // The last value before the run's closing 99.9 and 100.
    static double last_progress(const std::vector<ProgressMessage>& messages) {
        return messages[messages.size() - 3].value;
    }

    // Pictures of the sheet's drawing part: (description, row, column) of each anchor.
    struct Picture {
        std::string name;
        int row, col;
        bool operator==(const Picture&) const = default;
    };
    std::vector<Picture> pictures(int drawing_number = 1) const {
        const std::string xml =
            package_part(output(), "xl/drawings/drawing" + std::to_string(drawing_number) + ".xml");
        std::vector<Picture> found;
        const auto number_after = [&](const std::string& tag, std::size_t from) {
            const auto at = xml.find(tag, from) + tag.size();
            return std::stoi(xml.substr(at, xml.find('<', at) - at));
        };
        for (auto pos = xml.find("<xdr:from>"); pos != std::string::npos;
             pos = xml.find("<xdr:from>", pos + 1)) {
            const auto descr = xml.find("descr=\"", pos) + 7;
            found.push_back({xml.substr(descr, xml.find('"', descr) - descr),
                             number_after("<xdr:row>", pos), number_after("<xdr:col>", pos)});
        }
        return found;
    }
    std::vector<Picture> pictures_named(const std::string& name, int drawing_number = 1) const {
        std::vector<Picture> found;
        for (const auto& p : pictures(drawing_number)) {
            if (p.name == name) found.push_back(p);
        }
        return found;
    }

    // The report-wide page numbers printed on the sheet's pages, in order.
    static std::vector<std::string> page_numbers(const io::ReadSheet& s) {
        std::vector<std::string> numbers;
        for (int row = 43; row < s.nrows(); row += 44) numbers.push_back(read_text(s, row, 19));
        return numbers;
    }

    ojson family, demo_family;
    std::unique_ptr<io::ReadBook> book;

  private:
    std::string key_;
};

}  // namespace hvac::report::test
