#include "io/workbook/Deflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <array>
#include <cstring>
#include <new>

#include "io/util/Error.h"
#include "platform/System.h"

namespace hvac::io {

namespace {

// libdeflate always marks the last block of what it compresses as final, and
// a decoder stops there. Joining pieces needs the position of that block's
// header, which only a walk through the piece's blocks gives; this walker
// decodes the Huffman codes without producing any output.
class BlockWalker {
  public:
    BlockWalker(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    struct Result {
        std::size_t final_header_bit;  // where the final block's header starts
        std::size_t end_bit;           // one past the final block's last bit
    };

    Result walk() {
        for (;;) {
            const std::size_t header = pos_;
            const bool final_block = bits(1) != 0;
            switch (bits(2)) {
                case 0:
                    stored_block();
                    break;
                case 1:
                    fixed_block();
                    break;
                case 2:
                    dynamic_block();
                    break;
                default:
                    corrupt();
            }
            if (final_block) return {header, pos_};
        }
    }

  private:
    static constexpr int kMaxBits = 15;
    static constexpr int kFastBits = 10;

    // Canonical code: counts per length and symbols in code order, plus a
    // table for codes of up to kFastBits bits read straight from the stream.
    struct Code {
        std::array<std::uint16_t, kMaxBits + 1> count{};
        std::vector<std::uint16_t> symbol;
        std::array<std::uint16_t, 1 << kFastBits> fast{};  // symbol << 4 | length; 0: slow
    };

    [[noreturn]] static void corrupt() { throw Error("deflate: corrupt compressed piece"); }

    std::uint32_t peek(int n) {
        const std::size_t byte = pos_ >> 3;
        std::uint64_t word = 0;
        if (byte + 8 <= size_) {
            std::memcpy(&word, data_ + byte, 8);
        } else {
            for (std::size_t i = byte; i < size_; ++i)
                word |= static_cast<std::uint64_t>(data_[i]) << (8 * (i - byte));
        }
        return static_cast<std::uint32_t>((word >> (pos_ & 7)) & ((1ull << n) - 1));
    }

    std::uint32_t bits(int n) {
        if (pos_ + static_cast<std::size_t>(n) > size_ * 8) corrupt();
        const std::uint32_t v = peek(n);
        pos_ += static_cast<std::size_t>(n);
        return v;
    }

    static void build(Code& code, const std::uint8_t* lengths, int n) {
        code.count.fill(0);
        code.fast.fill(0);
        for (int s = 0; s < n; ++s) ++code.count[lengths[s]];
        code.count[0] = 0;
        std::array<std::uint16_t, kMaxBits + 2> offset{};
        int left = 1;
        for (int len = 1; len <= kMaxBits; ++len) {
            left = left * 2 - code.count[len];
            if (left < 0) corrupt();  // over-subscribed
            offset[len + 1] = static_cast<std::uint16_t>(offset[len] + code.count[len]);
        }
        code.symbol.assign(static_cast<std::size_t>(n), 0);
        for (int s = 0; s < n; ++s) {
            if (lengths[s]) code.symbol[offset[lengths[s]]++] = static_cast<std::uint16_t>(s);
        }
        // Table entries: the code bits reversed, as they arrive in the stream.
        std::uint32_t next = 0;
        std::size_t index = 0;
        for (int len = 1; len <= kFastBits; ++len) {
            for (int k = 0; k < code.count[len]; ++k, ++next, ++index) {
                std::uint32_t reversed = 0;
                for (int b = 0; b < len; ++b) reversed |= ((next >> b) & 1u) << (len - 1 - b);
                const auto entry = static_cast<std::uint16_t>(code.symbol[index] << 4 | len);
                for (std::uint32_t fill = reversed; fill < (1u << kFastBits); fill += 1u << len)
                    code.fast[fill] = entry;
            }
            next <<= 1;
        }
    }

    int decode(const Code& code) {
        const std::uint16_t entry = code.fast[peek(kFastBits)];
        if (entry != 0) {
            const int len = entry & 15;
            if (pos_ + static_cast<std::size_t>(len) > size_ * 8) corrupt();
            pos_ += static_cast<std::size_t>(len);
            return entry >> 4;
        }
        // A longer code, one bit at a time.
        int first = 0, index = 0, value = 0;
        for (int len = 1; len <= kMaxBits; ++len) {
            value |= static_cast<int>(bits(1));
            const int count = code.count[len];
            if (value - first < count)
                return code.symbol[static_cast<std::size_t>(index + value - first)];
            index += count;
            first = (first + count) << 1;
            value <<= 1;
        }
        corrupt();
    }

    void stored_block() {
        pos_ = (pos_ + 7) & ~std::size_t{7};
        const std::uint32_t len = bits(16);
        const std::uint32_t nlen = bits(16);
        if ((len ^ 0xFFFFu) != nlen) corrupt();
        if (pos_ / 8 + len > size_) corrupt();
        pos_ += static_cast<std::size_t>(len) * 8;
    }

    void symbols(const Code& litlen, const Code& dist) {
        static constexpr std::uint8_t kLengthExtra[29] = {
            0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        for (;;) {
            const int sym = decode(litlen);
            if (sym < 256) continue;
            if (sym == 256) return;
            if (sym > 285) corrupt();
            bits(kLengthExtra[sym - 257]);
            const int d = decode(dist);
            if (d > 29) corrupt();
            if (d >= 4) bits(d / 2 - 1);
        }
    }

    void fixed_block() {
        if (!fixed_ready_) {
            std::uint8_t lengths[288];
            std::memset(lengths, 8, 144);
            std::memset(lengths + 144, 9, 112);
            std::memset(lengths + 256, 7, 24);
            std::memset(lengths + 280, 8, 8);
            build(fixed_litlen_, lengths, 288);
            std::uint8_t dist[30];
            std::memset(dist, 5, 30);
            build(fixed_dist_, dist, 30);
            fixed_ready_ = true;
        }
        symbols(fixed_litlen_, fixed_dist_);
    }

    void dynamic_block() {
        static constexpr std::uint8_t kOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                    11, 4,  12, 3, 13, 2, 14, 1, 15};
        const int nlen = static_cast<int>(bits(5)) + 257;
        const int ndist = static_cast<int>(bits(5)) + 1;
        const int ncode = static_cast<int>(bits(4)) + 4;
        if (nlen > 286 || ndist > 30) corrupt();
        std::uint8_t lengths[320] = {};
        for (int i = 0; i < ncode; ++i) lengths[kOrder[i]] = static_cast<std::uint8_t>(bits(3));
        build(lencode_, lengths, 19);
        std::memset(lengths, 0, sizeof lengths);
        int i = 0;
        while (i < nlen + ndist) {
            const int sym = decode(lencode_);
            if (sym < 16) {
                lengths[i++] = static_cast<std::uint8_t>(sym);
                continue;
            }
            std::uint8_t value = 0;
            int repeat = 0;
            if (sym == 16) {
                if (i == 0) corrupt();
                value = lengths[i - 1];
                repeat = 3 + static_cast<int>(bits(2));
            } else if (sym == 17) {
                repeat = 3 + static_cast<int>(bits(3));
            } else {
                repeat = 11 + static_cast<int>(bits(7));
            }
            if (i + repeat > nlen + ndist) corrupt();
            while (repeat-- > 0) lengths[i++] = value;
        }
        if (lengths[256] == 0) corrupt();  // no end-of-block code
        build(litlen_, lengths, nlen);
        build(dist_, lengths + nlen, ndist);
        symbols(litlen_, dist_);
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    Code lencode_, litlen_, dist_, fixed_litlen_, fixed_dist_;
    bool fixed_ready_ = false;
};

}  // namespace

Deflater::~Deflater() {
    if (compressor_) libdeflate_free_compressor(compressor_);
}

std::vector<std::uint8_t> Deflater::piece(const void* data, std::size_t size, bool last,
                                          int level) {
    if (!compressor_ || level_ != level) {
        if (compressor_) libdeflate_free_compressor(compressor_);
        level_ = -1;
        compressor_ = libdeflate_alloc_compressor(level);
        if (!compressor_) throw std::bad_alloc();
        level_ = level;
    }
    libdeflate_compressor* c = compressor_;
    // Compressed into a buffer kept for the deflater's life and copied out at
    // its true size: a piece held until the package is written must not keep
    // a worst-case buffer (nor pay for zeroing one).
    const std::size_t bound = libdeflate_deflate_compress_bound(c, size) + 8;
    if (scratch_.size() < bound) scratch_.resize(bound);
    std::uint8_t* out = scratch_.data();
    const std::size_t n = libdeflate_deflate_compress(c, data, size, out, scratch_.size());
    if (n == 0) throw Error("deflate: the compressed piece does not fit its bound");
    if (last) return std::vector<std::uint8_t>(out, out + n);
    // Unmark the final block, then close the piece with an empty stored block
    // (header bits 000, padding to the byte, LEN 0, NLEN 0xFFFF).
    const auto found = BlockWalker(out, n).walk();
    out[found.final_header_bit / 8] &=
        static_cast<std::uint8_t>(~(1u << (found.final_header_bit % 8)));
    const std::size_t kept = (found.end_bit + 7) / 8;
    if (found.end_bit % 8 != 0)
        out[kept - 1] &= static_cast<std::uint8_t>((1u << (found.end_bit % 8)) - 1);
    const std::size_t padded = (found.end_bit + 3 + 7) / 8;
    std::vector<std::uint8_t> piece;
    piece.reserve(padded + 4);
    piece.assign(out, out + kept);
    piece.resize(padded, 0);
    piece.insert(piece.end(), {0x00, 0x00, 0xFF, 0xFF});
    return piece;
}

std::vector<std::uint8_t> deflate_piece(const void* data, std::size_t size, bool last, int level) {
    return Deflater().piece(data, size, last, level);
}

unsigned usable_cores() {
    return platform::usable_cores();
}

struct DeflatePool::Job {
    std::string text;
    bool last = false;
    bool done = false;
    std::vector<std::uint8_t> bytes;
    std::exception_ptr failure;
};

DeflatePool::DeflatePool(unsigned workers) : workers_(workers == 0 ? 1 : workers) {
    if (workers_ == 1) return;
    threads_.reserve(workers_);
    for (unsigned i = 0; i < workers_; ++i) threads_.emplace_back([this] { work(); });
}

DeflatePool::~DeflatePool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (auto& t : threads_) t.join();
}

std::shared_ptr<DeflatePool::Job> DeflatePool::submit(std::string text, bool last) {
    auto job = std::make_shared<Job>();
    job->last = last;
    if (threads_.empty()) {
        try {
            std::lock_guard lock(mutex_);
            job->bytes = inline_deflater_.piece(text.data(), text.size(), last);
        } catch (...) {
            job->failure = std::current_exception();
        }
        job->done = true;
        return job;
    }
    job->text = std::move(text);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return pending_ < 2 * static_cast<std::size_t>(workers_); });
    ++pending_;
    queue_.push_back(job);
    lock.unlock();
    queued_.notify_one();
    return job;
}

