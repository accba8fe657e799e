/*
 * Serves byte ranges at any offset from memory or from a file. Both kinds of source first hold the
 * request against the size fixed at construction, and a read either fills the whole output or
 * throws. For files, the size limit is applied before the stream is opened.
 */
#include "io/util/ByteSource.h"

#include <fmt/format.h>

#include <cstring>
#include <filesystem>

#include "io/util/Error.h"
#include "io/util/Paths.h"
#include "platform/Files.h"

namespace hvac::io {

void ByteSource::check_range(std::uint64_t offset, std::size_t count) const {
    // Written as a subtraction because offset + count could wrap. With 100 bytes, 20 at offset 90
    // fail as 20 > 10, while 0 at offset 100 pass.
    if (offset > size_ || count > size_ - offset) {
        throw Error(fmt::format("{}: the file ends at byte {}, before the {} bytes at {} it needs",
                                shown_path(name_), size_, count, offset));
    }
}

MemorySource::MemorySource(std::span<const std::uint8_t> bytes, std::string name)
    : ByteSource(std::move(name), bytes.size()), bytes_(bytes) {}

void MemorySource::read(std::uint64_t offset, std::span<std::uint8_t> out) const {
    check_range(offset, out.size());
    // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!out.empty()) std::memcpy(out.data(), bytes_.data() + offset, out.size());
}

namespace {

std::string shown_size(std::uint64_t bytes) {
    // Exact below 1 MiB, rounded from there: 1572864 is shown as "1.5 MiB".
    if (bytes < (1 << 20)) return fmt::format("{} bytes", bytes);
    return fmt::format("{:.1f} MiB", static_cast<double>(bytes) / (1 << 20));
}

// Called while the base class is being initialised, so its checks throw before `in_` is
// constructed.
std::uint64_t checked_size(const std::string& path, std::uint64_t max_bytes) {
    namespace fs = std::filesystem;
    check_input_file(path);
    const fs::path native = platform::fs_path(native_path(path));
    std::error_code ec;
    if (!fs::is_regular_file(native, ec)) throw Error(shown_path(path) + ": not a regular file");
    const std::uint64_t size = fs::file_size(native, ec);
    if (ec) throw Error(shown_path(path) + ": cannot read the file: " + ec.message());
    if (size > max_bytes) {
        throw Error(fmt::format(
            "{}: the file is too large to be read ({}; a workbook may have at most {})",
            shown_path(path), shown_size(size), shown_size(max_bytes)));
    }
    return size;
}

}  // namespace

FileSource::FileSource(const std::string& path, std::uint64_t max_bytes)
    : ByteSource(path, checked_size(path, max_bytes)),
      in_(platform::fs_path(native_path(path)), std::ios::binary) {
    if (!in_) throw Error(shown_path(path) + ": cannot open the file");
}

void FileSource::read(std::uint64_t offset, std::span<std::uint8_t> out) const {
    check_range(offset, out.size());
    if (out.empty()) return;
    // A failed earlier read leaves error flags under which seekg does nothing; clearing them keeps
    // the source usable. Reads share one stream position, so two threads must not read the same
    // source at once.
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
    in_.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // The range fitted the size taken at opening, so a short read means that the file shrank or
    // that reading failed.
    if (!in_ || static_cast<std::size_t>(in_.gcount()) != out.size()) {
        throw Error(fmt::format("{}: cannot read the file at byte {} (was it changed while read?)",
                                shown_path(name()), offset));
    }
}

}  // namespace hvac::io
