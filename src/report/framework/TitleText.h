#pragma once

#include <string>

namespace hvac::report {

// A title without its first `n` characters ("1. Units" less 3 is "Units"):
// the document numbers some titles that the chapter numbers itself. Counts
// characters, not bytes, so a title never ends up cut inside a character.
std::string title_less(const std::string& title, std::size_t n);

}  // namespace hvac::report
