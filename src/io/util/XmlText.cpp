/*
 * Translates text between UTF-8 and the escaped form used in package parts. Escaping and length
 * counting both decode through next_char, so they agree on how broken bytes count. Escaping and
 * unescaping share escape_at, which keeps them agreed on what an escape looks like.
 */
#include "io/util/XmlText.h"

#include <fmt/format.h>

#include <cstdint>
#include <optional>

namespace hvac::io {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool allowed_in_xml(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Writes surrogate code units as three bytes like any other value below 0x10000, so callers must
// sort them out first. U+20AC becomes E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one character at text[i] and moves i past it. Surrogates encoded
// on their own (ED A0..BF ..) decode to their code unit so that they can be
// escaped; anything else that is not UTF-8 decodes to U+FFFD, one byte at a time.
char32_t next_char(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    int length = 0;
    // The smallest value that needs this length. Anything below it is an overlong form and is
    // refused: C0 80 would decode to 0, under the minimum of 0x80.
    char32_t c = 0, minimum = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // A sequence cut off by the end of the text is replaced byte by byte: a final E2 82 gives two
    // U+FFFD.
    if (i + static_cast<std::size_t>(length) > text.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char b = byte(i + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        c = (c << 6) | (b & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF) {
        ++i;
        return kReplacement;
    }
    i += static_cast<std::size_t>(length);
    return c;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit of an escape "_xHHHH_" starting at text[i], if there is one.
std::optional<char32_t> escape_at(std::string_view text, std::size_t i) {
    // An escape is exactly 7 characters, and the length test comes first so that the indexing
    // stays inside the text.
    if (i + 7 > text.size() || text[i] != '_' || text[i + 1] != 'x' || text[i + 6] != '_')
        return std::nullopt;
    char32_t unit = 0;
    for (std::size_t k = i + 2; k < i + 6; ++k) {
        const int digit = hex_value(text[k]);
        if (digit < 0) return std::nullopt;
        unit = unit * 16 + static_cast<char32_t>(digit);
    }
    return unit;
}

}  // namespace

std::string escape_xstring(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // Checked before decoding: "_x0041_" becomes "_x005F_x0041_", which unescape_xstring turns
        // back into the original text rather than into "A".
        if (escape_at(text, i)) {
            out += "_x005F_";  // the underscore itself, so the rest reads as text
            ++i;
            continue;
        }
        const char32_t c = next_char(text, i);
        if (allowed_in_xml(c)) {
            append_utf8(out, c);
        } else {
            // Four digits are enough, because every value from 0x10000 up that next_char returns
            // is allowed. A tab passes unchanged, while U+0001 becomes "_x0001_".
            out += fmt::format("_x{:04X}_", static_cast<std::uint32_t>(c));
        }
    }
    return out;
}

std::string unescape_xstring(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto unit = escape_at(text, i);
        if (!unit) {
            out += text[i++];
            continue;
        }
        i += 7;
        char32_t c = *unit;
        // A high surrogate needs an escaped low one directly after it: "_xD83D__xDE00_" gives
        // 0x10000 + (0x3D << 10) + 0x200 = U+1F600. Without one it is replaced, and whatever
        // follows is read in its own turn.
        if (c >= 0xD800 && c <= 0xDBFF) {
            auto low = escape_at(text, i);
            if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (*low - 0xDC00);
                i += 7;
            } else {
                c = kReplacement;
            }
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            // A low surrogate that belongs to a pair was consumed above, so one met here stands
            // alone.
            c = kReplacement;
        }
        append_utf8(out, c);
    }
    return out;
}

std::size_t excel_length(std::string_view text) {
    std::size_t units = 0;
    // next_char moves i forward by at least one byte, which ends the loop. An "a" followed by
    // U+1F600 counts 3.
    for (std::size_t i = 0; i < text.size();) units += next_char(text, i) > 0xFFFF ? 2 : 1;
    return units;
}

}  // namespace hvac::io
