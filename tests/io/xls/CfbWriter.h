/*
 * Lays out a whole compound file in memory and returns its bytes with the positions a test needs
 * to find its structures again. write_cfb turns the stream paths into a tree of nodes, numbers
 * them as directory entries, and plans the sectors by appending chains to the allocation table.
 * Only when the table's own size is settled does it allocate the bytes and fill them in. A
 * sector's number is its index in that table, so the order of allocation is the order in the file.
 * CfbFile's accessors then read and patch the finished bytes.
 */
#pragma once

// A small compound file (OLE2) writer for test fixtures: streams of any size
// (small ones in the mini stream), storages from "/" in names, 512- or
// 4096-byte sectors, and allocation table extension sectors when the table
// outgrows the header. It reports where it put everything, so that tests can
// damage a container at a known place.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hvac::test {

struct CfbStream {
    std::u16string path;  // "Workbook", or "Storage/Stream"
    std::vector<std::uint8_t> data;
};

struct CfbFile {
    static constexpr std::uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kNone = 0xFFFFFFFF;

    std::vector<std::uint8_t> bytes;
    // Sector size as a power of two: 9 gives 512 bytes, 12 gives 4096.
    unsigned shift = 9;
    std::uint32_t directory_sector = kEnd;
    std::uint32_t mini_fat_sector = kEnd;
    std::vector<std::uint32_t> fat_sectors, difat_sectors;
    // The root, entry 0, is not listed.
    std::map<std::u16string, std::uint32_t> entry_of;  // directory entry of each path

    // The header takes up one full sector before sector 0, hence the + 1: with 512-byte sectors,
    // sector 3 starts at byte 2048.
    std::size_t sector_offset(std::uint32_t s) const { return (std::size_t{s} + 1) << shift; }
    // The byte offset of directory entry `e` (entries 0 .. sector size / 128 - 1
    // lie in the first directory sector; later ones follow the directory chain).
    std::size_t entry_offset(std::uint32_t e) const {
        // With 512-byte sectors there are 4 entries to a sector, so entry 6 takes one step along
        // the chain and lies 256 bytes into that sector.
        const std::uint32_t per = (1u << shift) / 128;
        std::uint32_t s = directory_sector;
        for (std::uint32_t i = 0; i < e / per; ++i) s = fat_entry(s);
        return sector_offset(s) + (e % per) * 128;
    }
    std::size_t fat_entry_offset(std::uint32_t s) const {
        const std::uint32_t per = (1u << shift) / 4;
        return sector_offset(fat_sectors[s / per]) + (s % per) * 4;
    }
    // Reads the bytes as they stand now, so once a test has damaged a directory link in the table,
    // entry_offset follows the damaged chain.
    std::uint32_t fat_entry(std::uint32_t s) const { return u32(fat_entry_offset(s)); }
    std::uint32_t u32(std::size_t at) const {
        // The top byte is widened to unsigned before the shift, because shifting it as an int
        // could reach the sign bit.
        return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
               (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
    }
    void set_u32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    void set_u64(std::size_t at, std::uint64_t v) {
        set_u32(at, static_cast<std::uint32_t>(v));
        set_u32(at + 4, static_cast<std::uint32_t>(v >> 32));
    }
    // Fields of a directory entry.
    static constexpr std::size_t kLeft = 0x44, kRight = 0x48, kChild = 0x4C, kStart = 0x74,
                                 kSize = 0x78;
    // Throws std::out_of_range for a path that was not written.
    std::uint32_t entry_field(const std::u16string& path, std::size_t field) const {
        return u32(entry_offset(entry_of.at(path)) + field);
    }
};

namespace cfb_detail {

struct Node {
    std::u16string name;
    bool storage = false;
    // Points into the caller's streams without copying; null for storages and the root.
    const std::vector<std::uint8_t>* data = nullptr;
    // Ordered by plain string comparison, which is not the directory order, so the children are
    // sorted again with name_less before they are numbered.
    std::map<std::u16string, std::unique_ptr<Node>> children;
    std::uint32_t id = 0, start = CfbFile::kEnd;
    std::uint64_t size = 0;
    std::uint32_t left = CfbFile::kNone, right = CfbFile::kNone, child = CfbFile::kNone;
    bool red = false;
};

// The order of the format's directory trees: shorter names first, then by
// upper-cased characters.
inline bool name_less(const std::u16string& a, const std::u16string& b) {
    // Length decides first, so "Z" comes before "AA".
    if (a.size() != b.size()) return a.size() < b.size();
    auto up = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (up(a[i]) != up(b[i])) return up(a[i]) < up(b[i]);
    }
    return false;
}

// A balanced red-black tree over `nodes` (sorted): built by halving, with the
// nodes of an incomplete deepest level red so that every path has as many
// black nodes.
inline std::uint32_t build_tree(std::vector<Node*>& nodes, std::size_t lo, std::size_t hi,
                                int depth, int deepest, bool perfect) {
    if (lo >= hi) return CfbFile::kNone;
    const std::size_t mid = lo + (hi - lo) / 2;
    Node* n = nodes[mid];
    // With 5 nodes the middle one is the root, nodes 1 and 4 are its children, and nodes 0 and 3
    // fill part of level 2 and become red. With 7 nodes all levels are full and everything stays
    // black.
    n->red = !perfect && depth == deepest;
    n->left = build_tree(nodes, lo, mid, depth + 1, deepest, perfect);
    n->right = build_tree(nodes, mid + 1, hi, depth + 1, deepest, perfect);
    return n->id;
}

// Little-endian; the vector must already reach past at + 1, since nothing is appended.
inline void put_u16(std::vector<std::uint8_t>& b, std::size_t at, unsigned v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void put_u32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    put_u16(b, at, v & 0xFFFF);
    put_u16(b, at + 2, v >> 16);
}

}  // namespace cfb_detail

