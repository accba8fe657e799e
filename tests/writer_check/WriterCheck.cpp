// Linked into every test program: each workbook a test closes is written a
// second time by the program's own package writer, and both packages are read
// back and compared (cells, values, formulas, styles, merges, columns, rows,
// print setup, protection, drawings); the second package must also pass the
// package check. Any difference fails the running test.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "io/workbook/PackageWriter.h"
#include "io/workbook/Workbook.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "testutil/PackageCheck.h"
#include "writer_check/PackageContents.h"

namespace hvac::testing_support {

namespace {

namespace fs = std::filesystem;

std::atomic<int> written{0};

fs::path second_path(const io::Workbook& book) {
    // HVAC_WRITER_CHECK_KEEP names a folder where the second packages stay,
    // under the first one's file name.
    if (const auto keep = platform::environment("HVAC_WRITER_CHECK_KEEP"); keep && !keep->empty())
        return platform::fs_path(*keep) / platform::fs_path(book.target_path()).filename();
    return fs::temp_directory_path() / ("writer_check_" + std::to_string(hvac::platform::process_id()) + "_" +
                                        std::to_string(written++) + ".xlsx");
}

void check_second_writer(const io::Workbook& book) {
    const fs::path second = second_path(book);
    const bool keep = platform::environment("HVAC_WRITER_CHECK_KEEP").has_value();
    try {
        io::write_package(book, second.string());
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the package writer failed on " << book.target_path() << ": " << e.what();
        return;
    }
    for (const auto& fault : package_faults(second.string()))
        ADD_FAILURE() << "package check of " << book.target_path() << ": " << fault;
    try {
        const auto differences =
            compare_contents(read_contents(book.target_path()), read_contents(second.string()));
        for (const auto& line : differences)
            ADD_FAILURE() << book.target_path() << ": libxlsxwriter vs package writer: " << line;
        if (!differences.empty() && !keep) {
            std::error_code ignored;
            fs::copy_file(second, platform::fs_path(book.target_path() + ".second.xlsx"),
                          fs::copy_options::overwrite_existing, ignored);
        }
    } catch (const std::exception& e) {
        ADD_FAILURE() << "cannot compare the packages of " << book.target_path() << ": "
                      << e.what();
    }
    if (!keep) {
        std::error_code ignored;
        fs::remove(second, ignored);
    }
}

class WriterCheck : public ::testing::Environment {
  public:
    void SetUp() override { io::Workbook::set_closed_hook(check_second_writer); }
    void TearDown() override { io::Workbook::set_closed_hook(nullptr); }
};

[[maybe_unused]] const auto* const registered =
    ::testing::AddGlobalTestEnvironment(new WriterCheck);

}  // namespace

}  // namespace hvac::testing_support