std::vector<std::uint8_t> DeflatePool::take(const std::shared_ptr<Job>& job) {
    if (!threads_.empty()) {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return job->done; });
    }
    if (job->failure) std::rethrow_exception(job->failure);
    return std::move(job->bytes);
}

void DeflatePool::work() {
    Deflater deflater;
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // The text goes with this scope: a job waiting to be taken holds
        // only its deflated bytes.
        const std::string text = std::move(job->text);
        std::vector<std::uint8_t> bytes;
        std::exception_ptr failure;
        try {
            bytes = deflater.piece(text.data(), text.size(), job->last);
        } catch (...) {
            failure = std::current_exception();
        }
        {
            std::lock_guard lock(mutex_);
            job->bytes = std::move(bytes);
            job->failure = failure;
            job->done = true;
            --pending_;
        }
        done_.notify_all();
    }
}

void DeflatedPart::write(std::string text) {
    if (finished_) throw Error("deflate: the part is already complete");
    if (text.empty()) return;
    crc_ = libdeflate_crc32(crc_, text.data(), text.size());
    size_ += text.size();
    if (!held_.empty()) jobs_.push_back(pool_.submit(std::move(held_), false));
    held_ = std::move(text);
}

void DeflatedPart::finish() {
    if (finished_) return;
    jobs_.push_back(pool_.submit(std::move(held_), true));
    held_ = {};
    finished_ = true;
}

