/*
 * Gives tests direct access to the parts of a zip package through libzip, and an empty folder to
 * write into. The archive is opened once in the constructor and stays open as long as the object
 * lives; lookups go by the part's full name, such as "xl/worksheets/sheet1.xml". Parsed XML is
 * built on the raw bytes, so a missing part fails in the same way for both.
 */
#pragma once

#include <zip.h>

#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "testutil/BuildPaths.h"

// Reads the parts of a written .xlsx package, for checks that the cell
// reader does not cover (formula text, page setup, protection, drawings).
class PackageXml {
  public:
    explicit PackageXml(const std::string& path) {
        int error = 0;
        zip_ = zip_open(path.c_str(), ZIP_RDONLY, &error);
        // Throwing here means that a finished object holds an open archive, which the other
        // methods rely on.
        if (!zip_) throw std::runtime_error("cannot open package " + path);
    }
    // Discarding closes the archive without writing anything back.
    ~PackageXml() { zip_discard(zip_); }
    // The handle has one owner; a copy would discard it a second time.
    PackageXml(const PackageXml&) = delete;
    PackageXml& operator=(const PackageXml&) = delete;

    // libzip gives -1 for a name it cannot find, and index 0 is a valid entry, hence ">= 0".
    bool has(const std::string& part) const { return zip_name_locate(zip_, part.c_str(), 0) >= 0; }

    std::string bytes(const std::string& part) const {
        zip_stat_t st;
        if (zip_stat(zip_, part.c_str(), 0, &st) != 0) throw std::runtime_error("no part " + part);
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen(zip_, part.c_str(), 0),
                                                               zip_fclose);
        // st.size is the uncompressed size, so the buffer fits the whole part.
        std::string data(st.size, '\0');
        zip_fread(file.get(), data.data(), data.size());
        return data;
    }

    std::shared_ptr<pugi::xml_document> xml(const std::string& part) const {
        // An xml_document cannot be copied, so it is handed out by shared pointer. load_buffer
        // keeps its own copy of the text, so data may go away on return.
        auto doc = std::make_shared<pugi::xml_document>();
        std::string data = bytes(part);
        if (!doc->load_buffer(data.data(), data.size()))
            throw std::runtime_error("bad XML in " + part);
        return doc;
    }

    std::vector<std::string> parts() const {
        std::vector<std::string> names;
        for (zip_int64_t i = 0; i < zip_get_num_entries(zip_, 0); ++i) {
            names.push_back(zip_get_name(zip_, static_cast<zip_uint64_t>(i), 0));
        }
        return names;
    }

  private:
    zip_t* zip_;
};

// A fresh folder under the build tree for one test's files.
inline std::filesystem::path test_folder(const std::string& name) {
    auto dir = std::filesystem::path(HVAC_BINARY_DIR) / "test-output" / "workbook" / name;
    // Clears what an earlier run left, so tests can compare the complete folder listing. Two tests
    // using the same name would delete each other's files.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
