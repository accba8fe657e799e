// Writes a VELTO Z sheet of 100 systems with every block (summary, piping
// detail, water information, indoor units, validation, minimum room area, tree,
// schematic bands, system estimate) plus the sheet estimate, oil trap and
// water setting, and prints the wall time and peak memory.
#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchMain.h"
#include "ReportBenchRun.h"
#include "io/util/Json.h"
#include "io/xlsx/XlsxReader.h"

namespace {

namespace fs = std::filesystem;
constexpr int kSystems = 100;

hvac::ojson bench_document(const fs::path& demo) {
    hvac::ojson doc = hvac::load_json_file((demo / "report.json").string());
    hvac::ojson velto = doc["VeltoZ"];
    for (const char* key : {"VeltoZ", "Multi", "Single", "ERV", "TXV", "AHU", "DOAS", "SplitDOAS",
                            "ACS", "STD_AHU", "PipeSummary"}) {
        doc.erase(key);
    }
    doc["bUnitCost"] = false;
    doc["Common"]["ReportItems"]["ProjectCost"] = 0;
    doc["Common"]["ReportItems"]["OilTrap"] = true;
    doc["Common"]["ReportItems"]["SystemTypeCost"] = 1;
    doc["Common"]["isEEVKit"] = 0;

    // Drawings are named by absolute paths, so the demo folder is not copied.
    const auto absolute = [&](hvac::ojson& entry) {
        entry["ImageName"] = (demo / entry["ImageName"].get<std::string>()).string();
    };
    const hvac::ojson systems = velto["System"];
    const hvac::ojson trees = velto["Tree"];
    const hvac::ojson schematics = velto["Schematic"];
    velto["System"] = hvac::ojson::array();
    velto["Tree"] = hvac::ojson::array();
    velto["Schematic"] = hvac::ojson::array();
    for (int i = 0; i < kSystems; ++i) {
        // Air and water source systems in turn; the air source one has the
        // 5000-pixel schematic (three bands), the other the 2265-pixel one (two).
        const std::size_t k = static_cast<std::size_t>(i % 2);
        hvac::ojson system = systems[k];
        system["SystemName"] = "VZ-" + std::to_string(i + 1);
        absolute(system["ODUDetail"]);
        velto["System"].push_back(system);
        hvac::ojson tree = trees[k];
        hvac::ojson schematic = schematics[k];
        absolute(tree);
        absolute(schematic);
        velto["Tree"].push_back(tree);
        velto["Schematic"].push_back(schematic);
    }
    absolute(velto["OilTrap"]);
    doc["VeltoZ"] = velto;
    return doc;
}

}  // namespace

int run() {
    const auto run = bench::run_report("hvac_veltoz_bench", bench_document(bench::demo_folder()));
    if (!run) return 1;
    const fs::path& out = run->output;
    auto book = hvac::io::read_xlsx(out.string());
    const int pages = (book->sheet_by_name("VELTO Z").nrows() + 43) / 44;
    std::printf("veltoz_bench: %d systems with every block, %d pages, %.1f KiB file\n", kSystems,
                pages, static_cast<double>(fs::file_size(out)) / 1024.0);
    std::printf("veltoz_bench: wall time %.3f s, peak memory %.1f MiB\n", run->seconds,
                run->peak_mib);
    fs::remove_all(run->folder);
    return 0;
}

int main() { return bench::guarded_main("veltoz_bench", run); }
