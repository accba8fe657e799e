// Writes an equipment schedule of 20,000 indoor units and prints how long the
// command takes, split into filling the sheet and writing the file.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchMain.h"
#include "exports/equipment_schedule/EquipmentList.h"
#include "exports/equipment_schedule/FamilySchedules.h"
#include "io/util/Json.h"
#include "io/xls/XlsReader.h"
#include "settings/Config.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRows = 20000;
// An odd count, so the median is a measured value.
constexpr int kRuns = 3;

const std::filesystem::path kTemplate =
    std::filesystem::path(HVAC_SOURCE_DIR) / "examples" / "equipment" / "EquipmentSchedule.xls";

// A row of the other-region indoor schedule: texts, whole numbers, decimals,
// number-like texts and a null, 36 values.
hvac::ojson indoor_row(int i) {
    // Five leading values, then 31 from the loop. Row 250 starts with "Floor 2", "FCU-250", "Room
    // 250", 7.5 and "VZ-ID10".
    hvac::ojson row = {"Floor " + std::to_string(i / 100), "FCU-" + std::to_string(i),
                       "Room " + std::to_string(i), 2.5 + i % 7, "VZ-ID" + std::to_string(i % 40)};
    for (int c = 5; c < 36; ++c) {
        // Tested before the multiples of seven, so column 35 is the text "350" and not a null. The
        // nulls fall in columns 7, 14, 21 and 28.
        if (c % 5 == 0) {
            row.push_back(std::to_string(c * 10));
        } else if (c % 7 == 0) {
            row.push_back(nullptr);
        } else {
            row.push_back(c * 1.25 + i % 13);
        }
    }
    return row;
}

// One document serves both measurements: the whole command reads it from disk as JSON, and
// time_phases takes its tables directly. Both therefore name the same output file.
hvac::ojson document(const std::filesystem::path& folder) {
    hvac::ojson table = hvac::ojson::array();
    for (int i = 0; i < kRows; ++i) table.push_back(indoor_row(i));
    return {
        {"FilePath", (folder / "bench.xlsx").string()},
        {"TemplatePath", kTemplate.string()},
        {"REGION", "EU"},
        {"String", {{"RoomLoad", "Room Load (kW)"}}},
        {"VeltoZ", {{"IDUTable", table}, {"bFutureIDU", {1, 5, 9}}, {"IDUNote", "Future units"}}}};
}

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The sheet alone: the writer filling the in-memory model, then the file write.
void time_phases(const hvac::ojson& doc, double& fill, double& close) {
    using namespace hvac;
    // The settings are global, so the state left by the whole command is dropped before this phase
    // sets up its own.
    cfg.reset();
    cfg.template_book = io::read_xls(kTemplate.string());
    // Taken from the template book, which must therefore be loaded first.
    cfg.xf_list = &cfg.template_book->xf_list();
    cfg.get_output_workbook(doc["FilePath"].get<std::string>());
    cfg.output->set_strings_to_numbers(true);
    const std::string name = "Velto Z Indoor Unit";
    io::Worksheet& sheet = cfg.output->add_worksheet(name);
    VeltoZEquipmentList writer(cfg.template_book->sheet_by_name(name), sheet, name,
                               JsonRef(doc["VeltoZ"], "VeltoZ"), JsonRef(doc["String"], "String"),
                               100.0 / kRows, std::string("EU"));
    // Reading the template and creating the sheet are already done, so the first figure holds only
    // write(), and the restarted clock gives close() a figure of its own.
    auto start = Clock::now();
    writer.write();
    fill = seconds_since(start);
    start = Clock::now();
    cfg.output->close();
    close = seconds_since(start);
    cfg.reset();
}

}  // namespace

int run() {
    using namespace hvac;
    auto folder = std::filesystem::temp_directory_path() / "hvac-equipment-bench";
    std::filesystem::create_directories(folder);
    const ojson doc = document(folder);
    const auto doc_path = folder / "bench.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the command reads it.
    std::ofstream(doc_path) << doc.dump();

    std::vector<double> totals, fills, closes;
    for (int run = 0; run < kRuns; ++run) {
        cfg.reset();
        auto start = Clock::now();
        EquipmentList::main(doc_path.string());
        totals.push_back(seconds_since(start));
        // The last queued message decides the outcome: 100 means the command finished, and with
        // other values its text is printed as the failure. At least one message has to be queued
        // for back() to be valid.
        auto last = cfg.Que->drain().back();
        if (last.value != 100) {
            std::fprintf(stderr, "run failed: %s\n", last.text.c_str());
            return 1;
        }
        double fill = 0, close = 0;
        time_phases(doc, fill, close);
        fills.push_back(fill);
        closes.push_back(close);
    }
    // Each median is taken on its own, so the total, fill and close figures may come from
    // different rounds.
    const double total = median(totals);
    std::printf("equipment schedule, %d indoor units x 36 columns, median of %d runs\n", kRows,
                kRuns);
    std::printf("  whole command (read document and template, write file): %.3f s\n", total);
    // Scales the total linearly: 1.2 s for 20,000 rows is shown as 0.6 s.
    std::printf("  per 10,000 rows:                                         %.3f s\n",
                total * 10000 / kRows);
    std::printf("  filling the sheet model: %.3f s, writing the .xlsx: %.3f s\n", median(fills),
                median(closes));
    // Must precede the removal of the folder. Megabytes here are decimal, 1,000,000 bytes.
    std::printf("  output size: %.1f MB\n",
                std::filesystem::file_size(folder / "bench.xlsx") / 1e6);
    std::filesystem::remove_all(folder);
    return 0;
}

int main() { return bench::guarded_main("equipment_bench", run); }
