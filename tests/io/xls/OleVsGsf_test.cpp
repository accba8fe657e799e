// Every compound file of the tree and from the test writer, read with this
// program's container reader and with libgsf: the same streams, byte for byte.

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-utils.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "CfbWriter.h"
#include "io/util/ByteSource.h"
#include "io/util/Error.h"
#include "io/xls/OleContainer.h"

namespace hvac::io::xls {
namespace {

using Streams = std::map<std::string, std::vector<std::uint8_t>>;

// Collects the streams below a folder under paths joined with "/", the form in which OleContainer
// lists them, so that the two maps can be compared key by key.
void gsf_walk(GsfInfile* dir, const std::string& folder, Streams& out) {
    for (int i = 0; i < gsf_infile_num_children(dir); ++i) {
        const std::string path = folder + gsf_infile_name_by_index(dir, i);
        GsfInput* child = gsf_infile_child_by_index(dir, i);
        ASSERT_NE(child, nullptr) << path;
        // libgsf gives streams of a compound file the same object type as storages and reports -1
        // children for them, so the type check alone isn't enough. A storage without children has
        // a count of 0 and adds nothing to the map.
        if (GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0) {
            gsf_walk(GSF_INFILE(child), path + "/", out);
        } else {
            std::vector<std::uint8_t> data(static_cast<std::size_t>(gsf_input_size(child)));
            // An empty stream still gets its entry in the map, but no read, since data() of an
            // empty vector may be null.
            if (!data.empty()) {
                ASSERT_NE(gsf_input_read(child, data.size(), data.data()), nullptr) << path;
            }
            out[path] = std::move(data);
        }
        // The child came with a reference of its own, which is given back once its bytes have been
        // copied.
        g_object_unref(child);
    }
}

// Nothing when libgsf cannot open the container.
std::optional<Streams> with_gsf(const std::vector<std::uint8_t>& bytes) {
    gsf_init();
    // FALSE leaves the buffer with the caller, so the bytes have to outlive the input object. They
    // do, as the input is released before the return.
    GsfInput* input = gsf_input_memory_new(bytes.data(), static_cast<gsf_off_t>(bytes.size()), FALSE);
    GError* err = nullptr;
    GsfInfile* root = gsf_infile_msole_new(input, &err);
    std::optional<Streams> out;
    if (root) {
        out.emplace();
        gsf_walk(root, "", *out);
        g_object_unref(root);
    }
    if (err) g_error_free(err);
    g_object_unref(input);
    return out;
}

// Lets an Error from the constructor or from a read pass to the caller, which expect_same relies
// on for files that libgsf refuses.
Streams with_ours(const std::vector<std::uint8_t>& bytes) {
    MemorySource source(bytes, "compared.xls");
    OleContainer container(source);
    Streams out;
    for (const auto& s : container.streams()) out[s.path] = *container.read_stream(s.path);
    return out;
}

// The two readers have to agree on refusal as well as on content: a container that libgsf can't
// open has to raise an Error here too.
void expect_same(const std::vector<std::uint8_t>& bytes, const std::string& what) {
    const std::optional<Streams> gsf_streams = with_gsf(bytes);
    if (!gsf_streams) {
        EXPECT_THROW(with_ours(bytes), Error) << what << ": libgsf refuses it, this reader reads it";
        return;
    }
    const Streams& gsf = *gsf_streams;
    const Streams ours = with_ours(bytes);
    EXPECT_FALSE(gsf.empty()) << what;
    // With equal counts, finding each libgsf path in the other map is enough to show that neither
    // reader has a stream of its own.
    ASSERT_EQ(ours.size(), gsf.size()) << what;
    for (const auto& [path, data] : gsf) {
        auto it = ours.find(path);
        ASSERT_NE(it, ours.end()) << what << ": " << path;
        EXPECT_TRUE(it->second == data) << what << ": " << path << " differs";
    }
}

TEST(OleVsGsf, EveryWorkbookOfTheTree) {
    namespace fs = std::filesystem;
    int files = 0;
    for (const char* top : {"tests", "examples", "tools"}) {
        for (const auto& e : fs::recursive_directory_iterator(fs::path(HVAC_SOURCE_DIR) / top)) {
            if (!e.is_regular_file() || e.path().extension() != ".xls") continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                            std::istreambuf_iterator<char>());
            // Some files may carry the .xls extension without being compound files. They are
            // passed over and not counted.
            if (!has_ole2_signature(bytes)) continue;
            SCOPED_TRACE(e.path().string());
            expect_same(bytes, e.path().string());
            ++files;
        }
    }
    // A lower bound, so that the test can't pass by finding few files or none at all.
    EXPECT_GE(files, 20);
}

TEST(OleVsGsf, WhatTheTestWriterWrites) {
    std::vector<test::CfbStream> streams;
    unsigned seed = 0;
    for (std::size_t size : {0, 1, 64, 4095, 4096, 9000, 70000}) {
        std::vector<std::uint8_t> data(size);
        // The counter runs on from one stream to the next. As 31 is odd, the values go through all
        // 256 bytes before they repeat: 0, 31, 62 and so on.
        for (auto& b : data) b = static_cast<std::uint8_t>(seed++ * 31);
        // The letter comes from the number of streams so far, which gives the names Na to Ng.
        streams.push_back({u"N" + std::u16string(1, char16_t(u'a' + streams.size())), data});
    }
    streams.push_back({u"Dir/Inner", std::vector<std::uint8_t>(5000, 9)});
    streams.push_back({u"Dir/Tiny", std::vector<std::uint8_t>(5, 8)});
    for (unsigned shift : {9u, 12u}) expect_same(test::write_cfb(streams, shift).bytes, "written");
    expect_same(test::write_cfb({{u"Workbook", std::vector<std::uint8_t>(8 << 20, 3)}}).bytes,
                "written with extension sectors");
}

}  // namespace
}  // namespace hvac::io::xls
