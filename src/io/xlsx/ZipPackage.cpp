#include "io/xlsx/ZipPackage.h"

#include <fmt/format.h>
#include <zip.h>

#include "io/util/Error.h"

namespace hvac::io {

namespace {

// Far above any workbook part this program reads; stops a zip bomb before it
// takes the memory.
constexpr zip_uint64_t kMaxPartSize = 64ull << 20;
// Deflate cannot expand data by more than about 1032 times, so a part that
// claims more than this over its compressed size lies about its size.
constexpr zip_uint64_t kMaxInflation = 1100;

}  // namespace

ZipPackage::ZipPackage(std::string_view bytes, std::string name) : name_(std::move(name)) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source) {
        archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!archive_) zip_source_free(source);
    }
    if (!archive_) {
        std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw Error(fmt::format("{}: not a readable .xlsx package ({})", name_, why));
    }
    zip_error_fini(&error);
}

ZipPackage::~ZipPackage() {
    if (archive_) zip_discard(archive_);
}

bool ZipPackage::has(const std::string& part) const {
    return zip_name_locate(archive_, part.c_str(), ZIP_FL_NOCASE) >= 0;
}

std::optional<std::string> ZipPackage::read(const std::string& part) const {
    const zip_int64_t index = zip_name_locate(archive_, part.c_str(), ZIP_FL_NOCASE);
    if (index < 0) return std::nullopt;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &st) != 0)
        fail(part, "cannot read the part's size");
    if (!(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE) ||
        st.size > kMaxPartSize || st.size > st.comp_size * kMaxInflation + 4096) {
        fail(part, "part is too large or its size is damaged");
    }
    zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
    if (!file) fail(part, "cannot open the part");
    std::string data(static_cast<std::size_t>(st.size), '\0');
    zip_int64_t got = data.empty() ? 0 : zip_fread(file, data.data(), data.size());
    zip_fclose(file);
    if (got < 0 || static_cast<zip_uint64_t>(got) != st.size) fail(part, "damaged compressed data");
    return data;
}

void ZipPackage::fail(const std::string& part, const std::string& what) const {
    throw Error(fmt::format("{}: {}: {}", name_, part, what));
}

}  // namespace hvac::io
