#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace hvac {

// Every failure of a run is an Error; the command's main operation turns its
// message into the -1 progress message, so the text must say what and where.
class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// An Error about one member of a document: its JSON path ("Common.FileName",
// empty for the document itself) and what is wrong with it, kept apart so
// that a check can list them as such. Its text is "<member>: <reason>".
class MemberError : public Error {
  public:
    MemberError(std::string member, std::string reason);
    const std::string& member() const { return member_; }
    const std::string& reason() const { return reason_; }

    // While it lives, keeps the member and reason of the last MemberError
    // made on the thread that made it, so that a failure a command reports as
    // text can still be placed at its member (`check` does). Only a pointer
    // is kept per thread: storage with a destructor would be freed at the
    // end of every thread that made a MemberError, which MinGW's threads do
    // after freeing the storage itself.
    class Capture {
      public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        const std::string& member() const { return member_; }
        const std::string& reason() const { return reason_; }

      private:
        friend class MemberError;
        std::string member_;
        std::string reason_;
        Capture* outer_;
    };

  private:
    std::string member_;
    std::string reason_;
};

// A file the system refused to create, write or replace, with the system's
// error number (errno values on every system) and the file, so that a refused
// permission can be told from other faults.
class FileError : public Error {
  public:
    FileError(const std::string& message, int error_number, std::string path = {})
        : Error(message), error_number_(error_number), path_(std::move(path)) {}
    int error_number() const { return error_number_; }
    const std::string& path() const { return path_; }
    // Refused for permission: a read-only file, one held open by another
    // program, or a folder the user may not write.
    bool refused_by_permission() const;

  private:
    int error_number_;
    std::string path_;
};

// Values from documents and workbooks are shown in messages at most this many
// characters long; paths, which users need to see whole, somewhat longer.
inline constexpr std::size_t kQuotedChars = 60;
inline constexpr std::size_t kShownPathChars = 1000;

// A value as a message shows it: whole when short, otherwise its first
// kQuotedChars characters, "…" and its length, e.g. `abcd… (100000 characters)`.
// UTF-8 sequences are never split.
std::string shown_text(std::string_view value, std::size_t max_chars = kQuotedChars);
// The same in double quotes: `"abcd…" (100000 characters)`.
std::string quote_value(std::string_view value);
// A file or folder path as a message shows it: whole up to kShownPathChars.
inline std::string shown_path(std::string_view path) {
    return shown_text(path, kShownPathChars);
}

// Runs `step`; an Error from it is told which document member it concerns
// ("UnitCostTemplate: <path>: no such file").
template <class Step>
auto with_member(std::string_view member, Step&& step) -> decltype(step()) {
    try {
        return step();
    } catch (const Error& e) {
        throw MemberError(std::string(member), e.what());
    }
}

}  // namespace hvac