void DeflatedPart::finish_segment() {
    if (finished_) return;
    if (!held_.empty()) jobs_.push_back(pool_.submit(std::move(held_), false));
    held_ = {};
    finished_ = true;
}

std::uint32_t crc32_joined(std::uint32_t crc_first, std::uint32_t crc_second,
                           std::uint64_t size_second) {
    // zlib's length is a long on some platforms: the shift goes in steps
    // (joining with a CRC of 0 only shifts the first).
    constexpr std::uint64_t kStep = std::uint64_t{1} << 30;
    uLong crc = crc_first;
    for (; size_second > kStep; size_second -= kStep)
        crc = ::crc32_combine(crc, 0, static_cast<z_off_t>(kStep));
    crc = ::crc32_combine(crc, crc_second, static_cast<z_off_t>(size_second));
    return static_cast<std::uint32_t>(crc);
}

const std::vector<std::vector<std::uint8_t>>& DeflatedPart::pieces() {
    if (!finished_) throw Error("deflate: the part is not complete yet");
    for (const auto& job : jobs_) pieces_.push_back(pool_.take(job));
    jobs_.clear();
    return pieces_;
}

std::uint64_t DeflatedPart::deflated_size() {
    std::uint64_t n = 0;
    pieces();
    for (const auto& p : pieces_) n += p.size();
    return n;
}

}  // namespace hvac::io
