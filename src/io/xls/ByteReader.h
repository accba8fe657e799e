#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace hvac::io::xls {

// Thrown by the readers below when a record ends before the data it announces;
// the parser turns it into an Error that names the file and the record.
struct Truncated {};

// Little-endian reads over one record body, each checked against its end.
class ByteReader {
  public:
    explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

    std::size_t remaining() const { return data_.size() - pos_; }

    std::uint8_t u8() {
        need(1);
        return data_[pos_++];
    }
    std::uint16_t u16() {
        need(2);
        auto v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    std::uint32_t u32() {
        std::uint32_t lo = u16();
        return lo | (static_cast<std::uint32_t>(u16()) << 16);
    }
    double f64() {
        need(8);
        double v;
        std::memcpy(&v, data_.data() + pos_, 8);  // BIFF doubles are IEEE little-endian
        pos_ += 8;
        return v;
    }
    void skip(std::size_t n) {
        need(n);
        pos_ += n;
    }

  private:
    void need(std::size_t n) const {
        if (n > remaining()) throw Truncated{};
    }

    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
};

// Reads a record body together with the CONTINUE records that follow it. Plain
// reads run across segment borders; a string's characters do too, but each
// continuing segment first repeats the flag that says whether the characters
// are one byte (Latin-1) or two (UTF-16) wide.
class ContinuedReader {
  public:
    explicit ContinuedReader(std::vector<std::span<const std::uint8_t>> segments)
        : segments_(std::move(segments)) {}

    bool at_end() {
        settle();
        return seg_ >= segments_.size();
    }
    std::uint8_t u8() {
        settle();
        if (seg_ >= segments_.size()) throw Truncated{};
        return segments_[seg_][pos_++];
    }
    std::uint16_t u16() {
        std::uint16_t lo = u8();
        return static_cast<std::uint16_t>(lo | (u8() << 8));
    }
    std::uint32_t u32() {
        std::uint32_t lo = u16();
        return lo | (static_cast<std::uint32_t>(u16()) << 16);
    }
    void skip(std::size_t n);

    // An XLUnicodeString or XLUnicodeRichExtendedString with a length field of
    // `length_bytes` (1 or 2), returned as UTF-8; rich-text runs and phonetic
    // data are skipped.
    std::string unicode_string(int length_bytes);

  private:
    // Moves past exhausted segments (not into a character run).
    void settle() {
        while (seg_ < segments_.size() && pos_ >= segments_[seg_].size()) {
            ++seg_;
            pos_ = 0;
        }
    }
    void read_chars(std::size_t count, bool wide);

    std::vector<std::span<const std::uint8_t>> segments_;
    std::size_t seg_ = 0, pos_ = 0;
    std::u16string units_;
};

// UTF-16 code units (lone surrogates become U+FFFD) and Latin-1 bytes to UTF-8.
void append_utf8(std::string& out, std::u16string_view units);

}  // namespace hvac::io::xls
