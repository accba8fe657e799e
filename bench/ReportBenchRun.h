#pragma once

// Runs the report command in-process on a generated document, beside a copy of
// the demo template and logo, and takes its wall time and peak memory.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "io/util/Json.h"
#include "report/assembly/WriteReport.h"
#include "settings/Config.h"

namespace bench {

namespace fs = std::filesystem;

inline fs::path demo_folder() {
    return fs::path(HVAC_SOURCE_DIR) / "examples" / "demo";
}

struct ReportRun {
    fs::path folder;  // removed by the caller when done
    fs::path output;
    double seconds = 0;
    double peak_mib = 0;
};

// nullopt when the run did not end with 100; its failure text goes to stderr.
// `with_inputs` also copies the demo's drawings and unit price workbooks.
inline std::optional<ReportRun> run_report(const std::string& folder_name, const hvac::ojson& doc,
                                           bool with_inputs = false) {
    ReportRun run;
    run.folder = fs::temp_directory_path() / folder_name;
    fs::remove_all(run.folder);
    fs::create_directories(run.folder);
    fs::copy_file(demo_folder() / "ORVO_HVAC.xls", run.folder / "ORVO_HVAC.xls");
    fs::copy_file(demo_folder() / "report_qnw.bmp", run.folder / "report_qnw.bmp");
    if (with_inputs) {
        fs::copy(demo_folder() / "drawings", run.folder / "drawings", fs::copy_options::recursive);
        fs::copy_file(demo_folder() / "UnitCost.xls", run.folder / "UnitCost.xls");
    }
    std::ofstream(run.folder / "report.json") << doc.dump();

    const auto start = std::chrono::steady_clock::now();
    hvac::WriteReport::Report_Main((run.folder / "report.json").string());
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    run.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;

    double last = 0;
    for (const auto& m : hvac::cfg.Que->drain()) {
        if (m.value == -1) std::fprintf(stderr, "report failed: %s\n", m.text.c_str());
        last = m.value;
    }
    if (last != 100) return std::nullopt;
    run.output = run.folder / "out" / "HarborView_Report.xlsx";
    return run;
}

}  // namespace bench
