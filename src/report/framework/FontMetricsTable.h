#pragma once

#include <cstddef>
#include <cstdint>

// Advance widths of the characters the report measures (tools/make_font_metrics.py).
namespace hvac::report::font_metrics {

// The two ways a report is printed.
enum Face { kLibreOffice = 0, kExcel = 1 };

struct Range {
    char32_t first, last;  // inclusive
    // [face][bold]: thousandths of an em, one per character of the range.
    const std::uint16_t* widths[2][2];
};

extern const Range kRanges[];
extern const std::size_t kRangeCount;

}  // namespace hvac::report::font_metrics
