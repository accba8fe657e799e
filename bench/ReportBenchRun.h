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
    double cpu_seconds = 0;  // of every thread of the process, during the run
    double peak_mib = 0;
};

inline double process_cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Makes a fresh folder with the document and a copy of the demo template and
// logo; `with_inputs` also copies the demo's drawings and unit price workbooks.
inline fs::path prepare_report_folder(const std::string& folder_name, const hvac::ojson& doc,
                                      bool with_inputs = false) {
    const fs::path folder = fs::temp_directory_path() / folder_name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(demo_folder() / "ORVO_HVAC.xls", folder / "ORVO_HVAC.xls");
    fs::copy_file(demo_folder() / "report_qnw.bmp", folder / "report_qnw.bmp");
    if (with_inputs) {
        fs::copy(demo_folder() / "drawings", folder / "drawings", fs::copy_options::recursive);
        fs::copy_file(demo_folder() / "UnitCost.xls", folder / "UnitCost.xls");
    }
    std::ofstream(folder / "report.json") << doc.dump();
    return folder;
}

// Runs the report of `folder`'s report.json. nullopt when the run did not end
// with 100; its failure text goes to stderr. The peak memory is the process's.
inline std::optional<ReportRun> run_report_in(const fs::path& folder) {
    ReportRun run;
    run.folder = folder;
    const double cpu_start = process_cpu_seconds();
    const auto start = std::chrono::steady_clock::now();
    hvac::WriteReport::Report_Main((run.folder / "report.json").string());
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpu_seconds = process_cpu_seconds() - cpu_start;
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

inline std::optional<ReportRun> run_report(const std::string& folder_name, const hvac::ojson& doc,
                                           bool with_inputs = false) {
    return run_report_in(prepare_report_folder(folder_name, doc, with_inputs));
}

}  // namespace bench
