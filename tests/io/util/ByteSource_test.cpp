/*
 * Checks that a file and a block of memory behave alike behind the ByteSource interface: same
 * size, same bytes for the same range, and the same error for a range past the end. A second test
 * checks that a FileSource refuses oversized, missing and folder paths on construction, before a
 * read is asked for.
 */
#include "io/util/ByteSource.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "io/util/Error.h"
#include "testutil/BuildPaths.h"
#include "testutil/ErrorOf.h"

namespace hvac::io {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Deletes the folder's earlier content, so call it before writing any file there.
fs::path fresh_folder(const std::string& name) {
    fs::path dir = fs::path(HVAC_BINARY_DIR) / "test-output" / "util" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

using test_util::error_of;

// The length of `out` tells the source how many bytes to read, so it is sized first.
std::vector<std::uint8_t> read(const ByteSource& s, std::uint64_t offset, std::size_t n) {
    std::vector<std::uint8_t> out(n);
    s.read(offset, out);
    return out;
}

TEST(ByteSource, FileAndMemoryReadTheSameRanges) {
    const fs::path dir = fresh_folder("byte_source");
    const std::string text = "0123456789abcdef";
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // FileSource opens the file.
    std::ofstream(dir / "data.bin", std::ios::binary) << text;
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    const FileSource file((dir / "data.bin").string());
    const MemorySource memory(bytes, "memory.bin");
    for (const ByteSource* s : {static_cast<const ByteSource*>(&file),
                                static_cast<const ByteSource*>(&memory)}) {
        SCOPED_TRACE(s->name());
        EXPECT_EQ(s->size(), 16u);
        EXPECT_EQ(read(*s, 10, 6), std::vector<std::uint8_t>(bytes.begin() + 10, bytes.end()));
        EXPECT_EQ(read(*s, 3, 2), std::vector<std::uint8_t>(bytes.begin() + 3, bytes.begin() + 5));
        EXPECT_EQ(read(*s, 16, 0), std::vector<std::uint8_t>{});
        // Reads out of order, as a container reader makes them.
        EXPECT_EQ(read(*s, 0, 1), std::vector<std::uint8_t>{'0'});
        // 10 + 7 ends one past the 16 bytes. An empty read is allowed at 16 but not at 17. The
        // largest offset plus 2 wraps round to 1, so a bounds check that simply adds the two would
        // let it through.
        for (auto [offset, n] : {std::pair<std::uint64_t, std::size_t>{10, 7}, {17, 0}, {~0ull, 2}}) {
            EXPECT_THAT(error_of([&] { read(*s, offset, n); }),
                        AllOf(StartsWith(s->name() + ": "), HasSubstr("the file ends at byte 16")));
        }
    }
}

TEST(ByteSource, FilesThatCannotBeReadAreRefusedBeforeReading) {
    const fs::path dir = fresh_folder("byte_source_refused");
    // A sparse file: as large as claimed, without the disk or the time.
    const fs::path big = dir / "huge.xlsx";
    std::ofstream(big).put('x');
    // One byte over the limit must be enough, though rounding shows both sizes as 256.0 MiB in the
    // message.
    fs::resize_file(big, kMaxWorkbookFileBytes + 1);
    std::ofstream(dir / "small.xls") << "12345";
    struct Case {
        fs::path path;
        std::uint64_t limit;
        const char* message;
    };
    const Case cases[] = {
        {big, kMaxWorkbookFileBytes,
         "the file is too large to be read (256.0 MiB; a workbook may have at most 256.0 MiB)"},
        {dir / "small.xls", 4,
         "the file is too large to be read (5 bytes; a workbook may have at most 4 bytes)"},
        {dir / "missing.xls", kMaxWorkbookFileBytes, "no such file"},
        {dir, kMaxWorkbookFileBytes, "is a folder, not a file"},
    };
    for (const auto& c : cases) {
        // Only the constructor runs here, so the refusal has to come from it; the whole message is
        // compared, path included.
        EXPECT_EQ(error_of([&] { FileSource(c.path.string(), c.limit); }),
                  c.path.string() + ": " + c.message);
    }
    fs::remove(big);
}

}  // namespace
}  // namespace hvac::io
