/*
 * Measures text with the glyph widths of two faces, one for LibreOffice and one for Excel, and
 * checks the decisions built on those widths. Widths in points lead to line counts, and these are
 * set against the column grid to tell whether a text fits on one line and how many rows it needs.
 * A fit has to hold in both faces, so the narrower margin of the two decides.
 */
#include "report/framework/TextFit.h"

#include "report/ReportFixture.h"

namespace hvac::report::test {
namespace {

using TextFitTest = ReportModelTest;

TEST_F(TextFitTest, WidthsFollowTheGlyphsAndTheFont) {
    const TextFont regular{10, false};
    const TextFont bold{10, true};
    const Face lo = font_metrics::kLibreOffice, excel = font_metrics::kExcel;
    EXPECT_LT(text_width("iiiiiiiiii", regular, lo), text_width("WWWWWWWWWW", regular, lo));
    EXPECT_LT(text_width("Outdoor Units", regular, excel), text_width("Outdoor Units", regular, lo))
        << "DejaVu is wider than the faces Excel substitutes";
    EXPECT_LT(text_width("Outdoor Units", regular, lo), text_width("Outdoor Units", bold, lo));
    // Width grows in exact proportion to the font size, which lets one measurement be scaled to
    // any size.
    EXPECT_DOUBLE_EQ(text_width("AB", TextFont{20, false}, lo), 2 * text_width("AB", regular, lo));
    // Hangul and CJK take a full em each, more than any Latin letter.
    EXPECT_GT(text_width("\xEC\x8B\x9C\xEC\x8A\xA4\xED\x85\x9C", regular, excel),
              text_width("WWW", regular, excel));
    // The widest line of a text with line breaks.
    EXPECT_DOUBLE_EQ(text_width("short\nmuch longer line", regular, lo),
                     text_width("much longer line", regular, lo));
    // An empty text has no width, though it still counts as one line when wrapped.
    EXPECT_DOUBLE_EQ(text_width("", regular, lo), 0);
}

// A text exactly as wide as the cell still fits. Two words need 2 * word + blank for one line;
// without room for the blank they take two. At 1.5 words a second word never fits, so three words
// take three lines. At 1.01 words there is room for ten letters but not an eleventh, so the
// thirty-letter word breaks into three pieces.
TEST_F(TextFitTest, WrappingBreaksAtBlanksAndInsideLongWords) {
    const TextFont font{10, false};
    const Face lo = font_metrics::kLibreOffice;
    const double word = text_width("abcdefghij", font, lo);
    const double blank = text_width(" ", font, lo);
    struct Case {
        std::string text;
        double width;
        int lines;
    };
    const Case cases[] = {
        {"abcdefghij", word, 1},
        {"abcdefghij abcdefghij", 2 * word + blank, 1},
        {"abcdefghij abcdefghij", 2 * word, 2},
        {"abcdefghij abcdefghij abcdefghij", word * 1.5, 3},
        {"abcdefghijabcdefghijabcdefghij", word * 1.01, 3},  // one word, broken inside
        {"one\ntwo\nthree", 1000, 3},
        {"", 100, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " in " + std::to_string(c.width));
        EXPECT_EQ(wrapped_lines(c.text, font, c.width, lo), c.lines);
    }
}

TEST_F(TextFitTest, RowsAndOneLineFitAgainstTheGrid) {
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
    // Excel's columns are 14 pixels, 10.5 points, LibreOffice's 10.63 points;
    // a cell keeps a point free each side.
    EXPECT_DOUBLE_EQ(span_width(sheet, 4, 39, font_metrics::kExcel), 36 * 10.5 - 2);
    // Both end columns count, 39 - 4 + 1 = 36, giving 376 points in Excel and 380.68 in
    // LibreOffice.
    EXPECT_DOUBLE_EQ(span_width(sheet, 4, 39, font_metrics::kLibreOffice), 36 * 10.63 - 2);
    const io::Format* note = cfg.Style_FS8_AHorL;
    const std::string line(40, 'x');
    EXPECT_TRUE(fits_on_one_line(sheet, line, note, 4, 39));
    EXPECT_EQ(rows_for_text(sheet, line, note, 4, 39), 1);
    // An 8-point line is about 11 points high: one in a row, three in two rows.
    const std::string three_lines = "a\nb\nc";
    // Line breaks alone rule out one line, however short the pieces are.
    EXPECT_FALSE(fits_on_one_line(sheet, three_lines, note, 4, 39));
    EXPECT_EQ(rows_for_text(sheet, three_lines, note, 4, 39), 2);
    const std::string long_note(400, 'x');
    EXPECT_FALSE(fits_on_one_line(sheet, long_note, note, 4, 39));
    const int rows = rows_for_text(sheet, long_note, cfg.wrapped(note), 4, 39);
    // The exact count depends on the glyph widths, so only bounds are checked: more than one row,
    // and fewer than in the ten columns from 30 to 39.
    EXPECT_GE(rows, 2);
    EXPECT_LT(rows, rows_for_text(sheet, long_note, cfg.wrapped(note), 30, 39));
}

TEST_F(TextFitTest, ShrinkingStopsAtTheSmallestReadableSize) {
    io::Worksheet& ws = worksheet();
    FakeSheet sheet(rsc_, ws, std::nullopt, "VELTO Z");
    const io::Format* shrinking = cfg.Style_FS7_B1234_1_ASh;
    // Both results match the larger of 5 points and 0.7 of the font size. For a 7-point font 0.7
    // gives 4.9, so the floor of 5 applies; for 16 points it gives 11.2.
    EXPECT_DOUBLE_EQ(smallest_readable_size(font_of(shrinking)), 5);
    EXPECT_DOUBLE_EQ(smallest_readable_size(TextFont{16, true}), 16 * 0.7);
    // The longest text that shrinks to 5 points in five columns, both ways.
    const auto fits_both = [&](const std::string& t) {
        for (Face face : {font_metrics::kLibreOffice, font_metrics::kExcel}) {
            if (text_width(t, TextFont{5, false}, face) > span_width(sheet, 2, 6, face))
                return false;
        }
        return true;
    };
    // Grows the text until one more letter is too wide in at least one face. That puts `text`
    // right at the limit and `text + "x"` just past it, whatever the glyph widths are.
    std::string text;
    while (fits_both(text + "x")) text += "x";
    EXPECT_TRUE(fits_on_one_line(sheet, text, shrinking, 2, 6));
    EXPECT_FALSE(fits_on_one_line(sheet, text + "x", shrinking, 2, 6));
    // A wrapping style does not shrink, so the same text has to fit at the style's own size and
    // fails.
    EXPECT_FALSE(fits_on_one_line(sheet, text, cfg.Style_FS7_B1234_1_AWrap, 2, 6));
    // The wrapping variant of a style keeps its look but wraps.
    const io::Format* wrapped = cfg.wrapped(shrinking);
    EXPECT_TRUE(wrapped->look().wrap);
    EXPECT_FALSE(wrapped->look().shrink);
    EXPECT_EQ(wrapped->look().font_size, shrinking->look().font_size);
    // These compare pointers: asking again returns the same format object, and a format that
    // already wraps comes back as itself.
    EXPECT_EQ(cfg.wrapped(shrinking), wrapped) << "made once";
    EXPECT_EQ(cfg.wrapped(cfg.Style_FS8_AWrap), cfg.Style_FS8_AWrap);
}

}  // namespace
}  // namespace hvac::report::test
