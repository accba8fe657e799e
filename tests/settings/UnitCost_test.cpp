/*
 * Checks the price catalogue that cfg.load_unit_cost_template reads from a workbook. One load
 * fills the price tables, the currency, the exchange rate and the list of absent sheets, and
 * queues progress values as it goes; the tests load fixture workbooks and compare these results.
 * Prices are kept in pairs under a text or number key, with the models of several sheets pooled
 * under Unit. A failed load throws an Error that names the place and keeps no partial result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "io/util/Error.h"
#include "settings/Config.h"

namespace hvac {
namespace {

// Every case runs on the .xls and on the .xlsx form of the same price workbook.
class UnitCostTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override { cfg.reset(); }
    void TearDown() override { cfg.reset(); }

    // GetParam gives the extension, so models becomes models.xls or models.xlsx. It needs a
    // running parameterized test.
    static std::string file_name(const std::string& stem) { return stem + GetParam(); }
    static std::string path_of(const std::string& stem) {
        return std::string(HVAC_SOURCE_DIR) + "/tests/data/prices/" + file_name(stem);
    }

    // Drains the queue and checks on the way that a load sends its values without text.
    static std::vector<double> progress_values() {
        std::vector<double> values;
        for (const auto& message : cfg.Que->drain()) {
            EXPECT_EQ(message.text, "");
            values.push_back(message.value);
        }
        return values;
    }

    // Lets the missing sheets be compared without regard to their order.
    static std::vector<std::string> sorted(std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        return names;
    }

    // Returns the keys in the container's own order; the tests compare them unsorted with
    // alphabetical lists.
    static std::vector<std::string> catalogue_keys() {
        std::vector<std::string> keys;
        for (const auto& [key, table] : cfg.unit_cost_sheets) keys.push_back(key);
        return keys;
    }
};

TEST_P(UnitCostTest, ModelSheetsPoolIntoUnitWithLaterSheetAndRowWinning) {
    cfg.load_unit_cost_template(path_of("models"));

    // MULTI comes before VELTO_Z, so VELTO_Z's SHARED wins; the row without a
    // model name is skipped; the numeric model name stays a number.
    const PriceTable unit{
        {PriceKey{12345.0}, {7, 6}},   {PriceKey{"AM100"}, {100, 90}},
        {PriceKey{"DUP"}, {2, 2}},     {PriceKey{"MX1"}, {30, 0}},
        {PriceKey{"ODD1"}, {3, 3}},    {PriceKey{"SHARED"}, {10, 9}},
        {PriceKey{"TXT"}, {45, 40.5}},
    };
    // Whole tables are compared, so an extra model fails as well as a missing one.
    EXPECT_EQ(cfg.unit_cost_sheets.at("Unit"), unit);
    EXPECT_EQ(cfg.unit_cost_sheets.at("ACC&CONTROL"), (PriceTable{{PriceKey{"CTRL1"}, {50, 45}}}));
    EXPECT_EQ(cfg.unit_cost_sheets.at("REFRIGERANT"), (PriceTable{{PriceKey{"R410A"}, {8, 7.5}}}));
    EXPECT_EQ(catalogue_keys(), (std::vector<std::string>{"ACC&CONTROL", "REFRIGERANT", "Unit"}));

    // Without a CURRENCY sheet the load leaves an empty currency and a rate of 1; the empty text
    // replaces the "$" that reset gives.
    EXPECT_EQ(cfg.currency, "");
    EXPECT_EQ(cfg.exchange_rate, 1);
    EXPECT_EQ(sorted(cfg.missing_sheet_list),
              sorted({"SINGLE_CAC", "SINGLE_CAC(SET)", "BRANCH", "PIPE", "CURRENCY"}));
    // The 1 and the first 2 come before the price sheets, which then send one value each, starting
    // again at 2.
    EXPECT_EQ(progress_values(), (std::vector<double>{1, 2, 2, 3, 4, 5, 6}));
    // Loading prices does not turn this flag on.
    EXPECT_FALSE(cfg.is_unit_cost);
}

TEST_P(UnitCostTest, PipeRowsTakeTwoKeysAndTheRateAppliesToEveryPrice) {
    // The four pipe rows give two entries each with the same pair: 0.25 with 6.35, 1/2 with 12.7,
    // 7/8 with 22.0, and 3/4 with the empty key.
    cfg.load_unit_cost_template(path_of("pipe_rate"));

    // Rate 1.5. A metric size is keyed by its shortest text with a decimal
    // digit (22 -> "22.0", never "22"); an empty one still enters "".
    const PriceTable pipe{
        {PriceKey{0.25}, {3, 3}},     {PriceKey{""}, {6, 6}},      {PriceKey{"1/2"}, {15, 12}},
        {PriceKey{"12.7"}, {15, 12}}, {PriceKey{"22.0"}, {30, 0}}, {PriceKey{"3/4"}, {6, 6}},
        {PriceKey{"6.35"}, {3, 3}},   {PriceKey{"7/8"}, {30, 0}},
    };
    EXPECT_EQ(cfg.unit_cost_sheets.at("PIPE"), pipe);
    EXPECT_EQ(cfg.unit_cost_sheets.at("BRANCH"),
              (PriceTable{{PriceKey{"BR1"}, {150, 0}}, {PriceKey{"BR2"}, {18.75, 6}}}));
    // Unit is present even without a model sheet, so looking it up with at does not throw.
    EXPECT_TRUE(cfg.unit_cost_sheets.at("Unit").empty());
    EXPECT_EQ(catalogue_keys(), (std::vector<std::string>{"BRANCH", "PIPE", "Unit"}));

    EXPECT_EQ(cfg.currency, "\u20a9");
    EXPECT_EQ(cfg.exchange_rate, 1.5);
    EXPECT_EQ(sorted(cfg.missing_sheet_list),
              sorted({"VELTO_Z", "MULTI", "SINGLE_CAC", "SINGLE_CAC(SET)", "ACC&CONTROL",
                      "REFRIGERANT"}));
    // PIPE, CURRENCY, BRANCH: the currency sheet sends no step of its own.
    EXPECT_EQ(progress_values(), (std::vector<double>{1, 2, 2, 3}));
}

TEST_P(UnitCostTest, ALaterLoadReplacesTheEarlierResults) {
    // Leaves a rate of 1.5 and the tables PIPE and BRANCH, none of which may show after the second
    // load.
    cfg.load_unit_cost_template(path_of("pipe_rate"));
    cfg.load_unit_cost_template(path_of("models"));

    EXPECT_EQ(catalogue_keys(), (std::vector<std::string>{"ACC&CONTROL", "REFRIGERANT", "Unit"}));
    EXPECT_EQ(cfg.currency, "");
    EXPECT_EQ(cfg.exchange_rate, 1);
    EXPECT_EQ(cfg.missing_sheet_list.size(), 5u);
}

TEST_P(UnitCostTest, FaultyWorkbooksFailNamingFileSheetAndCell) {
    struct Case {
        std::string stem;
        std::string message;  // after "<file>: "
    };
    // Cells are named as in a spreadsheet, with rows counted from 1. The text nan has its own case
    // because common number parsers accept it.
    const std::vector<Case> cases = {
        {"bad_price", "sheet \"MULTI\", cell C7: price \"abc\" is not a number"},
        {"nan_price", "sheet \"BRANCH\", cell B2: price \"nan\" is not a number"},
        {"bad_rate", "sheet \"CURRENCY\", cell B3: exchange rate \"x1.5\" is not a number"},
        {"empty_rate", "sheet \"CURRENCY\", cell B3: exchange rate is empty"},
        {"narrow_model", "sheet \"VELTO_Z\" has 2 columns; it needs at least 3"},
        {"narrow_pipe", "sheet \"PIPE\" has 3 columns; it needs at least 4"},
        {"short_currency", "sheet \"CURRENCY\" needs at least 3 rows and 2 columns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem);
        cfg.reset();
        try {
            cfg.load_unit_cost_template(path_of(c.stem));
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            // With position 0, rfind matches only at the start, so the message has to begin with
            // the bare file name, not its folder. More text may follow the expected part.
            EXPECT_EQ(std::string(e.what()).rfind(file_name(c.stem) + ": " + c.message, 0), 0u)
                << e.what();
        }
        // Nothing of a failed load is kept.
        EXPECT_TRUE(cfg.unit_cost_sheets.empty());
        // The "$" is what reset gives; a finished load without a CURRENCY sheet would leave an
        // empty text instead.
        EXPECT_EQ(cfg.currency, "$");
        EXPECT_TRUE(cfg.missing_sheet_list.empty());
    }
}

TEST_P(UnitCostTest, MissingWorkbookFailsNamingTheFile) {
    try {
        cfg.load_unit_cost_template(path_of("no_such_prices"));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(file_name("no_such_prices")), std::string::npos)
            << e.what();
    }
    // The 1 is queued before the workbook is opened, and the failure stops everything after it.
    EXPECT_EQ(progress_values(), (std::vector<double>{1}));
}

TEST_P(UnitCostTest, ManySheetsKeepProgressRisingAndBelowTheNextValue) {
    // Thirty price sheets and the currency sheet: more steps than there is
    // room for below the report's 11 or the order list's 5.
    for (double next : {11.0, 5.0}) {
        SCOPED_TRACE(next);
        cfg.reset();
        cfg.load_unit_cost_template(path_of("many_sheets"), next);
        const std::vector<double> values = progress_values();
        // The 1, the 2 and one value for each of the thirty price sheets; the currency sheet adds
        // none.
        ASSERT_EQ(values.size(), 2u + 30u);
        EXPECT_EQ(values[0], 1);
        EXPECT_EQ(values[1], 2);
        EXPECT_EQ(values[2], 2);
        // Equal neighbours count as sorted, so values may repeat but not fall.
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
        // The last value stays one below the caller's next one: 10 for 11 and 4 for 5.
        EXPECT_EQ(values.back(), next - 1);
        EXPECT_EQ(cfg.unit_cost_sheets.at("Unit").size(), 30u);
        EXPECT_EQ(cfg.unit_cost_sheets.at("Unit").at(PriceKey{"M30"}), (PricePair{60, 60}));
    }
}

// The dot is cut off because a test name may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothFormats, UnitCostTest, ::testing::Values(".xls", ".xlsx"),
                         [](const auto& info) { return info.param.substr(1); });

// Only an .xlsx price workbook keeps formulas beside their stored results.
class UnitCostFormulaTest : public ::testing::Test {
  protected:
    void SetUp() override { cfg.reset(); }
    void TearDown() override { cfg.reset(); }
    // Takes the whole file name, extension included, since these tests do not run per format.
    static std::string path_of(const std::string& file) {
        return std::string(HVAC_SOURCE_DIR) + "/tests/data/prices/" + file;
    }
};

TEST_F(UnitCostFormulaTest, AFormulaPriceTakesItsStoredResult) {
    cfg.load_unit_cost_template(path_of("formula_results.xlsx"));
    EXPECT_EQ(cfg.unit_cost_sheets.at("Unit"),
              (PriceTable{{PriceKey{"F1"}, {20, 10}}, {PriceKey{"F2"}, {7, 8}}}));
}

TEST_F(UnitCostFormulaTest, AFormulaPriceWithoutAStoredResultIsRefused) {
    try {
        cfg.load_unit_cost_template(path_of("formula_no_result.xlsx"));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()).rfind(
                      "formula_no_result.xlsx: sheet \"MULTI\", cell C3: holds a formula without a "
                      "stored result",
                      0),
                  0u)
            << e.what();
    }
    EXPECT_TRUE(cfg.unit_cost_sheets.empty());
}

}  // namespace
}  // namespace hvac
