#pragma once

#include <string>
#include <string_view>

#include "io/workbook/Workbook.h"
#include "report/framework/FontMetricsTable.h"

// Measuring texts against the page grid, so that a text that does not fit its
// cell is wrapped over enough rows inside the frame instead of running over
// the border or being cut. A text fits when it fits both ways the report is
// printed: LibreOffice, with DejaVu Sans widths on its grid, and Excel, with
// the widths of its substitute faces (and a margin for the maker's own font)
// on Excel's narrower grid (FontMetricsTable).
namespace hvac::report {

class Sheet;

using font_metrics::Face;

struct TextFont {
    double size = 11;  // points
    bool bold = false;
};

// The font a catalogue style prints in.
TextFont font_of(const io::Format* style);

// Width in points of the widest line of `text` (lines end at line breaks).
double text_width(std::string_view text, TextFont font, Face face);
// Lines `text` takes when wrapped into `width` points: at blanks, and inside
// a word longer than a line; line breaks of its own are kept.
int wrapped_lines(std::string_view text, TextFont font, double width, Face face);
// Height in points of one line of text.
double line_height(TextFont font, Face face);

// The smallest size a shrink-to-fit cell may take before its text is wrapped
// instead.
double smallest_readable_size(TextFont font);

// Points a text may take in columns [first_col, last_col] of the sheet.
double span_width(const Sheet& sheet, int first_col, int last_col, Face face);
// Grid rows a text in `style`, wrapped in [first_col, last_col], needs
// (at least one).
int rows_for_text(const Sheet& sheet, std::string_view text, const io::Format* style,
                  int first_col, int last_col);
// Whether `text` in `style` stands on one line in [first_col, last_col]; a
// shrink-to-fit style may shrink it down to its smallest readable size.
bool fits_on_one_line(const Sheet& sheet, std::string_view text, const io::Format* style,
                      int first_col, int last_col);
// Whether two texts stand side by side on one line in [first_col, last_col].
bool fit_side_by_side(const Sheet& sheet, std::string_view left, const io::Format* left_style,
                      std::string_view right, const io::Format* right_style, int first_col,
                      int last_col);

}  // namespace hvac::report
