#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "io/workbook/Deflate.h"

// The text of one package part as it is built: appended to a buffer that is
// handed to the part's deflater whenever it has grown past a piece's size, so
// that a large sheet never exists as one string.
namespace hvac::io {

class PartText {
  public:
    static constexpr std::size_t kPieceSize = 1 << 20;

    // `reserve`: the buffer's first size, for a part known to be short.
    explicit PartText(DeflatedPart& part, std::size_t reserve = kPieceSize + 4096) : part_(part) {
        buffer_.reserve(reserve);
    }

    PartText& raw(std::string_view s) {
        buffer_.append(s);
        return *this;
    }
    PartText& raw(char c) {
        buffer_.push_back(c);
        return *this;
    }
    // Element text: the characters XML cannot hold as _xHHHH_, & < > as entities.
    PartText& text(std::string_view s);
    // Attribute value: as text, and " as an entity too.
    PartText& attr(std::string_view s);
    PartText& uint(std::uint64_t v) {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        buffer_.append(buf, r.ptr);
        return *this;
    }
    PartText& sint(std::int64_t v) {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        buffer_.append(buf, r.ptr);
        return *this;
    }
    // The shortest text that reads back as the same double.
    PartText& number(double v) {
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        buffer_.append(buf, r.ptr);
        return *this;
    }

    // Hands the buffer on once it holds a piece's worth.
    void piece_break() {
        if (buffer_.size() >= kPieceSize) flush();
    }
    void finish() {
        flush();
        part_.finish();
    }
    // The same for a segment that others follow (DeflatedPart::finish_segment).
    void finish_segment() {
        flush();
        part_.finish_segment();
    }

  private:
    void flush();
    PartText& escaped(std::string_view s, bool attribute);

    DeflatedPart& part_;
    std::string buffer_;
};

// XML text of a value, for parts built as one string.
std::string xml_text(std::string_view s);
std::string xml_attr(std::string_view s);

}  // namespace hvac::io
