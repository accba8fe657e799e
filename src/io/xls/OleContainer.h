#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/util/ByteSource.h"

// Reader of the compound file (OLE2) container of legacy workbooks: header,
// sector allocation table with its extension sectors, mini stream, and the
// directory tree. Every sector number, chain and size is checked against the
// file, so a damaged container ends in an Error, never in a loop or a claim
// on more memory than the file holds.
namespace hvac::io::xls {

// True when the bytes start with the OLE2 compound document signature.
bool has_ole2_signature(std::span<const std::uint8_t> bytes);

class OleContainer {
  public:
    struct Stream {
        std::string path;  // names from the root, joined by "/"
        std::uint64_t size = 0;
    };

    // Reads the header, the allocation tables and the directory from `source`,
    // which must outlive the container. Throws an Error naming the source.
    explicit OleContainer(const ByteSource& source);

    // Every stream, storages' streams included, in directory tree order.
    const std::vector<Stream>& streams() const { return streams_; }
    // The stream at `path` (names compared without case, as the format does),
    // or nothing when there is none.
    std::optional<std::vector<std::uint8_t>> read_stream(std::string_view path) const;

  private:
    struct Entry {
        std::u16string name;
        std::uint8_t type = 0;
        std::uint32_t left = 0, right = 0, child = 0;
        std::uint32_t start = 0;
        std::uint64_t size = 0;
    };

    [[noreturn]] void fail(const std::string& what) const;
    std::size_t sector_size() const { return std::size_t{1} << sector_shift_; }
    std::uint64_t sector_offset(std::uint32_t sector) const;
    void read_at(std::uint64_t offset, std::span<std::uint8_t> out, const std::string& what) const;
    void read_fat(std::span<const std::uint8_t> header);
    void read_directory(std::uint32_t start);
    void read_mini_fat(std::uint32_t start);
    void list_streams();
    // The first `count` sectors of the chain from `start` through `table`;
    // `count` absent follows the chain to its end.
    std::vector<std::uint32_t> chain(const std::vector<std::uint32_t>& table, std::uint32_t start,
                                     std::optional<std::uint64_t> count,
                                     const std::string& what) const;
    std::vector<std::uint8_t> read_entry(const Entry& entry, const std::string& path) const;

    const ByteSource& source_;
    unsigned sector_shift_ = 9;
    bool version3_ = true;
    std::uint64_t file_sectors_ = 0;  // sectors after the header, a last partial one included
    std::uint32_t mini_cutoff_ = 4096;
    std::vector<std::uint32_t> fat_, mini_fat_;
    std::vector<Entry> entries_;
    std::vector<Stream> streams_;
    std::vector<std::uint32_t> stream_entries_;  // entry index of each of streams_
};

// The workbook stream ("Workbook", or "Book" in older files) of an OLE2
// compound document. Throws an Error naming the source when the container is
// unreadable or holds no workbook stream.
std::vector<std::uint8_t> read_workbook_stream(const ByteSource& source);

}  // namespace hvac::io::xls
