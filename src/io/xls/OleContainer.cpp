/*
 * Opens an OLE2 compound file and reads streams from it by path, above all the workbook stream of
 * an Excel file. The constructor checks the header and loads the allocation table first, because
 * the directory and the mini allocation table are themselves chains of sectors linked through it;
 * the directory tree is then flattened into a list of paths. read_stream looks a path up in that
 * list, and read_entry collects the bytes by following the stream's chain through fat_ or, for
 * small streams, mini_fat_. Damage found on the way goes to fail, which throws an Error naming the
 * file.
 */
#include "io/xls/OleContainer.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "io/util/Error.h"
#include "io/xls/ByteReader.h"

namespace hvac::io::xls {

namespace {

constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::size_t kHeaderBytes = 512;
constexpr std::size_t kHeaderFatIds = 109;
constexpr std::size_t kEntryBytes = 128;
constexpr unsigned kMiniShift = 6;
// Sector numbers above this are markers, such as the two below, and must not be turned into file
// offsets.
constexpr std::uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;

enum EntryType : std::uint8_t { kUnused = 0, kStorage = 1, kStreamEntry = 2, kRoot = 5 };

std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(le16(p)) | (static_cast<std::uint32_t>(le16(p + 2)) << 16);
}
std::uint64_t le64(const std::uint8_t* p) {
    return le32(p) | (static_cast<std::uint64_t>(le32(p + 4)) << 32);
}

std::string utf8(const std::u16string& name) {
    std::string out;
    append_utf8(out, name);
    return out;
}

// Only ASCII letters are folded; the bytes of other UTF-8 characters have to match exactly.
char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return fold(x) == fold(y); });
}

// Rounds up by testing the remainder instead of adding to the size first, so a huge size from the
// file cannot wrap around. With shift 9, 1000 bytes give 1 + 1 = 2 sectors and 1024 bytes give 2 +
// 0.
std::uint64_t sectors_for(std::uint64_t bytes, unsigned shift) {
    return (bytes >> shift) + ((bytes & ((std::uint64_t{1} << shift) - 1)) != 0);
}

}  // namespace

bool has_ole2_signature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= sizeof kSignature &&
           std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin());
}

OleContainer::OleContainer(const ByteSource& source) : source_(source) {
    if (source_.size() < kHeaderBytes) fail("the file is shorter than the container's header");
    std::array<std::uint8_t, kHeaderBytes> h{};
    source_.read(0, h);
    if (!has_ole2_signature(h)) fail("no compound file signature");
    if (le16(&h[0x1C]) != 0xFFFE) fail("unknown byte order mark");
    // The shift must be checked before sector_size() or any offset is worked out from it, and
    // version3_ and mini_cutoff_ must be set before the directory and the streams are read.
    sector_shift_ = le16(&h[0x1E]);
    if (sector_shift_ != 9 && sector_shift_ != 12)
        fail(fmt::format("sector size 2^{} is neither 512 nor 4096 bytes", sector_shift_));
    if (le16(&h[0x20]) != kMiniShift) fail("mini sector size is not 64 bytes");
    version3_ = le16(&h[0x1A]) == 3;
    mini_cutoff_ = le32(&h[0x38]);
    // The header takes up the first sector, so it is not counted. The min keeps the subtraction
    // from wrapping when a file with 4096-byte sectors is shorter than one sector. A partial last
    // sector counts: 1600 bytes with 512-byte sectors leave 1088, which makes 3 sectors.
    const std::uint64_t data_bytes = source_.size() - std::min<std::uint64_t>(source_.size(), sector_size());
    file_sectors_ = sectors_for(data_bytes, sector_shift_);

    read_fat(h);
    read_directory(le32(&h[0x30]));
    read_mini_fat(le32(&h[0x3C]));
    list_streams();
}

void OleContainer::fail(const std::string& what) const {
    throw Error(fmt::format("{}: damaged .xls container ({})", shown_path(source_.name()), what));
}

// Sector 0 follows the header's sector, hence the + 1: with 512-byte sectors, sector 3 starts at 4
// << 9 = 2048. Widening to 64 bits first keeps large sector numbers from overflowing.
std::uint64_t OleContainer::sector_offset(std::uint32_t sector) const {
    return (std::uint64_t{sector} + 1) << sector_shift_;
}

