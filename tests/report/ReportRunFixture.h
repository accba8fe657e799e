#pragma once

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AcceptedDocuments.h"
#include "io/util/Json.h"
#include "io/xlsx/XlsxReader.h"
#include "report/assembly/WriteReport.h"
#include "settings/Config.h"
#include "platform/Desktop.h"
#include "platform/Files.h"
#include "platform/System.h"

namespace hvac::report::test {

namespace fs = std::filesystem;

// Records the boxes a run raises instead of showing them.
class RecordingDesktop : public desktop::Handler {
  public:
    void show_info(const std::string& title, const std::string& text) override {
        infos.push_back(title + "|" + text);
    }
    void show_warning(const std::string& title, const std::string& text) override {
        warnings.push_back(title + "|" + text);
    }
    void open_with_default_app(const std::string& path) override { opened.push_back(path); }
    std::vector<std::string> infos, warnings, opened;
};

// A project folder in the temporary directory with the demo template, logo and
// a copy of the demo document that each test adjusts before running.
class ReportRunTest : public ::testing::Test {
  public:
    void SetUp() override {
        cfg.reset();
        cfg.layout_check = true;  // every report a test writes is held to its page grid
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps runs of the same test in other builds on this
        // machine out of this folder.
        dir = fs::path(::testing::TempDir()) /
              (std::string("report_") + info->test_suite_name() + "_" + info->name() + "_" +
               std::to_string(platform::process_id()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        demo = fs::path(HVAC_SOURCE_DIR) / "examples" / "demo";
        fs::copy_file(demo / "ORVO_HVAC.xls", dir / "ORVO_HVAC.xls");
        fs::copy_file(demo / "report_qnw.bmp", dir / "report_qnw.bmp");
        doc = load_json_file((demo / "report.json").string());
        // The proposal alone; a test switches on what it looks at.
        doc["bUnitCost"] = false;
        for (const char* item : {"ModelSummary", "Systems", "Tree", "Schematic", "SystemCost"})
            doc["Common"]["ReportItems"][item] = false;
        doc["Common"]["ReportItems"]["SystemTypeCost"] = 0;
        doc["Common"]["ReportItems"]["ProjectCost"] = 0;
        doc["Common"]["ReportItems"]["OilTrap"] = false;
        doc["Common"]["isEEVKit"] = 0;
        doc.erase("PipeSummary");
        desktop_ = std::make_shared<RecordingDesktop>();
        previous_ = desktop::install(desktop_);
    }
    void TearDown() override {
        desktop::install(previous_);
        cfg.reset();
        fs::remove_all(dir);
    }

    // Writes the document and runs the command; returns the progress messages.
    std::vector<ProgressMessage> run() {
        std::ofstream(dir / "report.json") << doc.dump(2);
        return run_path((dir / "report.json").string());
    }
    std::vector<ProgressMessage> run_path(const std::string& path) {
        cfg.layout_check = true;  // also after a test's own cfg.reset()
        WriteReport::Report_Main(path);
        auto messages = cfg.Que->drain();
        if (!messages.empty() && messages.back().value == 100)
            testing_support::keep_accepted_document("report", path);
        return messages;
    }
    void erase_families() {
        for (const char* family : {"VeltoZ", "Multi", "Single", "ERV", "TXV", "AHU", "DOAS",
                                   "SplitDOAS", "ACS", "STD_AHU", "PipeSummary"}) {
            doc.erase(family);
        }
    }
    fs::path output() const { return dir / "out" / "HarborView_Report.xlsx"; }

    static std::vector<double> values(const std::vector<ProgressMessage>& messages) {
        std::vector<double> v;
        for (const auto& m : messages) v.push_back(m.value);
        return v;
    }
    static std::string failure_text(const std::vector<ProgressMessage>& messages) {
        for (const auto& m : messages) {
            if (m.value == -1) return m.text;
        }
        return "<no failure>";
    }

    // One part of the written package.
    static std::string package_part(const fs::path& xlsx, const std::string& name) {
        int err = 0;
        zip_t* zip = zip_open(platform::utf8_of(xlsx).c_str(), ZIP_RDONLY, &err);
        if (!zip) return {};
        std::string text;
        if (zip_file_t* f = zip_fopen(zip, name.c_str(), 0)) {
            char buf[65536];
            zip_int64_t n;
            while ((n = zip_fread(f, buf, sizeof buf)) > 0)
                text.append(buf, static_cast<std::size_t>(n));
            zip_fclose(f);
        }
        zip_close(zip);
        return text;
    }

    fs::path dir, demo;
    ojson doc;
    std::shared_ptr<RecordingDesktop> desktop_;
    std::shared_ptr<desktop::Handler> previous_;
};

inline std::string read_text(const io::ReadSheet& sheet, int row, int col) {
    const io::CellValue& v = sheet.cell_value(row, col);
    if (v.is_number()) {
        std::string s = std::to_string(v.number);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
    }
    return v.text;
}

inline bool has_merge(const io::ReadSheet& sheet, io::MergedRange range) {
    const auto& m = sheet.merged_cells();
    return std::find(m.begin(), m.end(), range) != m.end();
}

}  // namespace hvac::report::test
