#pragma once

#include <stdexcept>
#include <string>

namespace hvac {

// Every failure of a run is an Error; the command's main operation turns its
// message into the -1 progress message, so the text must say what and where.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace hvac
