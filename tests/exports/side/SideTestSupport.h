#pragma once

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "testutil/BuildPaths.h"

// Shared helpers of the side-export tests: scratch folders and package parts.
namespace hvac::side_test {

inline std::string data_path(const std::string& name) {
    return std::string(HVAC_SOURCE_DIR) + "/tests/exports/side/data/" + name;
}

// A fresh empty folder under the build tree, named after the running test.
inline std::filesystem::path scratch_folder(const std::string& name) {
    auto folder = std::filesystem::path(HVAC_BINARY_DIR) / "side_scratch" / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

inline void write_text(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Every part of a zip package by name, uncompressed.
inline std::map<std::string, std::string> package_parts(const std::string& path) {
    std::map<std::string, std::string> parts;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive) return parts;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
        std::string content(static_cast<std::size_t>(stat.size), '\0');
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        zip_fread(file, content.data(), content.size());
        zip_fclose(file);
        parts[stat.name] = content;
    }
    zip_close(archive);
    return parts;
}

}  // namespace hvac::side_test
