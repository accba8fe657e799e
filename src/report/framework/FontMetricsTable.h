#pragma once

#include <cstddef>
#include <cstdint>

// Advance widths of the characters the report measures (tools/make_font_metrics.py).
namespace hvac::report::font_metrics {

struct Range {
    char32_t first, last;           // inclusive
    const std::uint16_t* regular;   // thousandths of an em, one per character
    const std::uint16_t* bold;
};

extern const Range kRanges[];
extern const std::size_t kRangeCount;

}  // namespace hvac::report::font_metrics
