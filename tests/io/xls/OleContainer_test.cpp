// The compound file reader against containers from the test writer: every
// stream size class, both sector sizes, storages, extension sectors of the
// allocation table, and damage at each place where a container can lie.

#include "io/xls/OleContainer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CfbWriter.h"
#include "io/util/ByteSource.h"
#include "io/util/Error.h"
#include "testutil/BuildPaths.h"

namespace hvac::io::xls {
namespace {

using test::CfbFile;
using test::CfbStream;

// The bytes come from a linear congruential generator, so the same size and seed give the same
// data again and a test can call this a second time for its expected content. Unsigned arithmetic
// wraps at 32 bits by definition. The value taken is bits 16 to 23, since the low bits of such a
// generator repeat after a short period.
std::vector<std::uint8_t> pattern(std::size_t size, unsigned seed) {
    std::vector<std::uint8_t> v(size);
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& b : v) {
        x = x * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(x >> 16);
    }
    return v;
}

// Turns each UTF-16 unit into one to three bytes on its own, so names have to stay within the
// basic plane: the halves of a surrogate pair would come out as two separate sequences. U+00E9
// becomes C3 A9, and U+D55C becomes ED 95 9C.
std::string utf8(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Sizes around the mini sector, the mini stream cutoff and the sector size.
std::vector<CfbStream> sample_streams(std::size_t sector) {
    // The size that depends on the sector is 1541 with 512-byte sectors, which is still below the
    // 4096-byte cutoff, and 12293 with 4096-byte sectors, which takes three full sectors and five
    // bytes of a fourth.
    const std::size_t sizes[] = {0, 1, 63, 64, 65, 4095, 4096, 4097, 3 * sector + 5, 100000};
    std::vector<CfbStream> streams;
    unsigned seed = 0;
    for (std::size_t size : sizes) {
        // The ten sizes get the names Sa to Sj, and the seed differs for each, so that a stream
        // returned under another's name fails the comparison of its bytes.
        streams.push_back({u"S" + std::u16string(1, u'a' + seed), pattern(size, seed)});
        ++seed;
    }
    // A name of two-byte and three-byte UTF-8 letters with a space tests the conversion of names.
    // The paths after it put streams one and two storages deep, both above and below the cutoff.
    streams.push_back({u"\u00c9t\u00e9 \ud55c\uae00", pattern(700, 50)});
    streams.push_back({u"Storage/Inner", pattern(5000, 51)});
    streams.push_back({u"Storage/Small", pattern(10, 52)});
    streams.push_back({u"Storage/Deeper/Leaf", pattern(9000, 53)});
    return streams;
}

// The equal count together with a lookup of each written path shows that the reader lists neither
// too few nor too many streams. A failed ASSERT leaves this helper but not its caller, so a test
// that loops over sector sizes goes on to the next one.
void expect_reads_back(const std::vector<CfbStream>& streams, const CfbFile& file) {
    MemorySource source(file.bytes, "written.xls");
    OleContainer container(source);
    ASSERT_EQ(container.streams().size(), streams.size());
    for (const auto& s : streams) {
        const std::string path = utf8(s.path);
        auto listed = std::find_if(container.streams().begin(), container.streams().end(),
                                   [&](const auto& l) { return l.path == path; });
        ASSERT_NE(listed, container.streams().end()) << path;
        EXPECT_EQ(listed->size, s.data.size()) << path;
        // A stream of size zero has to come back as a result that is present and empty, which is
        // different from the absent result expected for an unknown name below.
        auto data = container.read_stream(path);
        ASSERT_TRUE(data) << path;
        // Comparing inside EXPECT_TRUE keeps a failure to one line with the path and the length.
        // EXPECT_EQ would print the elements of both vectors.
        EXPECT_TRUE(*data == s.data) << path << ": " << data->size() << " bytes read";
    }
    EXPECT_FALSE(container.read_stream("Nope"));
    EXPECT_FALSE(container.read_stream("Inner")) << "a storage's stream is found only by its path";
}

TEST(OleContainer, ReadsWhatTheWriterWrites) {
    // The shift is the base-two logarithm of the sector size: 9 gives 512 bytes and 12 gives 4096.
    for (unsigned shift : {9u, 12u}) {
        SCOPED_TRACE(shift);
        const auto streams = sample_streams(std::size_t{1} << shift);
        const CfbFile file = test::write_cfb(streams, shift);
        // Confirms that the header alone lists the whole allocation table here, so this test stays
        // on that path and the large file below covers the other one.
        EXPECT_TRUE(file.difat_sectors.empty());
        expect_reads_back(streams, file);
    }
}

TEST(OleContainer, NamesCompareWithoutCase) {
    const CfbFile file = test::write_cfb({{u"Workbook", pattern(5000, 1)}});
    MemorySource source(file.bytes, "written.xls");
    OleContainer container(source);
    EXPECT_TRUE(container.read_stream("WORKBOOK"));
    EXPECT_TRUE(container.read_stream("workbook"));
}

// More than 109 allocation table sectors: the rest are listed in extension
// sectors. With 512-byte sectors each table sector covers 64 KiB.
const CfbFile& large_file() {
    // Built on first use and then shared, because both tests with extension sectors need it. The 8
    // MiB stream fills 16384 sectors of 512 bytes, which takes 128 table sectors and so passes the
    // 109 that fit in the header. Tests that damage the file work on a copy.
    static const CfbFile file =
        test::write_cfb({{u"Workbook", pattern(8 << 20, 7)}, {u"Small", pattern(100, 8)}});
    return file;
}

TEST(OleContainer, LargeStreamsThroughExtensionSectors) {
    // Without extension sectors the rest of the test would pass without touching what it is for,
    // so it stops here if the writer made none. The sizes and seeds below have to match those in
    // large_file().
    ASSERT_FALSE(large_file().difat_sectors.empty());
    expect_reads_back({{u"Workbook", pattern(8 << 20, 7)}, {u"Small", pattern(100, 8)}},
                      large_file());
}

TEST(OleContainer, ReadsTheWorkbookStreamFromAFile) {
    const auto data = pattern(20000, 3);
    const CfbFile file = test::write_cfb({{u"Book", data}});
    const std::string path = std::string(HVAC_BINARY_DIR) + "/ole_container_book.xls";
    // Binary mode matters, because a text mode that translates line ends would change the
    // container's bytes.
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(file.bytes.data(), 1, file.bytes.size(), f);
    std::fclose(f);
    // Reads through FileSource instead of memory, and finds the data under the name "Book" where
    // other tests use "Workbook".
    EXPECT_TRUE(read_workbook_stream(FileSource(path)) == data);
}

// Sectors after the header; the allocation table has entries past them.
std::uint32_t file_sectors(const CfbFile& f) {
    // The header takes up one whole sector, hence the minus one. A file of 5120 bytes with
    // 512-byte sectors has nine sectors, numbered 0 to 8, so the result is also the number of the
    // first sector past the end.
    return static_cast<std::uint32_t>(f.bytes.size() / (std::size_t{1} << f.shift) - 1);
}

// One way to break a container: a label for failure messages, an edit made on a copy of the file,
// and a piece of text that the resulting error has to contain.
struct Damage {
    const char* what;
    std::function<void(CfbFile&)> apply;
    const char* message;
};

// Copies the file first, so each case starts from the intact container and the cases don't add up.
// Construction and reading share one try block, as a fault may be reported by either. An exception
// of another type isn't caught here and fails the test.
void expect_damage(const CfbFile& original, const Damage& d, const std::string& stream) {
    CfbFile file = original;
    d.apply(file);
    MemorySource source(file.bytes, "crafted.xls");
    try {
        OleContainer container(source);
        container.read_stream(stream);
        ADD_FAILURE() << d.what << ": no error";
    } catch (const Error& e) {
        const std::string msg = e.what();
        // rfind with position 0 can match at the very start only, which makes this a test of the
        // message's beginning that doesn't search the rest.
        EXPECT_EQ(msg.rfind("crafted.xls: damaged .xls container (", 0), 0u) << d.what << ": " << msg;
        EXPECT_NE(msg.find(d.message), std::string::npos) << d.what << ": " << msg;
    }
}

TEST(OleContainer, DamageIsAnErrorNamingTheFileAndTheFault) {
    // "Big" has 12000 bytes and so a chain of regular sectors: 24 of 512 bytes or 3 of 4096. The
    // other two lie in the mini stream, "Small" with five mini sectors and "Other" with one.
    const std::vector<CfbStream> streams = {
        {u"Big", pattern(3000 * 4, 1)}, {u"Small", pattern(300, 2)}, {u"Other", pattern(10, 3)}};
    for (unsigned shift : {9u, 12u}) {
        SCOPED_TRACE(shift);
        const CfbFile file = test::write_cfb(streams, shift);
        const std::uint32_t big = file.entry_field(u"Big", CfbFile::kStart);
        const std::uint32_t big_second = file.fat_entry(big);
        // Finds the byte offset of a field in the directory entry of a path. An unknown path makes
        // at() throw, so a misspelt name can't damage some other place.
        auto entry = [](const CfbFile& f, const std::u16string& path, std::size_t field) {
            return f.entry_offset(f.entry_of.at(path)) + field;
        };
        // The edits change the table entries of the first two sectors of "Big", its size, or the
        // length of the file. Pointing the second sector back at the first gives a loop of two,
        // and marking the first as the end leaves a chain of one sector for a stream that needs
        // more.
        const Damage big_cases[] = {
            {"chain loops back", [&](CfbFile& f) { f.set_u32(f.fat_entry_offset(big_second), big); },
             "runs in a loop"},
            {"chain to a sector outside the table",
             [&](CfbFile& f) { f.set_u32(f.fat_entry_offset(big), 0x00FFFFFF); }, "does not exist"},
            {"chain ends early", [&](CfbFile& f) { f.set_u32(f.fat_entry_offset(big), CfbFile::kEnd); },
             "ends after 1 of its"},
            {"free sector in a chain",
             [&](CfbFile& f) { f.set_u32(f.fat_entry_offset(big), CfbFile::kFree); }, "ends after"},
            {"size past the file",
             [&](CfbFile& f) { f.set_u32(entry(f, u"Big", CfbFile::kSize), 0x7FFFFFF0); },
             "claims 2147483632 bytes"},
            {"file cut short", [&](CfbFile& f) { f.bytes.resize(f.sector_offset(big_second) + 10); },
             "lies past the end of the file, which is cut short or damaged"},
            {"chain into a sector past the end of the file",
             [&](CfbFile& f) {
                 // Stops at the last sector but one. With a chain A, B, C it moves from A to B and
                 // ends there, because the entry after B's is the end mark. The chain needs at
                 // least two sectors for this.
                 std::uint32_t last = big;
                 while (f.fat_entry(f.fat_entry(last)) != CfbFile::kEnd) last = f.fat_entry(last);
                 // The chain keeps its length, but its last link now names the first sector past
                 // the end. The table still has an entry for that number, so the fault is the end
                 // of the file and not a sector unknown to the table.
                 f.set_u32(f.fat_entry_offset(last), file_sectors(f));
             },
             "stream \"Big\" lies past the end of the file"},
        };
        for (const auto& d : big_cases) expect_damage(file, d, "Big");

        // Entry 0 is the root, whose size field gives the length of the mini stream. Setting it to
        // 64 leaves room for one mini sector, while "Small" needs five.
        const Damage small_cases[] = {
            {"mini chain loops",
             [&](CfbFile& f) {
                 const std::uint32_t start = f.entry_field(u"Small", CfbFile::kStart);
                 // Mini table entries are four bytes each. The one after the start belongs to the
                 // stream's second mini sector, given that the writer lays them out in a row, and
                 // it now leads back to the first.
                 f.set_u32(f.sector_offset(f.mini_fat_sector) + 4 * (start + 1), start);
             },
             "runs in a loop"},
            {"mini stream larger than the file",
             [&](CfbFile& f) { f.set_u32(f.entry_offset(0) + CfbFile::kSize, 0x7FFFFFF0); },
             "mini stream is larger than the file"},
            {"mini piece past the mini stream",
             [&](CfbFile& f) { f.set_u32(f.entry_offset(0) + CfbFile::kSize, 64); },
             "past the end of the mini stream"},
        };
        for (const auto& d : small_cases) expect_damage(file, d, "Small");

        const std::uint32_t root_child = file.u32(file.entry_offset(0) + CfbFile::kChild);
        // These cases break the directory's links and the header fields, which matter whichever
        // stream is read. Links are tested with an entry that names itself, with a longer way back
        // to the root's child, and with a number past the directory. The byte at 0x42 of an entry
        // is its type, so 5 makes another root and 1 turns the root into a storage.
        const Damage directory_cases[] = {
            {"sibling loop",
             [&](CfbFile& f) {
                 f.set_u32(f.entry_offset(root_child) + CfbFile::kLeft, root_child);
             },
             "runs in a loop at entry"},
            {"leaf links back to the root's child",
             [&](CfbFile& f) { f.set_u32(entry(f, u"Small", CfbFile::kLeft), root_child); },
             "runs in a loop at entry"},
            {"link past the directory",
             [&](CfbFile& f) { f.set_u32(entry(f, u"Other", CfbFile::kLeft), 5000); },
             "links to entry 5000, which does not exist"},
            {"second root", [&](CfbFile& f) { f.bytes[entry(f, u"Other", 0x42)] = 5; }, "second root"},
            {"no root", [&](CfbFile& f) { f.bytes[f.entry_offset(0) + 0x42] = 1; }, "no root"},
            {"directory outside the file",
             [&](CfbFile& f) { f.set_u32(0x30, 0x00FFFFFF); }, "directory refers to sector"},
            {"directory chain loops",
             [&](CfbFile& f) { f.set_u32(f.fat_entry_offset(f.directory_sector), f.directory_sector); },
             "directory runs in a loop"},
            {"table sector count past the file", [&](CfbFile& f) { f.set_u32(0x2C, 0x10000000); },
             "allocation table sectors in a file of"},
            {"table listed short", [&](CfbFile& f) { f.set_u32(0x2C, 2); },
             "lists 1 of its 2 sectors"},
            {"table sector outside the file", [&](CfbFile& f) { f.set_u32(0x4C, 0x00FFFFFF); },
             "allocation table sector 16777215 lies past the end of the file"},
            {"odd sector size", [&](CfbFile& f) { f.bytes[0x1E] = 10; }, "neither 512 nor 4096"},
            {"mini sector size", [&](CfbFile& f) { f.bytes[0x20] = 7; }, "mini sector size"},
            {"byte order", [&](CfbFile& f) { f.bytes[0x1C] = 0; }, "byte order"},
            {"header only in part", [&](CfbFile& f) { f.bytes.resize(300); }, "shorter than"},
        };
        for (const auto& d : directory_cases) expect_damage(file, d, "Other");
    }
}

TEST(OleContainer, DamagedExtensionSectors) {
    const CfbFile& file = large_file();
    const std::uint32_t difat = file.difat_sectors[0];
    // The last four bytes of an extension sector hold the number of the next one. With 512-byte
    // sectors that is offset 508, after 127 table sector numbers.
    const std::size_t next = file.sector_offset(difat) + (std::size_t{1} << file.shift) - 4;
    const Damage cases[] = {
        {"extension chain loops",
         [&](CfbFile& f) {
             // The 8 MiB stream needs at least 128 table sectors, so the raised count is 328 or
             // more. The header and one extension sector list 109 + 127 = 236, and the search for
             // the rest has to follow the link.
             f.set_u32(0x2C, f.u32(0x2C) + 200);  // more table sectors than listed
             f.set_u32(next, difat);
         },
         "extension sectors run in a loop"},
        {"extension chain ends early", [&](CfbFile& f) { f.set_u32(0x44, CfbFile::kEnd); },
         "the allocation table lists 109 of its"},
    };
    for (const auto& d : cases) expect_damage(file, d, "Workbook");
}

TEST(OleContainer, WorkbookStreamMessages) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    // A storage called "Workbook" doesn't count as the stream. The four zip bytes and the empty
    // input fail on the signature, while the eight signature bytes alone get past that and fail on
    // the length of the header.
    const Case cases[] = {
        {"no workbook stream", test::write_cfb({{u"Other", pattern(10, 1)}}).bytes,
         "crafted.xls: no workbook stream in the .xls container"},
        {"workbook is a storage", test::write_cfb({{u"Workbook/Inner", pattern(10, 1)}}).bytes,
         "crafted.xls: no workbook stream in the .xls container"},
        {"zip", {'P', 'K', 3, 4}, "crafted.xls: not a legacy Excel (.xls) file"},
        {"empty", {}, "crafted.xls: not a legacy Excel (.xls) file"},
        {"signature alone", {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1},
         "crafted.xls: damaged .xls container (the file is shorter"},
    };
    for (const auto& c : cases) {
        try {
            read_workbook_stream(MemorySource(c.bytes, "crafted.xls"));
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Error& e) {
            // Compares the beginning of the message, so the expected text may stop in the middle,
            // as the one for the lone signature does.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << c.what << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace hvac::io::xls
