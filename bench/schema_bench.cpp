// Times the checks every run now makes on its document, and `check`'s schema
// step, on report documents of growing size: the JSON Schema validation and
// the walk that finds the path members.
#include <chrono>
#include <cstdio>
#include <string>

#include "BenchMain.h"
#include "ReportBenchRun.h"
#include "io/util/DocumentSchemas.h"
#include "io/util/Json.h"

namespace {

// The demo with `rows` abbreviations and room loads on the proposal, and
// `systems` copies of the first Velto Z system, each with its drawings.
hvac::ojson bench_document(int rows, int systems) {
    hvac::ojson doc = hvac::load_json_file((bench::demo_folder() / "report.json").string());
    hvac::ojson& abbreviations = doc["Proposal"]["Abbreviations"]["Data"];
    hvac::ojson& loads = doc["Proposal"]["LoadSummary"]["CoolHeatLoad"];
    for (int i = 0; i < rows; ++i) {
        abbreviations.push_back({"AB" + std::to_string(i), "Abbreviation " + std::to_string(i)});
        loads.push_back({{"FloorName", std::to_string(1 + i / 50) + "F"},
                         {"RoomName", "Room " + std::to_string(i)},
                         {"CoolTotalLoad", 1000 + i},
                         {"CoolSensLoad", 800 + i},
                         {"HeatLoad", 600.5 + i}});
    }
    const hvac::ojson system = doc["VeltoZ"]["System"][0];
    const hvac::ojson tree = doc["VeltoZ"]["Tree"][0];
    for (int i = 0; i < systems; ++i) {
        doc["VeltoZ"]["System"].push_back(system);
        doc["VeltoZ"]["Tree"].push_back(tree);
    }
    return doc;
}

template <class Step>
double seconds_of(Step&& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int run() {
    const hvac::JsonSchema& schema = hvac::document_schema(hvac::DocumentKind::Report);
    for (const auto& [rows, systems] : {std::pair{0, 0}, std::pair{3000, 30}, std::pair{30000, 300}}) {
        const hvac::ojson doc = bench_document(rows, systems);
        const std::size_t bytes = doc.dump().size();
        std::size_t violations = 0, members = 0;
        const double validate = seconds_of([&] { violations = schema.validate(doc).size(); });
        const double walk = seconds_of([&] { members = schema.formatted_members(doc).size(); });
        std::printf(
            "schema_bench: %6d rows, %4d systems, %8.1f KiB: validation %.4f s (%zu violations), "
            "path members %.4f s (%zu found)\n",
            rows, systems, static_cast<double>(bytes) / 1024.0, validate, violations, walk, members);
    }
    return 0;
}

int main() { return bench::guarded_main("schema_bench", run); }
