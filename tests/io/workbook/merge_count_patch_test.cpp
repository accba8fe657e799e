/*
 * Checks that patch_merge_counts replaces the placeholder count in a compressed sheet part while
 * leaving the compressed bytes before the count's block as they were. A test builds the sheet text
 * in two halves, deflates them with a chosen flush in between, and wraps the stream in a hand-made
 * zip. After the patch it reads the part back through libzip, compares the raw bytes, and opens
 * the book with read_xlsx. The flush decides where the block holding the count begins: on a byte,
 * inside a byte, or in the middle of the count text itself.
 */
#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "io/util/Error.h"
#include "io/workbook/MergeCountPatch.h"
#include "io/workbook/PackageXml.h"
#include "io/xlsx/XlsxReader.h"

using namespace hvac::io;

namespace {

// Must match the target that the workbook's relationships give in workbook_parts, or the reader
// would not find the sheet.
const std::string kSheetPart = "xl/worksheets/sheet1.xml";
const std::string kHead =
    R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
// The text the patch looks for. The tests replace 65535 with 70000, which also has five digits,
// although the sheet really holds three merges.
const std::string kCount = R"(<mergeCells count="65535">)";

// Rows of varied text, so that the part spans several deflate blocks and the
// text after the count refers back into it.
std::string rows(int from, int to) {
    // The item number is r * 7919 % 1000, which lets a test work out a cell's text from its row
    // alone: for r = 19 the product is 150461, so row 20 reads "Item 461".
    std::string text;
    for (int r = from; r < to; ++r) {
        const std::string n = std::to_string(r + 1);
        text += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>Item " +
                std::to_string(r * 7919 % 1000) + "</t></is></c><c r=\"C" + n + "\"><v>" +
                std::to_string(r * 0.25) + "</v></c></row>";
    }
    return text;
}

// The sheet before its mergeCells element, and from there on with the count text.
std::string sheet_front(int nrows) {
    return kHead + rows(0, nrows) + "</sheetData>";
}
std::string sheet_back(const std::string& count_text, int nrows) {
    // count_text is passed in so that the same function yields the original text, the expected
    // patched text, and a sheet lacking the placeholder.
    std::string text = count_text;
    for (int r = 1; r <= 3; ++r)
        text += "<mergeCell ref=\"A" + std::to_string(r) + ":B" + std::to_string(r) + "\"/>";
    text +=
        "</mergeCells><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
        "header=\"0.3\" footer=\"0.3\"/>";
    // Text the first part already holds, within deflate's reach.
    text += "<!--" + rows(nrows - 40, nrows) + "-->";
    // The repeated rows sit inside an XML comment, so they add no cells to the sheet. For fewer
    // than 40 rows the range starts below zero, which only gives negative row numbers within that
    // comment.
    return text + "</worksheet>";
}

// Raw deflate of `front` then `back`, with `flush` between them. Returns the
// data and the number of whole bytes the front ends in.
std::string deflate_raw(const std::string& front, const std::string& back, int flush,
                        std::size_t& front_bytes, int& front_bits) {
    z_stream s{};
    // Negative window bits ask for raw deflate without the zlib header and trailer, which is the
    // form a zip entry holds. The 15 gives the full 32K window.
    deflateInit2(&s, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out;
    // Feeds one text to the stream and drains the output. A full buffer means more may be waiting,
    // so the loop goes on; with Z_FINISH it also goes on until the stream reports its end. The
    // stream state carries over between calls, so the back half can refer to text from the front.
    auto run = [&](const std::string& text, int mode) {
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        s.avail_in = static_cast<uInt>(text.size());
        unsigned char buffer[16384];
        int ret = Z_OK;
        do {
            s.next_out = buffer;
            s.avail_out = sizeof buffer;
            ret = deflate(&s, mode);
            out.append(reinterpret_cast<char*>(buffer), sizeof buffer - s.avail_out);
        } while (s.avail_out == 0 || (mode == Z_FINISH && ret != Z_STREAM_END));
    };
    run(front, flush);
    // Has to be taken before the second run, while out holds nothing but the front's bytes.
    front_bytes = out.size();
    unsigned pending = 0;
    // Reports the bits of a last, unfinished byte that deflate still holds back. Z_SYNC_FLUSH pads
    // to a byte boundary and leaves none, whereas Z_BLOCK can leave up to seven.
    deflatePending(&s, &pending, &front_bits);
    run(back, Z_FINISH);
    deflateEnd(&s);
    return out;
}

// Zip fields are little-endian, so the low byte goes first. Bits above the lower 16 are dropped.
void put16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
// Low half first: 70000 is 0x11170 and is written as the bytes 70 11 01 00.
void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// crc and size describe the uncompressed text even when data is deflated, as the zip headers
// require. Whoever replaces data with a deflated stream sets deflated and leaves the other two
// alone.
struct Entry {
    std::string name;
    std::string data;  // as stored
    bool deflated = false;
    std::uint32_t crc = 0;
    std::size_t size = 0;
};

Entry stored(const std::string& name, const std::string& text) {
    return {name, text, false,
            static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(text.data()),
                                             static_cast<uInt>(text.size()))),
            text.size()};
}

