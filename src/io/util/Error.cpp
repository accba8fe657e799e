/*
 * Builds error texts and cuts long values in them to a number of characters. Both cutting
 * functions rest on one pass that steps through the value by UTF-8 sequences, counting them all
 * while noting where the head ends. A per-thread pointer leads MemberError's constructor to the
 * innermost live Capture.
 */
#include "io/util/Error.h"

#include <cerrno>

namespace hvac {

namespace {
thread_local MemberError::Capture* capture = nullptr;
}  // namespace

MemberError::MemberError(std::string member, std::string reason)
    : Error(member.empty() ? reason : member + ": " + reason),
      member_(std::move(member)),
      reason_(std::move(reason)) {
    // Copies from the fields, since the parameters have been moved from by now; an outer Capture
    // is not filled.
    if (capture) {
        capture->member_ = member_;
        capture->reason_ = reason_;
    }
}

// Captures nest as a stack: each must end on the thread that made it, in reverse order, or the
// pointer could be left on a dead one.
MemberError::Capture::Capture() : outer_(capture) {
    capture = this;
}

MemberError::Capture::~Capture() {
    capture = outer_;
}

namespace {

// Bytes of the UTF-8 sequence at `at`; a byte that starts no complete
// sequence counts alone.
std::size_t sequence_length(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 1;
    if (at + length > text.size()) return 1;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
    }
    return length;
}

struct Cut {
    std::string_view head;  // the first max_chars characters
    std::size_t characters = 0;
};

// The head is shortened only when a character beyond the limit is met: with a limit of 3, "abc"
// stays whole, while "abcde" gives the head "abc" and the count 5.
Cut cut(std::string_view value, std::size_t max_chars) {
    Cut result{value, 0};
    for (std::size_t at = 0; at < value.size(); at += sequence_length(value, at)) {
        if (result.characters == max_chars) result.head = value.substr(0, at);
        ++result.characters;
    }
    return result;
}

}  // namespace

bool FileError::refused_by_permission() const {
    return error_number_ == EACCES || error_number_ == EPERM || error_number_ == EBUSY;
}

std::string shown_text(std::string_view value, std::size_t max_chars) {
    Cut c = cut(value, max_chars);
    if (c.characters <= max_chars) return std::string(value);
    return std::string(c.head) + "\u2026 (" + std::to_string(c.characters) + " characters)";
}

std::string quote_value(std::string_view value) {
    Cut c = cut(value, kQuotedChars);
    if (c.characters <= kQuotedChars) return "\"" + std::string(value) + "\"";
    return "\"" + std::string(c.head) + "\u2026\" (" + std::to_string(c.characters) +
           " characters)";
}

}  // namespace hvac
