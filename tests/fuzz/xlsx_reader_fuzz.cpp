// libFuzzer entry for the .xlsx reader: any input must either read or fail
// with an Error, never crash, hang or exhaust memory.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "io/util/Error.h"
#include "io/xlsx/XlsxReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    try {
        auto book = hvac::io::read_xlsx_bytes(bytes, "fuzz.xlsx");
        for (const auto& sheet : book->sheets()) (void)sheet->cell_value(0, 0);
    } catch (const hvac::Error&) {
    }
    return 0;
}
