// Writes a report of only the project cost estimate and the pipe summary for a
// large project: 3,000 cost records per family in three families (half of the
// models shared, so merging has work to do) and 400 pipe summary systems.
// Prints the wall time and the peak memory.
#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchMain.h"
#include "ReportBenchRun.h"
#include "io/util/Json.h"

namespace {

namespace fs = std::filesystem;
constexpr int kRecords = 3000;
constexpr int kSystems = 400;

// Builds the four cost lists of one family. Each index gives one IDU and one PIPE record, every
// tenth an ODU and every fifth an ACC, so 3,000 records come with 300 ODU and 600 ACC entries.
// Index 4 is "M-4" in every family, while index 5 of family 1 is "F1-5" and stays its own.
hvac::ojson family_cost(int family) {
    hvac::ojson cost = {{"ODU", hvac::ojson::array()},
                        {"IDU", hvac::ojson::array()},
                        {"PIPE", hvac::ojson::array()},
                        {"ACC", hvac::ojson::array()}};
    for (int i = 0; i < kRecords; ++i) {
        // Even records share their model with the other families.
        const std::string model =
            (i % 2 ? "F" + std::to_string(family) + "-" : "M-") + std::to_string(i);
        cost["IDU"].push_back({{"ModelName", "IDU-" + model}, {"Quantity", 1 + i % 4}});
        // Multiples of ten are even, so every ODU model is shared between the families; ACC models
        // are half shared, half distinct.
        if (i % 10 == 0) cost["ODU"].push_back({{"ModelName", "ODU-" + model}, {"Quantity", 1}});
        if (i % 5 == 0) cost["ACC"].push_back({{"ModelName", "ACC-" + model}, {"Quantity", "2"}});
        // Diameters run through 40 texts, "6.35" to "45.35", and lengths from 0 to 4 in steps of
        // 0.25, so the same pairs return every 680 records and some lengths are zero.
        cost["PIPE"].push_back(
            {{"Diameter", std::to_string(6 + i % 40) + ".35"}, {"Length", 0.25 * (i % 17)}});
    }
    return cost;
}

hvac::ojson bench_document(const fs::path& demo) {
    hvac::ojson doc = hvac::load_json_file((demo / "report.json").string());
    for (const char* key : {"Proposal", "VeltoZ", "Multi", "Single", "ERV", "TXV", "AHU", "DOAS",
                            "SplitDOAS", "ACS", "STD_AHU"}) {
        doc.erase(key);
    }
    doc["bUnitCost"] = false;
    doc["Common"]["ReportItems"]["ProjectCost"] = 1;
    doc["Common"]["ReportItems"]["OilTrap"] = false;
    doc["Common"]["isEEVKit"] = 0;
    doc["Common"]["ReportItems"]["PipeSummary"] = 1;
    int family = 0;
    for (const char* key : {"VeltoZ", "Multi", "DOAS"}) {
        // Assigning a new object leaves Cost as the family's only member. The counter gives VeltoZ
        // 0, Multi 1 and DOAS 2, which keeps their odd-numbered models apart.
        doc[key] = {{"Cost", family_cost(family++)}};
    }
    hvac::ojson systems = hvac::ojson::array();
    for (int s = 0; s < kSystems; ++s) {
        // Every system carries the same three pipes, so only the names differ. The entries mix two
        // and three diameters joined by colons, and lengths given as numbers and as text.
        systems.push_back({{"SystemName", "System " + std::to_string(s)},
                           {"Pipe",
                            {{{"Diameter", "9.52:15.88"}, {"Length", 12.25}},
                             {{"Diameter", "12.7:22.2:19.05"}, {"Length", "7.5"}},
                             {{"Diameter", "DN20:DN20"}, {"Length", 3}}}}});
    }
    doc["PipeSummary"]["VeltoZ"] = systems;
    doc["PipeSummary"].erase("Multi");
    return doc;
}

}  // namespace

int run() {
    // The document is built before the clock starts, but in this process, so its memory counts
    // towards the peak though its time is not measured.
    const auto run = bench::run_report("hvac_cost_bench", bench_document(bench::demo_folder()));
    if (!run) return 1;
    const fs::path& out = run->output;
    std::printf(
        "cost_bench: 3 families x %d cost records, %d pipe summary systems, %.1f KiB file\n",
        kRecords, kSystems, static_cast<double>(fs::file_size(out)) / 1024.0);
    std::printf("cost_bench: wall time %.3f s, peak memory %.1f MiB\n", run->seconds,
                run->peak_mib);
    // Comes last because the file size above is still read from this folder. A failed run returns
    // earlier and leaves the folder, which the next run clears before it starts.
    fs::remove_all(run->folder);
    return 0;
}

int main() { return bench::guarded_main("cost_bench", run); }
