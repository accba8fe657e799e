#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <system_error>
#include <string>
#include <vector>

#include "app/RunProgram.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/System.h"

// The bundled samples as a fresh clone has them, and what their PDFs hold.
namespace hvac::samples_test {

namespace fs = std::filesystem;

// A copy of examples/ in a fresh folder, without whatever earlier runs left in
// the samples' out/ folders (which ship holding only their .gitkeep).
inline fs::path fresh_examples(const std::string& name) {
    // The process id keeps two builds' test runs apart.
    fs::path copy = fs::temp_directory_path() /
                    ("hvac_samples_" + name + "_" + std::to_string(platform::process_id()));
    fs::remove_all(copy);
    const fs::path source = fs::path(HVAC_SOURCE_DIR) / "examples";
    for (auto it = fs::recursive_directory_iterator(source);
         it != fs::recursive_directory_iterator(); ++it) {
        const fs::path rel = fs::relative(it->path(), source);
        const bool in_out = rel.has_parent_path() && rel.parent_path().filename() == "out";
        if (in_out && rel.filename() != ".gitkeep") continue;
        // Folders come with their files only: an out/ folder without its
        // .gitkeep would be missing from a clone.
        if (it->is_directory()) continue;
        fs::create_directories((copy / rel).parent_path());
        fs::copy_file(it->path(), copy / rel);
    }
    return copy;
}

// What `program` (looked up on PATH) prints with `args`; empty when it is
// missing or fails.
inline std::string output_of(const std::string& program, std::vector<std::string> args) {
    auto found = platform::find_program(program);
    if (!found) return {};
    args.insert(args.begin(), *found);
    const fs::path out = fs::temp_directory_path() /
                         ("hvac_samples_out_" + std::to_string(platform::process_id()));
    platform::ProcessOptions options{platform::utf8_of(out), platform::utf8_of(out) + ".err", {}};
    std::optional<int> status;
    try {
        status = platform::run_with_limit(args, options, std::chrono::seconds(120));
    } catch (const std::system_error&) {
    }
    std::string text = status == 0 ? testing_support::read_text(out) : std::string();
    fs::remove(out);
    fs::remove(out.string() + ".err");
    return text;
}

inline int pdf_page_count(const fs::path& pdf) {
    std::string info = output_of("pdfinfo", {platform::utf8_of(pdf)});
    auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// The text of each page; a page with no text at all prints blank.
inline std::vector<std::string> pdf_page_texts(const fs::path& pdf) {
    std::string text = output_of("pdftotext", {"-layout", platform::utf8_of(pdf), "-"});
    std::vector<std::string> pages;
    std::size_t start = 0;
    for (std::size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1) {
        pages.push_back(text.substr(start, ff - start));
    }
    return pages;
}

inline bool has_text(const std::string& page) {
    return page.find_first_not_of(" \t\r\n") != std::string::npos;
}

inline bool libreoffice_available() {
    return platform::find_program("soffice") && platform::find_program("pdfinfo");
}

}  // namespace hvac::samples_test
