// Writes a report whose proposal lists 3,000 abbreviations and 3,000 room
// loads (well over 100 pages) and prints the wall time and peak memory.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "io/util/Json.h"
#include "io/xlsx/XlsxReader.h"
#include "report/assembly/WriteReport.h"
#include "settings/Config.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kRows = 3000;

hvac::ojson bench_document(const fs::path& demo) {
    hvac::ojson doc = hvac::load_json_file((demo / "report.json").string());
    for (const char* key : {"VeltoZ", "Multi", "Single", "ERV", "TXV", "AHU", "DOAS", "SplitDOAS",
                            "ACS", "STD_AHU", "PipeSummary"}) {
        doc.erase(key);
    }
    doc["bUnitCost"] = false;
    doc["Common"]["ReportItems"]["ProjectCost"] = 0;
    hvac::ojson& abbreviations = doc["Proposal"]["Abbreviations"]["Data"];
    hvac::ojson& loads = doc["Proposal"]["LoadSummary"]["CoolHeatLoad"];
    abbreviations = hvac::ojson::array();
    loads = hvac::ojson::array();
    for (int i = 0; i < kRows; ++i) {
        abbreviations.push_back(
            {"AB" + std::to_string(i), "Description of abbreviation " + std::to_string(i)});
        loads.push_back({{"FloorName", std::to_string(1 + i / 50) + "F"},
                         {"RoomName", "Room " + std::to_string(i)},
                         {"CoolTotalLoad", 1000 + i},
                         {"CoolSensLoad", 800 + i},
                         {"HeatLoad", 600.5 + i}});
    }
    return doc;
}

long peak_rss_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main() {
    const fs::path demo = fs::path(HVAC_SOURCE_DIR) / "examples" / "demo";
    const fs::path dir = fs::temp_directory_path() / "hvac_report_bench";
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(demo / "ORVO_HVAC.xls", dir / "ORVO_HVAC.xls");
    fs::copy_file(demo / "report_qnw.bmp", dir / "report_qnw.bmp");
    std::ofstream(dir / "report.json") << bench_document(demo).dump();

    const auto start = Clock::now();
    hvac::WriteReport::Report_Main((dir / "report.json").string());
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    const long peak = peak_rss_kib();
    double last = 0;
    for (const auto& m : hvac::cfg.Que->drain()) {
        if (m.value == -1) std::fprintf(stderr, "report failed: %s\n", m.text.c_str());
        last = m.value;
    }
    if (last != 100) return 1;
    const fs::path out = dir / "out" / "HarborView_Report.xlsx";
    auto book = hvac::io::read_xlsx(out.string());
    // Read back only to count the pages, after the figures are taken.
    const int pages = (book->sheet_by_name("Air Conditioning Proposal").nrows() + 43) / 44;
    std::printf("report_bench: %d abbreviations + %d room loads, %d pages, %.1f KiB file\n", kRows,
                kRows, pages, static_cast<double>(fs::file_size(out)) / 1024.0);
    std::printf("report_bench: wall time %.3f s, peak memory %.1f MiB\n", elapsed.count(),
                static_cast<double>(peak) / 1024.0);
    fs::remove_all(dir);
    return 0;
}
