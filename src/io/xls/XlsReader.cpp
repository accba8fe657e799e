/*
 * Opens a workbook from a path or from bytes and hands it to the parser for its format. The .xls
 * route first pulls the workbook stream out of the container, then parses that stream as BIFF8.
 * open_workbook chooses by the leading bytes, not by the file extension.
 */
#include "io/xls/XlsReader.h"

#include <array>
#include <span>

#include "io/util/ByteSource.h"
#include "io/util/Error.h"
#include "io/xls/BiffParser.h"
#include "io/xls/OleContainer.h"
#include "io/xlsx/XlsxReader.h"

namespace hvac::io {

namespace {

bool starts_with_zip_signature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 4 && bytes[0] == 'P' && bytes[1] == 'K' && bytes[2] == 3 &&
           bytes[3] == 4;
}

std::unique_ptr<ReadBook> read_xls_source(const ByteSource& source) {
    std::vector<std::uint8_t> stream = xls::read_workbook_stream(source);
    return xls::parse_biff8(stream, source.name());
}

}  // namespace

std::unique_ptr<ReadBook> read_xls_bytes(const std::vector<std::uint8_t>& bytes,
                                         const std::string& name) {
    return read_xls_source(MemorySource(bytes, name));
}

std::unique_ptr<ReadBook> read_xls(const std::string& path) {
    return read_xls_source(FileSource(path));
}

std::unique_ptr<ReadBook> open_workbook(const std::string& path) {
    auto source = std::make_unique<FileSource>(path);
    std::array<std::uint8_t, 8> start{};
    // A file under eight bytes leaves the buffer zeroed, so neither signature matches and the
    // Error at the end is thrown.
    if (source->size() >= start.size()) source->read(0, start);
    if (xls::has_ole2_signature(start)) return read_xls_source(*source);
    if (starts_with_zip_signature(start)) return read_xlsx(std::move(source));
    throw Error(shown_path(path) + ": not an Excel workbook (neither .xls nor .xlsx)");
}

}  // namespace hvac::io
