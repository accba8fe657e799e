/*
 * Opens a zip archive with libzip on top of a ByteSource and hands out its parts by name. libzip
 * fetches the archive's bytes through source_callback, whose SourceState keeps the read position
 * and the last error. read() and read_stream() both start with open(), which finds the entry and
 * checks its declared size, and they then hold the number of unpacked bytes against that size. The
 * byte source has to outlive the archive handle, since libzip may call back for as long as the
 * handle exists.
 */
#include "io/xlsx/ZipPackage.h"

#include <fmt/format.h>
#include <zip.h>

#include <vector>

#include "io/util/Error.h"

namespace hvac::io {

namespace {

// Deflate cannot expand data by more than about 1032 times, so a part that
// claims more than this over its compressed size lies about its size.
constexpr zip_uint64_t kMaxInflation = 1100;
// 262,144 bytes, the most that read_stream() holds of a part at one time.
constexpr std::size_t kChunkBytes = 256 << 10;

// libzip reads the package through this callback, from the byte source.
struct SourceState {
    // Borrowed from the ZipPackage, which owns the source.
    const ByteSource* source = nullptr;
    zip_uint64_t offset = 0;
    zip_error_t error{};
};

// Failing commands return -1 and leave the cause in s.error, which libzip then collects with
// ZIP_SOURCE_ERROR.
zip_int64_t source_callback(void* user, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto& s = *static_cast<SourceState*>(user);
    switch (cmd) {
        case ZIP_SOURCE_OPEN:
            s.offset = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            // Shortens a read that runs past the end: at offset 900 of 1000, a request for 256
            // bytes gives 100, and the next gives 0, which means end of data. The subtraction does
            // not wrap because seeking accepts only offsets from 0 to the size.
            const zip_uint64_t n = std::min<zip_uint64_t>(len, s.source->size() - s.offset);
            try {
                s.source->read(s.offset, {static_cast<std::uint8_t*>(data), static_cast<std::size_t>(n)});
            } catch (const Error&) {
                // An Error must not unwind through libzip's C code, so it becomes an error code
                // here.
                zip_error_set(&s.error, ZIP_ER_READ, 0);
                return -1;
            }
            s.offset += n;
            return static_cast<zip_int64_t>(n);
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->size = s.source->size();
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&s.error, data, len);
        case ZIP_SOURCE_FREE:
            // The state lives on the heap and ends with this command, so nothing may use s
            // afterwards.
            zip_error_fini(&s.error);
            delete &s;
            return 0;
        case ZIP_SOURCE_SEEK: {
            // The data block holds libzip's offset and origin (start, current position or end). A
            // target outside the source gives -1 and sets the error, leaving the position as it
            // was.
            const zip_int64_t to = zip_source_seek_compute_offset(s.offset, s.source->size(), data,
                                                                  len, &s.error);
            if (to < 0) return -1;
            s.offset = static_cast<zip_uint64_t>(to);
            return 0;
        }
        case ZIP_SOURCE_TELL:
            return static_cast<zip_int64_t>(s.offset);
        case ZIP_SOURCE_SUPPORTS:
            // The list ends with -1. Seek and tell have to be in it, because a zip archive's
            // directory sits at its end and libzip must jump there first.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                  ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                                  ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                                  ZIP_SOURCE_SUPPORTS, -1);
        default:
            zip_error_set(&s.error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

struct ZipFileCloser {
    void operator()(zip_file_t* f) const {
        if (f) zip_fclose(f);
    }
};

}  // namespace

// An entry opened for reading, with the declared size that open() has already checked. It must be
// closed before the archive is discarded.
struct ZipPackage::OpenPart {
    std::unique_ptr<zip_file_t, ZipFileCloser> file;
    zip_uint64_t size = 0;
};

ZipPackage::ZipPackage(std::string_view bytes, std::string name)
    : ZipPackage(std::make_unique<MemorySource>(
          std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
          std::move(name))) {}

ZipPackage::ZipPackage(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {
    zip_error_t error;
    zip_error_init(&error);
    // Ownership moves in steps: this constructor holds the state until a zip source exists, that
    // source then holds it, and a successful open passes the source to the archive. Each failure
    // branch below frees just what has not been handed on.
    auto* state = new SourceState{source_.get()};
    zip_error_init(&state->error);
    zip_source_t* zs = zip_source_function_create(source_callback, state, &error);
    if (!zs) {
        zip_error_fini(&state->error);
        delete state;
    } else {
        archive_ = zip_open_from_source(zs, ZIP_RDONLY, &error);
        if (!archive_) zip_source_free(zs);  // frees the state too
    }
    if (!archive_) {
        // The text belongs to the error object, so it is copied before zip_error_fini releases it.
        std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw Error(fmt::format("{}: not a readable .xlsx package ({})", shown_path(name()), why));
    }
    zip_error_fini(&error);
}

ZipPackage::~ZipPackage() {
    // Closes without writing and frees the zip source, which sends ZIP_SOURCE_FREE to the
    // callback. source_ is still alive here, as members are destroyed after this body.
    if (archive_) zip_discard(archive_);
}

bool ZipPackage::has(const std::string& part) const {
    return zip_name_locate(archive_, part.c_str(), ZIP_FL_NOCASE) >= 0;
}

std::optional<ZipPackage::OpenPart> ZipPackage::open(const std::string& part,
                                                     std::uint64_t limit) const {
    const zip_int64_t index = zip_name_locate(archive_, part.c_str(), ZIP_FL_NOCASE);
    if (index < 0) return std::nullopt;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &st) != 0)
        fail(part, "cannot read the part's size");
    // The sizes come from the package itself and are checked before memory is reserved for them.
    // An entry of 1000 compressed bytes may claim up to 1000 * 1100 + 4096 = 1,104,096 bytes; the
    // added 4096 leaves room for very small entries.
    if (!(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE) || st.size > limit ||
        st.size > st.comp_size * kMaxInflation + 4096) {
        fail(part, "part is too large or its size is damaged");
    }
    OpenPart open{std::unique_ptr<zip_file_t, ZipFileCloser>(
                      zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0)),
                  st.size};
    if (!open.file) fail(part, "cannot open the part");
    return open;
}

std::optional<std::string> ZipPackage::read(const std::string& part) const {
    auto open = this->open(part, kMaxPartBytes);
    if (!open) return std::nullopt;
    std::string data(static_cast<std::size_t>(open->size), '\0');
    zip_int64_t got = data.empty() ? 0 : zip_fread(open->file.get(), data.data(), data.size());
    // A short count is treated like a read error, so a caller never gets a part padded with zero
    // bytes.
    if (got < 0 || static_cast<zip_uint64_t>(got) != open->size) fail(part, "damaged compressed data");
    return data;
}

bool ZipPackage::read_stream(const std::string& part,
                             const std::function<void(std::string_view)>& chunk) const {
    auto open = this->open(part, kMaxStreamedPartBytes);
    if (!open) return false;
    std::vector<char> buffer(kChunkBytes);
    zip_uint64_t total = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(open->file.get(), buffer.data(), buffer.size());
        if (got < 0) fail(part, "damaged compressed data");
        if (got == 0) break;
        total += static_cast<zip_uint64_t>(got);
        // Checked before the bytes are passed on, so the receiver never gets more than the
        // declared size.
        if (total > open->size) fail(part, "damaged compressed data");
        // The view points into the buffer that the next round overwrites; the receiver must copy
        // what it wants to keep.
        chunk(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    }
    // A part that ends early is noticed only now, after its chunks were delivered, so a receiver
    // must drop its results when this throws.
    if (total != open->size) fail(part, "damaged compressed data");
    return true;
}

void ZipPackage::fail(const std::string& part, const std::string& what) const {
    throw Error(fmt::format("{}: {}: {}", shown_path(name()), part, what));
}

}  // namespace hvac::io
