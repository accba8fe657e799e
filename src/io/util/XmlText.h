#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Cell texts as package parts carry them. XML 1.0 cannot hold every character
// a text may contain (control characters, U+FFFE, U+FFFF, lone surrogates), so
// such a character is written as _xHHHH_, the way Excel writes it; an
// underscore that would otherwise read as the start of such an escape becomes
// _x005F_. Every writer of package text goes through escape_xstring.
namespace hvac::io {

// UTF-8 in, text safe for any XML 1.0 part out. Bytes that are not UTF-8 at
// all become U+FFFD.
std::string escape_xstring(std::string_view text);

// The length Excel gives a text when it limits cells (32767) and sheet names
// (31): UTF-16 code units, so a character past U+FFFF counts twice. A byte that
// is not UTF-8 counts once, as the U+FFFD it is written as.
std::size_t excel_length(std::string_view text);

// The reverse, for texts read from a package: each _xHHHH_ becomes its
// character (a surrogate pair joins; a lone surrogate becomes U+FFFD).
std::string unescape_xstring(std::string_view text);

}  // namespace hvac::io
