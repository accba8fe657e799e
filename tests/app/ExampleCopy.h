#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "io/util/Json.h"
#include "testutil/BuildPaths.h"

// A private copy of the bundled samples (examples/) for a test to change.
namespace hvac::testing_support {

inline std::filesystem::path example_copy(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path copy = fs::path(HVAC_BINARY_DIR) / "test-output" / "app" / "examples" / name;
    fs::remove_all(copy);
    fs::create_directories(copy);
    // Entry by entry: MinGW's std::filesystem::copy refuses a folder that exists.
    const fs::path examples = fs::path(HVAC_SOURCE_DIR) / "examples";
    for (const auto& entry : fs::recursive_directory_iterator(examples)) {
        const fs::path to = copy / fs::relative(entry.path(), examples);
        if (entry.is_directory()) {
            fs::create_directories(to);
        } else {
            fs::copy_file(entry.path(), to);
        }
    }
    // Whatever earlier runs left in the samples' out/ folders is not the clone's.
    for (const char* sample : {"demo", "equipment", "vorn", "network"}) {
        for (const auto& entry : fs::directory_iterator(copy / sample / "out")) {
            if (entry.path().filename() != ".gitkeep") fs::remove_all(entry.path());
        }
    }
    return copy;
}

inline ojson read_json(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return ojson::parse(text.str());
}

inline void write_json(const std::filesystem::path& path, const ojson& document) {
    std::ofstream(path, std::ios::binary) << document.dump(2);
}

// Every file under `folder` with its size, as a listing to compare.
inline std::string tree_listing(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> lines;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string line = fs::relative(entry.path(), folder).string();
        if (entry.is_regular_file()) line += " " + std::to_string(entry.file_size());
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    std::string listing;
    for (const auto& line : lines) listing += line + "\n";
    return listing;
}

}  // namespace hvac::testing_support
