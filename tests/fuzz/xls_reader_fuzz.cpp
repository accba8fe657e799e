// libFuzzer entry for the legacy workbook reader: any input must either read
// or fail with an Error, never crash, hang or exhaust memory. Every stream of
// the container is read too, not only the workbook stream, so that mutations
// reach storages, the mini stream and damaged directories.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "io/util/ByteSource.h"
#include "io/util/Error.h"
#include "io/xls/OleContainer.h"
#include "io/xls/XlsReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    try {
        const hvac::io::MemorySource source(bytes, "fuzz.xls");
        const hvac::io::xls::OleContainer container(source);
        for (const auto& stream : container.streams()) {
            try {
                (void)container.read_stream(stream.path);
            } catch (const hvac::Error&) {
            }
        }
    } catch (const hvac::Error&) {
    }
    try {
        auto book = hvac::io::read_xls_bytes(bytes, "fuzz.xls");
        for (const auto& sheet : book->sheets()) {
            (void)sheet->computed_column_width(0);
            (void)sheet->cell_value(0, 0);
        }
    } catch (const hvac::Error&) {
    }
    return 0;
}
