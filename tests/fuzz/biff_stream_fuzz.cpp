// libFuzzer entry for the BIFF8 record parser alone, fed with workbook
// streams directly so that mutations reach the records rather than the
// container around them.

#include <cstddef>
#include <cstdint>
#include <span>

#include "io/util/Error.h"
#include "io/xls/BiffParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        auto book = hvac::io::xls::parse_biff8(std::span<const std::uint8_t>(data, size), "fuzz");
        for (const auto& sheet : book->sheets()) (void)sheet->cell_value(0, 0);
    } catch (const hvac::Error&) {
    }
    return 0;
}
