#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

// Number semantics that the documents and workbooks rely on, kept in one place:
// the shortest round-trip text of a number, fixed-point formatting of the exact
// binary value, rounding with ties to even on that value, and "read as a number".
namespace hvac {

// Shortest decimal text that reads back to the same double, always with a
// decimal point or an exponent: 12.7 -> "12.7", 22 -> "22.0", 1e16 -> "1e+16".
std::string py_repr(double value);

// Fixed-point text of the exact binary value with `decimals` digits, ties to even
// ("{:.1f}"): 0.25 -> "0.2", 12.55 -> "12.6" (12.55 is stored above the tie).
std::string format_fixed(double value, int decimals);

// round(value, decimals) on the exact binary value with ties to even.
double py_round(double value, int decimals);

// A text that reads as a decimal number (surrounding blanks allowed, no hex).
std::optional<double> parse_number(std::string_view text);

// A JSON number, or a JSON string that reads as a number; nullopt otherwise.
std::optional<double> read_number(const nlohmann::ordered_json& value);
// The same without "nan" and "inf": an amount the program adds up or prints.
std::optional<double> read_finite_number(const nlohmann::ordered_json& value);

// Whole part toward zero; values beyond the long long range are clamped.
long long truncate_toward_zero(double value);

// Text of a whole number or of a double the way a label shows it: integral
// JSON numbers without a decimal point, others as py_repr.
std::string number_text(const nlohmann::ordered_json& value);

}  // namespace hvac
