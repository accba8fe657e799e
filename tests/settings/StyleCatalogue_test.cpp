/*
 * Checks the catalogue of cell formats that cfg builds on each new output workbook. The fixture
 * asks for a workbook in the temp folder, which creates the formats in memory, and the tests then
 * look them up by name or through the fields of cfg and compare their FormatSpec values. The list
 * of names comes from the HVAC_STYLE_NAMES macro. Formats belong to the current cfg.output, so
 * settings that shape them, such as the currency, have to be in place before the workbook is made,
 * and pointers have to be looked up again after a new one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "io/util/Error.h"
#include "settings/Config.h"

namespace hvac::io {
// Lets a failed comparison show every attribute.
void PrintTo(const FormatSpec& s, std::ostream* os) {
    // GoogleTest finds PrintTo by argument-dependent lookup, so the function has to stay in the
    // namespace of FormatSpec. A missing colour prints as a dash and a set one in decimal, so
    // 0xD9D9D9 shows as 14277081.
    auto colour = [](const std::optional<std::uint32_t>& c) {
        return c ? std::to_string(*c) : "-";
    };
    // Joins weight and colour with a slash: a thin border without a colour reads 1/-, and one of
    // weight 2 in 0x808080 reads 2/8421504.
    auto border = [&](const Border& b) { return std::to_string(b.weight) + "/" + colour(b.color); };
    *os << "{font '" << s.font_name << "' " << s.font_size << "pt bold=" << s.bold
        << " italic=" << s.italic << " underline=" << s.underline
        << " h=" << static_cast<int>(s.halign) << " v=" << static_cast<int>(s.valign)
        << " fill=" << colour(s.fill) << " colour=" << colour(s.font_color) << " borders t"
        << border(s.top) << " r" << border(s.right) << " b" << border(s.bottom) << " l"
        << border(s.left) << " shrink=" << s.shrink << " wrap=" << s.wrap << " num='"
        << s.num_format << "' locked=" << s.locked << "}";
}
}  // namespace hvac::io

namespace hvac {
namespace {

using io::Border;
using io::FormatSpec;
using io::HAlign;
using io::VAlign;

const std::string kRegular = "QN스마트체2.0 Regular";
// The bold face is a font name of its own and does not depend on the bold attribute:
// Style_FS14_Bold_Italic is bold in the regular face.
const std::string kBoldFace = "QN스마트체2.0 Bold";
// The empty braces leave the colour unset, which is not the same as a border coloured 0.
constexpr Border kThin{1, {}};

// Turns each entry of the HVAC_STYLE_NAMES list into a push_back of its own spelling, so a name
// added to the list reaches the tests below without a change here, apart from the expected count
// of 72. The result keeps the order of the list, which lets two passes over the names be compared
// index by index.
std::vector<std::string> all_style_names() {
    std::vector<std::string> names;
#define HVAC_STYLE_NAME(name) names.push_back(#name);
    HVAC_STYLE_NAMES(HVAC_STYLE_NAME)
#undef HVAC_STYLE_NAME
    return names;
}

// Gives each test a reset cfg with a newly made output workbook, so no format or currency carries
// over from the test before.
class StyleCatalogueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        cfg.reset();
        target_ =
            std::filesystem::temp_directory_path() / "hvac_style_catalogue_never_written.xlsx";
        // A file left at this path would make the check that nothing is written fail for the wrong
        // reason.
        std::filesystem::remove(target_);
        // This call builds the catalogue, so it has to come before the first use of look or of the
        // style fields of cfg.
        cfg.get_output_workbook(target_.string());
    }
    void TearDown() override { cfg.reset(); }

    // Returns a reference into the current catalogue. A test that needs the values after the next
    // get_output_workbook or reset has to copy the FormatSpec.
    static const FormatSpec& look(const std::string& name) {
        return cfg.style_by_name(name)->look();
    }

    std::filesystem::path target_;
};

TEST_F(StyleCatalogueTest, EveryStyleIsCreatedOnceOnTheNewWorkbookAndNothingIsWritten) {
    EXPECT_FALSE(std::filesystem::exists(target_));
    ASSERT_NE(cfg.output, nullptr);
    EXPECT_EQ(cfg.output->target_path(), target_.string());

    const auto names = all_style_names();
    ASSERT_EQ(names.size(), 72u);
    // The workbook holds as many formats as there are names, so none is made twice or outside the
    // list.
    EXPECT_EQ(cfg.output->formats().size(), names.size());
    // Counting distinct addresses shows that no two names share one Format, even if their
    // attributes should be equal.
    std::set<const io::Format*> distinct;
    for (const std::string& name : names) {
        const io::Format* format = cfg.style_by_name(name);
        ASSERT_NE(format, nullptr) << name;
        distinct.insert(format);
    }
    EXPECT_EQ(distinct.size(), names.size());
    // The fields are the same formats that style_by_name hands out.
    EXPECT_EQ(cfg.Style_FS7_B1234_1_ASh, cfg.style_by_name("Style_FS7_B1234_1_ASh"));
    EXPECT_EQ(cfg.equipment_note, cfg.style_by_name("equipment_note"));
}

TEST_F(StyleCatalogueTest, ANewOutputWorkbookGetsItsOwnCatalogue) {
    // Keeps values and not pointers, because the second workbook brings formats of its own.
    std::vector<FormatSpec> first_specs;
    for (const std::string& name : all_style_names()) first_specs.push_back(look(name));

    cfg.get_output_workbook(target_.string());
    // Holds the addresses of the formats the new workbook owns. A name that still led to a format
    // of the first workbook would not be found in this set.
    std::set<const io::Format*> owned;
    for (const auto& format : cfg.output->formats()) owned.insert(format.get());
    EXPECT_EQ(owned.size(), 72u);
    const auto names = all_style_names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_TRUE(owned.count(cfg.style_by_name(names[i])));
        EXPECT_EQ(look(names[i]), first_specs[i]);
    }
}

TEST_F(StyleCatalogueTest, UnknownStyleNameIsAnErrorNamingIt) {
    try {
        cfg.style_by_name("Style_FS99");
        FAIL() << "no error";
    } catch (const Error& e) {
        // The quotes belong to the search, so the message has to show the unknown name as quoted
        // text.
        EXPECT_NE(std::string(e.what()).find("\"Style_FS99\""), std::string::npos) << e.what();
    }
}

// Designated initializers leave every attribute they do not name at its default,
// which is what these expectations mean.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

// The formats whose attributes differ from what their names suggest, and a
// sample of each other family, compared attribute by attribute.
TEST_F(StyleCatalogueTest, FormatsCarryTheirCatalogueAttributes) {
    // Attributes left out of expected must have the FormatSpec default, so a row also checks that
    // nothing extra is set. No row names locked, yet the test of the bold face requires it to be
    // true for all styles, so true is its default.
    struct Case {
        std::string name;
        FormatSpec expected;
    };
    // Weight 2 with a colour and weight 3 without one; together with kThin these are the border
    // forms that the rows use.
    const Border medium_dark{2, 0x808080};
    const Border thick{3, {}};
    const std::vector<Case> cases = {
        // Named left-aligned, printed centred.
        {"Style_FS7_FGgray_B1234_1_AHorL",
         {.font_name = kRegular,
          .font_size = 7,
          .halign = HAlign::Center,
          .valign = VAlign::Center,
          .fill = 0xD9D9D9,
          .top = kThin,
          .right = kThin,
          .bottom = kThin,
          .left = kThin}},
        {"Style_FS7_FGgray_B1234_1_AHorL_AWrap",
         {.font_name = kRegular,
          .font_size = 7,
          .halign = HAlign::Center,
          .valign = VAlign::Center,
          .fill = 0xD9D9D9,
          .top = kThin,
          .right = kThin,
          .bottom = kThin,
          .left = kThin,
          .wrap = true}},
        // Named 8 pt, printed 12 pt.
        {"Style_FS8_B12_1_AHorR",
         {.font_name = kRegular,
          .font_size = 12,
          .halign = HAlign::Right,
          .valign = VAlign::Center,
          .top = kThin,
          .right = kThin}},
        // Grey font colour in the name, grey fill in fact.
        {"Style_FS8_FCgray_B1234_1_AHorLWrap",
         {.font_name = kRegular,
          .font_size = 8,
          .halign = HAlign::Left,
          .valign = VAlign::Center,
          .fill = 0xD9D9D9,
          .top = kThin,
          .right = kThin,
          .bottom = kThin,
          .left = kThin,
          .wrap = true}},
        {"Style_FS7_Bold_FCdgray_B1234_1_Ash",
         {.font_name = kRegular,
          .font_size = 7,
          .bold = true,
          .halign = HAlign::Center,
          .valign = VAlign::Center,
          .fill = 0x808080,
          .top = kThin,
          .right = kThin,
          .bottom = kThin,
          .left = kThin,
          .shrink = true}},
        // Bold in the name, not bold in print.
        {"Style_FS14_Bold_FGpurple_B3_3_AWrap",
         {.font_name = kRegular,
          .font_size = 14,
          .halign = HAlign::Center,
          .valign = VAlign::Center,
          .fill = 0xCCCCFF,
          .bottom = thick,
          .wrap = true}},
        {"Style_FS16_ASh",
         {.font_name = kBoldFace,
          .font_size = 16,
          .bold = true,
          .halign = HAlign::Center,
          .valign = VAlign::Center,
          .shrink = true}},
        // Left-aligned without AHorL.
        {"Style_FS14_Bold_Italic",
         {.font_name = kRegular,
          .font_size = 14,
          .bold = true,
          .italic = true,
          .halign = HAlign::Left,
          .valign = VAlign::Center}},
        {"Style_FS8_AVerBWrap",
         {.font_name = kRegular,
          .font_size = 8,
          .halign = HAlign::Left,
          .valign = VAlign::Bottom,
          .wrap = true}},
        {"Style_FS8_AVerDWrap",
         {.font_name = kRegular,
          .font_size = 8,
          .halign = HAlign::Left,
          .valign = VAlign::Distributed,
          .wrap = true}},
        // Alignments left to the spreadsheet's default.
        {"Style_FS9_AHorL", {.font_name = kRegular, .font_size = 9, .halign = HAlign::Left}},
        {"Style_FS9_Bold_AHorL",
         {.font_name = kRegular, .font_size = 9, .bold = true, .halign = HAlign::Left}},
        {"Style_FS10_AHorR", {.font_name = kRegular, .font_size = 10, .halign = HAlign::Right}},
        {"Style_FS8_AVerTWrap",
         {.font_name = kRegular, .font_size = 8, .valign = VAlign::Top, .wrap = true}},
        {"Style_FS8_AWrap", {.font_name = kRegular, .font_size = 8, .wrap = true}},
        // Coloured border, double underline, number format.
        {"Style_FS11_Bold_B3_2gray_AHorR",
         {.font_name = kRegular,
          .font_size = 11,
          .bold = true,
          .halign = HAlign::Right,
          .valign = VAlign::Center,
          .bottom = medium_dark}},
        {"Style_FS16_Bold_U2_italic_AHorL",
         {.font_name = kBoldFace,
          .font_size = 16,
          .bold = true,
          .italic = true,
          .underline = 2,
          .halign = HAlign::Left,
          .valign = VAlign::Center}},
        {"Style_FS10_Bold_U1_AHorR",
         {.font_name = kRegular,
          .font_size = 10,
          .bold = true,
          .underline = 1,
          .halign = HAlign::Right,
          .valign = VAlign::Center}},
        {"Style_FS18_Bold_FGpurple_B1_3_AVerB",
         {.font_name = kBoldFace,
          .font_size = 18,
          .bold = true,
          .halign = HAlign::Center,
          .valign = VAlign::Bottom,
          .fill = 0xCCCCFF,
          .top = thick}},
        {"Style_FS7_FCgray_B1234_1_AHorL_ASh",
         {.font_name = kRegular,
          .font_size = 7,
          .halign = HAlign::Left,
          .valign = VAlign::Center,
          .font_color = 0xA6A6A6,
          .top = kThin,
          .right = kThin,
          .bottom = kThin,
          .left = kThin,
          .shrink = true}},
        {"Style_FS7_Bold_FGdgray_B1234_1_Ash_num1",
         {.font_name = kRegular,
          .font_size = 7,
          .bold = true,
          .halign = HAlign::Center,
          .valign = VAlign::Center,
          .fill = 0x808080,
          .top = kThin,
          .right = kThin,
          .bottom = kThin,
          .left = kThin,
          .shrink = true,
          .num_format = "0.0"}},
        // Border-only formats carry no font.
        {"lb_border_style", {.bottom = kThin, .left = kThin}},
        {"rb_border_style", {.right = kThin, .bottom = kThin}},
        {"lt_border_style", {.top = kThin, .left = kThin}},
        {"Style_Bright", {.right = kThin}},
        // Equipment formats keep the workbook's font size.
        {"equipment_grey_num2",
         {.font_name = kRegular,
          .halign = HAlign::Center,
          .valign = VAlign::Center,
          .font_color = 0x808080,
          .top = kThin,
          .right = kThin,
          .bottom = kThin,
          .left = kThin,
          .wrap = true,
          .num_format = "0.00"}},
        {"equipment_num0",
         {.font_name = kRegular,
          .halign = HAlign::Center,
          .valign = VAlign::Center,
          .top = kThin,
          .right = kThin,
          .bottom = kThin,
          .left = kThin,
          .wrap = true,
          .num_format = "0"}},
        {"equipment_note", {.font_name = kRegular, .halign = HAlign::Center}},
    };
    for (const Case& c : cases) {
        // Adds the style's name to a failure, while PrintTo above shows both specs in full.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(look(c.name), c.expected);
    }
}

TEST_F(StyleCatalogueTest, OnlySixFormatsUseTheBoldFace) {
    // Collects names instead of counting them, so a failure tells which style joined or left the
    // group.
    std::set<std::string> bold_face;
    for (const std::string& name : all_style_names()) {
        const FormatSpec& s = look(name);
        if (s.font_name == kBoldFace) bold_face.insert(name);
        // An empty font name is allowed for formats such as lb_border_style, which set borders and
        // no font.
        EXPECT_TRUE(s.font_name.empty() || s.font_name == kRegular || s.font_name == kBoldFace)
            << name;
        // Locking takes effect once a sheet is protected; a style without it would leave its cells
        // open to edits there.
        EXPECT_TRUE(s.locked) << name;
    }
    EXPECT_EQ(bold_face, (std::set<std::string>{
                             "Style_FS12_Bold_AHorL", "Style_FS16_ASh", "Style_FS16_Bold",
                             "Style_FS16_Bold_U2_italic_AHorL",
                             "Style_FS18_Bold_FGpurple_B1_3_AVerB", "Style_FS22_Bold_AWrap"}));
}

// Money prints with a thousands separator, two decimals and the run's
// currency; the currency is the price workbook's text and stays a literal in
// the format code whatever it holds.
TEST_F(StyleCatalogueTest, MoneyFormatsCarryTheCurrencyAsALiteral) {
    // The format is the complete code expected for a currency. A text such as 0.00% stays inside
    // quotes, so its digits and percent sign print as text. A quote cannot stand inside a quoted
    // literal, so the currency "US" with its own quotes becomes an escaped quote, the literal US
    // and another escaped quote, with empty literals around them. A text with a line break, or one
    // of 300 characters, is dropped, which leaves the same #,##0.00 as an empty currency.
    struct Case {
        std::string currency;
        std::string format;
    };
    const Case cases[] = {
        {"$", "\"$\"#,##0.00"},
        {"€", "\"€\"#,##0.00"},
        {"", "#,##0.00"},
        {"0.00%", "\"0.00%\"#,##0.00"},
        {"\"US\"", "\"\"\\\"\"US\"\\\"\"\"#,##0.00"},
        {"US\n$", "#,##0.00"},
        {std::string(300, 'x'), "#,##0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currency);
        // The currency goes into the formats while they are being made, so it is set first and the
        // workbook is made anew for each case.
        cfg.currency = c.currency;
        cfg.get_output_workbook(target_.string());
        EXPECT_EQ(look("Style_FS7_B1234_1_AHorR_ASh_money").num_format, c.format);
        EXPECT_EQ(look("Style_FS7_FGdgray_B1234_1_AHorR_Ash_money").num_format, c.format);
        // The alignment must not depend on the currency, so it is checked for the dropped ones
        // too.
        EXPECT_EQ(look("Style_FS7_B1234_1_AHorR_ASh_money").halign, HAlign::Right);
    }
}

// The number looks of the table cells: the same cell style with the format of
// the column's amounts, and nothing made up for a style that has none.
TEST_F(StyleCatalogueTest, NumberLooksKeepTheCellStyle) {
    // Both pointers come from the workbook made in SetUp, so no new workbook may be made between
    // filling the table and the loop that reads it.
    struct Case {
        const io::Format* base;
        NumberForm form;
        const io::Format* expected;
    };
    const Case cases[] = {
        {cfg.Style_FS7_B1234_1_ASh, NumberForm::General, cfg.Style_FS7_B1234_1_ASh},
        {cfg.Style_FS7_B1234_1_ASh, NumberForm::OneDecimal, cfg.Style_FS7_B1234_1_ASh_num1},
        {cfg.Style_FS7_B1234_1_ASh, NumberForm::TwoDecimals, cfg.Style_FS7_B1234_1_ASh_num2},
        {cfg.Style_FS7_B1234_1_ASh, NumberForm::Money, cfg.Style_FS7_B1234_1_AHorR_ASh_money},
        {cfg.Style_FS7_FGdgray_B1234_1_Ash, NumberForm::OneDecimal,
         cfg.Style_FS7_FGdgray_B1234_1_Ash_num1},
        {cfg.Style_FS7_FGdgray_B1234_1_Ash, NumberForm::TwoDecimals,
         cfg.Style_FS7_FGdgray_B1234_1_Ash_num2},
        {cfg.Style_FS7_FGdgray_B1234_1_Ash, NumberForm::Money,
         cfg.Style_FS7_FGdgray_B1234_1_AHorR_Ash_money},
        {cfg.Style_FS7_FCgray_B1234_1_ASh, NumberForm::General, cfg.Style_FS7_FCgray_B1234_1_ASh},
    };
    // Compares addresses: number_style has to return the catalogue's own format, not an equal
    // copy. General gives back the base itself, even for the last base, which has no money
    // variant.
    for (const Case& c : cases) EXPECT_EQ(cfg.number_style(c.base, c.form), c.expected);
    // Apart from the number format, a variant looks like its base.
    FormatSpec money = look("Style_FS7_FGdgray_B1234_1_AHorR_Ash_money");
    // The money variant is right-aligned where its base is centred, so the alignment is levelled
    // together with the number format before the rest is compared.
    money.num_format.clear();
    money.halign = HAlign::Center;
    EXPECT_EQ(money, look("Style_FS7_FGdgray_B1234_1_Ash"));
    // The same base is accepted for General above. For Money it has to throw, because falling back
    // to the base would print an amount without its currency and hide the gap.
    EXPECT_THROW(cfg.number_style(cfg.Style_FS7_FCgray_B1234_1_ASh, NumberForm::Money), Error);
}

}  // namespace
}  // namespace hvac