// A zip written by hand, so that the sheet part holds exactly the deflate
// stream given.
void write_zip(const std::string& path, const std::vector<Entry>& entries) {
    std::string file, directory;
    for (const auto& e : entries) {
        // The fields from the version needed to the extra length are the same in the local header
        // and the directory record, so they are built once and used in both.
        std::string head;
        put16(head, 20);  // version needed
        put16(head, 0);   // flags
        put16(head, e.deflated ? 8 : 0);
        put16(head, 0);     // time
        put16(head, 0x21);  // date: 1980-01-01
        put32(head, e.crc);
        put32(head, static_cast<std::uint32_t>(e.data.size()));
        put32(head, static_cast<std::uint32_t>(e.size));
        put16(head, static_cast<unsigned>(e.name.size()));
        put16(head, 0);  // extra
        directory += "PK\x01\x02";
        put16(directory, 20);  // made by
        directory += head;
        put16(directory, 0);  // comment
        put16(directory, 0);  // disk
        put16(directory, 0);  // internal attributes
        put32(directory, 0);  // external attributes
        // The offset of this entry's local header, so it must be read before the entry is appended
        // to file.
        put32(directory, static_cast<std::uint32_t>(file.size()));
        directory += e.name;
        file += "PK\x03\x04" + head + e.name + e.data;
    }
    // Where the directory will start, taken before it is appended. The end record below needs this
    // position.
    const auto offset = static_cast<std::uint32_t>(file.size());
    file += directory;
    file += "PK\x05\x06";
    put32(file, 0);
    put16(file, static_cast<unsigned>(entries.size()));
    put16(file, static_cast<unsigned>(entries.size()));
    put32(file, static_cast<std::uint32_t>(directory.size()));
    put32(file, offset);
    put16(file, 0);
    // The stream is a temporary, so the file is flushed and closed when this statement ends and
    // can be opened as soon as the function returns.
    std::ofstream(path, std::ios::binary) << file;
}