inline CfbFile write_cfb(const std::vector<CfbStream>& streams, unsigned shift = 9) {
    using namespace cfb_detail;
    const std::size_t ss = std::size_t{1} << shift;
    const std::uint32_t per_fat = static_cast<std::uint32_t>(ss / 4);
    CfbFile file;
    file.shift = shift;

    Node root;
    root.name = u"Root Entry";
    root.storage = true;
    for (const auto& s : streams) {
        Node* at = &root;
        std::size_t from = 0;
        for (std::size_t slash; (slash = s.path.find(u'/', from)) != std::u16string::npos;
             from = slash + 1) {
            // Streams that share a folder share its node, which is created the first time the
            // folder is named.
            auto& sub = at->children[s.path.substr(from, slash - from)];
            if (!sub) {
                sub = std::make_unique<Node>();
                sub->name = s.path.substr(from, slash - from);
                sub->storage = true;
            }
            at = sub.get();
        }
        auto& leaf = at->children[s.path.substr(from)];
        // A path given twice keeps the data of the later stream.
        leaf = std::make_unique<Node>();
        leaf->name = s.path.substr(from);
        leaf->data = &s.data;
    }
    // Entry ids in depth-first order, root first.
    std::vector<Node*> all{&root};
    std::map<const Node*, std::u16string> paths;
    std::function<void(Node*, const std::u16string&)> number = [&](Node* n,
                                                                  const std::u16string& folder) {
        std::vector<Node*> kids;
        for (auto& [name, kid] : n->children) kids.push_back(kid.get());
        std::sort(kids.begin(), kids.end(),
                  [](const Node* a, const Node* b) { return name_less(a->name, b->name); });
        for (Node* k : kids) {
            // Siblings get consecutive ids before their own children get any: for "A/X" and "B"
            // the ids are A 1, B 2, X 3. The ids must be set before build_tree, which stores them
            // as links.
            k->id = static_cast<std::uint32_t>(all.size());
            all.push_back(k);
            paths[k] = folder + k->name;
        }
        // The lowest level needed to hold all children, counted from 0: for 5 children it is 2, as
        // two levels hold 3 nodes and three hold 7.
        int deepest = 0;
        while ((std::size_t{1} << (deepest + 1)) - 1 < kids.size()) ++deepest;
        const bool perfect = ((kids.size() + 1) & kids.size()) == 0;
        n->child = build_tree(kids, 0, kids.size(), 0, deepest, perfect);
        for (Node* k : kids) {
            if (k->storage) number(k, paths[k] + u"/");
        }
    };
    number(&root, u"");

    // Sector plan: big streams, mini stream, mini table, directory, then the
    // allocation table and its extension sectors.
    std::vector<std::uint32_t> fat;
    // Appends one chain of consecutive sectors and returns its first. With 3 sectors planned, a
    // count of 3 adds the entries 4, 5 and kEnd and returns 3; a count of 0 adds nothing and
    // returns kEnd.
    auto allocate = [&](std::size_t count) {
        const auto first = static_cast<std::uint32_t>(fat.size());
        for (std::size_t i = 0; i < count; ++i)
            fat.push_back(i + 1 < count ? first + static_cast<std::uint32_t>(i) + 1 : CfbFile::kEnd);
        return count ? first : CfbFile::kEnd;
    };
    std::vector<std::uint8_t> mini;
    std::vector<std::uint32_t> mini_fat;
    for (Node* n : all) {
        if (!n->data) continue;
        n->size = n->data->size();
        // The limit must equal the cutoff written to the header at 0x38, by which a reader decides
        // which table a stream's start refers to. An empty stream takes neither branch and keeps
        // kEnd as its start.
        if (n->size >= 4096) {
            n->start = allocate((n->size + ss - 1) / ss);
        } else if (n->size > 0) {
            // A stream of 100 bytes takes 2 pieces of 64. If 3 pieces are already in use, it
            // starts at 3 and adds the entries 4 and kEnd.
            const std::size_t pieces = (n->size + 63) / 64;
            n->start = static_cast<std::uint32_t>(mini_fat.size());
            for (std::size_t i = 0; i < pieces; ++i)
                mini_fat.push_back(i + 1 < pieces ? n->start + static_cast<std::uint32_t>(i) + 1
                                                  : CfbFile::kEnd);
            mini.insert(mini.end(), n->data->begin(), n->data->end());
            // Pads to a whole piece, so that the next stream begins where its start number says.
            mini.resize(mini_fat.size() * 64);
        }
    }
    // The root entry's start and size describe the mini stream, which itself lies in ordinary
    // sectors.
    root.size = mini.size();
    root.start = allocate((mini.size() + ss - 1) / ss);
    const std::size_t mini_fat_sectors = (mini_fat.size() * 4 + ss - 1) / ss;
    file.mini_fat_sector = allocate(mini_fat_sectors);
    const std::size_t dir_sectors = (all.size() * 128 + ss - 1) / ss;
    file.directory_sector = allocate(dir_sectors);
    std::size_t nfat = 1, ndifat = 0;
    // The table must also cover its own sectors and the extension sectors, so it grows until
    // everything fits. With 512-byte sectors, 127 planned sectors fit one table sector together
    // with the table itself; 128 need two.
    for (;;) {
        // The header lists the first 109 table sectors. Each extension sector lists per_fat - 1
        // more and keeps its last slot for the link to the next, so at 512 bytes 110 table sectors
        // need one extension and 237 need two.
        ndifat = nfat > 109 ? (nfat - 109 + per_fat - 2) / (per_fat - 1) : 0;
        if (fat.size() + nfat + ndifat <= nfat * per_fat) break;
        ++nfat;
    }
    for (std::size_t i = 0; i < nfat; ++i) {
        file.fat_sectors.push_back(static_cast<std::uint32_t>(fat.size()));
        // Table and extension sectors belong to no chain; the format marks them with reserved
        // values of their own.
        fat.push_back(0xFFFFFFFD);
    }
    for (std::size_t i = 0; i < ndifat; ++i) {
        file.difat_sectors.push_back(static_cast<std::uint32_t>(fat.size()));
        fat.push_back(0xFFFFFFFC);
    }
    // Taken before the table is padded, because the free entries added next have no sectors in the
    // file.
    const std::size_t used = fat.size();
    fat.resize(nfat * per_fat, CfbFile::kFree);

    std::vector<std::uint8_t>& b = file.bytes;
    // The zero fill also provides the sector padding, the name terminators and the fields not set
    // below.
    b.assign(ss + used * ss, 0);
    // Header.
    const std::uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(sig, sig + 8, b.begin());
    put_u16(b, 0x18, 0x3E);
    put_u16(b, 0x1A, shift == 9 ? 3 : 4);
    put_u16(b, 0x1C, 0xFFFE);
    put_u16(b, 0x1E, shift);
    put_u16(b, 0x20, 6);
    // The format requires a directory sector count of 0 with 512-byte sectors.
    put_u32(b, 0x28, shift == 9 ? 0 : static_cast<std::uint32_t>(dir_sectors));
    put_u32(b, 0x2C, static_cast<std::uint32_t>(nfat));
    put_u32(b, 0x30, file.directory_sector);
    put_u32(b, 0x38, 4096);
    put_u32(b, 0x3C, file.mini_fat_sector);
    put_u32(b, 0x40, static_cast<std::uint32_t>(mini_fat_sectors));
    put_u32(b, 0x44, ndifat ? file.difat_sectors[0] : CfbFile::kEnd);
    put_u32(b, 0x48, static_cast<std::uint32_t>(ndifat));
    for (std::size_t i = 0; i < 109; ++i)
        put_u32(b, 0x4C + 4 * i, i < nfat ? file.fat_sectors[i] : CfbFile::kFree);

    auto sector = [&](std::uint32_t s) { return file.sector_offset(s); };
    for (Node* n : all) {
        if (n->data && n->size >= 4096) std::copy(n->data->begin(), n->data->end(), b.begin() + sector(n->start));
    }
    if (!mini.empty()) std::copy(mini.begin(), mini.end(), b.begin() + sector(root.start));
    // Indexing on past the first sector works because allocate hands out consecutive sectors. With
    // no small streams both loops are empty, so the kEnd start is never turned into an offset.
    for (std::size_t i = 0; i < mini_fat.size(); ++i)
        put_u32(b, sector(file.mini_fat_sector) + 4 * i, mini_fat[i]);
    for (std::size_t i = mini_fat.size(); i < mini_fat_sectors * ss / 4; ++i)
        put_u32(b, sector(file.mini_fat_sector) + 4 * i, CfbFile::kFree);
    for (std::size_t i = 0; i < nfat; ++i) {
        for (std::size_t k = 0; k < per_fat; ++k)
            put_u32(b, sector(file.fat_sectors[i]) + 4 * k, fat[i * per_fat + k]);
    }
    for (std::size_t i = 0; i < ndifat; ++i) {
        const std::size_t at = sector(file.difat_sectors[i]);
        for (std::size_t k = 0; k + 1 < per_fat; ++k) {
            // With 512-byte sectors, extension 0 lists table sectors 109 to 235 and extension 1
            // goes on from 236.
            const std::size_t f = 109 + i * (per_fat - 1) + k;
            put_u32(b, at + 4 * k, f < nfat ? file.fat_sectors[f] : CfbFile::kFree);
        }
        put_u32(b, at + ss - 4, i + 1 < ndifat ? file.difat_sectors[i + 1] : CfbFile::kEnd);
    }
    // Directory, then unused entries up to the end of its last sector.
    for (std::size_t e = 0; e < dir_sectors * ss / 128; ++e) {
        const std::size_t at = sector(file.directory_sector) + e * 128;
        // Unused entries need explicit "none" links, since a zero would refer to entry 0, the
        // root.
        put_u32(b, at + 0x44, CfbFile::kNone);
        put_u32(b, at + 0x48, CfbFile::kNone);
        put_u32(b, at + 0x4C, CfbFile::kNone);
        if (e >= all.size()) continue;
        const Node* n = all[e];
        for (std::size_t i = 0; i < n->name.size(); ++i) put_u16(b, at + 2 * i, n->name[i]);
        // The length is in bytes and includes the terminator: 18 for "Workbook". The name field
        // ends at 0x40, so a name may have at most 31 characters.
        put_u16(b, at + 0x40, static_cast<unsigned>(2 * (n->name.size() + 1)));
        b[at + 0x42] = e == 0 ? 5 : n->storage ? 1 : 2;
        b[at + 0x43] = n->red ? 0 : 1;
        put_u32(b, at + 0x44, n->left);
        put_u32(b, at + 0x48, n->right);
        put_u32(b, at + 0x4C, n->child);
        // A storage has no data and gets 0; the root is the exception, as its start leads to the
        // mini stream.
        put_u32(b, at + 0x74, n->storage && e != 0 ? 0 : n->start);
        put_u32(b, at + 0x78, static_cast<std::uint32_t>(n->size));
        put_u32(b, at + 0x7C, static_cast<std::uint32_t>(n->size >> 32));
        // `paths` has no key for the root, so looking up entry 0 would throw.
        if (e) file.entry_of[paths.at(n)] = static_cast<std::uint32_t>(e);
    }
    return file;
}

}  // namespace hvac::test
