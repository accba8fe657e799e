/*
 * Normalises and resolves paths, and tells before any writing whether inputs and outputs can be
 * used. The functions that split, join and resolve document paths work on text alone, while the
 * checks ask the file system through platform::fs_path and use error codes, so that a failed query
 * becomes a message of their own. unusable_folder returns its reason instead of throwing, which
 * lets the two folder checks word their errors differently. Messages about outputs mostly show the
 * path made absolute.
 */
#include "io/util/Paths.h"

#include <fmt/format.h>

#include <filesystem>
#include <optional>

#include "io/util/Error.h"
#include "platform/Files.h"

namespace hvac {

namespace {
// The longest file name the file systems the program runs on take.
constexpr std::size_t kMaxFileNameBytes = 255;
// The preferred separator is a wide character on Windows, hence the cast.
constexpr char kSep = static_cast<char>(std::filesystem::path::preferred_separator);
// Both characters separate on every platform, so a backslash is never taken as part of a file
// name.
bool is_sep(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string native_path(std::string_view path) {
    std::string out(path);
    for (char& c : out) {
        if (is_sep(c)) c = kSep;
    }
    return out;
}

bool is_absolute_path(std::string_view path) {
    if (!path.empty() && is_sep(path[0])) return true;
    // A drive letter ("C:\...") counts as absolute on every platform.
    return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

std::string parent_folder(std::string_view file_path) {
    // Trailing separators are dropped first, so "a/b/" gives "a" just as "a/b" does. A lone
    // separator is kept.
    std::string p = native_path(file_path);
    while (p.size() > 1 && p.back() == kSep) p.pop_back();
    auto pos = p.find_last_of(kSep);
    // A bare file name lies in the working folder.
    if (pos == std::string::npos) return ".";
    // For "/x" the part before the separator is empty, so the root itself is returned.
    if (pos == 0) return std::string(1, kSep);
    return p.substr(0, pos);
}

std::string join_path(std::string_view folder, std::string_view name) {
    std::string f = native_path(folder);
    // Adding a separator to an empty folder would turn a relative name into an absolute path.
    if (f.empty()) return native_path(name);
    if (f.back() != kSep) f += kSep;
    // Leading separators of the name are dropped, so "a/" and "/b" give "a/b" with one separator
    // between them.
    std::string n = native_path(name);
    while (!n.empty() && n.front() == kSep) n.erase(0, 1);
    return f + n;
}

std::string resolve_document_path(std::string_view document_folder, std::string_view path) {
    // An empty path is the folder itself, never the process's working folder.
    if (path.empty()) return native_path(document_folder);
    if (is_absolute_path(path)) return native_path(path);
    return join_path(document_folder, path);
}

std::string file_name_of(std::string_view path) {
    std::string p = native_path(path);
    auto pos = p.find_last_of(kSep);
    // A path that ends in a separator gives an empty name, unlike in parent_folder, which ignores
    // the ending.
    return pos == std::string::npos ? p : p.substr(pos + 1);
}

void check_input_file(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path native = platform::fs_path(native_path(path));
    // Tested first because a folder exists too and would pass the next test. A query that fails
    // counts as false in both, so it ends as "no such file".
    if (fs::is_directory(native, ec)) throw Error(shown_path(path) + ": is a folder, not a file");
    if (!fs::exists(native, ec)) throw Error(shown_path(path) + ": no such file");
}

bool same_file(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    const fs::path pa = platform::fs_path(native_path(a)), pb = platform::fs_path(native_path(b));
    std::error_code ec;
    if (fs::exists(pa, ec) && fs::exists(pb, ec)) {
        bool same = fs::equivalent(pa, pb, ec);
        // If the comparison itself fails, the paths are compared as text below.
        if (!ec) return same;
    }
    ec.clear();
    // Resolves links in the part of the path that exists and tidies the rest, so it also works for
    // an output that has not been written yet.
    fs::path ca = fs::weakly_canonical(pa, ec);
    if (ec) ca = fs::absolute(pa, ec).lexically_normal();
    ec.clear();
    fs::path cb = fs::weakly_canonical(pb, ec);
    if (ec) cb = fs::absolute(pb, ec).lexically_normal();
    return ca == cb;
}

std::string absolute_path(std::string_view path) {
    namespace fs = std::filesystem;
    std::string native = native_path(path);
    // A network path ("\\server\share") keeps its two leading separators.
    std::string prefix;
    if (native.size() > 2 && is_sep(native[0]) && is_sep(native[1]) && !is_sep(native[2])) {
        // One separator is set aside and put back at the end, since normalising would merge the
        // two: "//server/share" is handled as "/server/share" and returned with both.
        prefix = native.substr(0, 1);
        native.erase(0, 1);
    }
    std::error_code ec;
    const fs::path given = platform::fs_path(native);
    // A rooted path on Windows ("\folder") names no drive: the current one is added.
    const bool drive_missing =
        prefix.empty() && !native.empty() && is_sep(native[0]) && !given.is_absolute();
    // A path with a drive letter is left alone even where the platform does not regard it as
    // absolute; otherwise the working folder would be put in front of it.
    const fs::path absolute = is_absolute_path(native) && !drive_missing ? given : fs::absolute(given, ec);
    if (ec) return prefix + native;
    return prefix + platform::utf8_of(absolute.lexically_normal());
}

namespace {

// Why `folder` cannot take new files, or nothing when it can.
std::optional<std::string> unusable_folder(const std::string& folder) {
    namespace fs = std::filesystem;
    const std::string shown = shown_path(absolute_path(folder));
    std::error_code ec;
    const fs::file_status status = fs::status(platform::fs_path(folder), ec);
    // Tested before `ec`, which may be set for a missing folder as well, so that the plain case
    // gets the plain message.
    if (status.type() == fs::file_type::not_found) return "no such folder: " + shown;
    // A name the system refuses (too long, say) is no folder either.
    if (ec) return fmt::format("no such folder: {} ({})", shown, ec.message());
    if (!fs::is_directory(status)) return shown + " is a file, not a folder";
    // Zero means that access is granted; any other value is the error code that error_text puts
    // into words.
    if (const int refused = platform::folder_write_access(folder))
        return fmt::format("cannot write into the folder {}: {}", shown, platform::error_text(refused));
    return std::nullopt;
}

}  // namespace

void check_output_folder_member(const std::string& member, const std::string& folder) {
    if (auto reason = unusable_folder(native_path(folder))) throw MemberError(member, *reason);
}

void check_folder_can_be_made(const std::string& member, const std::string& folder) {
    namespace fs = std::filesystem;
    fs::path missing = platform::fs_path(absolute_path(folder));
    // Climbs to the nearest folder that exists: for "/a/b/c" with only "/a" present it ends at
    // "/a". The climb stops at the root.
    fs::path existing = missing;
    std::error_code ec;
    while (!fs::exists(existing, ec) && existing.has_relative_path()) existing = existing.parent_path();
    // Nothing had to be climbed, so the folder is checked like any other output folder.
    if (existing == missing) {
        check_output_folder_member(member, folder);
        return;
    }
    if (auto reason = unusable_folder(platform::utf8_of(existing))) {
        throw MemberError(member, fmt::format("cannot create the output folder {}: {}",
                                              shown_path(platform::utf8_of(missing)), *reason));
    }
}

void check_output_folder(const NamedPath& output) {
    namespace fs = std::filesystem;
    const std::string target = native_path(output.path);
    check_output_folder_member(output.what, parent_folder(target));
    std::error_code ec;
    const fs::file_status status = fs::status(platform::fs_path(target), ec);
    // A name the system refuses (too long, say) fails here, not after the work.
    if (ec && status.type() != fs::file_type::not_found) {
        throw MemberError(output.what, fmt::format("{} cannot be written: {}",
                                                   shown_path(absolute_path(target)), ec.message()));
    }
    // The limit applies to the last component and counts bytes, so letters that take several bytes
    // in UTF-8 use it up sooner.
    if (file_name_of(target).size() > kMaxFileNameBytes) {
        throw MemberError(output.what,
                          fmt::format("{} cannot be written: its name is longer than {} bytes",
                                      shown_path(absolute_path(target)), kMaxFileNameBytes));
    }
    if (fs::is_directory(status))
        throw MemberError(output.what, shown_path(absolute_path(target)) + " is a folder, not a file");
    // As the commit refuses it: a read-only file is not replaced behind the user's back.
    if (fs::exists(status) && platform::is_read_only(target)) {
        throw MemberError(output.what,
                          fmt::format("{} is read-only, so it cannot be replaced",
                                      shown_path(absolute_path(target))));
    }
}

void check_output_is_no_input(const NamedPath& output, const std::vector<NamedPath>& inputs) {
    for (const NamedPath& input : inputs) {
        // An input with an empty path names no file and is skipped. The first input that matches
        // throws.
        if (input.path.empty() || !same_file(output.path, input.path)) continue;
        throw Error(
            fmt::format("{} \"{}\" is the same file as {} \"{}\"; writing it would "
                        "replace an input, so nothing was written",
                        output.what, shown_path(output.path), input.what, shown_path(input.path)));
    }
}

}  // namespace hvac
