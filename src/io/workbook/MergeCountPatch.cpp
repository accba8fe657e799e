#include "io/workbook/MergeCountPatch.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <deque>
#include <memory>
#include <stdexcept>
#include <vector>

#include "io/util/Error.h"

namespace hvac::io {

namespace {

// The count sits after the sheet data, near the end of the part. Rather than
// inflating and deflating the whole part again, the compressed bytes before
// the deflate block that holds the count are kept as they are, and only the
// rest is compressed anew: a fresh deflate stream that starts at that block
// boundary, primed with the leftover bits of its byte and with the 32 KiB
// before it as dictionary, so the old and new parts read as one stream.
constexpr std::size_t kWindow = 32768;  // deflate's back-reference reach
constexpr std::size_t kChunk = 1 << 16;
constexpr int kLevel = 6;  // the level the rest of the package is written at

struct Boundary {
    zip_uint64_t bit = 0;       // position in the compressed data
    zip_uint64_t out = 0;       // position in the uncompressed data
    uLong crc = 0;              // of the uncompressed data before `out`
    unsigned char partial = 0;  // the byte holding `bit` when it is not byte-aligned
};

struct ZipFileClose {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using ZipFilePtr = std::unique_ptr<zip_file_t, ZipFileClose>;

// One sheet part with its count replaced, handed to libzip as already
// compressed data: `kept` bytes streamed from the original part, then `tail`.
struct SplicedPart {
    zip_t* source_zip = nullptr;
    zip_uint64_t index = 0;
    std::string name;
    zip_uint64_t kept = 0;
    std::string tail;
    zip_uint64_t size = 0;
    zip_uint32_t crc = 0;
    time_t mtime = 0;

    ZipFilePtr file;
    zip_uint64_t copied = 0;
    std::size_t tail_read = 0;
    zip_error_t error{};

    zip_int64_t read(void* data, zip_uint64_t length) {
        if (copied < kept) {
            const zip_int64_t got = zip_fread(file.get(), data, std::min(length, kept - copied));
            if (got <= 0) {
                zip_error_set(&error, ZIP_ER_READ, 0);
                return -1;
            }
            copied += static_cast<zip_uint64_t>(got);
            return got;
        }
        const std::size_t n =
            std::min<std::size_t>(tail.size() - tail_read, static_cast<std::size_t>(length));
        std::memcpy(data, tail.data() + tail_read, n);
        tail_read += n;
        return static_cast<zip_int64_t>(n);
    }