void OleContainer::read_at(std::uint64_t offset, std::span<std::uint8_t> out,
                           const std::string& what) const {
    // Comparing with the space left avoids adding offset and length, which could overflow; the
    // subtraction is valid because the first test has already ruled out a larger offset.
    if (offset > source_.size() || out.size() > source_.size() - offset)
        fail(what + " lies past the end of the file, which is cut short or damaged");
    source_.read(offset, out);
}

void OleContainer::read_fat(std::span<const std::uint8_t> header) {
    const std::uint32_t fat_sectors = le32(&header[0x2C]);
    // The count is checked against the file's size before it is used to reserve memory.
    if (fat_sectors > file_sectors_) {
        fail(fmt::format("the header claims {} allocation table sectors in a file of {} sectors",
                         fat_sectors, file_sectors_));
    }
    std::vector<std::uint32_t> ids;
    ids.reserve(fat_sectors);
    for (std::size_t i = 0; i < kHeaderFatIds && ids.size() < fat_sectors; ++i)
        ids.push_back(le32(&header[0x4C + 4 * i]));

    // The ids past the first 109 are listed in a chain of extension sectors,
    // each ending with the number of the next.
    const std::size_t per_sector = sector_size() / 4 - 1;
    std::vector<std::uint8_t> sector(sector_size());
    std::vector<bool> seen;
    // The loop ends when enough ids are collected, not at an end marker, so the link in the last
    // extension sector needed is not checked. When the header's own list suffices, the body never
    // runs and seen stays empty. A 512-byte sector holds 127 ids and the link.
    for (std::uint32_t next = le32(&header[0x44]); ids.size() < fat_sectors;) {
        if (next > kMaxRegularSector || next >= file_sectors_) {
            fail(fmt::format("the allocation table lists {} of its {} sectors", ids.size(),
                             fat_sectors));
        }
        if (seen.empty()) seen.resize(file_sectors_);
        if (seen[next]) fail("the allocation table's extension sectors run in a loop");
        seen[next] = true;
        read_at(sector_offset(next), sector, "an allocation table extension sector");
        for (std::size_t i = 0; i < per_sector && ids.size() < fat_sectors; ++i)
            ids.push_back(le32(&sector[4 * i]));
        next = le32(&sector[4 * per_sector]);
    }

    // Table sectors are appended in the order listed, because the position in fat_ is the sector
    // number and the value there is the next sector in its chain. With 512-byte sectors, entry 5
    // of the third table sector becomes fat_[2 * 128 + 5], the link of sector 261.
    fat_.reserve(std::size_t{fat_sectors} * (sector_size() / 4));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::uint32_t id = ids[i];
        if (id > kMaxRegularSector)
            fail(fmt::format("the allocation table lists {} of its {} sectors", i, fat_sectors));
        if (id >= file_sectors_)
            fail(fmt::format(
                "allocation table sector {} lies past the end of the file, which is cut short or "
                "damaged",
                id));
        read_at(sector_offset(id), sector, "an allocation table sector");
        for (std::size_t k = 0; k < sector_size() / 4; ++k) fat_.push_back(le32(&sector[4 * k]));
    }
}

// Collects the sector numbers of one chain in order. Without a count it follows the links up to
// the end marker. With a count it stops after that many, even if the chain goes on, and a chain
// that ends sooner fails; a count of zero returns at once without looking at start. Numbers are
// checked against the table, not the file's length, so callers still rely on read_at for that.
std::vector<std::uint32_t> OleContainer::chain(const std::vector<std::uint32_t>& table,
                                               std::uint32_t start,
                                               std::optional<std::uint64_t> count,
                                               const std::string& what) const {
    std::vector<std::uint32_t> out;
    if (count) {
        if (*count == 0) return out;
        if (*count > table.size())
            fail(fmt::format("{} claims {} sectors, more than the file has", what, *count));
        out.reserve(static_cast<std::size_t>(*count));
    }
    std::vector<bool> seen(table.size());
    for (std::uint32_t sector = start; !count || out.size() < *count; sector = table[sector]) {
        if (sector == kEndOfChain && !count) break;
        if (sector == kEndOfChain || sector == kFreeSector) {
            fail(fmt::format("{} ends after {} of its {} sectors", what, out.size(), *count));
        }
        // This has to come before the number is used as an index, both in seen and in the loop's
        // step to table[sector].
        if (sector > kMaxRegularSector || sector >= table.size())
            fail(fmt::format("{} refers to sector {}, which does not exist", what, sector));
        if (seen[sector]) fail(fmt::format("{} runs in a loop at sector {}", what, sector));
        seen[sector] = true;
        out.push_back(sector);
    }
    return out;
}

