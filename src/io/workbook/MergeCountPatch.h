#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace hvac::io {

// libxlsxwriter keeps a sheet's merged-range count in 16 bits. A sheet with
// more ranges is handed over with the count 65535 (so the element is written
// at all) and every range; this sets the true count on its mergeCells element
// afterwards. The sheet part is streamed, never held whole in memory.
constexpr std::size_t kMaxMergeCount = 65535;

// `counts`: sheet part name ("xl/worksheets/sheet1.xml") -> true count.
void patch_merge_counts(const std::string& package_path,
                        const std::map<std::string, std::size_t>& counts);

}  // namespace hvac::io
