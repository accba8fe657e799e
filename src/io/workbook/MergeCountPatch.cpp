#include "io/workbook/MergeCountPatch.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "io/util/Error.h"

namespace hvac::io {

namespace {

// Streams one part of a package, replacing the first `from` by `to`.
struct PatchedPart {
    zip_t* source_zip = nullptr;
    zip_uint64_t index = 0;
    std::string from, to;
    zip_file_t* file = nullptr;
    std::string pending;     // read; handed out up to `head`
    std::size_t head = 0;
    std::size_t searched = 0;  // `from` does not start before this
    bool replaced = false;
    bool at_end = false;
    zip_error_t error{};

    bool fill(std::size_t wanted) {
        char chunk[1 << 16];
        while (!at_end && pending.size() - head < wanted + from.size()) {
            const zip_int64_t got = zip_fread(file, chunk, sizeof chunk);
            if (got < 0) return false;
            if (got == 0) at_end = true;
            pending.append(chunk, static_cast<std::size_t>(got));
        }
        if (!replaced) {
            // Only what has not been searched yet, less a possible split match.
            const auto at = pending.find(from, std::max(head, searched));
            if (at != std::string::npos) {
                pending.replace(at, from.size(), to);
                replaced = true;
            } else {
                searched = pending.size() - std::min(pending.size(), from.size() - 1);
            }
        }
        return true;
    }

    zip_int64_t read(void* data, zip_uint64_t length) {
        if (!fill(static_cast<std::size_t>(length))) {
            zip_error_set(&error, ZIP_ER_READ, 0);
            return -1;
        }
        // Keep back what could be the start of `from` split across reads.
        std::size_t ready = pending.size() - head;
        if (!replaced && !at_end) ready -= std::min(ready, from.size() - 1);
        const std::size_t n = std::min<std::size_t>(ready, static_cast<std::size_t>(length));
        std::memcpy(data, pending.data() + head, n);
        head += n;
        if (head > (1u << 20) && head * 2 > pending.size()) {
            pending.erase(0, head);
            searched -= std::min(searched, head);
            head = 0;
        }
        return static_cast<zip_int64_t>(n);
    }

    static zip_int64_t callback(void* state, void* data, zip_uint64_t length,
                                zip_source_cmd_t cmd) {
        auto* self = static_cast<PatchedPart*>(state);
        switch (cmd) {
            case ZIP_SOURCE_OPEN:
                self->file = zip_fopen_index(self->source_zip, self->index, 0);
                if (!self->file) {
                    zip_error_set(&self->error, ZIP_ER_OPEN, 0);
                    return -1;
                }
                self->pending.clear();
                self->head = self->searched = 0;
                self->replaced = self->at_end = false;
                return 0;
            case ZIP_SOURCE_READ:
                return self->read(data, length);
            case ZIP_SOURCE_CLOSE:
                if (self->file) zip_fclose(self->file);
                self->file = nullptr;
                return 0;
            case ZIP_SOURCE_STAT: {
                auto* st = static_cast<zip_stat_t*>(data);
                zip_stat_init(st);
                st->mtime = std::time(nullptr);
                st->valid |= ZIP_STAT_MTIME;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&self->error, data, length);
            case ZIP_SOURCE_FREE:
                if (self->file) zip_fclose(self->file);
                self->file = nullptr;
                return 0;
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

    std::vector<std::unique_ptr<PatchedPart>> parts;
    for (const auto& [name, count] : counts) {
        const zip_int64_t index = zip_name_locate(original.get(), name.c_str(), 0);
        if (index < 0) fail("no part " + name);
        auto part = std::make_unique<PatchedPart>();
        part->source_zip = original.get();
        part->index = static_cast<zip_uint64_t>(index);
        part->from = "<mergeCells count=\"" + std::to_string(kMaxMergeCount) + "\">";
        part->to = "<mergeCells count=\"" + std::to_string(count) + "\">";
        parts.push_back(std::move(part));
        zip_source_t* source =
            zip_source_function(zip.get(), &PatchedPart::callback, parts.back().get());
        // A new entry in place of the old one: libzip keeps its own strongest
        // (and several times slower) level for a replaced entry whatever is asked.
        zip_int64_t added = -1;
        if (source && zip_delete(zip.get(), static_cast<zip_uint64_t>(index)) == 0)
            added = zip_file_add(zip.get(), name.c_str(), source, 0);
        if (added < 0) {
            if (source) zip_source_free(source);
            fail(zip_strerror(zip.get()));
        }
        if (zip_set_file_compression(zip.get(), static_cast<zip_uint64_t>(added), ZIP_CM_DEFLATE,
                                     6) != 0)
            fail(zip_strerror(zip.get()));
    }
    zip_t* raw = zip.release();
    if (zip_close(raw) != 0) {
        std::string message = zip_strerror(raw);
        zip_discard(raw);
        fail(message);
    }
    for (const auto& part : parts) {
        if (!part->replaced) fail(part->from + " not found");
    }
}

}  // namespace hvac::io
