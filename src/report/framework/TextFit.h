#pragma once

#include <string>
#include <string_view>

#include "io/workbook/Workbook.h"

// Measuring texts against the page grid, so that a text that does not fit its
// cell is wrapped over enough rows inside the frame instead of running over
// the border or being cut. Widths come from font metrics (FontMetricsTable),
// the largest of the faces the report may print in, with a margin; the grid
// is measured as Excel lays it out, the narrower of Excel and LibreOffice.
namespace hvac::report {

class Sheet;

struct TextFont {
    double size = 11;  // points
    bool bold = false;
};

// The font a catalogue style prints in.
TextFont font_of(const io::Format* style);

// Width in points of the widest line of `text` (lines end at line breaks).
double text_width(std::string_view text, TextFont font);
// Lines `text` takes when wrapped into `width` points: at blanks, and inside
// a word longer than a line; line breaks of its own are kept.
int wrapped_lines(std::string_view text, TextFont font, double width);
// Height in points of one line of text.
double line_height(TextFont font);

// The smallest size a shrink-to-fit cell may take before its text is wrapped
// instead.
double smallest_readable_size(TextFont font);

// Points a text may take in columns [first_col, last_col] of the sheet.
double span_width(const Sheet& sheet, int first_col, int last_col);
// Grid rows a text in `style`, wrapped in [first_col, last_col], needs
// (at least one).
int rows_for_text(const Sheet& sheet, std::string_view text, const io::Format* style,
                  int first_col, int last_col);
// Whether `text` in `style` stands on one line in [first_col, last_col]; a
// shrink-to-fit style may shrink it down to its smallest readable size.
bool fits_on_one_line(const Sheet& sheet, std::string_view text, const io::Format* style,
                      int first_col, int last_col);

}  // namespace hvac::report
