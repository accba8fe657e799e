#include "io/xls/XlsReader.h"

#include <span>

#include "io/util/Error.h"
#include "io/xls/BiffParser.h"
#include "io/xls/OleContainer.h"
#include "io/xlsx/FileBytes.h"
#include "io/xlsx/XlsxReader.h"

namespace hvac::io {

namespace {

bool starts_with_zip_signature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 4 && bytes[0] == 'P' && bytes[1] == 'K' && bytes[2] == 3 &&
           bytes[3] == 4;
}

}  // namespace

std::unique_ptr<ReadBook> read_xls_bytes(const std::vector<std::uint8_t>& bytes,
                                         const std::string& name) {
    std::vector<std::uint8_t> stream = xls::read_workbook_stream(bytes, name);
    return xls::parse_biff8(stream, name);
}

std::unique_ptr<ReadBook> read_xls(const std::string& path) {
    return read_xls_bytes(read_file_bytes(path), path);
}

std::unique_ptr<ReadBook> open_workbook(const std::string& path) {
    std::vector<std::uint8_t> bytes = read_file_bytes(path);
    if (xls::has_ole2_signature(bytes)) return read_xls_bytes(bytes, path);
    if (starts_with_zip_signature(bytes)) return read_xlsx_bytes(bytes, path);
    throw Error(path + ": not an Excel workbook (neither .xls nor .xlsx)");
}

}  // namespace hvac::io