void OleContainer::read_directory(std::uint32_t start) {
    const std::vector<std::uint32_t> sectors = chain(fat_, start, std::nullopt, "the directory");
    std::vector<std::uint8_t> sector(sector_size());
    for (std::uint32_t id : sectors) {
        read_at(sector_offset(id), sector, "a directory sector");
        for (std::size_t at = 0; at + kEntryBytes <= sector.size(); at += kEntryBytes) {
            const std::uint8_t* e = &sector[at];
            Entry entry;
            // The name's length counts its closing zero, in bytes.
            const std::size_t units = std::min<std::size_t>(le16(e + 0x40) / 2, 32);
            // The cap of 32 units keeps a wrong length from reaching past the 64-byte name field
            // into the fields behind it. "Workbook" has a stored length of 18 bytes, so 9 units,
            // and the loop stops at the ninth, the closing zero.
            for (std::size_t i = 0; i < units; ++i) {
                const char16_t c = le16(e + 2 * i);
                if (c == 0) break;
                entry.name.push_back(c);
            }
            entry.type = e[0x42];
            entry.left = le32(e + 0x44);
            entry.right = le32(e + 0x48);
            entry.child = le32(e + 0x4C);
            entry.start = le32(e + 0x74);
            // Version 3 files keep sizes below 4 GiB, and some writers left
            // garbage in the upper half.
            entry.size = version3_ ? le32(e + 0x78) : le64(e + 0x78);
            // Unused entries are kept too, since left, right and child are indexes into this list
            // and dropping one would shift those after it.
            entries_.push_back(std::move(entry));
        }
    }
    // Later code uses entries_[0] as the root without looking again.
    if (entries_.empty() || entries_[0].type != kRoot) fail("the directory has no root entry");
}

void OleContainer::read_mini_fat(std::uint32_t start) {
    // A file without small streams may have no such table. mini_fat_ then stays empty, and chain
    // rejects any non-empty stream that needs it.
    if (start == kEndOfChain || start == kFreeSector) return;
    const std::vector<std::uint32_t> sectors =
        chain(fat_, start, std::nullopt, "the mini allocation table");
    std::vector<std::uint8_t> sector(sector_size());
    mini_fat_.reserve(sectors.size() * (sector_size() / 4));
    for (std::uint32_t id : sectors) {
        read_at(sector_offset(id), sector, "a mini allocation table sector");
        for (std::size_t i = 0; i < sector_size() / 4; ++i) mini_fat_.push_back(le32(&sector[4 * i]));
    }
}

// Walks the directory tree with its own stack, so a deep tree cannot exhaust the call stack. Left
// and right lead to siblings in the same folder, while a storage's child leads inside it: stream B
// in storage A is listed as "A/B".
void OleContainer::list_streams() {
    struct Visit {
        std::uint32_t entry;
        std::uint32_t parent;
        std::string folder;
    };
    std::vector<bool> seen(entries_.size());
    // Marking the root as seen makes a link back to it count as a loop.
    seen[0] = true;
    std::vector<Visit> todo{{entries_[0].child, 0, ""}};
    while (!todo.empty()) {
        Visit v = std::move(todo.back());
        todo.pop_back();
        if (v.entry == kNoEntry) continue;
        if (v.entry >= entries_.size()) {
            fail(fmt::format("directory entry {} links to entry {}, which does not exist",
                             v.parent, v.entry));
        }
        if (seen[v.entry])
            fail(fmt::format("the directory tree runs in a loop at entry {}", v.entry));
        seen[v.entry] = true;
        const Entry& e = entries_[v.entry];
        if (e.type == kRoot) fail(fmt::format("directory entry {} is a second root", v.entry));
        todo.push_back({e.right, v.entry, v.folder});
        const std::string path = v.folder + utf8(e.name);
        if (e.type == kStorage) todo.push_back({e.child, v.entry, path + "/"});
        if (e.type == kStreamEntry) {
            // streams_ and stream_entries_ grow together, as read_stream uses one index for both.
            streams_.push_back({path, e.size});
            stream_entries_.push_back(v.entry);
        }
        todo.push_back({e.left, v.entry, v.folder});
    }
}

