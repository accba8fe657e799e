/*
 * Escapes strings for XML and gathers a part's text into pieces. A string that needs no escaping
 * is appended as it stands; otherwise escape_xstring runs first and the entities are put in
 * afterwards, so that their own ampersands are not escaped again. xml_text and xml_attr give the
 * same result as a plain string, without a part behind them.
 */
#include "io/workbook/PartText.h"

#include "io/util/XmlText.h"

namespace hvac::io {

namespace {

// Plain ASCII without markup or underscores passes unchanged; anything else
// goes through escape_xstring, which also guards "_xHHHH_" look-alikes.
bool needs_escaping(std::string_view s) {
    // Tabs, line breaks and quotes send element text down the slower path too, although
    // append_entities then leaves them raw there.
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x80 || c == '&' || c == '<' || c == '>' || c == '"' || c == '_')
            return true;
    }
    return false;
}

void append_entities(std::string& out, std::string_view s, bool attribute) {
    for (const char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                if (attribute) {
                    out += "&quot;";
                } else {
                    out += c;
                }
                break;
            // In an attribute a raw line break or tab would read back as a blank.
            case '\n':
                if (attribute) {
                    out += "&#10;";
                } else {
                    out += c;
                }
                break;
            // Written as a reference in element text as well, because an XML reader turns a raw
            // carriage return into a line feed.
            case '\r':
                out += "&#13;";
                break;
            case '\t':
                if (attribute) {
                    out += "&#9;";
                } else {
                    out += c;
                }
                break;
            default:
                out += c;
        }
    }
}

}  // namespace

PartText& PartText::escaped(std::string_view s, bool attribute) {
    if (!needs_escaping(s)) {
        buffer_.append(s);
    } else {
        append_entities(buffer_, escape_xstring(s), attribute);
    }
    return *this;
}

PartText& PartText::text(std::string_view s) {
    return escaped(s, false);
}

PartText& PartText::attr(std::string_view s) {
    return escaped(s, true);
}

void PartText::flush() {
    // Keeps finish() from handing the deflater an empty piece.
    if (buffer_.empty()) return;
    // The swap moves the text out without a copy and leaves buffer_ with fresh room for the next
    // piece.
    std::string piece;
    piece.reserve(kPieceSize + 4096);
    piece.swap(buffer_);
    part_.write(std::move(piece));
}

std::string xml_text(std::string_view s) {
    std::string out;
    if (!needs_escaping(s)) return std::string(s);
    append_entities(out, escape_xstring(s), false);
    return out;
}

std::string xml_attr(std::string_view s) {
    std::string out;
    if (!needs_escaping(s)) return std::string(s);
    append_entities(out, escape_xstring(s), true);
    return out;
}

}  // namespace hvac::io
