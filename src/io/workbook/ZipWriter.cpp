#include "io/workbook/ZipWriter.h"

#include <libdeflate.h>
#include <minizip/zip.h>  // minizip's, not libzip's zip.h

#include <cerrno>
#include <cstring>
#include <limits>

#include "io/util/Error.h"
#include "io/workbook/AtomicFile.h"
#include "platform/Files.h"

namespace hvac::io {

namespace {

// 1980-01-01 00:00:00, the earliest time a zip entry can carry.
constexpr uLong kDosTime = (1u << 5 | 1u) << 16;

// minizip's file functions over the std::ofstream the writer opened; the
// name minizip passes is not used.
voidpf ZCALLBACK open_stream(voidpf opaque, const void*, int) {
    return opaque;
}
uLong ZCALLBACK read_stream(voidpf, voidpf, void*, uLong) {
    return 0;
}
uLong ZCALLBACK write_stream(voidpf, voidpf stream, const void* buf, uLong size) {
    auto& out = *static_cast<std::ofstream*>(stream);
    out.write(static_cast<const char*>(buf), static_cast<std::streamsize>(size));
    return out ? size : 0;
}
ZPOS64_T ZCALLBACK tell_stream(voidpf, voidpf stream) {
    auto& out = *static_cast<std::ofstream*>(stream);
    const auto pos = out.tellp();
    return pos < 0 ? static_cast<ZPOS64_T>(-1) : static_cast<ZPOS64_T>(pos);
}
long ZCALLBACK seek_stream(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto& out = *static_cast<std::ofstream*>(stream);
    const auto dir = origin == ZLIB_FILEFUNC_SEEK_SET   ? std::ios::beg
                     : origin == ZLIB_FILEFUNC_SEEK_CUR ? std::ios::cur
                                                        : std::ios::end;
    out.seekp(static_cast<std::streamoff>(offset), dir);
    return out ? 0 : -1;
}
int ZCALLBACK close_stream(voidpf, voidpf stream) {
    auto& out = *static_cast<std::ofstream*>(stream);
    out.flush();
    return out ? 0 : -1;
}
int ZCALLBACK error_stream(voidpf, voidpf stream) {
    return *static_cast<std::ofstream*>(stream) ? 0 : 1;
}

}  // namespace

ZipWriter::ZipWriter(const std::string& path, const std::string& target) : target_(target) {
    out_ = platform::open_output(path, std::ios::in);
    if (!out_) fail_write(target_, errno ? errno : EIO);
    zlib_filefunc64_def functions{};
    functions.zopen64_file = open_stream;
    functions.zread_file = read_stream;
    functions.zwrite_file = write_stream;
    functions.ztell64_file = tell_stream;
    functions.zseek64_file = seek_stream;
    functions.zclose_file = close_stream;
    functions.zerror_file = error_stream;
    functions.opaque = &out_;
    zip_ = zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
    if (!zip_) fail("the package cannot be started");
}

ZipWriter::~ZipWriter() {
    // After a failure the file is incomplete; its owner removes it.
    if (zip_) zipClose(static_cast<zipFile>(zip_), nullptr);
}

void ZipWriter::fail(const std::string& what) const {
    throw FileError("cannot write " + shown_path(target_) + ": " + what, errno, target_);
}

void ZipWriter::add(std::string_view name, int method,
                    const std::vector<std::vector<std::uint8_t>>& pieces,
                    const std::vector<std::uint8_t>* single, std::uint32_t crc32,
                    std::uint64_t size) {
    if (!zip_) fail("the package is already closed");
    // Entries past 4 GiB would need ZIP64 records, which this writer does not
    // reserve; no report comes near that size.
    if (size >= std::numeric_limits<std::uint32_t>::max())
        fail(std::string(name) + " holds more than 4 GiB");
    zip_fileinfo info{};
    info.dosDate = kDosTime;
    const std::string entry(name);
    auto* zip = static_cast<zipFile>(zip_);
    int err = zipOpenNewFileInZip2(zip, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                   method, method == 0 ? 0 : 6, 1);
    const auto write = [&](const std::vector<std::uint8_t>& bytes) {
        if (err == ZIP_OK && !bytes.empty())
            err = zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
    };
    if (single) {
        write(*single);
    } else {
        for (const auto& piece : pieces) write(piece);
    }
    if (err == ZIP_OK) err = zipCloseFileInZipRaw64(zip, size, crc32);
    if (err != ZIP_OK) fail(entry + " cannot be written (" + std::strerror(errno) + ")");
}

void ZipWriter::add_deflated(std::string_view name,
                             const std::vector<std::vector<std::uint8_t>>& pieces,
                             std::uint32_t crc32, std::uint64_t size) {
    add(name, Z_DEFLATED, pieces, nullptr, crc32, size);
}

void ZipWriter::add_stored(std::string_view name, const std::vector<std::uint8_t>& bytes) {
    const auto crc = static_cast<std::uint32_t>(libdeflate_crc32(0, bytes.data(), bytes.size()));
    add(name, 0, {}, &bytes, crc, bytes.size());
}

void ZipWriter::close() {
    if (!zip_) return;
    const int err = zipClose(static_cast<zipFile>(zip_), nullptr);
    zip_ = nullptr;
    out_.close();
    if (err != ZIP_OK || out_.fail())
        fail(std::string("the package cannot be completed (") + std::strerror(errno) + ")");
}

}  // namespace hvac::io