// Returns the first stream whose path matches without regard to ASCII case, or nullopt if there is
// none. Damage met while reading a stream that was found throws instead.
std::optional<std::vector<std::uint8_t>> OleContainer::read_stream(std::string_view path) const {
    for (std::size_t i = 0; i < streams_.size(); ++i) {
        if (same_name(streams_[i].path, path))
            return read_entry(entries_[stream_entries_[i]], streams_[i].path);
    }
    return std::nullopt;
}

std::vector<std::uint8_t> OleContainer::read_entry(const Entry& entry,
                                                   const std::string& path) const {
    const std::string what = fmt::format("stream \"{}\"", path);
    // Checked before anything is allocated: no stream holds more than the file.
    if (entry.size > source_.size())
        fail(fmt::format("{} claims {} bytes in a file of {}", what, entry.size, source_.size()));
    std::vector<std::uint8_t> out(static_cast<std::size_t>(entry.size));
    // The header's cutoff decides where a stream lives: sizes from the cutoff up use regular
    // sectors, smaller ones the mini stream.
    if (entry.size >= mini_cutoff_) {
        const std::size_t step = sector_size();
        // The number of sectors follows from the size, and the last one may be used in part: 1200
        // bytes take 3 sectors of 512, with 1200 - 1024 = 176 bytes read from the third.
        const auto sectors = chain(fat_, entry.start, sectors_for(entry.size, sector_shift_), what);
        for (std::size_t i = 0; i < sectors.size(); ++i) {
            const std::size_t at = i * step;
            read_at(sector_offset(sectors[i]),
                    std::span(out).subspan(at, std::min(step, out.size() - at)), what);
        }
        return out;
    }
    // Small streams live in 64-byte pieces of the mini stream, which is itself
    // the root entry's chain of regular sectors.
    const Entry& root = entries_[0];
    if (root.size > source_.size()) fail("the mini stream is larger than the file");
    const auto mini_sectors = chain(fat_, root.start, sectors_for(root.size, sector_shift_),
                                    "the mini stream");
    const auto pieces = chain(mini_fat_, entry.start, sectors_for(entry.size, kMiniShift), what);
    constexpr std::size_t kPiece = std::size_t{1} << kMiniShift;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::uint64_t in_mini = std::uint64_t{pieces[i]} << kMiniShift;
        const std::size_t at = i * kPiece;
        const std::size_t n = std::min(kPiece, out.size() - at);
        // This also guards the index below: a piece that ends within root.size starts in a sector
        // that mini_sectors covers. For piece 20 with 512-byte sectors, in_mini is 1280, which is
        // byte 256 of the mini stream's third sector.
        if (in_mini + n > root.size) fail(what + " lies past the end of the mini stream");
        // A 64-byte piece never straddles two sectors.
        const std::uint64_t offset = sector_offset(mini_sectors[in_mini >> sector_shift_]) +
                                     (in_mini & (sector_size() - 1));
        read_at(offset, std::span(out).subspan(at, n), what);
    }
    return out;
}

std::vector<std::uint8_t> read_workbook_stream(const ByteSource& source) {
    std::array<std::uint8_t, sizeof kSignature> start{};
    // A source shorter than the signature leaves start zeroed, so it fails the test below. Testing
    // here, before the container is opened, reports a file of another kind as such and not as a
    // damaged container.
    if (source.size() >= start.size()) source.read(0, start);
    if (!has_ole2_signature(start))
        throw Error(shown_path(source.name()) + ": not a legacy Excel (.xls) file");
    OleContainer container(source);
    // "Workbook" is tried first and wins if the container holds both.
    for (const char* name : {"Workbook", "Book"}) {
        if (auto stream = container.read_stream(name)) return std::move(*stream);
    }
    throw Error(shown_path(source.name()) + ": no workbook stream in the .xls container");
}

}  // namespace hvac::io::xls
