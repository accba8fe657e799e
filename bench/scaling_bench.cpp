// Writes the demo report (about 100 pages) and the reports of generated
// projects of about 300, 3,000 and 10,000 pages: proposal rows, cost records
// of every family whose worksheet this build writes (and its systems' pages),
// the project cost estimate priced from the demo's unit price workbook (most
// models unpriced, so the missing-price list grows too) and pipe summary
// systems. Each size runs in a child process so that its peak memory is its
// own. Prints for each size wall and processor time, peak memory, time per
// page and the ratio to the time libdeflate at level 6 takes to compress the
// written package's XML parts on one core (DeflateLimit.h); then the per-page
// time at 10,000 pages over that at 3,000 and the peak memory at 3,000 pages
// over that at 300. Run it under `taskset -c 0` for the one-core figures; on a
// busy machine the processor-time ratios are the ones that hold.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchMain.h"
#include "DeflateLimit.h"
#include "ReportBenchRun.h"
#include "io/util/Json.h"
#include "io/xlsx/XlsxReader.h"
#include "report/assembly/SheetFactories.h"
#include "report/assembly/SheetSelection.h"
#include "platform/Desktop.h"

namespace {

namespace fs = std::filesystem;
using hvac::ojson;

// Merged ranges past what a 16-bit count holds: Excel's own limit of old.
constexpr std::size_t kSixteenBitCount = 65535;

// The information box lists thousands of unpriced models; keep it off the terminal.
class QuietDesktop : public hvac::desktop::Handler {
  public:
    void show_info(const std::string&, const std::string&) override {}
    void show_warning(const std::string&, const std::string&) override {}
    void open_with_default_app(const std::string&) override {}
};

// `list` replicated `times` times, each copy's model and system names marked
// with its copy number so that most of them are distinct.
ojson replicated(const ojson& list, int times) {
    ojson out = ojson::array();
    for (int t = 0; t < times; ++t) {
        for (ojson item : list) {
            for (const char* key : {"ModelName", "SystemName"}) {
                if (item.contains(key) && item[key].is_string() && t > 0)
                    item[key] = item[key].get<std::string>() + "-" + std::to_string(t);
            }
            out.push_back(std::move(item));
        }
    }
    return out;
}

// Cost lists of a family subtree, scaled.
ojson scaled_cost(const ojson& cost, int times) {
    if (!cost.is_object()) return cost;
    ojson out = ojson::object();
    for (const auto& [key, value] : cost.items())
        out[key] = value.is_array() ? replicated(value, times) : value;
    return out;
}

ojson bench_document(int scale, std::vector<std::string>& families) {
    ojson doc = hvac::load_json_file((bench::demo_folder() / "report.json").string());
    doc["bUnitCost"] = true;
    ojson& items = doc["Common"]["ReportItems"];
    for (const char* item : {"ModelSummary", "Systems", "Tree", "Schematic", "SystemCost"})
        items[item] = true;
    items["SystemTypeCost"] = 1;
    items["ProjectCost"] = 1;
    items["PipeSummary"] = 1;

    // Families whose worksheet this build writes keep their subtree, scaled;
    // the others are left out (a selected family without a writer fails the run).
    families.clear();
    for (const auto& choice : hvac::report::sheet_choices()) {
        if (choice.doc_key.empty() || choice.doc_key == "Proposal" ||
            choice.doc_key == "PipeSummary" || !doc.contains(choice.doc_key))
            continue;
        if (!hvac::report::find_sheet_factory(choice.tSheet)) {
            doc.erase(choice.doc_key);
            continue;
        }
        families.push_back(choice.doc_key);
        ojson& family = doc[choice.doc_key];
        if (family.contains("System")) family["System"] = replicated(family["System"], scale);
        if (family.contains("Cost")) family["Cost"] = scaled_cost(family["Cost"], 20 * scale);
    }

    ojson& abbreviations = doc["Proposal"]["Abbreviations"]["Data"];
    ojson& loads = doc["Proposal"]["LoadSummary"]["CoolHeatLoad"];
    abbreviations = ojson::array();
    loads = ojson::array();
    for (int i = 0; i < 60 * scale; ++i) {
        abbreviations.push_back(
            {"AB" + std::to_string(i), "Description of abbreviation " + std::to_string(i)});
        loads.push_back({{"FloorName", std::to_string(1 + i / 50) + "F"},
                         {"RoomName", "Room " + std::to_string(i)},
                         {"CoolTotalLoad", 1000 + i},
                         {"CoolSensLoad", 800 + i},
                         {"HeatLoad", 600.5 + i}});
    }

    ojson systems = ojson::array();
    for (int s = 0; s < 16 * scale; ++s) {
        systems.push_back({{"SystemName", "System " + std::to_string(s)},
                           {"Pipe",
                            {{{"Diameter", "9.52:15.88"}, {"Length", 12.25}},
                             {{"Diameter", "12.7:22.2:19.05"}, {"Length", "7.5"}},
                             {{"Diameter", "DN20:DN20"}, {"Length", 3}}}}});
    }
    ojson& pipes = doc["PipeSummary"];
    for (const char* family : {"VeltoZ", "Multi", "SplitDOAS", "TXV", "DOAS"}) pipes.erase(family);
    pipes["VeltoZ"] = systems;
    return doc;
}

struct Figures {
    int scale = 0;
    int pages = 0;
    double seconds = 0;
    double cpu_seconds = 0;  // every thread's processor time: what a busy machine leaves intact
    double peak_mib = 0;
    int long_merge_lists = 0;  // sheets with more merged ranges than 16 bits count
    double deflate_seconds = 0;  // libdeflate-6 of the output's XML parts, one core
    double deflate_cpu_seconds = 0;
    double xml_mib = 0;
    double document_mib = 0;  // the report document's JSON text
    bool ok = false;
};

// Runs `body` in a child process and waits for it; true when it succeeded.
template <class Body>
bool in_child(Body&& body) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) _exit(bench::guarded_main("scaling_bench", [&] { return body() ? 0 : 1; }));
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs one size in this (child) process; `keep` leaves its output in place.
// Scale 0 is the demo document as it stands. The document is generated and
// written by a child of its own, so that the run's peak memory holds only
// what the program itself reads.
Figures run_size(int scale, bool keep = false, bool run_only = false) {
    Figures f;
    f.scale = scale;
    const std::string folder_name = "hvac_scaling_bench_" + std::to_string(scale);
    const bool prepared = in_child([&] {
        std::vector<std::string> families;
        const ojson doc =
            scale == 0 ? hvac::load_json_file((bench::demo_folder() / "report.json").string())
                       : bench_document(scale, families);
        bench::prepare_report_folder(folder_name, doc, true);
        return true;
    });
    if (!prepared) return f;
    f.document_mib = static_cast<double>(fs::file_size(fs::temp_directory_path() / folder_name /
                                                       "report.json")) /
                     (1 << 20);
    hvac::desktop::install(std::make_shared<QuietDesktop>());
    std::fflush(stdout);
    if (!std::freopen("/dev/null", "w", stdout)) return f;  // the trace lines
    const auto run = bench::run_report_in(fs::temp_directory_path() / folder_name);
    if (!run) return f;
    f.seconds = run->seconds;
    f.cpu_seconds = run->cpu_seconds;
    f.peak_mib = run->peak_mib;
    if (run_only) {  // under a profiler: nothing but the run itself
        fs::remove_all(run->folder);
        f.ok = true;
        return f;
    }
    auto book = hvac::io::read_xlsx(run->output.string());
    for (const auto& name : book->sheet_names()) {
        const auto& sheet = book->sheet_by_name(name);
        const int pages = (sheet.nrows() + 43) / 44;
        std::fprintf(stderr, "scaling_bench:   %s: %d pages, %zu merged ranges\n", name.c_str(),
                     pages, sheet.merged_cells().size());
        f.pages += pages;
        if (sheet.merged_cells().size() > kSixteenBitCount) ++f.long_merge_lists;
    }
    const bench::DeflateLimit limit = bench::deflate_limit(run->output.string());
    f.deflate_seconds = limit.seconds;
    f.deflate_cpu_seconds = limit.cpu_seconds;
    f.xml_mib = static_cast<double>(limit.xml_bytes) / (1 << 20);
    if (keep)
        std::fprintf(stderr, "scaling_bench: output kept in %s\n", run->output.c_str());
    else
        fs::remove_all(run->folder);
    f.ok = true;
    return f;
}

