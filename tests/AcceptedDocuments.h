#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// When HVAC_ACCEPTED_DOCUMENTS names a folder, the tests copy every document
// that a command ran to completion into <folder>/<kind>/, and the test run
// then checks them against the published schemas
// (tools/check_documents.py --accepted): what the program accepts, the schema
// must describe.
namespace hvac::testing_support {

inline void keep_accepted_document(const std::string& kind, const std::filesystem::path& document) {
    namespace fs = std::filesystem;
    const char* folder = std::getenv("HVAC_ACCEPTED_DOCUMENTS");
    if (!folder || !*folder) return;
    static int counter = 0;
    std::string name = "document";
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
        name = std::string(info->test_suite_name()) + "." + info->name();
    }
    for (char& c : name) {
        if (c == '/' || c == '\\') c = '_';
    }
    fs::path target = fs::path(folder) / kind;
    std::error_code ignored;
    fs::create_directories(target, ignored);
    fs::copy_file(document, target / (name + "." + std::to_string(counter++) + ".json"),
                  fs::copy_options::overwrite_existing, ignored);
}

}  // namespace hvac::testing_support
