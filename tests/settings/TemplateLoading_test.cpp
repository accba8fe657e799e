/*
 * Checks how cfg.load_template opens the report template in a folder and what it leaves in cfg. A
 * good load keeps the open workbook, pointers to its format and font records, and its cost sheet;
 * a failed one throws an Error that names the file and leaves the book, format records and cost
 * sheet null. Complete and incomplete templates come from the test data, while a broken one is
 * written to a scratch folder made for the test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "io/util/Error.h"
#include "settings/Config.h"

namespace hvac {
namespace {

namespace fs = std::filesystem;

std::string fixture_folder(const std::string& name) {
    // The trailing slash is needed, because the expected paths are this text with a file name put
    // straight after it.
    return std::string(HVAC_SOURCE_DIR) + "/tests/data/prices/templates/" + name + "/";
}

class TemplateLoadingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        cfg.reset();
        scratch_ =
            fs::temp_directory_path() /
            ("hvac_template_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder name can recur in a later run, so leftovers are cleared before the folder is
        // made.
        fs::remove_all(scratch_);
        fs::create_directories(scratch_);
    }
    void TearDown() override {
        cfg.reset();
        fs::remove_all(scratch_);
    }
    std::string scratch_folder() const { return scratch_.string() + "/"; }

    fs::path scratch_;
};

TEST_F(TemplateLoadingTest, KeepsTheTemplateItsRecordsAndTheCostSheet) {
    const std::string folder = fixture_folder("with_cost");
    cfg.load_template(folder);

    EXPECT_EQ(cfg.template_path, folder + "ORVO_HVAC.xls");
    // The logo's existence is checked by the report driver, not here.
    EXPECT_EQ(cfg.qnw_image_path, folder + "report_qnw.bmp");
    ASSERT_NE(cfg.template_book, nullptr);
    // Compared by address: cfg points into the loaded book and holds no copies, so the lists are
    // valid only while the book is.
    EXPECT_EQ(cfg.xf_list, &cfg.template_book->xf_list());
    EXPECT_EQ(cfg.font_list, &cfg.template_book->font_list());
    EXPECT_FALSE(cfg.xf_list->empty());
    EXPECT_FALSE(cfg.font_list->empty());
    ASSERT_NE(cfg.Cost_rscSheet, nullptr);
    EXPECT_EQ(cfg.Cost_rscSheet->name(), "TEMPLATE_COST");
    EXPECT_EQ(cfg.Cost_rscSheet->cell_value(0, 0).text, "TEMPLATE_COST");
}

TEST_F(TemplateLoadingTest, UnusableTemplatesFailNamingTheFileAndKeepNothing) {
    struct Case {
        std::string label;
        std::string folder;
        std::vector<std::string> message_parts;
    };
    const std::string garbage_folder = scratch_folder() + "garbage/";
    // A subfolder keeps the scratch folder itself free of a template, as the missing file case
    // needs.
    fs::create_directories(garbage_folder);
    // The temporary stream closes at the end of this statement, so the text is written out before
    // load_template reads it.
    std::ofstream(garbage_folder + "ORVO_HVAC.xls") << "not a workbook at all";

    const std::vector<Case> cases = {
        {"missing file", scratch_folder(), {"ORVO_HVAC.xls"}},
        {"unreadable file", garbage_folder, {"ORVO_HVAC.xls"}},
        {"no cost sheet", fixture_folder("without_cost"), {"ORVO_HVAC.xls", "\"TEMPLATE_COST\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        cfg.reset();
        try {
            cfg.load_template(c.folder);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            for (const std::string& part : c.message_parts) {
                EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
            }
        }
        EXPECT_EQ(cfg.template_book, nullptr);
        EXPECT_EQ(cfg.xf_list, nullptr);
        EXPECT_EQ(cfg.Cost_rscSheet, nullptr);
    }
}

}  // namespace
}  // namespace hvac
