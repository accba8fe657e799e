#include "io/xls/OleContainer.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "io/util/Error.h"

namespace hvac::io::xls {

namespace {

constexpr std::uint8_t kOle2Signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

struct GObjectUnref {
    void operator()(void* p) const {
        if (p) g_object_unref(p);
    }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

void discard_log(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

void init_gsf_once() {
    static std::once_flag once;
    std::call_once(once, [] {
        gsf_init();
        // A damaged container is reported through the Error; libgsf's own
        // assertion messages about it would only clutter the console.
        g_log_set_handler("libgsf:msole", G_LOG_LEVEL_MASK, discard_log, nullptr);
    });
}

std::string take_message(GError* err) {
    std::string msg = err && err->message ? err->message : "unknown error";
    if (err) g_error_free(err);
    return msg;
}

GPtr<GsfInput> find_workbook_stream(GsfInfile* root) {
    for (const char* stream_name : {"Workbook", "Book", "WORKBOOK", "BOOK"}) {
        GsfInput* child = gsf_infile_child_by_name(root, stream_name);
        if (child) return GPtr<GsfInput>(child);
    }
    return nullptr;
}

}  // namespace

bool has_ole2_signature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= sizeof kOle2Signature &&
           std::equal(std::begin(kOle2Signature), std::end(kOle2Signature), bytes.begin());
}

std::vector<std::uint8_t> read_workbook_stream(std::span<const std::uint8_t> bytes,
                                               const std::string& name) {
    if (!has_ole2_signature(bytes)) throw Error(name + ": not a legacy Excel (.xls) file");
    init_gsf_once();
    GPtr<GsfInput> input(
        gsf_input_memory_new(bytes.data(), static_cast<gsf_off_t>(bytes.size()), FALSE));
    if (!input) throw Error(name + ": cannot read the file");
    GError* err = nullptr;
    GPtr<GsfInfile> root(gsf_infile_msole_new(input.get(), &err));
    if (!root) throw Error(name + ": damaged .xls container (" + take_message(err) + ")");
    if (err) g_error_free(err);

    GPtr<GsfInput> stream = find_workbook_stream(root.get());
    if (!stream) throw Error(name + ": no workbook stream in the .xls container");
    gsf_off_t size = gsf_input_size(stream.get());
    // A stream cannot hold more data than the container that stores it.
    if (size < 0 || static_cast<std::uint64_t>(size) > bytes.size()) {
        throw Error(name + ": damaged .xls container (workbook stream size out of range)");
    }
    std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
    if (size > 0 && !gsf_input_read(stream.get(), static_cast<std::size_t>(size), data.data())) {
        throw Error(name + ": damaged .xls container (workbook stream unreadable)");
    }
    return data;
}

}  // namespace hvac::io::xls
