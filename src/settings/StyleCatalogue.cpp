// The named cell formats of the report and the equipment schedules, created
// once per output workbook and reached through the fields of `cfg`.
#include "settings/StyleCatalogue.h"

#include <fmt/format.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

#include "io/util/Error.h"

namespace hvac {

namespace {

using io::Border;
using io::FormatSpec;
using io::HAlign;
using io::VAlign;
using Colour = std::optional<std::uint32_t>;

// None leaves the font name empty; the rows that only draw borders use it.
enum class Face { None, Regular, Bold };
// One choice per row, so a style can never ask for shrinking and wrapping at the same time.
enum class Flow { None, Shrink, Wrap };

// The two weights are separate font names. Every row with the bold face also sets kBoldAttr, while
// several rows set kBoldAttr on the regular face, as Style_FS7_Bold_B1234_1_ASh does; the face and
// the attribute are therefore set independently.
constexpr const char* kRegularFace = "QN스마트체2.0 Regular";
constexpr const char* kBoldFace = "QN스마트체2.0 Bold";

// An empty optional stands for "no colour"; the number 0 could not, because it is a colour value
// itself.
constexpr Colour kNoColour{};
constexpr Colour kLightGrey = 0xD9D9D9;
constexpr Colour kGrey = 0xA6A6A6;
constexpr Colour kDarkGrey = 0x808080;
constexpr Colour kLavender = 0xCCCCFF;

// Attribute bits.
constexpr unsigned kPlain = 0, kBoldAttr = 1, kItalic = 2, kUnderline = 4, kDoubleUnderline = 8;

// The weights follow the digit after the sides in a style name: B3_2gray in
// Style_FS11_Bold_B3_2gray_AHorR is side 3, the bottom, at weight 2.
constexpr int kThin = 1, kMedium = 2, kThick = 3;

// Borders on the sides that `sides` names, as the style names do: 1 top,
// 2 right, 3 bottom, 4 left.
struct Borders {
    // Each character names one side and their order does not matter: "34" and "43" both give
    // bottom and left.
    std::string_view sides;
    // One weight and one colour serve all the named sides, so a row cannot mix a thick top with a
    // thin bottom.
    int weight = 0;
    Colour colour;
};
constexpr Borders kNoBorders{};
constexpr Borders kAllThin{"1234", kThin, {}};

// The table fills these fields by position, so a field added or moved here needs the same change
// in every row. `fill` and `font_colour` are neighbours of the same type: swapping them in a row
// still compiles and only shows in the printed sheet. The fields stay literal types so that the
// table is constexpr and the static_asserts below can read it.
struct StyleRow {
    // Must equal the name of a StyleCatalogue field letter for letter, case included: both "ASh"
    // and "Ash" endings occur.
    const char* name;
    Face face;
    double size;  // points; 0 keeps the workbook default
    // The attribute bits joined with |, for example kBoldAttr | kUnderline = 1 | 4 = 5.
    unsigned attributes;
    HAlign horizontal;
    VAlign vertical;
    // The cell background. Style_FS8_FCgray_B1234_1_AHorLWrap has its grey here, whereas
    // Style_FS7_FCgray_B1234_1_ASh has its grey in `font_colour`.
    Colour fill;
    Colour font_colour;
    Borders borders;
    Flow flow;
    // A format code passed on as it stands, an empty text for none, or the marker kMoney, which
    // spec_of replaces with a code built from the currency.
    const char* num_format;
};

// The number format of money cells, made from the run's currency (see money_format).
constexpr const char* kMoney = "money";

// The longest number format code a spreadsheet takes.
constexpr std::size_t kMaxFormatCode = 255;

// Short names keep each table row on one line. The ones ending in an underscore ask for no
// alignment at all, which differs from asking for left or bottom.
constexpr HAlign hL = HAlign::Left, hC = HAlign::Center, hR = HAlign::Right, h_ = HAlign::None;
constexpr VAlign vC = VAlign::Center, vB = VAlign::Bottom, vT = VAlign::Top,
                 vD = VAlign::Distributed, v_ = VAlign::None;
// `R` and `B` are font faces; the alignment to the right is `hR`, in another column and of another
// type, so mixing them up does not compile.
constexpr Face R = Face::Regular, B = Face::Bold, NoFace = Face::None;
constexpr Flow Sh = Flow::Shrink, Wr = Flow::Wrap, NoFlow = Flow::None;

// Where a name and its row disagree, the row holds (several names promise an
// alignment, size, colour or weight that the printed report never had).
// clang-format off
constexpr StyleRow kCatalogue[] = {
// name                                        face    size attributes                          h   v   fill       font colour borders                        text    number
{"Style_FS5_FGgray_B1234_1_AHorLWrap",         R,      5,  kPlain,                             hL, vC, kLightGrey, kNoColour, kAllThin,                       Wr,     ""},
{"Style_FS6_FGgray_B1234_1_AHorLWrap",         R,      6,  kPlain,                             hL, vC, kLightGrey, kNoColour, kAllThin,                       Wr,     ""},
{"Style_FS7_FGgray_B1234_1_AHorL_ASh",         R,      7,  kPlain,                             hL, vC, kLightGrey, kNoColour, kAllThin,                       Sh,     ""},
{"Style_FS6_FGgray_B1234_1_AHorR_ASh",         R,      6,  kPlain,                             hR, vC, kLightGrey, kNoColour, kAllThin,                       Sh,     ""},
{"Style_FS7_Bold_B1234_1_ASh",                 R,      7,  kBoldAttr,                          hC, vC, kNoColour,  kNoColour, kAllThin,                       Sh,     ""},
{"Style_FS7_Bold_B1234_1_AHorL_ASh",           R,      7,  kBoldAttr,                          hL, vC, kNoColour,  kNoColour, kAllThin,                       Sh,     ""},
{"Style_FS7_AHorR",                            R,      7,  kPlain,                             hR, vC, kNoColour,  kNoColour, kNoBorders,                     NoFlow, ""},
{"Style_FS7_B1234_1_ASh",                      R,      7,  kPlain,                             hC, vC, kNoColour,  kNoColour, kAllThin,                       Sh,     ""},
{"Style_FS7_B1234_1_ASh_num1",                 R,      7,  kPlain,                             hC, vC, kNoColour,  kNoColour, kAllThin,                       Sh,     "0.0"},
{"Style_FS7_B1234_1_ASh_num2",                 R,      7,  kPlain,                             hC, vC, kNoColour,  kNoColour, kAllThin,                       Sh,     "0.00"},
{"Style_FS7_B1234_1_AHorR_ASh_money",          R,      7,  kPlain,                             hR, vC, kNoColour,  kNoColour, kAllThin,                       Sh,     kMoney},
{"Style_FS7_FGgray_B1234_1_ASh_num1",          R,      7,  kPlain,                             hC, vC, kLightGrey, kNoColour, kAllThin,                       Sh,     "0.0"},
{"Style_FS7_B1234_1_AWrap",                    R,      7,  kPlain,                             hC, vC, kNoColour,  kNoColour, kAllThin,                       Wr,     ""},
{"Style_FS7_FCgray_B1234_1_ASh",               R,      7,  kPlain,                             hC, vC, kNoColour,  kGrey,     kAllThin,                       Sh,     ""},
{"Style_FS7_B1234_1_AHorL_ASh",                R,      7,  kPlain,                             hL, vC, kNoColour,  kNoColour, kAllThin,                       Sh,     ""},
{"Style_FS7_FCgray_B1234_1_AHorL_ASh",         R,      7,  kPlain,                             hL, vC, kNoColour,  kGrey,     kAllThin,                       Sh,     ""},
{"Style_FS7_FGgray_B1234_1_ASh",               R,      7,  kPlain,                             hC, vC, kLightGrey, kNoColour, kAllThin,                       Sh,     ""},
{"Style_FS7_FGgray_B1234_1_AHorL",             R,      7,  kPlain,                             hC, vC, kLightGrey, kNoColour, kAllThin,                       NoFlow, ""},
{"Style_FS7_FGgray_B1234_1_AHorL_AWrap",       R,      7,  kPlain,                             hC, vC, kLightGrey, kNoColour, kAllThin,                       Wr,     ""},
{"Style_FS7_FGdgray_B1234_1_Ash",              R,      7,  kPlain,                             hC, vC, kDarkGrey,  kNoColour, kAllThin,                       Sh,     ""},
{"Style_FS7_FGdgray_B1234_1_Ash_num1",         R,      7,  kPlain,                             hC, vC, kDarkGrey,  kNoColour, kAllThin,                       Sh,     "0.0"},
{"Style_FS7_FGdgray_B1234_1_Ash_num2",         R,      7,  kPlain,                             hC, vC, kDarkGrey,  kNoColour, kAllThin,                       Sh,     "0.00"},
{"Style_FS7_FGdgray_B1234_1_AHorR_Ash_money",  R,      7,  kPlain,                             hR, vC, kDarkGrey,  kNoColour, kAllThin,                       Sh,     kMoney},
{"Style_FS7_Bold_FGdgray_B1234_1_Ash_num1",    R,      7,  kBoldAttr,                          hC, vC, kDarkGrey,  kNoColour, kAllThin,                       Sh,     "0.0"},
{"Style_FS7_Bold_FCdgray_B1234_1_Ash",         R,      7,  kBoldAttr,                          hC, vC, kDarkGrey,  kNoColour, kAllThin,                       Sh,     ""},
{"Style_FS8",                                  R,      8,  kPlain,                             hC, vC, kNoColour,  kNoColour, kNoBorders,                     NoFlow, ""},
{"Style_FS8_AHorL",                            R,      8,  kPlain,                             hL, vC, kNoColour,  kNoColour, kNoBorders,                     NoFlow, ""},
{"Style_FS8_AHorR",                            R,      8,  kPlain,                             hR, vC, kNoColour,  kNoColour, kNoBorders,                     NoFlow, ""},
{"Style_FS8_B12_1_AHorR",                      R,      12, kPlain,                             hR, vC, kNoColour,  kNoColour, {"12", kThin, {}},              NoFlow, ""},
{"Style_FS8_FCgray_B1234_1_AHorLWrap",         R,      8,  kPlain,                             hL, vC, kLightGrey, kNoColour, kAllThin,                       Wr,     ""},
{"Style_FS8_AWrap",                            R,      8,  kPlain,                             h_, v_, kNoColour,  kNoColour, kNoBorders,                     Wr,     ""},
{"Style_FS8_AVerBWrap",                        R,      8,  kPlain,                             hL, vB, kNoColour,  kNoColour, kNoBorders,                     Wr,     ""},
{"Style_FS8_AVerTWrap",                        R,      8,  kPlain,                             h_, vT, kNoColour,  kNoColour, kNoBorders,                     Wr,     ""},
{"Style_FS8_AVerDWrap",                        R,      8,  kPlain,                             hL, vD, kNoColour,  kNoColour, kNoBorders,                     Wr,     ""},
{"Style_FS8_B3_1",                             R,      8,  kPlain,                             hC, vC, kNoColour,  kNoColour, {"3", kThin, {}},               NoFlow, ""},
{"Style_FS9_AHorL",                            R,      9,  kPlain,                             hL, v_, kNoColour,  kNoColour, kNoBorders,                     NoFlow, ""},
{"Style_FS9_AHorLVerC_Wrap",                   R,      9,  kPlain,                             hL, vC, kNoColour,  kNoColour, kNoBorders,                     Wr,     ""},
{"Style_FS9_AHorLVerT_Wrap",                   R,      9,  kPlain,                             hL, vT, kNoColour,  kNoColour, kNoBorders,                     Wr,     ""},
{"Style_FS9_Bold_AHorL",                       R,      9,  kBoldAttr,                          hL, v_, kNoColour,  kNoColour, kNoBorders,                     NoFlow, ""},
{"Style_FS10_AHorL",                           R,      10, kPlain,                             hL, vC, kNoColour,  kNoColour, kNoBorders,                     NoFlow, ""},
{"Style_FS10_AHorR",                           R,      10, kPlain,                             hR, v_, kNoColour,  kNoColour, kNoBorders,                     NoFlow, ""},
{"Style_FS11_Bold_B3_2gray_AHorR",             R,      11, kBoldAttr,                          hR, vC, kNoColour,  kNoColour, {"3", kMedium, kDarkGrey},      NoFlow, ""},
{"Style_FS12_AHorL_ASh",                       R,      12, kPlain,                             hL, vC, kNoColour,  kNoColour, kNoBorders,                     Sh,     ""},
{"Style_FS12_AWrap",                           R,      12, kPlain,                             hC, vC, kNoColour,  kNoColour, kNoBorders,                     Wr,     ""},
{"Style_FS10_Bold_U1_AHorR",                   R,      10, kBoldAttr | kUnderline,             hR, vC, kNoColour,  kNoColour, kNoBorders,                     NoFlow, ""},
{"Style_FS12_Bold_AHorL",                      B,      12, kBoldAttr,                          hL, vC, kNoColour,  kNoColour, kNoBorders,                     NoFlow, ""},
{"Style_FS12_AHorL",                           R,      12, kPlain,                             hL, vC, kNoColour,  kNoColour, kNoBorders,                     NoFlow, ""},
{"Style_FS14",                                 R,      14, kPlain,                             hC, vC, kNoColour,  kNoColour, kNoBorders,                     NoFlow, ""},
{"Style_FS14_Bold_Italic",                     R,      14, kBoldAttr | kItalic,                hL, vC, kNoColour,  kNoColour, kNoBorders,                     NoFlow, ""},
{"Style_FS14_Bold_FGpurple_B3_3_AWrap",        R,      14, kPlain,                             hC, vC, kLavender,  kNoColour, {"3", kThick, {}},              Wr,     ""},
{"Style_FS16_ASh",                             B,      16, kBoldAttr,                          hC, vC, kNoColour,  kNoColour, kNoBorders,                     Sh,     ""},
{"Style_FS16_Bold",                            B,      16, kBoldAttr,                          hC, vC, kNoColour,  kNoColour, kNoBorders,                     NoFlow, ""},
{"Style_FS16_AHorL",                           R,      16, kPlain,                             hL, vC, kNoColour,  kNoColour, kNoBorders,                     NoFlow, ""},
{"Style_FS16_Bold_U2_italic_AHorL",            B,      16, kBoldAttr | kItalic | kDoubleUnderline, hL, vC, kNoColour, kNoColour, kNoBorders,                 NoFlow, ""},
{"Style_FS18_Bold_FGpurple_B1_3_AVerB",        B,      18, kBoldAttr,                          hC, vB, kLavender,  kNoColour, {"1", kThick, {}},              NoFlow, ""},
{"Style_FS22_Bold_AWrap",                      B,      22, kBoldAttr,                          hC, vC, kNoColour,  kNoColour, kNoBorders,                     Wr,     ""},
{"Style_Btop",                                 NoFace, 0,  kPlain,                             h_, v_, kNoColour,  kNoColour, {"1", kThin, {}},               NoFlow, ""},
{"Style_Bleft",                                NoFace, 0,  kPlain,                             h_, v_, kNoColour,  kNoColour, {"4", kThin, {}},               NoFlow, ""},
{"Style_Bright",                               NoFace, 0,  kPlain,                             h_, v_, kNoColour,  kNoColour, {"2", kThin, {}},               NoFlow, ""},
{"Style_Bbottom",                              NoFace, 0,  kPlain,                             h_, v_, kNoColour,  kNoColour, {"3", kThin, {}},               NoFlow, ""},
{"lt_border_style",                            NoFace, 0,  kPlain,                             h_, v_, kNoColour,  kNoColour, {"14", kThin, {}},              NoFlow, ""},
{"lb_border_style",                            NoFace, 0,  kPlain,                             h_, v_, kNoColour,  kNoColour, {"34", kThin, {}},              NoFlow, ""},
{"rb_border_style",                            NoFace, 0,  kPlain,                             h_, v_, kNoColour,  kNoColour, {"23", kThin, {}},              NoFlow, ""},
{"equipment_text",                             R,      0,  kPlain,                             hC, vC, kNoColour,  kNoColour, kAllThin,                       Wr,     ""},
{"equipment_num2",                             R,      0,  kPlain,                             hC, vC, kNoColour,  kNoColour, kAllThin,                       Wr,     "0.00"},
{"equipment_num1",                             R,      0,  kPlain,                             hC, vC, kNoColour,  kNoColour, kAllThin,                       Wr,     "0.0"},
{"equipment_num0",                             R,      0,  kPlain,                             hC, vC, kNoColour,  kNoColour, kAllThin,                       Wr,     "0"},
// Future units: a grey that still reads on paper, where a lighter one fades out.
{"equipment_grey_text",                        R,      0,  kPlain,                             hC, vC, kNoColour,  kDarkGrey, kAllThin,                       Wr,     ""},
{"equipment_grey_num2",                        R,      0,  kPlain,                             hC, vC, kNoColour,  kDarkGrey, kAllThin,                       Wr,     "0.00"},
{"equipment_grey_num1",                        R,      0,  kPlain,                             hC, vC, kNoColour,  kDarkGrey, kAllThin,                       Wr,     "0.0"},
{"equipment_grey_num0",                        R,      0,  kPlain,                             hC, vC, kNoColour,  kDarkGrey, kAllThin,                       Wr,     "0"},
{"equipment_note",                             R,      0,  kPlain,                             hC, v_, kNoColour,  kNoColour, kNoBorders,                     NoFlow, ""},
};
// clang-format on

const char* face_name(Face face) {
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when a face is added.
    switch (face) {
        case Face::Regular:
            return kRegularFace;
        case Face::Bold:
            return kBoldFace;
        case Face::None:
            break;
    }
    // Reached for Face::None, whose rows also carry size 0 and so choose no font of their own.
    return "";
}

// Sides that are not named keep what FormatSpec starts with. For lt_border_style, {"14", kThin,
// {}}, the loop sets `top` and then `left` to weight 1 without a colour, and leaves `right` and
// `bottom` alone.
void apply_borders(const Borders& borders, FormatSpec& look) {
    const Border side{borders.weight, borders.colour};
    for (char digit : borders.sides) {
        switch (digit) {
            case '1':
                look.top = side;
                break;
            case '2':
                look.right = side;
                break;
            case '3':
                look.bottom = side;
                break;
            case '4':
                look.left = side;
                break;
            // Any other character sets nothing and raises no error, so a mistyped side shows only
            // as a missing line.
            default:
                break;
        }
    }
}

// Thousands separator and two decimals after the currency text. The text comes
// from the price workbook: quoted (a quote in it escaped), it stays a literal
// and cannot change the format; one that would not fit a format code, or holds
// control characters, is left to the currency line alone.
std::string money_format(const std::string& currency) {
    // Both the fallback and the tail of the full code: "EUR" gives "EUR"#,##0.00 with the quotes
    // included, while a currency that cannot be used gives #,##0.00 alone.
    const std::string number = "#,##0.00";
    std::string quoted = "\"";
    for (char c : currency) {
        // The cast matters where char is signed: the bytes of a non-ASCII currency sign such as €
        // would be negative there, count as less than 0x20 and drop the currency from every money
        // cell.
        if (static_cast<unsigned char>(c) < 0x20) return number;
        // A quote cannot stand inside a quoted literal, so it becomes four characters that close
        // the literal, add a backslash-escaped quote and open a new literal. The currency a"b thus
        // turns into "a"\""b" once the outer quotes are on.
        quoted += c == '"' ? std::string("\"\\\"\"") : std::string(1, c);
    }
    quoted += '"';
    // The size is tested after escaping and in bytes. The number part takes 8 and the outer quotes
    // 2, which leaves 255 - 10 = 245 bytes for the currency; a quote in it uses 4 of them and a
    // non-ASCII character 2 or more. An empty currency returns early too, since it would only put
    // an empty literal in front.
    if (currency.empty() || quoted.size() + number.size() > kMaxFormatCode) return number;
    return quoted + number;
}

// Translates one table row into the description that the workbook makes a format from. It depends
// only on its arguments, and the currency matters only to rows marked kMoney.
FormatSpec spec_of(const StyleRow& row, const std::string& currency) {
    FormatSpec look;
    look.font_name = face_name(row.face);
    // The 0 of the border and equipment rows is passed on unchanged.
    look.font_size = row.size;
    look.bold = (row.attributes & kBoldAttr) != 0;
    look.italic = (row.attributes & kItalic) != 0;
    // The double bit is tested first, so a row with both underline bits would get the double line:
    // 2 is double, 1 single and 0 none.
    look.underline = (row.attributes & kDoubleUnderline) ? 2
                     : (row.attributes & kUnderline)     ? 1
                                                         : 0;
    look.halign = row.horizontal;
    look.valign = row.vertical;
    look.fill = row.fill;
    look.font_color = row.font_colour;
    apply_borders(row.borders, look);
    // Both flags come from the same enum value, so at most one is true; Flow::None clears both.
    look.shrink = row.flow == Flow::Shrink;
    look.wrap = row.flow == Flow::Wrap;
    // Comparing through string_view compares the characters. Two const char pointers would compare
    // addresses, and equal literals need not share one. Both branches end up as a std::string,
    // because money_format returns one.
    look.num_format = std::string_view(row.num_format) == kMoney ? money_format(currency)
                                                                 : row.num_format;
    return look;
}

using StyleField = const io::Format* StyleCatalogue::*;

// Turns a style name into a pointer to the member of that name, or null when there is none. The
// macro writes one `if` per listed style and takes the text and the member from the same token, so
// the two cannot drift apart. It matches the whole name, case included. Being constexpr, it serves
// the compile-time checks below as well as the lookups at run time.
constexpr StyleField field_of(std::string_view name) {
#define HVAC_FIELD_OF(style) \
    if (name == #style) return &StyleCatalogue::style;
    // Expands to the whole chain of tests. A style added to HVAC_STYLE_NAMES is therefore found by
    // name without an edit here, but it needs a row in kCatalogue before the file compiles again.
    HVAC_STYLE_NAMES(HVAC_FIELD_OF)
#undef HVAC_FIELD_OF
    return nullptr;
}

#define HVAC_COUNT_STYLE(style) +1
// Each listed style contributes "+1", so three names would expand to 0 +1 +1 +1 = 3.
constexpr std::size_t kStyleFieldCount = 0 HVAC_STYLE_NAMES(HVAC_COUNT_STYLE);
#undef HVAC_COUNT_STYLE

// Runs in the compiler, so a misspelt name in the table stops the build instead of giving a null
// member pointer when the styles are created.
constexpr bool every_row_names_a_field() {
    for (const StyleRow& row : kCatalogue) {
        if (!field_of(row.name)) return false;
    }
    return true;
}
// A style is declared in HVAC_STYLE_NAMES and described in kCatalogue; changing one without the
// other makes the counts differ here.
static_assert(std::size(kCatalogue) == kStyleFieldCount, "one catalogue row per style field");
static_assert(every_row_names_a_field(), "every catalogue row names a style field");

}  // namespace

// Adds one format to `book` for each row and points the field of that name at it, replacing what
// the field held before. It has to run for a workbook before number_style or style_by_name is used
// for it, since both only read these fields. The currency must be known by then: it is built into
// the money formats here, and a later change of currency does not reach them.
void StyleCatalogue::create_styles(io::Workbook& book, const std::string& currency) {
    for (const StyleRow& row : kCatalogue) {
        // The member pointer is used without a null test because every_row_names_a_field has
        // already proved at compile time that each row name resolves.
        this->*field_of(row.name) = book.add_format(spec_of(row, currency));
    }
}

// Finds the style that shows a number in the wanted form while keeping the frame, font and fill of
// `base`. `base` must be the very pointer held by one of the two base fields, as styles are told
// apart by address and not by look.
const io::Format* StyleCatalogue::number_style(const io::Format* base, NumberForm form) const {
    // Answered before the search, so General works for every style, including those without number
    // variants.
    if (form == NumberForm::General) return base;
    // Holds member pointers and not format pointers. The table can then be a compile-time
    // constant, and it still follows the fields when create_styles points them at the formats of
    // another workbook.
    struct Variant {
        StyleField base;
        NumberForm form;
        StyleField variant;
    };
    // Two base styles, the plain and the dark grey cell, with three forms each. A new NumberForm
    // or a further base style needs its rows here, or the call ends in the error below. The money
    // variants also change the alignment: their rows are set to the right, where the base styles
    // are centred.
    static constexpr Variant kVariants[] = {
        {&StyleCatalogue::Style_FS7_B1234_1_ASh, NumberForm::OneDecimal, &StyleCatalogue::Style_FS7_B1234_1_ASh_num1},
        {&StyleCatalogue::Style_FS7_B1234_1_ASh, NumberForm::TwoDecimals, &StyleCatalogue::Style_FS7_B1234_1_ASh_num2},
        {&StyleCatalogue::Style_FS7_B1234_1_ASh, NumberForm::Money, &StyleCatalogue::Style_FS7_B1234_1_AHorR_ASh_money},
        {&StyleCatalogue::Style_FS7_FGdgray_B1234_1_Ash, NumberForm::OneDecimal, &StyleCatalogue::Style_FS7_FGdgray_B1234_1_Ash_num1},
        {&StyleCatalogue::Style_FS7_FGdgray_B1234_1_Ash, NumberForm::TwoDecimals, &StyleCatalogue::Style_FS7_FGdgray_B1234_1_Ash_num2},
        {&StyleCatalogue::Style_FS7_FGdgray_B1234_1_Ash, NumberForm::Money, &StyleCatalogue::Style_FS7_FGdgray_B1234_1_AHorR_Ash_money},
    };
    for (const Variant& v : kVariants) {
        // Both parts must match. With Style_FS7_B1234_1_ASh and TwoDecimals, the first entry fails
        // on the form and the second returns Style_FS7_B1234_1_ASh_num2.
        if (this->*v.base == base && v.form == form) return this->*v.variant;
    }
    // Reached, for example, by equipment_text with OneDecimal, although equipment_num1 exists,
    // because the table has no equipment entries. Throwing makes the gap visible, where returning
    // `base` would write the number in the wrong look. The message gives the form as its enum
    // number.
    throw Error(fmt::format("no number look of form {} for this cell style", static_cast<int>(form)));
}

// Returns what the field holds at the time of the call, so a result kept from before create_styles
// ran again still refers to the earlier format.
const io::Format* StyleCatalogue::style_by_name(const std::string& name) const {
    StyleField field = field_of(name);
    // Needed here, unlike in create_styles: this name arrives at run time, beyond the reach of the
    // compile-time checks, and using a null member pointer is undefined behaviour.
    if (!field) throw Error(fmt::format("unknown cell style \"{}\"", name));
    return this->*field;
}

}  // namespace hvac
