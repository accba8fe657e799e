/*
 * Runs the order-list command on JSON documents and inspects the workbook it writes, from cell
 * values down to styles, protection and print settings. A VornRun writes the document to a scratch
 * folder, runs the command with a recording desktop handler and keeps the messages and info boxes.
 * Package then reads the XML parts of the result for what the ordinary reader does not show. Both
 * the global cfg and the desktop handler are shared by the tests, so run() resets the one and puts
 * back the other. Pricing is also tested directly on cfg, without a workbook.
 */
#include "exports/side/VORN.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include <cstdlib>
#include <ctime>

#include "AcceptedDocuments.h"
#include "exports/side/SideTestSupport.h"
#include "io/util/A1.h"
#include "io/util/Paths.h"
#include "io/xlsx/XlsxReader.h"
#include "settings/Config.h"
#include "platform/Desktop.h"
#include "platform/System.h"
#include "platform/Files.h"
#include "app/RunProgram.h"
#include "testutil/BuildPaths.h"

namespace hvac {
namespace {

namespace fs = std::filesystem;
using io::CellValue;
using side_test::package_parts;
using testing::ElementsAre;
using testing::HasSubstr;

// Records info boxes as title and text, so a test can check them without a window; warnings and
// requests to open a file are dropped.
class BoxRecorder : public desktop::Handler {
  public:
    std::vector<std::pair<std::string, std::string>> infos;
    void show_info(const std::string& title, const std::string& text) override {
        infos.emplace_back(title, text);
    }
    void show_warning(const std::string&, const std::string&) override {}
    void open_with_default_app(const std::string&) override {}
};

// Eight headings fill columns A to H. The third is "3" kept as text, which shows that the heading
// row is left out of the number conversion that column C gets below it.
const ojson kHeading =
    ojson::array({"Model", "Description", "3", "Unit Price", "Discounted", "Unit", "Cat", "Note"});

// A document that is valid as it stands if `values` is. Pricing is off, so no price workbook is
// needed, and there are no system tables, so the result has a single sheet.
ojson order_document(ojson values) {
    return {{"DirPath", "out"},
            {"FileName", "order.xlsx"},
            {"Email", "buyer@example.com"},
            {"Common",
             {{"CostString",
               {{"MissingSheetMsg", "Missing sheets:"},
                {"MissingPriceMsg", "No price:"},
                {"ContactMsg", "Call us."}}}}},
            {"bUnitCost", false},
            {"Values", std::move(values)}};
}

// An order-list run in its own folder: the document in <folder>, the workbook
// written to <folder>/out.
struct VornRun {
    fs::path folder;
    std::vector<ProgressMessage> messages;
    std::vector<std::pair<std::string, std::string>> infos;

    // Only prepares the files; nothing runs until run() is called. A test can therefore add a
    // price workbook, place an old output or spoil the document in between.
    VornRun(const std::string& name, const ojson& document)
        : folder(side_test::scratch_folder(name)) {
        // The output folder must exist beforehand, because the command reports a missing one as an
        // error and does not create it.
        fs::create_directories(folder / "out");
        side_test::write_text(folder / "order.json", document.dump());
    }
    // Can be called again on the same folder, as the protection and failure tests do; messages and
    // infos then hold the latest run. It returns the object itself so that a result can be read in
    // the same expression.
    VornRun& run() {
        auto recorder = std::make_shared<BoxRecorder>();
        auto previous = desktop::install(recorder);
        cfg.reset();
        VORN::main((folder / "order.json").string());
        messages = cfg.Que->drain();
        // The empty check comes first, since back() on an empty vector is undefined.
        if (!messages.empty() && messages.back().value == 100)
            testing_support::keep_accepted_document("vorn", folder / "order.json");
        infos = recorder->infos;
        // Puts the earlier handler back, so the recorder does not stay in place for later tests.
        desktop::install(previous);
        return *this;
    }
    std::string output() const { return (folder / "out" / "order.xlsx").string(); }
    std::vector<double> values() const {
        std::vector<double> v;
        for (const auto& m : messages) v.push_back(m.value);
        return v;
    }
};

// What a cell of the written package looks like: number format text, lock and font.
struct Look {
    std::string num_format;
    // Excel treats a cell as locked unless its style says otherwise, so true is the starting
    // value.
    bool locked = true;
    std::string font;
    // Compares the three members together, so one EXPECT_EQ covers format, lock and font.
    bool operator==(const Look&) const = default;
};
// Lets GoogleTest print a Look in words when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Look& l) {
    return out << "{" << l.num_format << ", " << (l.locked ? "locked" : "unlocked") << ", "
               << l.font << "}";
}

class Package {
  public:
    // Reads the whole package into memory and parses the styles once. If the file could not be
    // opened, the map of parts is empty and at() throws here, which ends the test with an error.
    explicit Package(const std::string& path) : parts_(package_parts(path)) {
        styles_.load_string(parts_.at("xl/styles.xml").c_str());
    }
    const std::string& part(const std::string& name) const { return parts_.at(name); }
    const std::map<std::string, std::string>& parts() const { return parts_; }

