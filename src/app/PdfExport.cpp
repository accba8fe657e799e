/*
 * Turns the workbooks that a command has written into PDFs by running LibreOffice. with_pdf wraps
 * a command: it holds back the completion in the progress queue, runs the command, takes the list
 * of files written and hands it to write_pdfs. That groups the workbooks by folder and converts
 * each folder in one run, into a temporary folder from which the PDFs are then committed one at a
 * time. Failures travel up as exceptions until with_pdf puts them on the queue as a -1 message.
 */
#include "app/PdfExport.h"

#include <cctype>
#include <fstream>
#include <iostream>
#include <iterator>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>

#include "io/util/Error.h"
#include "io/util/Paths.h"
#include "io/util/PyNum.h"
#include "io/util/WrittenFiles.h"
#include "io/workbook/AtomicFile.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/System.h"
#include "settings/Config.h"

namespace hvac::app {

namespace {

namespace fs = std::filesystem;

constexpr long long kMaxLimitSeconds = 24 * 60 * 60;

// A folder made for one conversion and removed with everything in it.
class TempFolder {
  public:
    TempFolder(const std::string& parent, const std::string& prefix) {
        try {
            path_ = platform::make_temp_folder(parent, prefix);
        } catch (const std::system_error& e) {
            throw Error(std::string(e.what()));
        }
    }
    ~TempFolder() {
        // The overload with an error code reports a failed removal without throwing; an exception
        // that left this destructor would end the program. A folder that cannot be removed stays
        // behind.
        std::error_code ignored;
        fs::remove_all(platform::fs_path(path_), ignored);
    }
    // A copy would remove the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Returns the end of the log with a line break in front, ready to be appended to a message, or
// nothing for a blank log. A log of 1000 bytes gives "..." and its last 600.
std::string tail_of(const std::string& log) {
    std::ifstream in = platform::open_input(log);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    constexpr std::size_t kShown = 600;
    if (text.size() > kShown) text = "..." + text.substr(text.size() - kShown);
    return text.empty() ? std::string() : "\n" + text;
}

std::string names_of(const std::vector<std::string>& files) {
    std::string out;
    for (const auto& f : files) out += (out.empty() ? "" : ", ") + f;
    return out;
}

std::string stem_of(const std::string& path) {
    return platform::utf8_of(platform::fs_path(path).stem());
}

// Converts the workbooks of one folder in one LibreOffice run; adds the PDFs to
// `written`.
void convert_folder(const std::string& folder, const std::vector<std::string>& workbooks,
                    const std::string& program, const PdfConverter& converter,
                    std::vector<std::string>& written) {
    TempFolder profile(platform::temp_folder(), "hvac-print-lo-");
    // Beside the targets, so that the final renames stay on one file system.
    TempFolder out(folder, ".hvac-print-pdf-");
    const std::vector<std::string> args =
        conversion_arguments(program, profile.path(), out.path(), workbooks);
    // The log lies in the profile folder and is removed with it, so tail_of has to read it while
    // the message is being built, before the throw unwinds this function.
    const std::string log = platform::utf8_of(platform::fs_path(profile.path()) / "soffice.log");
    std::optional<int> status;
    try {
        status = platform::run_with_limit(args, log, converter.limit);
    } catch (const std::system_error& e) {
        throw Error("no PDF was written: " + std::string(e.what()));
    }
    // No value means that the time limit ran out; otherwise `status` holds LibreOffice's exit
    // status, which is judged in the loop below.
    if (!status) {
        throw Error("no PDF was written: LibreOffice did not finish converting " +
                    names_of(workbooks) + " within " + std::to_string(converter.limit.count()) +
                    " seconds (HVAC_PDF_TIMEOUT sets the limit)");
    }
    // A nonzero status throws at the first workbook, before anything is committed. A missing or
    // empty PDF throws only when its turn comes: with a, b and c and no PDF for b, a.pdf is
    // already in place and c.pdf is not.
    for (const auto& w : workbooks) {
        // Only the last extension is replaced: "plan.v2.xlsx" becomes "plan.v2.pdf".
        const std::string name = stem_of(w) + ".pdf";
        const fs::path made = platform::fs_path(out.path()) / platform::fs_path(name);
        std::error_code error;
        if (*status != 0 || !fs::is_regular_file(made, error) || fs::file_size(made, error) == 0) {
            throw Error("no PDF was written for " + w + ": LibreOffice " +
                        (*status != 0 ? "ended with status " + std::to_string(*status)
                                      : std::string("wrote no PDF")) +
                        tail_of(log));
        }
        // The same rule as every other output: a read-only or open PDF is refused.
        io::commit_file(platform::utf8_of(made), join_path(folder, name));
        written.push_back(join_path(folder, name));
    }
}

}  // namespace

std::vector<std::string> conversion_arguments(const std::string& program,
                                              const std::string& profile_folder,
                                              const std::string& out_folder,
                                              const std::vector<std::string>& workbooks) {
    std::vector<std::string> args = {program,
                                     "-env:UserInstallation=" + platform::file_url(profile_folder),
                                     "--headless",
                                     "--norestore",
                                     "--nolockcheck",
                                     "--convert-to",
                                     "pdf",
                                     "--outdir",
                                     out_folder};
    // Absolute paths: a file name that starts with "-" stays a file name.
    args.insert(args.end(), workbooks.begin(), workbooks.end());
    return args;
}

std::optional<std::string> find_soffice(const PdfConverter& converter) {
    if (auto found = platform::find_program(converter.soffice)) return found;
    // A program named explicitly is not replaced by another installation when it cannot be found.
    // The test compares values, so setting HVAC_SOFFICE to "soffice" still counts as the default.
    if (converter.soffice != PdfConverter{}.soffice) return std::nullopt;
    // LibreOffice's installer on Windows puts soffice on no PATH: it registers
    // the program, or it lies in the usual install folder.
    if (auto registered = platform::registered_program("soffice.exe")) {
        if (auto found = platform::find_program(*registered)) return found;
    }
    // A 32-bit process on 64-bit Windows sees the 32-bit folder in ProgramFiles; ProgramW6432
    // gives it the 64-bit one, and is tried first.
    for (const char* variable : {"ProgramW6432", "ProgramFiles", "ProgramFiles(x86)"}) {
        auto folder = platform::environment(variable);
        if (!folder || folder->empty()) continue;
        const std::string candidate =
            join_path(join_path(join_path(*folder, "LibreOffice"), "program"), "soffice.exe");
        if (auto found = platform::find_program(candidate)) return found;
    }
    return std::nullopt;
}

PdfConverter pdf_converter_from_environment() {
    PdfConverter converter;
    if (auto program = platform::environment("HVAC_SOFFICE"); program && !program->empty()) {
        converter.soffice = *program;
    }
    if (auto seconds = platform::environment("HVAC_PDF_TIMEOUT")) {
        auto value = parse_number(*seconds);
        // The range is tested before the cast, so no value too large for the integer reaches it.
        // 90.7 becomes 90 seconds; 0, 100000 or text that is no number leaves the default limit.
        if (value && *value >= 1 && *value <= kMaxLimitSeconds) {
            converter.limit = std::chrono::seconds(static_cast<long long>(*value));
        }
    }
    return converter;
}

std::vector<std::string> write_pdfs(const std::vector<std::string>& workbooks,
                                    const PdfConverter& converter) {
    std::map<std::string, std::vector<std::string>> by_folder;
    // The map sorts its folders by name; this list keeps the order in which they first appear, and
    // a folder enters it once, while its workbook list is still empty.
    std::vector<std::string> order;
    for (const auto& w : workbooks) {
        std::error_code error;
        // Normal absolute paths make "out/a.xlsx" and "./out/b.xlsx" share one key and so one
        // LibreOffice run.
        fs::path path = fs::absolute(platform::fs_path(w), error).lexically_normal();
        if (path.extension() != ".xlsx") continue;
        const std::string folder = platform::utf8_of(path.parent_path());
        auto& list = by_folder[folder];
        if (list.empty()) order.push_back(folder);
        list.push_back(platform::utf8_of(path));
    }
    // Left before the search for LibreOffice, so that a command that wrote no workbook succeeds on
    // a machine without it.
    if (order.empty()) return {};
    std::optional<std::string> program = find_soffice(converter);
    if (!program) {
        std::vector<std::string> all;
        for (const auto& folder : order) {
            all.insert(all.end(), by_folder[folder].begin(), by_folder[folder].end());
        }
        throw Error("no PDF was written: LibreOffice was not found (no program \"" +
                    converter.soffice + "\"). The workbook is written: " + names_of(all) +
                    ". Install LibreOffice Calc (Debian: libreoffice-calc-nogui) or name its "
                    "soffice program in HVAC_SOFFICE.");
    }
    std::vector<std::string> written;
    for (const auto& folder : order) {
        convert_folder(folder, by_folder[folder], *program, converter, written);
    }
    return written;
}

MainOperation with_pdf(MainOperation operation) {
    return [operation = std::move(operation)](const std::string& path) {
        // Read when the command runs, not when it is wrapped: run() calls with_pdf before it sets
        // cfg.Que.
        std::shared_ptr<ProgressQueue> que = cfg.Que;
        que->hold_completion();
        written_files::take();  // only what this command writes
        try {
            operation(path);
        } catch (...) {
            // The hold ends on this path too, so that the queue is not left holding when the
            // exception reaches the caller.
            que->end_hold();
            throw;
        }
        const bool completed = que->end_hold();
        std::vector<std::string> workbooks = written_files::take();
        // A command that did not finish has said why; there is nothing to convert.
        if (!completed) return;
        que->announce(kPdfPhase);
        try {
            for (const auto& pdf : write_pdfs(workbooks, pdf_converter_from_environment())) {
                std::cout << "PDF written: " << pdf << std::endl;
            }
        } catch (const std::exception& e) {
            // The poller makes an error box of this -1 and ends the loop. The return skips
            // finish(), so a failed conversion is not also reported as complete.
            que->put(-1, e.what());
            return;
        }
        que->finish();
    };
}

}  // namespace hvac::app