Figures run_in_child(int scale) {
    std::fflush(stdout);
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        Figures f;
        bench::guarded_main("scaling_bench", [&] {
            f = run_size(scale);
            return 0;
        });
        const ssize_t n = write(fds[1], &f, sizeof f);
        _exit(n == static_cast<ssize_t>(sizeof f) && f.ok ? 0 : 1);
    }
    close(fds[1]);
    Figures f;
    const ssize_t n = read(fds[0], &f, sizeof f);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (n != static_cast<ssize_t>(sizeof f)) f.ok = false;
    return f;
}

}  // namespace

int run(int argc, char** argv) {
    if (argc > 1) {
        // One scale, e.g. under a profiler: "--keep" keeps its output,
        // "--run-only" leaves out the reading back and the deflate limit.
        const std::string option = argc > 2 ? argv[2] : "";
        const Figures f = run_size(std::stoi(argv[1]), option == "--keep", option == "--run-only");
        if (option == "--run-only") {
            std::fprintf(stderr,
                         "scaling_bench: scale %d, %.3f s, cpu %.3f s, %.1f MiB, document %.1f "
                         "MiB\n",
                         f.scale, f.seconds, f.cpu_seconds, f.peak_mib, f.document_mib);
            return f.ok ? 0 : 1;
        }
        std::fprintf(stderr,
                     "scaling_bench: scale %d, %d pages, %.3f s (cpu %.3f s), %.1f MiB, %.2f x "
                     "the deflate limit (cpu %.2f x), document %.1f MiB, %d sheets over %zu "
                     "merged ranges\n",
                     f.scale, f.pages, f.seconds, f.cpu_seconds, f.peak_mib,
                     f.seconds / f.deflate_seconds, f.cpu_seconds / f.deflate_cpu_seconds,
                     f.document_mib, f.long_merge_lists, kSixteenBitCount);
        return f.ok ? 0 : 1;
    }
    std::vector<std::string> families;
    bench_document(1, families);
    std::string names;
    for (const auto& name : families) names += (names.empty() ? "" : ", ") + name;
    std::printf("scaling_bench: family sheets written: %s\n", names.c_str());
    // The generated sizes are chosen from a first and a probe run, as pages
    // grow linearly with the scale.
    const Figures first = run_in_child(1);
    const Figures probe = run_in_child(10);
    if (!first.ok || !probe.ok) {
        std::fprintf(stderr, "scaling_bench: a sizing run failed\n");
        return 1;
    }
    const double slope = (probe.pages - first.pages) / 9.0;
    const double fixed = first.pages - slope;
    const auto scale_for = [&](double pages) {
        return std::max(1, static_cast<int>((pages - fixed) / slope + 0.5));
    };
    std::vector<Figures> all;
    for (int scale : {0, scale_for(300), scale_for(3000), scale_for(10000)}) {
        const Figures f = scale == 1 ? first : scale == 10 ? probe : run_in_child(scale);
        if (!f.ok) {
            std::fprintf(stderr, "scaling_bench: the run at scale %d failed\n", scale);
            return 1;
        }
        std::printf(
            "scaling_bench: %-5s %6d pages: wall time %8.3f s, cpu %8.3f s, peak memory %7.1f "
            "MiB, %.3f ms per page; deflate-6 limit %.3f s (cpu %.3f s) for %.1f MiB of XML: "
            "%.2f x the limit (cpu %.2f x); document %.1f MiB; %d sheets over %zu merged "
            "ranges\n",
            scale == 0 ? "demo" : ("x" + std::to_string(scale)).c_str(), f.pages, f.seconds,
            f.cpu_seconds, f.peak_mib, 1000 * f.seconds / f.pages, f.deflate_seconds,
            f.deflate_cpu_seconds, f.xml_mib, f.seconds / f.deflate_seconds,
            f.cpu_seconds / f.deflate_cpu_seconds, f.document_mib, f.long_merge_lists,
            kSixteenBitCount);
        all.push_back(f);
    }
    const auto per_page = [](const Figures& f) { return f.seconds / f.pages; };
    const auto cpu_per_page = [](const Figures& f) { return f.cpu_seconds / f.pages; };
    std::printf("scaling_bench: per-page time %d pages / %d pages = %.2f (cpu %.2f)\n",
                all[3].pages, all[2].pages, per_page(all[3]) / per_page(all[2]),
                cpu_per_page(all[3]) / cpu_per_page(all[2]));
    std::printf("scaling_bench: peak memory %d pages / %d pages = %.2f for %.1f times the pages\n",
                all[2].pages, all[1].pages, all[2].peak_mib / all[1].peak_mib,
                static_cast<double>(all[2].pages) / all[1].pages);
    return 0;
}

int main(int argc, char** argv) {
    return bench::guarded_main("scaling_bench", [&] { return run(argc, argv); });
}
