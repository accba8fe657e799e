#include "io/workbook/Deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace hvac::io;

namespace {

// zlib's raw inflate of a whole stream; fails the test on any error.
std::string inflate_raw(const std::vector<std::uint8_t>& data) {
    z_stream s{};
    EXPECT_EQ(inflateInit2(&s, -15), Z_OK);
    std::string out;
    s.next_in = const_cast<Bytef*>(data.data());
    s.avail_in = static_cast<uInt>(data.size());
    char buf[65536];
    int ret = Z_OK;
    while (ret == Z_OK) {
        s.next_out = reinterpret_cast<Bytef*>(buf);
        s.avail_out = sizeof buf;
        ret = inflate(&s, Z_NO_FLUSH);
        out.append(buf, sizeof buf - s.avail_out);
    }
    EXPECT_EQ(ret, Z_STREAM_END) << "the joined stream does not end with its final block";
    EXPECT_EQ(s.avail_in, 0u) << "bytes after the final block";
    inflateEnd(&s);
    return out;
}

std::vector<std::uint8_t> joined(const std::vector<std::vector<std::uint8_t>>& pieces) {
    std::vector<std::uint8_t> all;
    for (const auto& p : pieces) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Sheet-like text: rows of cells with repeating structure and varying numbers.
std::string sheet_text(std::size_t bytes, unsigned seed) {
    std::mt19937 rng(seed);
    std::string text;
    for (int r = 1; text.size() < bytes; ++r) {
        text += "<row r=\"" + std::to_string(r) + "\" ht=\"17.75\" customHeight=\"1\">";
        for (int c = 0; c < 41; ++c) {
            text += "<c r=\"" + std::string(1, static_cast<char>('A' + c % 26)) +
                    std::to_string(r) + "\" s=\"" + std::to_string(rng() % 67) + "\"";
            text += rng() % 3 ? "/>" : "><v>" + std::to_string(rng() % 100000) + "</v></c>";
        }
        text += "</row>";
    }
    text.resize(bytes);
    return text;
}

std::string noise(std::size_t bytes, unsigned seed) {
    std::mt19937 rng(seed);
    std::string text(bytes, '\0');
    for (char& c : text) c = static_cast<char>(rng());
    return text;
}

struct PieceCase {
    const char* name;
    std::vector<std::string> pieces;
};

// Pieces deflated on their own and joined inflate to the text they came from,
// whatever they hold: nothing, one byte, incompressible bytes (stored blocks),
// long runs (long matches), and sheet text in pieces of many blocks.
TEST(Deflate, JoinedPiecesInflateToTheWholeText) {
    const PieceCase cases[] = {
        {"one empty piece", {""}},
        {"one byte, then empty", {"x", ""}},
        {"single bytes", {"a", "b", "c"}},
        {"noise", {noise(70000, 1), noise(3, 2), noise(200000, 3)}},
        {"runs", {std::string(300000, 'a'), std::string(1, 'b'), std::string(100000, 'a')}},
        {"sheet text", {sheet_text(1 << 20, 4), sheet_text(700001, 5), sheet_text(10, 6)}},
        {"mixed",
         {sheet_text(50000, 7), noise(40000, 8), std::string(70000, ' '), sheet_text(9, 9)}},
    };
    for (const PieceCase& c : cases) {
        for (int level : {1, 6, 12}) {
            SCOPED_TRACE(std::string(c.name) + ", level " + std::to_string(level));
            std::vector<std::vector<std::uint8_t>> pieces;
            std::string whole;
            for (std::size_t i = 0; i < c.pieces.size(); ++i) {
                const bool last = i + 1 == c.pieces.size();
                pieces.push_back(
                    deflate_piece(c.pieces[i].data(), c.pieces[i].size(), last, level));
                whole += c.pieces[i];
                if (!last) {
                    // A joinable piece ends with the empty stored block's length pair.
                    ASSERT_GE(pieces.back().size(), 4u);
                    EXPECT_EQ(pieces.back()[pieces.back().size() - 1], 0xFF);
                    EXPECT_EQ(pieces.back()[pieces.back().size() - 3], 0x00);
                }
            }
            EXPECT_EQ(inflate_raw(joined(pieces)), whole);
        }
    }
}

// A part's bytes depend on its text alone: one worker without threads and
// several in parallel give the same pieces, CRC and size, also when parts are
// finished one after another without waiting (a sheet's deflate running
// beside the next sheet's layout) and their pieces taken later, in any order.
TEST(Deflate, PartIsTheSameWithOneWorkerOrMany) {
    std::vector<std::vector<std::string>> texts(3);
    for (unsigned i = 0; i < 12; ++i) texts[i % 3].push_back(sheet_text(100000 + 37 * i, i));
    texts[0].push_back(noise(5000, 99));
    texts[2].push_back("x");

    std::vector<std::vector<std::vector<std::vector<std::uint8_t>>>> results;
    for (unsigned workers : {1u, 2u, 5u}) {
        SCOPED_TRACE(workers);
        DeflatePool pool(workers);
        std::vector<std::unique_ptr<DeflatedPart>> parts;
        for (const auto& part_texts : texts) {
            parts.push_back(std::make_unique<DeflatedPart>(pool));
            for (const auto& t : part_texts) parts.back()->write(t);
            parts.back()->finish();
        }
        std::vector<std::vector<std::vector<std::uint8_t>>> pieces(texts.size());
        for (std::size_t i = texts.size(); i-- > 0;) {
            std::string whole;
            for (const auto& t : texts[i]) whole += t;
            DeflatedPart& part = *parts[i];
            pieces[i] = part.pieces();
            EXPECT_EQ(part.size(), whole.size());
            EXPECT_EQ(part.crc32(), crc32(0, reinterpret_cast<const Bytef*>(whole.data()),
                                          static_cast<uInt>(whole.size())));
            EXPECT_EQ(inflate_raw(joined(pieces[i])), whole);
            EXPECT_EQ(part.pieces(), pieces[i]) << "taken twice";
        }
        results.push_back(std::move(pieces));
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0], results[2]);
}

TEST(Deflate, EmptyPartIsOneFinalBlock) {
    DeflatePool pool(3);
    DeflatedPart part(pool);
    part.finish();
    EXPECT_EQ(part.size(), 0u);
    EXPECT_EQ(inflate_raw(joined(part.pieces())), "");
}

}  // namespace
