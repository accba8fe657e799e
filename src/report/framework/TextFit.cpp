#include "report/framework/TextFit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "io/workbook/LayoutCheck.h"
#include "report/framework/FontMetricsTable.h"
#include "report/framework/Sheet.h"

namespace hvac::report {

namespace {

// Room in Excel for the maker's own face, which may be wider than the
// substitutes measured; LibreOffice prints in the measured face itself.
constexpr double kWidthMargin[2] = {1.0, 1.06};
// Space a cell keeps free on its left and right in points.
constexpr double kCellPadding = 1.0;
// Line height as a share of the font size: DejaVu's lines in LibreOffice, and
// in Excel the larger lines of its faces with room for the maker's.
constexpr double kLineFactor[2] = {1.17, 1.3};
constexpr double kRowHeight = 17.75;
constexpr double kPointsPerPixel = 0.75;
constexpr double kDefaultSize = 11;

bool is_wide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

bool is_combining(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) || c == 0xFEFF;
}

// Thousandths of an em.
int advance(char32_t c, bool bold, Face face) {
    if (is_combining(c)) return 0;
    for (std::size_t i = 0; i < font_metrics::kRangeCount; ++i) {
        const auto& r = font_metrics::kRanges[i];
        if (c >= r.first && c <= r.last) return r.widths[face][bold ? 1 : 0][c - r.first];
    }
    return 1000;  // wide or unknown characters: a full em
}

constexpr Face kFaces[] = {font_metrics::kLibreOffice, font_metrics::kExcel};

// A column of `width` characters in points: Excel's from its pixels,
// LibreOffice's as it prints the xlsx widths (a little wider).
double column_points(const Sheet& sheet, Face face) {
    if (face == font_metrics::kExcel) return sheet.column_pixels() * kPointsPerPixel;
    return 10.63 + (sheet.column_chars() - 1.25) * 5.8;
}

// One character of UTF-8; a malformed byte counts as one character.
char32_t next_char(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 1;
    if (at + static_cast<std::size_t>(length) > text.size()) length = 1;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) c = (c << 6) | (byte(at + static_cast<std::size_t>(i)) & 0x3F);
    at += static_cast<std::size_t>(length);
    return c;
}

double points(int thousandths, TextFont font, Face face) {
    return thousandths / 1000.0 * font.size * kWidthMargin[face];
}

// Lines of one paragraph (no line breaks in it).
int paragraph_lines(std::string_view text, TextFont font, double width, Face face) {
    int lines = 1;
    double line = 0;     // width of the current line
    double word = 0;     // width of the word being read
    double blanks = 0;   // blanks between the line and that word
    bool word_open = false;
    const auto place_word = [&] {
        if (!word_open) return;
        if (line > 0 && line + blanks + word > width) {
            ++lines;
            line = 0;
        } else if (line > 0) {
            line += blanks;
        }
        // A word longer than a line is broken inside.
        while (word > width && width > 0) {
            word -= width;
            ++lines;
        }
        line += word;
        word = 0;
        blanks = 0;
        word_open = false;
    };
    std::size_t at = 0;
    while (at < text.size()) {
        const char32_t c = next_char(text, at);
        const double w = points(advance(c, font.bold, face), font, face);
        if (c == U' ' || c == U'\t') {
            place_word();
            blanks += w;
        } else if (is_wide(c)) {
            // Each wide character may start a line.
            place_word();
            word = w;
            word_open = true;
            place_word();
        } else {
            word += w;
            word_open = true;
        }
    }
    place_word();
    return lines;
}

template <class Each>
void for_each_line(std::string_view text, Each&& each) {
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? text.npos
                                                                                  : end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        each(line);
        if (end == std::string_view::npos) return;
        start = end + 1;
    }
}

}  // namespace

TextFont font_of(const io::Format* style) {
    TextFont font;
    if (!style) return font;
    const io::FormatSpec& look = style->look();
    font.size = look.font_size > 0 ? look.font_size : kDefaultSize;
    font.bold = look.bold || look.font_name.find("Bold") != std::string::npos;
    return font;
}

double text_width(std::string_view text, TextFont font, Face face) {
    double widest = 0;
    for_each_line(text, [&](std::string_view line) {
        double w = 0;
        std::size_t at = 0;
        while (at < line.size())
            w += points(advance(next_char(line, at), font.bold, face), font, face);
        widest = std::max(widest, w);
    });
    return widest;
}

int wrapped_lines(std::string_view text, TextFont font, double width, Face face) {
    int lines = 0;
    for_each_line(text, [&](std::string_view line) {
        lines += paragraph_lines(line, font, width, face);
    });
    return std::max(lines, 1);
}

double line_height(TextFont font, Face face) {
    return font.size * kLineFactor[face];
}

double smallest_readable_size(TextFont font) {
    return std::max(5.0, font.size * 0.7);
}

double span_width(const Sheet& sheet, int first_col, int last_col, Face face) {
    const int columns = std::max(0, last_col - first_col + 1);
    return columns * column_points(sheet, face) - 2 * kCellPadding;
}

int rows_for_text(const Sheet& sheet, std::string_view text, const io::Format* style,
                  int first_col, int last_col) {
    const TextFont font = font_of(style);
    int rows = 1;
    for (Face face : kFaces) {
        const int lines =
            wrapped_lines(text, font, span_width(sheet, first_col, last_col, face), face);
        const double height = lines * line_height(font, face);
        rows = std::max(rows, static_cast<int>(std::ceil((height + 1.0) / kRowHeight)));
    }
    return rows;
}

bool fits_on_one_line(const Sheet& sheet, std::string_view text, const io::Format* style,
                      int first_col, int last_col) {
    if (text.find('\n') != std::string_view::npos) return false;
    TextFont font = font_of(style);
    if (style && style->look().shrink) font.size = smallest_readable_size(font);
    for (Face face : kFaces) {
        if (text_width(text, font, face) > span_width(sheet, first_col, last_col, face))
            return false;
    }
    return true;
}

bool fit_side_by_side(const Sheet& sheet, std::string_view left, const io::Format* left_style,
                      std::string_view right, const io::Format* right_style, int first_col,
                      int last_col) {
    for (Face face : kFaces) {
        if (text_width(left, font_of(left_style), face) +
                text_width(right, font_of(right_style), face) >
            span_width(sheet, first_col, last_col, face)) {
            return false;
        }
    }
    return true;
}

}  // namespace hvac::report
