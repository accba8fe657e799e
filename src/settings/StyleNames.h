/*
 * Supplies the vocabulary for cell formats: a choice of number form, and a list macro that hands
 * each format name to a macro given by the caller. StyleCatalogue passes one that turns a name
 * into a null pointer field, so a line added here becomes a new field there without further edits.
 * The entries carry no separator, so the macro passed in has to bring its own semicolon or comma.
 * Every entry but the last ends in a backslash; a // comment between entries would swallow the
 * rest of the list, because lines are joined before comments are removed.
 */
#pragma once

// How a column of numbers prints: as the number is (whole numbers without a
// decimal point), with one or two decimals, or as money (thousands separator,
// two decimals and the run's currency).
namespace hvac {
// StyleCatalogue::number_style takes one of these with a base format. General gives the base back
// unchanged, and the others need a matching variant in the catalogue. With 1234.5, General shows
// 1234.5 and TwoDecimals shows 1234.50. General stands first, so a value-initialised NumberForm is
// General.
enum class NumberForm { General, OneDecimal, TwoDecimals, Money };
}

// The 72 named cell formats of the report and equipment schedules, in catalogue order.
#define HVAC_STYLE_NAMES(X) \
    X(Style_FS5_FGgray_B1234_1_AHorLWrap) \
    X(Style_FS6_FGgray_B1234_1_AHorLWrap) \
    X(Style_FS7_FGgray_B1234_1_AHorL_ASh) \
    X(Style_FS6_FGgray_B1234_1_AHorR_ASh) \
    X(Style_FS7_Bold_B1234_1_ASh) \
    X(Style_FS7_Bold_B1234_1_AHorL_ASh) \
    X(Style_FS7_AHorR) \
    X(Style_FS7_B1234_1_ASh) \
    X(Style_FS7_B1234_1_ASh_num1) \
    X(Style_FS7_B1234_1_ASh_num2) \
    X(Style_FS7_B1234_1_AHorR_ASh_money) \
    X(Style_FS7_FGgray_B1234_1_ASh_num1) \
    X(Style_FS7_B1234_1_AWrap) \
    X(Style_FS7_FCgray_B1234_1_ASh) \
    X(Style_FS7_B1234_1_AHorL_ASh) \
    X(Style_FS7_FCgray_B1234_1_AHorL_ASh) \
    X(Style_FS7_FGgray_B1234_1_ASh) \
    X(Style_FS7_FGgray_B1234_1_AHorL) \
    X(Style_FS7_FGgray_B1234_1_AHorL_AWrap) \
    X(Style_FS7_FGdgray_B1234_1_Ash) \
    X(Style_FS7_FGdgray_B1234_1_Ash_num1) \
    X(Style_FS7_FGdgray_B1234_1_Ash_num2) \
    X(Style_FS7_FGdgray_B1234_1_AHorR_Ash_money) \
    X(Style_FS7_Bold_FGdgray_B1234_1_Ash_num1) \
    X(Style_FS7_Bold_FCdgray_B1234_1_Ash) \
    X(Style_FS8) \
    X(Style_FS8_AHorL) \
    X(Style_FS8_AHorR) \
    X(Style_FS8_B12_1_AHorR) \
    X(Style_FS8_FCgray_B1234_1_AHorLWrap) \
    X(Style_FS8_AWrap) \
    X(Style_FS8_AVerBWrap) \
    X(Style_FS8_AVerTWrap) \
    X(Style_FS8_AVerDWrap) \
    X(Style_FS8_B3_1) \
    X(Style_FS9_AHorL) \
    X(Style_FS9_AHorLVerC_Wrap) \
    X(Style_FS9_AHorLVerT_Wrap) \
    X(Style_FS9_Bold_AHorL) \
    X(Style_FS10_AHorL) \
    X(Style_FS10_AHorR) \
    X(Style_FS11_Bold_B3_2gray_AHorR) \
    X(Style_FS12_AHorL_ASh) \
    X(Style_FS12_AWrap) \
    X(Style_FS10_Bold_U1_AHorR) \
    X(Style_FS12_Bold_AHorL) \
    X(Style_FS12_AHorL) \
    X(Style_FS14) \
    X(Style_FS14_Bold_Italic) \
    X(Style_FS14_Bold_FGpurple_B3_3_AWrap) \
    X(Style_FS16_ASh) \
    X(Style_FS16_Bold) \
    X(Style_FS16_AHorL) \
    X(Style_FS16_Bold_U2_italic_AHorL) \
    X(Style_FS18_Bold_FGpurple_B1_3_AVerB) \
    X(Style_FS22_Bold_AWrap) \
    X(Style_Btop) \
    X(Style_Bleft) \
    X(Style_Bright) \
    X(Style_Bbottom) \
    X(lt_border_style) \
    X(lb_border_style) \
    X(rb_border_style) \
    X(equipment_text) \
    X(equipment_num2) \
    X(equipment_num1) \
    X(equipment_num0) \
    X(equipment_grey_text) \
    X(equipment_grey_num2) \
    X(equipment_grey_num1) \
    X(equipment_grey_num0) \
    X(equipment_note)
