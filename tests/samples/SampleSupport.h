#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/RunProgram.h"

// The bundled samples as a fresh clone has them, and what their PDFs hold.
namespace hvac::samples_test {

namespace fs = std::filesystem;

// A copy of examples/ in a fresh folder, without whatever earlier runs left in
// the samples' out/ folders (which ship holding only their .gitkeep).
inline fs::path fresh_examples(const std::string& name) {
    // The process id keeps two builds' test runs apart.
    fs::path copy = fs::temp_directory_path() /
                    ("hvac_samples_" + name + "_" + std::to_string(::getpid()));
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

// The output of a shell command line built from safe test paths only.
inline std::string output_of(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

inline int pdf_page_count(const fs::path& pdf) {
    std::string info = output_of("pdfinfo '" + pdf.string() + "' 2>/dev/null");
    auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// The text of each page; a page with no text at all prints blank.
inline std::vector<std::string> pdf_page_texts(const fs::path& pdf) {
    std::string text = output_of("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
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
    return !output_of("command -v soffice").empty() && !output_of("command -v pdfinfo").empty();
}

}  // namespace hvac::samples_test
