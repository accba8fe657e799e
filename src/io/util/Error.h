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

// A file the system refused to create, write or replace, with the system's
// error number, so that a refused permission can be told from other faults.
class FileError : public Error {
public:
    FileError(const std::string& message, int error_number)
        : Error(message), error_number_(error_number) {}
    int error_number() const { return error_number_; }

private:
    int error_number_;
};

}  // namespace hvac
