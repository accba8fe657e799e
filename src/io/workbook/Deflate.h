#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Raw deflate of package parts, cut into pieces that are compressed on their
// own (in parallel when several cores are free) and then joined into one
// deflate stream per part. A piece's bytes depend only on its own text, so
// the joined stream is the same whatever the number of workers.
struct libdeflate_compressor;

namespace hvac::io {

// The compression level of every part: libdeflate's 6, zlib's default.
constexpr int kDeflateLevel = 6;

// Deflates pieces with one compressor, made once and kept, for one thread.
// Threads own theirs rather than keep one in a thread_local: with MinGW's
// thread storage a thread_local's destructor runs after that storage is freed,
// and the program crashed as its deflate workers ended.
class Deflater {
  public:
    Deflater() = default;
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Deflates `size` bytes as one piece of a longer stream. A piece that is
    // not the last one ends on a byte boundary with a non-final empty stored
    // block, so that the next piece's bytes may follow it directly.
    std::vector<std::uint8_t> piece(const void* data, std::size_t size, bool last,
                                    int level = kDeflateLevel);

  private:
    libdeflate_compressor* compressor_ = nullptr;
    int level_ = -1;
    std::vector<std::uint8_t> scratch_;
};

// One piece with a compressor of its own (Deflater::piece).
std::vector<std::uint8_t> deflate_piece(const void* data, std::size_t size, bool last,
                                        int level = kDeflateLevel);

// Cores this process may run on (at least 1).
unsigned usable_cores();

// Workers that deflate pieces. With one worker no thread is started and each
// piece is deflated when it is handed over.
class DeflatePool {
  public:
    explicit DeflatePool(unsigned workers = usable_cores());
    ~DeflatePool();
    DeflatePool(const DeflatePool&) = delete;
    DeflatePool& operator=(const DeflatePool&) = delete;

    unsigned workers() const { return workers_; }

    struct Job;
    // Queues the text; waits first while many pieces are queued, which bounds
    // the text held in memory.
    std::shared_ptr<Job> submit(std::string text, bool last);
    // The piece's deflated bytes, waiting for them; rethrows a worker's failure.
    std::vector<std::uint8_t> take(const std::shared_ptr<Job>& job);

  private:
    void work();

    unsigned workers_;
    std::mutex mutex_;
    std::condition_variable queued_, done_;
    std::deque<std::shared_ptr<Job>> queue_;
    std::size_t pending_ = 0;  // submitted and not yet deflated
    bool stopping_ = false;
    Deflater inline_deflater_;  // with one worker, under mutex_
    std::vector<std::thread> threads_;
};

// The CRC-32 of two texts one after the other, from the CRCs of each.
std::uint32_t crc32_joined(std::uint32_t crc_first, std::uint32_t crc_second,
                           std::uint64_t size_second);

// One part's deflated stream, built from pieces of text in order.
class DeflatedPart {
  public:
    explicit DeflatedPart(DeflatePool& pool) : pool_(pool) {}
    void write(std::string text);
    // Hands the last text over without waiting for the workers, so that the
    // caller goes on (lays out the next sheet) while they deflate it.
    void finish();
    // The same for a part whose stream goes on in another part's pieces: its
    // last piece does not end the stream (Deflater::piece).
    void finish_segment();

    std::uint32_t crc32() const { return crc_; }
    std::uint64_t size() const { return size_; }  // bytes before compression
    // The deflated stream, waiting for pieces still being deflated; rethrows
    // a worker's failure. Only after finish().
    const std::vector<std::vector<std::uint8_t>>& pieces();
    std::uint64_t deflated_size();

  private:
    DeflatePool& pool_;
    std::vector<std::shared_ptr<DeflatePool::Job>> jobs_;  // handed over, not taken yet
    std::vector<std::vector<std::uint8_t>> pieces_;
    std::string held_;  // the latest text: whether it is the last is known later
    std::uint32_t crc_ = 0;
    std::uint64_t size_ = 0;
    bool finished_ = false;
};

}  // namespace hvac::io