    static zip_int64_t callback(void* state, void* data, zip_uint64_t length,
                                zip_source_cmd_t cmd) {
        auto* self = static_cast<SplicedPart*>(state);
        switch (cmd) {
            case ZIP_SOURCE_OPEN:
                self->file.reset(zip_fopen_index(self->source_zip, self->index, ZIP_FL_COMPRESSED));
                if (!self->file) {
                    zip_error_set(&self->error, ZIP_ER_OPEN, 0);
                    return -1;
                }
                self->copied = 0;
                self->tail_read = 0;
                return 0;
            case ZIP_SOURCE_READ:
                return self->read(data, length);
            case ZIP_SOURCE_CLOSE:
            case ZIP_SOURCE_FREE:
                self->file.reset();
                return 0;
            case ZIP_SOURCE_STAT: {
                // Compressed size and method mark the data as already
                // deflated: libzip copies it as it is.
                auto* st = static_cast<zip_stat_t*>(data);
                zip_stat_init(st);
                st->size = self->size;
                st->comp_size = self->kept + self->tail.size();
                st->crc = self->crc;
                st->comp_method = ZIP_CM_DEFLATE;
                st->encryption_method = ZIP_EM_NONE;
                st->mtime = self->mtime;
                st->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC |
                             ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_MTIME;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&self->error, data, length);
            case ZIP_SOURCE_SUPPORTS:
                return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                      ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                      ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
            default:
                zip_error_set(&self->error, ZIP_ER_OPNOTSUPP, 0);
                return -1;
        }
    }
};

struct InflateEnd {
    void operator()(z_stream* s) const { inflateEnd(s); }
};
struct DeflateEnd {
    void operator()(z_stream* s) const { deflateEnd(s); }
};

// Reads the part's deflate data once, finds the first `from` and prepares
// `part` (kept bytes, new tail, size and CRC) with it replaced by `to`.
// Throws std::runtime_error naming what is wrong with the part.
void splice(SplicedPart& part, const std::string& from, const std::string& to) {
    auto fail = [&](const std::string& what) { throw std::runtime_error(part.name + " " + what); };
    zip_stat_t st;
    zip_stat_init(&st);
    const auto needed = ZIP_STAT_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD;
    if (zip_stat_index(part.source_zip, part.index, 0, &st) != 0 || (st.valid & needed) != needed)
        fail("cannot be read");
    if (st.comp_method != ZIP_CM_DEFLATE) fail("is not deflated");
    part.mtime = (st.valid & ZIP_STAT_MTIME) ? st.mtime : std::time(nullptr);
    ZipFilePtr raw(zip_fopen_index(part.source_zip, part.index, ZIP_FL_COMPRESSED));
    if (!raw) fail("cannot be read");

    z_stream in{};
    if (inflateInit2(&in, -15) != Z_OK) fail("cannot be inflated");
    std::unique_ptr<z_stream, InflateEnd> in_guard(&in);
    z_stream out{};
    std::unique_ptr<z_stream, DeflateEnd> out_guard;
    std::vector<unsigned char> input(kChunk), output(kChunk), packed(kChunk);

    // Before `from` is found: the uncompressed data from 32 KiB before the
    // last boundary that can still be the cut; the block boundaries seen.
    std::string window;
    zip_uint64_t window_start = 0;
    std::deque<Boundary> boundaries{Boundary{}};
    zip_uint64_t searched = 0;  // no `from` starts before this
    bool found = false;

    uLong crc = crc32(0, nullptr, 0);
    uLong new_crc = 0;
    unsigned char last_in = 0;

    auto deflate_some = [&](const char* data, std::size_t n, int flush) {
        if (n > 0)
            new_crc = crc32(new_crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(n));
        out.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        out.avail_in = static_cast<uInt>(n);
        int ret = Z_OK;
        do {
            out.next_out = packed.data();
            out.avail_out = kChunk;
            ret = deflate(&out, flush);
            if (ret == Z_STREAM_ERROR) fail("cannot be deflated");
            part.tail.append(reinterpret_cast<const char*>(packed.data()), kChunk - out.avail_out);
        } while (out.avail_out == 0 || (flush == Z_FINISH && ret != Z_STREAM_END));
    };

    auto start_tail = [&](zip_uint64_t match) {
        auto cut = boundaries.front();
        for (const auto& b : boundaries)
            if (b.out <= match) cut = b;
        part.kept = cut.bit / 8;
        if (deflateInit2(&out, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            fail("cannot be deflated");
        out_guard.reset(&out);
        const std::size_t at = static_cast<std::size_t>(cut.out - window_start);
        const auto dictionary = static_cast<std::size_t>(std::min<zip_uint64_t>(cut.out, kWindow));
        if (at < dictionary) fail("cannot be spliced");  // the window lost data it needs
        if (dictionary > 0 &&
            deflateSetDictionary(&out,
                                 reinterpret_cast<const Bytef*>(window.data() + at - dictionary),
                                 static_cast<uInt>(dictionary)) != Z_OK)
            fail("cannot be deflated");
        if (cut.bit % 8 != 0 &&
            deflatePrime(&out, static_cast<int>(cut.bit % 8), cut.partial) != Z_OK)
            fail("cannot be deflated");
        new_crc = cut.crc;
        const std::size_t m = static_cast<std::size_t>(match - window_start);
        deflate_some(window.data() + at, m - at, Z_NO_FLUSH);
        deflate_some(to.data(), to.size(), Z_NO_FLUSH);
        deflate_some(window.data() + m + from.size(), window.size() - m - from.size(), Z_NO_FLUSH);
        std::string().swap(window);
        found = true;
    };

    int ret = Z_OK;
    bool all_read = false;
    while (ret != Z_STREAM_END) {
        if (in.avail_in == 0 && !all_read) {
            const zip_int64_t got = zip_fread(raw.get(), input.data(), kChunk);
            if (got < 0) fail("cannot be read");
            all_read = got == 0;
            in.next_in = input.data();
            in.avail_in = static_cast<uInt>(got);
        }
        in.next_out = output.data();
        in.avail_out = kChunk;
        // The last bits may already be inside inflate when the data is all read.
        ret = inflate(&in, Z_BLOCK);
        if (ret == Z_BUF_ERROR && all_read) fail("is damaged: its data ends early");
        if (ret != Z_OK && ret != Z_STREAM_END && ret != Z_BUF_ERROR) fail("is damaged");
        if (in.next_in != input.data()) last_in = in.next_in[-1];
        const std::size_t produced = kChunk - in.avail_out;
        crc = crc32(crc, output.data(), static_cast<uInt>(produced));
        const char* text = reinterpret_cast<const char*>(output.data());
        if (found) {
            deflate_some(text, produced, Z_NO_FLUSH);
            continue;
        }
        window.append(text, produced);
        const zip_uint64_t end = window_start + window.size();
        const auto at = window.find(
            from, static_cast<std::size_t>(std::max(searched, window_start) - window_start));
        if (at != std::string::npos) {
            start_tail(window_start + at);
            continue;
        }
        // A block ends here (and it is not the last one): the new stream can start here.
        const int type = in.data_type;
        if ((type & 128) && !(type & 64) && (type & 0x38) == 0 && ret != Z_STREAM_END)
            boundaries.push_back(
                {in.total_in * 8 - static_cast<unsigned>(type & 7), in.total_out, crc, last_in});
        searched = end - std::min<zip_uint64_t>(end, from.size() - 1);
        // Forget what no later cut can need.
        while (boundaries.size() > 1 && boundaries[1].out <= searched) boundaries.pop_front();
        const zip_uint64_t keep_from =
            boundaries.front().out - std::min<zip_uint64_t>(boundaries.front().out, kWindow);
        if (keep_from > window_start && keep_from - window_start >= kChunk) {
            window.erase(0, static_cast<std::size_t>(keep_from - window_start));
            window_start = keep_from;
        }
    }
    if (in.total_out != st.size || static_cast<zip_uint32_t>(crc) != st.crc)
        fail("is damaged: its size or CRC does not match");
    if (!found) fail("has no " + from);
    deflate_some(nullptr, 0, Z_FINISH);
    part.size = st.size - from.size() + to.size();
    part.crc = static_cast<zip_uint32_t>(new_crc);
}

struct ZipDiscard {
    void operator()(zip_t* z) const { zip_discard(z); }
};

}  // namespace

void patch_merge_counts(const std::string& package_path,
                        const std::map<std::string, std::size_t>& counts) {
    if (counts.empty()) return;
    auto fail = [&](const std::string& what) {
        throw Error("cannot write " + package_path + ": merged ranges: " + what);
    };
    int error_code = 0;
    // The parts are read from the package as written while libzip writes the
    // patched one beside it, replacing the file only at the close.
    std::unique_ptr<zip_t, ZipDiscard> original(
        zip_open(package_path.c_str(), ZIP_RDONLY, &error_code));
    std::unique_ptr<zip_t, ZipDiscard> zip(zip_open(package_path.c_str(), 0, &error_code));
    if (!original || !zip) fail("the package cannot be reopened");

    const std::string from = "<mergeCells count=\"" + std::to_string(kMaxMergeCount) + "\">";
    std::vector<std::unique_ptr<SplicedPart>> parts;
    for (const auto& [name, count] : counts) {
        const zip_int64_t index = zip_name_locate(original.get(), name.c_str(), 0);
        if (index < 0) fail("no part " + name);
        auto part = std::make_unique<SplicedPart>();
        part->source_zip = original.get();
        part->index = static_cast<zip_uint64_t>(index);
        part->name = name;
        try {
            splice(*part, from, "<mergeCells count=\"" + std::to_string(count) + "\">");
        } catch (const std::runtime_error& e) {
            fail(e.what());
        }
        parts.push_back(std::move(part));
        zip_source_t* source =
            zip_source_function(zip.get(), &SplicedPart::callback, parts.back().get());
        if (!source ||
            zip_file_replace(zip.get(), static_cast<zip_uint64_t>(index), source, 0) != 0) {
            if (source) zip_source_free(source);
            fail(zip_strerror(zip.get()));
        }
    }
    zip_t* raw = zip.release();
    if (zip_close(raw) != 0) {
        std::string message = zip_strerror(raw);
        zip_discard(raw);
        fail(message);
    }
}

}  // namespace hvac::io
