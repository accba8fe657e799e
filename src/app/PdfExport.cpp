#include "app/PdfExport.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "io/util/Error.h"
#include "io/util/PyNum.h"
#include "io/util/WrittenFiles.h"
#include "settings/Config.h"

extern char** environ;

namespace hvac::app {

namespace {

namespace fs = std::filesystem;

constexpr auto kPollInterval = std::chrono::milliseconds(50);
constexpr long long kMaxLimitSeconds = 24 * 60 * 60;

// A folder made for one conversion and removed with everything in it.
class TempFolder {
  public:
    TempFolder(const fs::path& parent, const std::string& prefix) {
        std::string pattern = (parent / (prefix + "XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) {
            throw Error("cannot create a temporary folder in " + parent.string() + ": " +
                        std::strerror(errno));
        }
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// The file: URL of an absolute path, every byte outside the unreserved set
// percent-encoded.
std::string file_url(const fs::path& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

// The program as LibreOffice would be started: a name with a slash as it
// stands, otherwise the first match on PATH.
std::optional<std::string> find_program(const std::string& name) {
    if (name.empty()) return std::nullopt;
    if (name.find('/') != std::string::npos) {
        return ::access(name.c_str(), X_OK) == 0 ? std::optional(name) : std::nullopt;
    }
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/local/bin:/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty()) folder = ".";
        std::string candidate = (fs::path(folder) / name).string();
        if (::access(candidate.c_str(), X_OK) == 0 && !fs::is_directory(candidate)) return candidate;
    }
    return std::nullopt;
}

std::string tail_of(const fs::path& log) {
    std::ifstream in(log, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    constexpr std::size_t kShown = 600;
    if (text.size() > kShown) text = "..." + text.substr(text.size() - kShown);
    return text.empty() ? std::string() : "\n" + text;
}

// Runs `args` in a process group of its own, output to `log`. Returns the
// exit status, or nothing when the time limit ran out and the group was killed.
std::optional<int> run_limited(std::vector<std::string> args, const fs::path& log,
                               std::chrono::seconds limit) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) throw Error("cannot start " + args[0] + ": " + std::strerror(spawned));

    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) throw Error("lost track of " + args[0]);
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    // Helpers it left behind in its group would hold the private profile.
    ::kill(-pid, SIGKILL);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

std::string names_of(const std::vector<fs::path>& files) {
    std::string out;
    for (const auto& f : files) out += (out.empty() ? "" : ", ") + f.string();
    return out;
}

// Converts the workbooks of one folder in one LibreOffice run.
void convert_folder(const fs::path& folder, const std::vector<fs::path>& workbooks,
                    const std::string& program, const PdfConverter& converter) {
    TempFolder profile(fs::temp_directory_path(), "hvac-print-lo-");
    // Beside the targets, so that the final renames stay on one file system.
    TempFolder out(folder, ".hvac-print-pdf-");
    std::vector<std::string> args = {program,
                                     "-env:UserInstallation=" + file_url(profile.path()),
                                     "--headless",
                                     "--norestore",
                                     "--nolockcheck",
                                     "--convert-to",
                                     "pdf",
                                     "--outdir",
                                     out.path().string()};
    // Absolute paths: a file name that starts with "-" stays a file name.
    for (const auto& w : workbooks) args.push_back(w.string());
    const fs::path log = profile.path() / "soffice.log";
    std::optional<int> status = run_limited(args, log, converter.limit);
    if (!status) {
        throw Error("no PDF was written: LibreOffice did not finish converting " +
                    names_of(workbooks) + " within " + std::to_string(converter.limit.count()) +
                    " seconds (HVAC_PDF_TIMEOUT sets the limit)");
    }
    for (const auto& w : workbooks) {
        fs::path made = out.path() / w.stem();
        made += ".pdf";
        std::error_code error;
        if (*status != 0 || !fs::is_regular_file(made) || fs::file_size(made, error) == 0) {
            throw Error("no PDF was written for " + w.string() + ": LibreOffice " +
                        (*status != 0 ? "ended with status " + std::to_string(*status)
                                      : std::string("wrote no PDF")) +
                        tail_of(log));
        }
        fs::path target = folder / w.stem();
        target += ".pdf";
        fs::rename(made, target, error);
        if (error) throw Error("cannot write " + target.string() + ": " + error.message());
    }
}

}  // namespace

PdfConverter pdf_converter_from_environment() {
    PdfConverter converter;
    if (const char* program = std::getenv("HVAC_SOFFICE"); program && *program) {
        converter.soffice = program;
    }
    if (const char* seconds = std::getenv("HVAC_PDF_TIMEOUT")) {
        auto value = parse_number(seconds);
        if (value && *value >= 1 && *value <= kMaxLimitSeconds) {
            converter.limit = std::chrono::seconds(static_cast<long long>(*value));
        }
    }
    return converter;
}

void write_pdfs(const std::vector<std::string>& workbooks, const PdfConverter& converter) {
    std::map<fs::path, std::vector<fs::path>> by_folder;
    std::vector<fs::path> order;
    for (const auto& w : workbooks) {
        fs::path path = fs::absolute(w).lexically_normal();
        if (path.extension() != ".xlsx") continue;
        auto& list = by_folder[path.parent_path()];
        if (list.empty()) order.push_back(path.parent_path());
        list.push_back(path);
    }
    if (order.empty()) return;
    std::optional<std::string> program = find_program(converter.soffice);
    if (!program) {
        std::vector<fs::path> all;
        for (const auto& folder : order) {
            all.insert(all.end(), by_folder[folder].begin(), by_folder[folder].end());
        }
        throw Error("no PDF was written: LibreOffice was not found (no program \"" +
                    converter.soffice + "\"). The workbook is written: " + names_of(all) +
                    ". Install LibreOffice Calc (Debian: libreoffice-calc-nogui) or name its "
                    "soffice program in HVAC_SOFFICE.");
    }
    for (const auto& folder : order) convert_folder(folder, by_folder[folder], *program, converter);
}

MainOperation with_pdf(MainOperation operation) {
    return [operation = std::move(operation)](const std::string& path) {
        std::shared_ptr<ProgressQueue> que = cfg.Que;
        que->hold_completion();
        written_files::take();  // only what this command writes
        try {
            operation(path);
        } catch (...) {
            que->end_hold();
            throw;
        }
        const bool completed = que->end_hold();
        std::vector<std::string> workbooks = written_files::take();
        // A command that did not finish has said why; there is nothing to convert.
        if (!completed) return;
        try {
            write_pdfs(workbooks, pdf_converter_from_environment());
        } catch (const std::exception& e) {
            que->put(-1, e.what());
            return;
        }
        que->finish();
    };
}

}  // namespace hvac::app