std::vector<Entry> workbook_parts() {
    return {
        stored(
            "_rels/.rels",
            R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"),
        stored(
            "xl/workbook.xml",
            R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Merges" sheetId="1" r:id="rId1"/></sheets></workbook>)"),
        stored(
            "xl/_rels/workbook.xml.rels",
            R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)")};
}

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The part's data as stored (still compressed).
std::string raw_part(const std::string& path, const std::string& part) {
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!zip) return {};
    zip_stat_t st;
    zip_stat(zip, part.c_str(), 0, &st);
    std::string data(st.comp_size, '\0');
    // ZIP_FL_COMPRESSED returns the bytes without inflating them, which is why the buffer is sized
    // by comp_size and not by size.
    zip_file_t* file = zip_fopen(zip, part.c_str(), ZIP_FL_COMPRESSED);
    zip_fread(file, data.data(), data.size());
    zip_fclose(file);
    zip_discard(zip);
    return data;
}

// Describes where the stream is cut in relation to the count. With inside at 0 the flush falls
// right before the mergeCells element.
struct SpliceCase {
    const char* name;
    int rows;   // sheet rows before the count
    int flush;  // before the count, or `inside` characters into it
    int inside = 0;
};

class MergeCountPatchTest : public ::testing::TestWithParam<SpliceCase> {};

TEST_P(MergeCountPatchTest, OnlyTheCountChangesAndTheDataBeforeItIsKept) {
    const SpliceCase& c = GetParam();
    const std::string path = (test_folder(c.name) / "book.xlsx").string();
    const std::string text = sheet_front(c.rows) + sheet_back(kCount, c.rows);
    const std::string patched =
        sheet_front(c.rows) + sheet_back("<mergeCells count=\"70000\">", c.rows);
    // With inside = 10 the front ends in "<mergeCell" and the back begins with "s count=", so the
    // count text straddles two blocks.
    const std::size_t split = sheet_front(c.rows).size() + static_cast<std::size_t>(c.inside);
    std::size_t front_bytes = 0;
    int front_bits = 0;
    const std::string raw =
        deflate_raw(text.substr(0, split), text.substr(split), c.flush, front_bytes, front_bits);
    // Stays 0 when the test cannot tell where the count's block begins, as with Z_NO_FLUSH. The
    // byte comparison further down then compares empty strings and the other checks carry the
    // case.
    std::size_t kept = 0;  // whole compressed bytes before the count's block
    if (c.inside > 0) {
        // The block before holds part of the count: the cut is further back.
    } else if (c.flush == Z_SYNC_FLUSH) {
        ASSERT_EQ(front_bits, 0);
        kept = front_bytes;
    } else if (c.flush == Z_BLOCK) {
        ASSERT_NE(front_bits, 0) << "the front must end inside a byte";
        kept = front_bytes;
    }
    auto parts = workbook_parts();
    Entry sheet = stored(kSheetPart, text);
    // crc and size were computed from the plain text by stored() and still hold for the deflated
    // data.
    sheet.data = raw;
    sheet.deflated = true;
    parts.push_back(sheet);
    write_zip(path, parts);

    patch_merge_counts(path, {{kSheetPart, 70000}});

    // libzip checks the CRC in the directory as it reads the part through.
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    ASSERT_NE(zip, nullptr) << error;
    zip_stat_t st;
    ASSERT_EQ(zip_stat(zip, kSheetPart.c_str(), 0, &st), 0);
    EXPECT_EQ(st.size, patched.size());
    EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
    EXPECT_EQ(st.crc, crc32(0, reinterpret_cast<const Bytef*>(patched.data()),
                            static_cast<uInt>(patched.size())));
    // One byte more than the part holds, so that the read runs into the end of the data, where the
    // CRC is compared.
    std::string read(st.size + 1, '\0');
    zip_file_t* file = zip_fopen(zip, kSheetPart.c_str(), 0);
    ASSERT_NE(file, nullptr);
    const zip_int64_t got = zip_fread(file, read.data(), read.size());
    EXPECT_EQ(zip_file_get_error(file)->zip_err, ZIP_ER_OK);
    zip_fclose(file);
    zip_discard(zip);
    ASSERT_EQ(got, static_cast<zip_int64_t>(patched.size()));
    read.resize(static_cast<std::size_t>(got));
    EXPECT_TRUE(read == patched) << "the part does not read back as the text with its count set";

    // The compressed bytes before the count's block are copied, not deflated again.
    EXPECT_EQ(raw_part(path, kSheetPart).substr(0, kept), raw.substr(0, kept));

    // The reader finds the three mergeCell elements whatever the count says. The last row's text
    // shows that the data before the cut still inflates correctly.
    auto book = read_xlsx(path);
    const auto& merges = book->sheet_by_name("Merges");
    EXPECT_EQ(merges.merged_cells().size(), 3u);
    EXPECT_EQ(merges.cell_value(c.rows - 1, 0).text,
              "Item " + std::to_string((c.rows - 1) * 7919 % 1000));
}

// Each name serves both as the test's suffix, where only letters, digits and underscores are
// allowed, and as the argument to test_folder.
INSTANTIATE_TEST_SUITE_P(Cuts, MergeCountPatchTest,
                         ::testing::Values(SpliceCase{"CountInTheFirstBlock", 20, Z_NO_FLUSH},
                                           SpliceCase{"CutOnAByte", 2000, Z_SYNC_FLUSH},
                                           SpliceCase{"CutInsideAByte", 2000, Z_BLOCK},
                                           SpliceCase{"CountAcrossABlockEnd", 2000, Z_BLOCK, 10},
                                           // Blocks of its own making, about 16k symbols each.
                                           SpliceCase{"ManyBlocks", 20000, Z_NO_FLUSH}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MergeCountPatch, APartWithoutTheCountIsNamedAndThePackageLeftAlone) {
    const std::string path = (test_folder("NoCount") / "book.xlsx").string();
    auto parts = workbook_parts();
    // The element is there but its count is 3 instead of the placeholder, so the patch has nothing
    // to replace and must throw.
    const std::string front = sheet_front(10), back = sheet_back("<mergeCells count=\"3\">", 10);
    Entry sheet = stored(kSheetPart, front + back);
    std::size_t bytes = 0;
    int bits = 0;
    sheet.data = deflate_raw(front, back, Z_NO_FLUSH, bytes, bits);
    sheet.deflated = true;
    parts.push_back(sheet);
    write_zip(path, parts);
    // Taken before the patch, so that the comparison at the end shows that the failed call left
    // every byte of the package in place.
    const std::string before = file_bytes(path);
    try {
        patch_merge_counts(path, {{kSheetPart, 70000}});
        FAIL() << "no error";
    } catch (const hvac::Error& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(kSheetPart), std::string::npos) << e.what();
    }
    EXPECT_TRUE(file_bytes(path) == before);
}

}  // namespace