    // `index` is a position in cellXfs, the number that cells and columns carry as their style.
    // The entry points on to a number format and a font by their own ids, and at() throws if an
    // index leads nowhere.
    Look style_look(int index) const {
        auto sheet = styles_.child("styleSheet");
        std::vector<pugi::xml_node> xfs(sheet.child("cellXfs").children("xf").begin(),
                                        sheet.child("cellXfs").children("xf").end());
        std::vector<pugi::xml_node> fonts(sheet.child("fonts").children("font").begin(),
                                          sheet.child("fonts").children("font").end());
        pugi::xml_node xf = xfs.at(static_cast<std::size_t>(index));
        Look look;
        std::string id = xf.attribute("numFmtId").value();
        // The workbook's own formats are tried before the built-in ones; an id found in neither
        // list is reported as "builtin" and its number.
        auto custom =
            sheet.child("numFmts").find_child_by_attribute("numFmt", "numFmtId", id.c_str());
        // Excel's built-in formats are stored by number alone.
        static const std::map<std::string, std::string> builtin = {
            {"0", "General"}, {"1", "0"}, {"2", "0.00"}};
        const auto known = builtin.find(id);
        look.num_format = custom                   ? custom.attribute("formatCode").value()
                          : known != builtin.end() ? known->second
                                                   : "builtin " + id;
        // A style without a protection element, or without the locked attribute, counts as locked.
        look.locked = xf.child("protection").attribute("locked").as_bool(true);
        look.font =
            fonts.at(xf.attribute("fontId").as_uint()).child("name").attribute("val").value();
        return look;
    }
    // Sheets are numbered from 1 in package order and the address is in the form "B2". The sheet
    // is parsed anew on each call.
    Look cell_look(int sheet_number, const std::string& address) const {
        pugi::xml_document sheet;
        sheet.load_string(part(fmt::format("xl/worksheets/sheet{}.xml", sheet_number)).c_str());
        for (auto row : sheet.child("worksheet").child("sheetData").children("row")) {
            // The search gives an empty node in a row without the cell, which tests false, so the
            // loop goes on to the next row.
            if (auto c = row.find_child_by_attribute("c", "r", address.c_str()))
                return style_look(c.attribute("s").as_int());
        }
        // Marks the test as failed but lets it go on; the empty Look returned afterwards only
        // serves to complete the call.
        ADD_FAILURE() << "no cell " << address;
        return {};
    }

