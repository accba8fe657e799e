#pragma once

// Builds BIFF8 workbook streams record by record and wraps them in an OLE2
// container, for cases that the fixture writer cannot produce (cached formula
// results, strings split at awkward places, damaged records).

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CfbWriter.h"

namespace hvac::test {

struct Bytes {
    std::vector<std::uint8_t> v;

    Bytes& u8(unsigned x) {
        v.push_back(static_cast<std::uint8_t>(x));
        return *this;
    }
    Bytes& u16(unsigned x) { return u8(x & 0xFF).u8((x >> 8) & 0xFF); }
    Bytes& u32(std::uint32_t x) { return u16(x & 0xFFFF).u16(x >> 16); }
    Bytes& f64(double d) {
        std::uint8_t b[8];
        std::memcpy(b, &d, 8);
        v.insert(v.end(), b, b + 8);
        return *this;
    }
    Bytes& raw(const std::string& s) {
        v.insert(v.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& wide(const std::u16string& s) {
        for (char16_t c : s) u16(c);
        return *this;
    }
    // Latin-1 text with a one- or two-byte length, one byte per character.
    Bytes& str8(const std::string& s) { return u8(s.size()).u8(0).raw(s); }
    Bytes& str16(const std::string& s) { return u16(s.size()).u8(0).raw(s); }
    Bytes& cell(unsigned row, unsigned col, unsigned xf) { return u16(row).u16(col).u16(xf); }
};

class StreamBuilder {
  public:
    StreamBuilder& add(std::uint16_t id, const Bytes& body) {
        Bytes head;
        head.u16(id).u16(body.v.size());
        data.insert(data.end(), head.v.begin(), head.v.end());
        data.insert(data.end(), body.v.begin(), body.v.end());
        return *this;
    }
    StreamBuilder& bof(unsigned type) {
        return add(0x0809, Bytes().u16(0x0600).u16(type).u32(0).u32(0).u32(0));
    }
    StreamBuilder& eof() { return add(0x000A, Bytes()); }
    std::size_t size() const { return data.size(); }
    void patch_u32(std::size_t pos, std::uint32_t x) {
        for (int i = 0; i < 4; ++i) data[pos + i] = static_cast<std::uint8_t>(x >> (8 * i));
    }

    std::vector<std::uint8_t> data;
};

// One worksheet named `sheet`; `globals` go before the globals' EOF, `cells`
// into the sheet.
inline std::vector<std::uint8_t> one_sheet_stream(
    const std::vector<std::pair<std::uint16_t, Bytes>>& globals,
    const std::vector<std::pair<std::uint16_t, Bytes>>& cells, const std::string& sheet = "S") {
    StreamBuilder s;
    s.bof(0x0005);
    s.add(0x0031, Bytes().u16(200).u16(0).u16(0x7FFF).u16(400).u16(0).u8(0).u8(0).u8(0).u8(0).str8(
                      "Arial"));
    s.add(0x00E0, Bytes().u16(0).u16(0).u16(0).u8(0).u8(0).u8(0).u8(0).u32(0).u32(0).u16(0));
    std::size_t boundsheet = s.size() + 4;
    s.add(0x0085, Bytes().u32(0).u8(0).u8(0).str8(sheet));
    for (const auto& [id, body] : globals) s.add(id, body);
    s.eof();
    s.patch_u32(boundsheet, static_cast<std::uint32_t>(s.size()));
    s.bof(0x0010);
    for (const auto& [id, body] : cells) s.add(id, body);
    s.eof();
    return s.data;
}

inline std::vector<std::uint8_t> wrap_in_ole(const std::vector<std::uint8_t>& stream,
                                             const char* stream_name = "Workbook") {
    const std::string name(stream_name);
    return write_cfb({{std::u16string(name.begin(), name.end()), stream}}).bytes;
}

}  // namespace hvac::test
