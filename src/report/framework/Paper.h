#pragma once

#include <string_view>

namespace hvac {

// Paper codes of the .xlsx page setup.
inline constexpr int kPaperLetter = 1;
inline constexpr int kPaperA4 = 9;

// North America prints on Letter, every other region on A4.
constexpr int paper_for_region(std::string_view region) {
    return region == "NA" ? kPaperLetter : kPaperA4;
}

}  // namespace hvac