  private:
    std::map<std::string, std::string> parts_;
    pugi::xml_document styles_;
};

// The looks expected of data cells, all unlocked: kWhole for the whole-number column, kDecimal for
// the two columns after it and kText for the rest. An empty cell has the plain look in the price
// columns too.
const Look kText{"General", false, "QN스마트체2.0 Regular"};
const Look kWhole{"0", false, "QN스마트체2.0 Regular"};
const Look kDecimal{"0.00", false, "QN스마트체2.0 Regular"};

// Column C takes whole numbers, cut towards zero: 3.9 becomes 3 and -2.7 becomes -2. Columns D and
// E take decimals, and text is read as a number there, so " 1e1 " becomes 10. Other columns keep
// the type they came with, such as the true in G and the 7 in H.
TEST(VORN, WritesTheOrderListByTheCellRule) {
    ojson values = ojson::array({kHeading,
                                 {"M-1", "a text", "3", "", "12.5", nullptr, true, 7},
                                 {"M-2", "b", 3.9, 2, "7"},
                                 {"M-3", "c", -2.7, " 1e1 ", 0.5},
                                 {"M-4", "d", 2.0, "", ""}});
    VornRun r("vorn_cell_rule", order_document(values));
    r.run();
    ASSERT_EQ(r.values().back(), 100) << r.messages.back().text;

    auto book = io::read_xlsx(r.output());
    // Without system tables the one sheet is called "VORN"; the tests that add Values_NA find it
    // as "Combined".
    EXPECT_THAT(book->sheet_names(), ElementsAre("VORN"));
    const auto& s = book->sheet_by_name("VORN");
    struct Expect {
        int row, col;
        CellValue value;
        Look look;
    };
    // Rows and columns count from 0, so {1, 2} is cell C2.
    for (const Expect& e : std::vector<Expect>{
             {0, 2, CellValue::make_text("3"), kText},  // the heading is written as it comes
             {1, 1, CellValue::make_text("a text"), kText},
             {1, 2, CellValue::make_number(3), kWhole},
             {1, 3, CellValue{}, kText},
             {1, 4, CellValue::make_number(12.5), kDecimal},
             {1, 5, CellValue{}, kText},
             {1, 6, CellValue::make_bool(true), kText},
             {1, 7, CellValue::make_number(7), kText},
             {2, 2, CellValue::make_number(3), kWhole},
             {2, 3, CellValue::make_number(2), kDecimal},
             {2, 4, CellValue::make_number(7), kDecimal},
             {3, 2, CellValue::make_number(-2), kWhole},
             {3, 3, CellValue::make_number(10), kDecimal},
             {4, 2, CellValue::make_number(2), kWhole},
         }) {
        const std::string address = cell_name(e.row, e.col);
        EXPECT_EQ(s.cell_value(e.row, e.col), e.value) << address;
        EXPECT_EQ(Package(r.output()).cell_look(1, address), e.look) << address;
    }

    // Five rows, one step of 5/95 each after the fixed 5.
    std::vector<double> expected = {5};
    // The step grows with the number of rows: 5 rows give 5 / 95 each, so the last one ends at 5 +
    // 25 / 95, about 5.26, before the jump to 100.
    for (int k = 1; k <= 5; ++k) expected.push_back(5 + k * 5.0 / 95);
    expected.push_back(100);
    ASSERT_EQ(r.values().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(r.values()[i], expected[i], 1e-9) << i;
    // Pricing is off, so no message box may appear.
    EXPECT_TRUE(r.infos.empty());
}

TEST(VORN, ColumnsHaveTheirWidthsAndTheMainSheetIsUnlockedThroughXDF) {
    ojson system = {{"numSystemType", 1}, {"Values", ojson::array({kHeading})}};
    VornRun r("vorn_columns", [&] {
        ojson doc = order_document(ojson::array({kHeading}));
        // One system table is added so that the same eight widths can be checked on a system sheet
        // as well as on the main one.
        doc["Values_NA"] = ojson::array({system});
        return doc;
    }());
    r.run();
    ASSERT_EQ(r.values().back(), 100) << r.messages.back().text;
    Package package(r.output());
    const double widths[] = {17.75, 11.75, 8.25, 16.25, 11.75, 8.5, 12.15, 34};
    for (int sheet_number : {1, 2}) {
        pugi::xml_document sheet;
        sheet.load_string(
            package.part(fmt::format("xl/worksheets/sheet{}.xml", sheet_number)).c_str());
        std::vector<pugi::xml_node> cols(
            sheet.child("worksheet").child("cols").children("col").begin(),
            sheet.child("worksheet").child("cols").children("col").end());
        // The main sheet has a ninth col element for the columns to the right of the data; the
        // system sheet stops at the eighth.
        ASSERT_EQ(cols.size(), sheet_number == 1 ? 9u : 8u);
        for (std::size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(cols[i].attribute("min").as_int(), static_cast<int>(i) + 1);
            // Stored widths add the cell padding of 5 pixels at 7 pixels per character.
            EXPECT_NEAR(cols[i].attribute("width").as_double(), widths[i] + 5.0 / 7, 1.0 / 7) << i;
            // The style on the column itself matters for cells that have not been written: it
            // keeps them open for typing when the sheet is protected.
            EXPECT_EQ(package.style_look(cols[i].attribute("style").as_int()).locked, false);
        }
        if (sheet_number == 1) {
            EXPECT_EQ(cols[8].attribute("min").as_int(), 9);
            EXPECT_EQ(cols[8].attribute("max").as_int(), 16334);  // XDF
            // The ninth element carries only a style, so these columns keep the default width.
            EXPECT_FALSE(cols[8].attribute("customWidth"));
            EXPECT_EQ(package.style_look(cols[8].attribute("style").as_int()).locked, false);
        }
    }
}

TEST(VORN, SystemsGetSheetsByTypeAndTheWholeNumberColumnMovesToB) {
    ojson systems = ojson::array();
    // Types run from 6 down to 0, and the sheets below appear in that same order. The type selects
    // the name of a sheet, while its place follows the list.
    for (int type : {6, 5, 4, 3, 2, 1, 0}) {
        // With system tables the whole-number column is B, not C, and C and D take the decimals.
        // "2", "2.5" and 3 thus become 2, 2.5 and 3.
        systems.push_back(
            {{"numSystemType", type}, {"Values", ojson::array({kHeading, {"S", "2", "2.5", 3}})}});
    }
    ojson doc = order_document(ojson::array({kHeading, {"M", 4.8, "1.25", ""}}));
    doc["Values_NA"] = systems;
    VornRun r("vorn_systems", doc);
    r.run();
    ASSERT_EQ(r.values().back(), 100) << r.messages.back().text;

    auto book = io::read_xlsx(r.output());
    EXPECT_THAT(book->sheet_names(), ElementsAre("Combined", "STD_AHU", "ACS", "AHUKit", "ERV",
                                                 "Single", "Multi", "VeltoZ"));
    const auto& main_sheet = book->sheet_by_name("Combined");
    // The main sheet follows the moved columns too: 4.8 in column B is cut to 4.
    EXPECT_EQ(main_sheet.cell_value(1, 1), CellValue::make_number(4));
    EXPECT_EQ(main_sheet.cell_value(1, 2), CellValue::make_number(1.25));
    EXPECT_TRUE(main_sheet.cell_value(1, 3).empty());
    const auto& ahu = book->sheet_by_name("AHUKit");
    EXPECT_EQ(ahu.cell_value(1, 1), CellValue::make_number(2));
    EXPECT_EQ(ahu.cell_value(1, 2), CellValue::make_number(2.5));
    EXPECT_EQ(ahu.cell_value(1, 3), CellValue::make_number(3));
    EXPECT_TRUE(ahu.cell_value(2, 9).empty());  // the stamp is on the main sheet only

    Package package(r.output());
    // Sheet 4 is "AHUKit", counting "Combined" as sheet 1.
    EXPECT_EQ(package.cell_look(4, "B2"), kWhole);
    EXPECT_EQ(package.cell_look(4, "D2"), kDecimal);
    EXPECT_EQ(package.cell_look(1, "C2"), kDecimal);
    EXPECT_THAT(package.part("xl/worksheets/sheet1.xml"), HasSubstr("<sheetProtection"));
    // Protection belongs to the main sheet alone, so sheets 2 to 8 must not contain the element.
    for (int n = 2; n <= 8; ++n) {
        EXPECT_THAT(package.part(fmt::format("xl/worksheets/sheet{}.xml", n)),
                    testing::Not(HasSubstr("<sheetProtection")));
    }

    // The main sheet prints its data columns only, so the stamp in J adds no
    // page; every sheet prints one page across.
    EXPECT_THAT(package.part("xl/workbook.xml"),
                HasSubstr("<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">"
                          "Combined!$A$1:$H$2</definedName>"));
    // localSheetId counts from 0, so this shows that the first system sheet has no print area of
    // its own.
    EXPECT_THAT(package.part("xl/workbook.xml"), testing::Not(HasSubstr("localSheetId=\"1\"")));
    for (int n = 1; n <= 8; ++n) {
        const std::string sheet = package.part(fmt::format("xl/worksheets/sheet{}.xml", n));
        EXPECT_THAT(sheet, HasSubstr("<pageSetUpPr fitToPage=\"1\"/>")) << n;
        // A fitToHeight of 0 leaves the number of pages down the sheet open, so a long list is
        // shrunk only to fit its width.
        EXPECT_THAT(sheet, HasSubstr("fitToHeight=\"0\"")) << n;
    }

    // 2 main rows + 7 systems of 2 rows: a step of 16/95 per system sheet, then per main row.
    auto v = r.values();
    // The values are the fixed 5, one per system sheet, one per main row and the closing 100: 11
    // in total.
    ASSERT_EQ(v.size(), 1u + 7 + 2 + 1);
    EXPECT_EQ(v.front(), 5);
    // Index 9 is the last of the nine steps, 5 + 9 * 16 / 95, or about 6.52.
    EXPECT_NEAR(v[9], 5 + 9 * 16.0 / 95, 1e-9);
}

// Local time as fourteen digits, year first and of fixed width, so comparing two results as text
// compares the times. The buffer of 16 leaves room for the closing zero.
std::string digits_now() {
    const std::tm local = platform::local_time(std::time(nullptr));
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
    return text;
}

TEST(VORN, StampsJ3WithTimeAndEmailInAHiddenLockedCell) {
    VornRun r("vorn_stamp", order_document(ojson::array({kHeading})));
    // The time is taken before and after the run, since the exact second of the stamp cannot be
    // known; the stamp has to lie between the two.
    std::string before = digits_now();
    r.run();
    std::string after = digits_now();
    ASSERT_EQ(r.values().back(), 100) << r.messages.back().text;

    auto book = io::read_xlsx(r.output());
    // Row 2 and column 9, counted from 0, are cell J3, to the right of the eight data columns.
    const CellValue& stamp = book->sheet_by_name("VORN").cell_value(2, 9);
    // "HVAC-" + fourteen digits of local time + "-" + the e-mail
    ASSERT_EQ(stamp.text.size(), 5u + 14 + 1 + 17) << stamp.text;
    std::string digits = stamp.text.substr(5, 14);
    EXPECT_EQ(stamp.text.substr(0, 5), "HVAC-");
    EXPECT_TRUE(std::all_of(digits.begin(), digits.end(), ::isdigit)) << stamp.text;
    EXPECT_EQ(stamp.text.substr(19), "-buyer@example.com");
    EXPECT_LE(before, digits);
    EXPECT_LE(digits, after);
    // The format ";;;" has empty sections for numbers and text, so Excel shows nothing in the
    // cell. It is also locked, unlike the data cells.
    EXPECT_EQ(Package(r.output()).cell_look(1, "J3"), (Look{";;;", true, "Calibri"}));
}

// The legacy sheet-protection hash of a password, as Excel checks it.
std::string legacy_hash(const std::string& password) {
    unsigned hash = 0;
    for (std::size_t i = 0; i < password.size(); ++i) {
        // Each byte is shifted left by its position counted from 1, and the next line brings the
        // bits above the fifteenth back in at the bottom. For the one-letter password "a", 0x61
        // becomes 0xC2, and with the length 1 and the constant the result is CE88.
        unsigned letter = static_cast<unsigned char>(password[i]) << (i + 1);
        hash ^= (letter & 0x7FFF) | (letter >> 15);
    }
    hash ^= static_cast<unsigned>(password.size()) ^ 0xCE4B;
    return fmt::format("{:X}", hash);
}

TEST(VORN, ProtectsTheMainSheetWithTheHashedPasswordAndEveryPermission) {
    // Collects the attributes of sheetProtection from the first sheet. If the element is missing
    // the map is empty, and the comparisons below fail on empty text.
    auto protection_of = [](const VornRun& r) {
        pugi::xml_document sheet;
        sheet.load_string(Package(r.output()).part("xl/worksheets/sheet1.xml").c_str());
        std::map<std::string, std::string> attributes;
        for (auto a : sheet.child("worksheet").child("sheetProtection").attributes())
            attributes[a.name()] = a.value();
        return attributes;
    };
    VornRun r("vorn_protection", order_document(ojson::array({kHeading})));
    // Clears the variable first, because a value set on the machine would take the place of the
    // built-in password and change the expected hash.
    platform::set_environment("HVAC_SHEET_PASSWORD", std::nullopt);
    r.run();
    auto attributes = protection_of(r);
    EXPECT_EQ(attributes["password"], legacy_hash("quorbexmingtal"));
    EXPECT_EQ(attributes["sheet"], "1");
    // "0" allows an action that a protected sheet refuses by default; objects,
    // scenarios and cell selection are allowed when their attribute is absent.
    for (const char* allowed :
         {"formatCells", "formatColumns", "formatRows", "insertColumns", "insertRows",
          "insertHyperlinks", "deleteColumns", "deleteRows", "sort", "autoFilter", "pivotTables"}) {
        EXPECT_EQ(attributes[allowed], "0") << allowed;
    }
    for (const char* absent :
         {"objects", "scenarios", "selectLockedCells", "selectUnlockedCells"}) {
        // count() is used because operator[] would add the missing name and hide the difference
        // between absent and empty.
        EXPECT_EQ(attributes.count(absent), 0u) << absent;
    }
    Package package(r.output());
    // Searches every part of the package, not just the sheet, so the plain password cannot turn up
    // in some other part either.
    for (const auto& [name, content] : package.parts()) {
        EXPECT_THAT(content, testing::Not(HasSubstr("quorbexmingtal"))) << name;
    }

    platform::set_environment("HVAC_SHEET_PASSWORD", "another secret");
    r.run();
    // The variable is cleared again before the check, so it does not reach later tests whatever
    // the outcome.
    platform::set_environment("HVAC_SHEET_PASSWORD", std::nullopt);
    EXPECT_EQ(protection_of(r)["password"], legacy_hash("another secret"));
}

// Works on cfg directly, without price files. The tables are searched in the order "BRANCH",
// "ACC&CONTROL", "Unit" and the first match wins: DUP gets 1 and 2 although all three tables know
// it, and CTRL gets 3 and 4, not the zeros of "Unit".
TEST(VORN, PricingTakesTheFirstTableThatKnowsTheModel) {
    cfg.reset();
    cfg.unit_cost_sheets = {
        {"BRANCH", {{PriceKey{"DUP"}, {1, 2}}}},
        {"ACC&CONTROL", {{PriceKey{"CTRL"}, {3, 4}}, {PriceKey{"DUP"}, {90, 90}}}},
        {"Unit",
         {{PriceKey{"DUP"}, {5, 6}},
          {PriceKey{"U"}, {7, 8}},
          {PriceKey{42.0}, {9, 10}},
          {PriceKey{"CTRL"}, {0, 0}}}},
    };
    // Row 0 is taken as the heading and skipped, even though its first cell is a model with a
    // price.
    ojson data = ojson::array({{"DUP", "heading is never priced"},
                               {"DUP", "x", 1, "", ""},
                               {"CTRL", "x", 1, "", ""},
                               {"U"},
                               {42, "x", 1, "", ""},
                               {"NOPE", "x", 1, "", "kept"},
                               {"", "x"},
                               {"NOPE"},
                               {nullptr}});
    ojson& priced = VORN::get_unit_cost(data);
    // The prices are put into the caller's own array, and the result is a reference to that array,
    // not a copy.
    EXPECT_EQ(&priced, &data);
    EXPECT_EQ(data[0], ojson::array({"DUP", "heading is never priced"}));
    EXPECT_EQ(data[1], ojson::array({"DUP", "x", 1, 1.0, 2.0}));
    EXPECT_EQ(data[2], ojson::array({"CTRL", "x", 1, 3.0, 4.0}));
    // A row too short for prices is filled up with nulls, so that they still land at indexes 3 and
    // 4.
    EXPECT_EQ(data[3], ojson::array({"U", nullptr, nullptr, 7.0, 8.0}));
    // A model given as the whole number 42 matches the key 42.0.
    EXPECT_EQ(data[4], ojson::array({42, "x", 1, 9.0, 10.0}));
    // A model without a price leaves its row as it was, including what already stood in the price
    // cells.
    EXPECT_EQ(data[5], ojson::array({"NOPE", "x", 1, "", "kept"}));
    // The list keeps the order of the rows and repeats a model for each row that lacks a price. A
    // null model is recorded as an empty key, like an empty text.
    EXPECT_THAT(cfg.missing_price_list,
                ElementsAre(PriceKey{"NOPE"}, PriceKey{""}, PriceKey{"NOPE"}, PriceKey{""}));

    // Without a "BRANCH" sheet the search goes on with the next table.
    cfg.unit_cost_sheets.erase("BRANCH");
    // The heading has to be there, because row 0 is never priced. DUP now takes 90 from
    // "ACC&CONTROL".
    ojson again = ojson::array({kHeading, {"DUP"}});
    VORN::get_unit_cost(again);
    EXPECT_EQ(again[1][3], 90.0);
}

TEST(VORN, PricedRunListsUnpricedModelsOnceInTheInfoBox) {
    // Two rows name the same unknown model and one has an empty model. The box expected below
    // lists NOPE once for each of its rows and leaves the empty one out.
    ojson doc = order_document(ojson::array({kHeading,
                                             {"ODU-1", 1, "", "", ""},
                                             {"DUP-1", 1, "", "", ""},
                                             {"NOPE", 1, "", "", ""},
                                             {"", 1, "", "", ""},
                                             {"NOPE", 1, "", "", ""}}));
    doc["bUnitCost"] = true;
    doc["UnitCostTemplate"] = "prices.xls";
    // The model in the system table has no price either, yet it must not appear in the box: only
    // the main table is priced.
    doc["Values_NA"] = ojson::array(
        {{{"numSystemType", 0}, {"Values", ojson::array({kHeading, {"NA-ONLY", 1}})}}});
    VornRun r("vorn_priced", doc);
    fs::copy_file(side_test::data_path("unit_prices.xls"), r.folder / "prices.xls");
    r.run();
    ASSERT_EQ(r.values().back(), 100) << r.messages.back().text;
    // Price loading first: 1, 2, then one value per price sheet; then the fixed 5.
    std::vector<double> values = r.values();
    // Only the first six values concern loading and set-up; the row steps after them are cut off
    // here.
    values.resize(6);
    EXPECT_THAT(values, ElementsAre(1, 2, 2, 3, 4, 5));

    auto book = io::read_xlsx(r.output());
    const auto& s = book->sheet_by_name("Combined");
    // Prices go to columns D and E even though the system table moves the whole-number column to
    // B.
    EXPECT_EQ(s.cell_value(1, 3), CellValue::make_number(2000));  // rate 2 applied while loading
    EXPECT_EQ(s.cell_value(1, 4), CellValue::make_number(1800));
    EXPECT_EQ(s.cell_value(2, 3), CellValue::make_number(222));  // "BRANCH" before "Unit"
    EXPECT_EQ(s.cell_value(2, 4), CellValue::make_number(200));
    EXPECT_TRUE(s.cell_value(3, 3).empty());

    ASSERT_EQ(r.infos.size(), 1u);
    EXPECT_EQ(r.infos[0].first, "Info");
    const std::string& text = r.infos[0].second;
    EXPECT_TRUE(text.starts_with("Missing sheets:\n - ")) << text;
    for (const char* sheet : {"MULTI", "SINGLE_CAC", "SINGLE_CAC(SET)", "PIPE", "REFRIGERANT"}) {
        EXPECT_THAT(text, HasSubstr(sheet));
    }
    EXPECT_TRUE(text.ends_with("\n\nNo price:\n - NOPE, NOPE\n\nCall us.")) << text;
    EXPECT_THAT(text, testing::Not(HasSubstr("NA-ONLY")));
}

// With many price sheets, a fixed step of 1 per sheet would run past the 5 of the next stage and
// the bar would then jump back.
TEST(VORN, PriceWorkbookOfManySheetsNeverMovesTheBarBackwards) {
    ojson doc = order_document(ojson::array({kHeading, {"M01", "x", 1}}));
    doc["bUnitCost"] = true;
    doc["UnitCostTemplate"] = "prices.xlsx";
    VornRun r("vorn_many_price_sheets", doc);
    fs::copy_file(fs::path(HVAC_SOURCE_DIR) / "tests/data/prices/many_sheets.xlsx",
                  r.folder / "prices.xlsx");
    r.run();
    auto v = r.values();
    ASSERT_EQ(v.back(), 100);
    // 1, 2 and one value per price sheet below the setup step's 5, then the rows.
    ASSERT_GT(v.size(), 32u);
    // Index 0 and 1 hold the values 1 and 2, so indexes 2 to 31 are left for thirty price sheets.
    // They have to share the range up to 4, and the 5 follows at index 32.
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
    EXPECT_EQ(v[31], 4);
    EXPECT_EQ(v[32], 5);
}

// At 95 rows the step is 95 / 95 = 1, so the last row would reach 5 + 95 = 100. That value means
// the run is finished, so it must not be sent before the file exists.
TEST(VORN, NinetyFiveRowsDoNotEndTheRunBeforeTheWorkbookIsWritten) {
    ojson values = ojson::array({kHeading});
    // The 94 rows and the heading make 95.
    for (int i = 0; i < 94; ++i) values.push_back({"M", "x", 1});
    VornRun r("vorn_95_rows", order_document(values));
    r.run();
    auto v = r.values();
    ASSERT_EQ(v.size(), 1u + 95 + 1);
    // Exactly one message may say 100, because a reader of the queue takes it as the end.
    EXPECT_EQ(std::count(v.begin(), v.end(), 100.0), 1);
    EXPECT_EQ(v.back(), 100);
    EXPECT_EQ(v[v.size() - 2], 99.9);  // the row steps are held below 100
    EXPECT_TRUE(fs::exists(r.output()));
}

// A folder under the runs' scratch folder as messages name it: absolute, with
// the system's separators.
std::string resolved(const std::string& under_scratch) {
    // The path is tidied as text, without asking the file system, so it works for folders that do
    // not exist.
    return fs::absolute(fs::path(HVAC_BINARY_DIR) / "side_scratch" / fs::path(under_scratch))
        .lexically_normal()
        .string();
}

// Each case spoils a valid document in one way and runs it over an existing output. The text must
// name the member, and for a bad cell also its sheet and address, while the old file keeps its
// content.
TEST(VORN, FailuresNameTheirCauseAndLeaveAnExistingWorkbookUntouched) {
    struct Case {
        // Also becomes part of the scratch folder's name, which some expected messages contain;
        // renaming a case means changing its message too.
        std::string name;
        std::function<void(ojson&)> change;
        std::string message;  // expected part of the -1 text
    };
    // The heading is row 0, so an appended row is always Values[1] and row 2 of the sheet. The
    // cells are captured by value because the returned function outlives this call.
    auto row = [](ojson cells) { return [cells](ojson& d) { d["Values"].push_back(cells); }; };
    auto systems = [](std::vector<ojson> types) {
        // The row {"S", "x"} is itself invalid, as "x" is no whole number. "duplicate" still
        // reports the repeated type at index 2, so the types of all systems are checked before the
        // cells of the first one.
        return [types](ojson& d) {
            d["Values_NA"] = ojson::array();
            for (const auto& t : types)
                d["Values_NA"].push_back(
                    {{"numSystemType", t}, {"Values", ojson::array({kHeading, {"S", "x"}})}});
        };
    };
    const std::vector<Case> cases = {
        {"text_2_5", row({"M", "x", "2.5"}),
         "order.json: Values[1][2]: \"2.5\" is not a whole number (sheet \"VORN\", cell C2)"},
        {"empty_text", row({"M", "x", ""}), "Values[1][2]: \"\" is not a whole number"},
        {"null", row({"M", "x", nullptr}), "Values[1][2]: null is not a whole number"},
        {"decimal", row({"M", "x", 1, "abc"}),
         "Values[1][3]: \"abc\" is not a number (sheet \"VORN\", cell D2)"},
        {"system_cell", systems({1}),
         "Values_NA[0].Values[1][1]: \"x\" is not a whole number (sheet \"Multi\", cell B2)"},
        {"type_7", systems({7}),
         "order.json: Values_NA[0].numSystemType: 7 is not a system type (0 to 6)"},
        {"type_text", systems({"1"}), "Values_NA[0].numSystemType"},
        {"duplicate", systems({1, 2, 1}),
         "Values_NA[2].numSystemType: a second system of type \"Multi\""},
        {"no_email", [](ojson& d) { d.erase("Email"); }, "order.json: missing key \"Email\""},
        {"values_text", [](ojson& d) { d["Values"] = "rows"; },
         "order.json: Values: expected a list of rows"},
        {"no_folder", [](ojson& d) { d["DirPath"] = "nowhere"; },
         "order.json: DirPath: no such folder: " + resolved("vorn_fail_no_folder/nowhere")},
        {"network_path", [](ojson& d) { d["DirPath"] = "\\server\\share\\orders"; },
         "DirPath: no such folder: " + hvac::native_path("\\\\server\\share\\orders")},
        {"price_book",
         [](ojson& d) {
             // The template is read only when pricing is on, so both keys have to be set to reach
             // this error.
             d["bUnitCost"] = true;
             d["UnitCostTemplate"] = "missing.xls";
         },
         "order.json: UnitCostTemplate: "},
        {"file_in_missing_folder", [](ojson& d) { d["FileName"] = "no/such/order.xlsx"; },
         "order.json: FileName: no such folder: "},
        {"row_object", row({"M", "x", 1, "", "", {{"a", 1}}}),
         "Values[1][5]: object cannot be written to a cell"},
        // Texts longer than a cell holds are named by member, not by cell.
        {"long_value", row({std::string(40000, 'M'), "x", 1}),
         "order.json: Values[1][0]: text of 40000 characters"},
        {"long_email", [](ojson& d) { d["Email"] = std::string(40000, 'e'); },
         "order.json: Email: text of 40000 characters"},
        // A name the system refuses as too long is no folder, not a library error.
        {"long_folder", [](ojson& d) { d["DirPath"] = std::string(5000, 'A'); },
         "order.json: DirPath: no such folder: " + resolved("vorn_fail_long_folder/AAAA")},
        {"long_text", row({"M", "x", std::string(100000, '7') + "x"}),
         "Values[1][2]: \"" + std::string(60, '7') +
             "\u2026\" (100001 characters) is not a whole number (sheet \"VORN\", cell C2)"},
        {"long_list", row({"M", "x", 1, ojson(std::vector<int>(50000, 1))}),
         "Values[1][3]: [1,1,1,"},
        {"huge_folder", [](ojson& d) { d["DirPath"] = std::string(100000, 'D'); },
         (fs::path("vorn_fail_huge_folder") / std::string(100, 'D')).string()},
    };
    for (const Case& c : cases) {
        ojson doc = order_document(ojson::array({kHeading}));
        c.change(doc);
        VornRun r("vorn_fail_" + c.name, doc);
        // Written after the constructor, which creates the folder "out", and before the run, so
        // any write to the output shows.
        side_test::write_text(r.output(), "old");
        r.run();
        ASSERT_FALSE(r.messages.empty()) << c.name;
        EXPECT_EQ(r.messages.back().value, -1) << c.name;
        EXPECT_THAT(r.messages.back().text, HasSubstr(c.message)) << c.name;
        // Long document values are cut, never repeated whole.
        EXPECT_LT(r.messages.back().text.size(), 1100u) << c.name;
        EXPECT_EQ(side_test::read_text(r.output()), "old") << c.name;
        // The old workbook must be the only entry; a temporary file left by a failed run would
        // make two.
        EXPECT_EQ(std::distance(fs::directory_iterator(r.folder / "out"), {}), 1) << c.name;
    }

    VornRun broken("vorn_fail_json", order_document(ojson::array()));
    // Replaces the valid document written by the constructor with JSON that breaks off after a
    // key.
    side_test::write_text(broken.folder / "order.json", "{\"DirPath\": ");
    EXPECT_THAT(broken.run().messages.back().text, HasSubstr("order.json: invalid JSON"));
    // The same run is repeated with the document gone, which has to give a different message from
    // broken JSON.
    fs::remove(broken.folder / "order.json");
    EXPECT_THAT(broken.run().messages.back().text, HasSubstr("order.json: no such file"));
}

TEST(VORN, RunsAsACommandOfTheProgram) {
    VornRun r("vorn_program", order_document(ojson::array({kHeading, {"M", "x", 1}})));
    // Goes through the program's command line instead of calling VORN::main, so the command's
    // name, the passing of the path and the exit status are covered too. The path is passed as
    // UTF-8.
    auto result = testing_support::run_program(
        {"VORN", platform::utf8_of(r.folder / "order.json"), "--headless"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(io::read_xlsx(r.output())->sheet_names(), std::vector<std::string>{"VORN"});
}

}  // namespace
}  // namespace hvac
