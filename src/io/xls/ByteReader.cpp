/*
 * Turns the strings stored in BIFF records into UTF-8 and carries reads across the segments of a
 * continued record. unicode_string reads the length and flags, has read_chars gather the
 * characters in units_ as UTF-16, converts them with append_utf8 and then skips the data behind
 * them, so that the next read starts after the string. All reads share the position held in seg_
 * and pos_, and running out of segments throws Truncated.
 */
#include "io/xls/ByteReader.h"

namespace hvac::io::xls {

namespace {

void put_code_point(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool is_high_surrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool is_low_surrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

}  // namespace

void append_utf8(std::string& out, std::u16string_view units) {
    for (std::size_t i = 0; i < units.size(); ++i) {
        char16_t u = units[i];
        // A valid pair is joined and takes two units: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600. The bounds test comes before the look at the next unit, so a high
        // surrogate at the very end counts as lone.
        if (is_high_surrogate(u) && i + 1 < units.size() && is_low_surrogate(units[i + 1])) {
            char32_t cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                          (static_cast<char32_t>(units[i + 1]) - 0xDC00);
            put_code_point(out, cp);
            ++i;
        } else if (is_high_surrogate(u) || is_low_surrogate(u)) {
            put_code_point(out, 0xFFFD);
        } else {
            put_code_point(out, u);
        }
    }
}

void ContinuedReader::skip(std::size_t n) {
    while (n > 0) {
        settle();
        if (seg_ >= segments_.size()) throw Truncated{};
        std::size_t take = std::min(n, segments_[seg_].size() - pos_);
        pos_ += take;
        n -= take;
    }
}

void ContinuedReader::read_chars(std::size_t count, bool wide) {
    units_.clear();
    // Segment borders are crossed by hand here. settle() would move on without consuming the flag
    // byte, which would then be taken for a character. When the last character ends exactly at a
    // border, the loop stops first and no flag is read.
    while (count > 0) {
        if (seg_ >= segments_.size()) throw Truncated{};
        const auto& seg = segments_[seg_];
        if (pos_ >= seg.size()) {
            // The characters go on in the next CONTINUE, which restates the width.
            ++seg_;
            pos_ = 0;
            if (seg_ >= segments_.size() || segments_[seg_].empty()) throw Truncated{};
            wide = (segments_[seg_][pos_++] & 0x01) != 0;
            continue;
        }
        std::size_t width = wide ? 2 : 1;
        std::size_t avail = (seg.size() - pos_) / width;
        if (avail == 0) throw Truncated{};  // a wide character split across records
        std::size_t take = std::min(count, avail);
        for (std::size_t i = 0; i < take; ++i) {
            char16_t u = wide ? static_cast<char16_t>(seg[pos_] | (seg[pos_ + 1] << 8)) : seg[pos_];
            units_.push_back(u);
            pos_ += width;
        }
        count -= take;
    }
}

std::string ContinuedReader::unicode_string(int length_bytes) {
    std::size_t count = length_bytes == 1 ? u8() : u16();
    std::uint8_t flags = u8();
    bool wide = (flags & 0x01) != 0;
    // Both sizes stand before the characters but the data they measure comes after, so they are
    // read now and used by the skips at the end.
    std::size_t rich_runs = (flags & 0x08) ? u16() : 0;
    std::size_t phonetic_bytes = (flags & 0x04) ? u32() : 0;
    read_chars(count, wide);
    std::string text;
    text.reserve(units_.size());
    append_utf8(text, units_);
    skip(rich_runs * 4);
    skip(phonetic_bytes);
    return text;
}

}  // namespace hvac::io::xls
