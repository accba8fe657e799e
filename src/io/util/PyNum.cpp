/*
 * Converts between doubles and text so that the result depends on the exact binary value. Rounding
 * goes through fixed-point text and back, and JSON values are read through the same text parser as
 * plain strings. Parsing reports unusable input as nullopt instead of throwing.
 */
#include "io/util/PyNum.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace hvac {

std::string py_repr(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buf[64];
    // Without a precision, to_chars writes the fewest digits that read back to the same double.
    // The scientific form has one digit before the point, so its exponent alone tells where the
    // point belongs.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    // sci looks like "-1.2345e+02": split into sign, digits and exponent.
    std::string sign;
    std::size_t pos = 0;
    if (sci[0] == '-') {
        sign = "-";
        pos = 1;
    }
    std::size_t e = sci.find('e');
    std::string digits;
    for (std::size_t i = pos; i < e; ++i) {
        if (sci[i] != '.') digits += sci[i];
    }
    int exp = std::atoi(sci.c_str() + e + 1);
    // Exponents -4 to 15 are written out in full: 0.0001 stays "0.0001", while 0.00001 becomes
    // "1e-05".
    if (exp < -4 || exp >= 16) {
        std::string mant = digits.substr(0, 1);
        if (digits.size() > 1) mant += "." + digits.substr(1);
        return fmt::format("{}{}e{}{:02d}", sign, mant, exp < 0 ? '-' : '+', std::abs(exp));
    }
    std::string out;
    if (exp < 0) {
        // For 0.00123 the digits are "123" and exp is -3, so two zeros follow "0.".
        out = "0." + std::string(static_cast<std::size_t>(-exp - 1), '0') + digits;
    } else {
        std::size_t int_len = static_cast<std::size_t>(exp) + 1;
        // For 1200 the digits are "12" and exp is 3: int_len is 4, two zeros fill up the integer
        // part and the result is "1200.0".
        if (digits.size() <= int_len) {
            out = digits + std::string(int_len - digits.size(), '0') + ".0";
        } else {
            out = digits.substr(0, int_len) + "." + digits.substr(int_len);
        }
    }
    return sign + out;
}

std::string format_fixed(double value, int decimals) {
    // The largest double has 309 digits before the point, so a sign and a usual number of decimals
    // fit as well.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

double py_round(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    return std::strtod(format_fixed(value, decimals).c_str(), nullptr);
}

std::optional<double> parse_number(std::string_view text) {
    auto is_blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    std::string body(text);
    std::string lower;
    for (char c : body) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string_view unsigned_part = lower;
    if (!unsigned_part.empty() && (unsigned_part[0] == '+' || unsigned_part[0] == '-')) {
        unsigned_part.remove_prefix(1);
    }
    // strtod would accept hexadecimal, reading "0x10" as 16.
    if (unsigned_part.find('x') != std::string_view::npos) return std::nullopt;
    if (unsigned_part == "inf" || unsigned_part == "infinity" || unsigned_part == "nan") {
        double v = unsigned_part == "nan" ? std::numeric_limits<double>::quiet_NaN()
                                          : std::numeric_limits<double>::infinity();
        return lower[0] == '-' ? -v : v;
    }
    // Letters other than "e" end here, as does a blank inside the text, so "12 kW" is no number.
    for (char c : unsigned_part) {
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == '+' ||
              c == '-')) {
            return std::nullopt;
        }
    }
    char* end = nullptr;
    double v = std::strtod(body.c_str(), &end);
    // strtod stops at the first character it cannot use: "1.2.3" ends after "1.2" and is refused
    // as a whole.
    if (end != body.c_str() + body.size()) return std::nullopt;
    return v;
}

std::optional<double> read_number(const nlohmann::ordered_json& value) {
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) return parse_number(value.get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<double> read_finite_number(const nlohmann::ordered_json& value) {
    auto number = read_number(value);
    if (number && !std::isfinite(*number)) return std::nullopt;
    return number;
}

long long truncate_toward_zero(double value) {
    if (std::isnan(value)) return 0;
    double t = std::trunc(value);
    // Converting a double outside the range of long long is undefined, so the clamp starts at
    // 9.2e18, just below the limit of about 9.223e18.
    if (t >= 9.2e18) return std::numeric_limits<long long>::max();
    if (t <= -9.2e18) return std::numeric_limits<long long>::min();
    return static_cast<long long>(t);
}

std::string number_text(const nlohmann::ordered_json& value) {
    // The stored JSON type decides, not the value: a float 22.0 gives "22.0", an integer 22 gives
    // "22". A string comes back without quotes.
    if (value.is_number_float()) return py_repr(value.get<double>());
    if (value.is_number()) return value.dump();
    if (value.is_string()) return value.get<std::string>();
    return value.dump();
}

}  // namespace hvac
