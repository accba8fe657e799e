// Writes a report whose proposal lists 3,000 abbreviations and 3,000 room
// loads (well over 100 pages) and prints the wall time and peak memory.
#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchMain.h"
#include "ReportBenchRun.h"
#include "io/util/Json.h"
#include "io/xlsx/XlsxReader.h"

namespace {

namespace fs = std::filesystem;
// Used for both lists, so the proposal gets 6,000 generated entries in all.
constexpr int kRows = 3000;

hvac::ojson bench_document(const fs::path& demo) {
    hvac::ojson doc = hvac::load_json_file((demo / "report.json").string());
    // Drops the equipment families and the pipe summary but keeps Proposal, whose two lists are
    // refilled below.
    for (const char* key : {"VeltoZ", "Multi", "Single", "ERV", "TXV", "AHU", "DOAS", "SplitDOAS",
                            "ACS", "STD_AHU", "PipeSummary"}) {
        doc.erase(key);
    }
    doc["bUnitCost"] = false;
    doc["Common"]["ReportItems"]["ProjectCost"] = 0;
    doc["Common"]["ReportItems"]["OilTrap"] = false;
    doc["Common"]["isEEVKit"] = 0;
    // Both references point into doc, so the loop fills the document in place. The empty arrays
    // assigned next discard the demo's own entries, which keeps the row counts at exactly kRows.
    hvac::ojson& abbreviations = doc["Proposal"]["Abbreviations"]["Data"];
    hvac::ojson& loads = doc["Proposal"]["LoadSummary"]["CoolHeatLoad"];
    abbreviations = hvac::ojson::array();
    loads = hvac::ojson::array();
    for (int i = 0; i < kRows; ++i) {
        // Each abbreviation is a two-element array, not an object with named members like the room
        // loads.
        abbreviations.push_back(
            {"AB" + std::to_string(i), "Description of abbreviation " + std::to_string(i)});
        // Fifty rooms share a floor: rooms 0 to 49 are on "1F" and room 2999 is on "60F".
        loads.push_back({{"FloorName", std::to_string(1 + i / 50) + "F"},
                         {"RoomName", "Room " + std::to_string(i)},
                         {"CoolTotalLoad", 1000 + i},
                         {"CoolSensLoad", 800 + i},
                         {"HeatLoad", 600.5 + i}});
    }
    return doc;
}

}  // namespace

int run() {
    const auto run = bench::run_report("hvac_report_bench", bench_document(bench::demo_folder()));
    // An empty result means the run did not end with 100; its message is already on stderr, so
    // only the status is left to return.
    if (!run) return 1;
    const fs::path& out = run->output;
    auto book = hvac::io::read_xlsx(out.string());
    // Read back only to count the pages, after the figures are taken.
    const int pages = (book->sheet_by_name("Air Conditioning Proposal").nrows() + 43) / 44;
    // The page count rounds up to whole pages of 44 rows: 4,400 rows make 100 pages and 4,401 make
    // 101.
    std::printf("report_bench: %d abbreviations + %d room loads, %d pages, %.1f KiB file\n", kRows,
                kRows, pages, static_cast<double>(fs::file_size(out)) / 1024.0);
    std::printf("report_bench: wall time %.3f s, peak memory %.1f MiB\n", run->seconds,
                run->peak_mib);
    // Only after the workbook has been read back and its size taken, as both need the output file.
    fs::remove_all(run->folder);
    return 0;
}

int main() { return bench::guarded_main("report_bench", run); }
