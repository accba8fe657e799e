#include "io/util/Paths.h"

#include <fmt/format.h>

#include <filesystem>

#include "io/util/Error.h"
#include "platform/Files.h"

namespace hvac {

namespace {
constexpr char kSep = static_cast<char>(std::filesystem::path::preferred_separator);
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
    std::string p = native_path(file_path);
    while (p.size() > 1 && p.back() == kSep) p.pop_back();
    auto pos = p.find_last_of(kSep);
    if (pos == std::string::npos) return ".";
    if (pos == 0) return std::string(1, kSep);
    return p.substr(0, pos);
}

std::string join_path(std::string_view folder, std::string_view name) {
    std::string f = native_path(folder);
    if (f.empty()) return native_path(name);
    if (f.back() != kSep) f += kSep;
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
    return pos == std::string::npos ? p : p.substr(pos + 1);
}

void check_input_file(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path native = platform::fs_path(native_path(path));
    if (fs::is_directory(native, ec)) throw Error(shown_path(path) + ": is a folder, not a file");
    if (!fs::exists(native, ec)) throw Error(shown_path(path) + ": no such file");
}

bool same_file(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    const fs::path pa = platform::fs_path(native_path(a)), pb = platform::fs_path(native_path(b));
    std::error_code ec;
    if (fs::exists(pa, ec) && fs::exists(pb, ec)) {
        bool same = fs::equivalent(pa, pb, ec);
        if (!ec) return same;
    }
    ec.clear();
    fs::path ca = fs::weakly_canonical(pa, ec);
    if (ec) ca = fs::absolute(pa, ec).lexically_normal();
    ec.clear();
    fs::path cb = fs::weakly_canonical(pb, ec);
    if (ec) cb = fs::absolute(pb, ec).lexically_normal();
    return ca == cb;
}

void check_output_folder(const NamedPath& output) {
    namespace fs = std::filesystem;
    const std::string folder = parent_folder(output.path);
    std::error_code ec;  // a name the system refuses is no folder either
    if (!folder.empty() && !fs::is_directory(platform::fs_path(folder), ec))
        throw Error(fmt::format("{}: no such folder: {}", output.what, shown_path(folder)));
}

void check_output_is_no_input(const NamedPath& output, const std::vector<NamedPath>& inputs) {
    for (const NamedPath& input : inputs) {
        if (input.path.empty() || !same_file(output.path, input.path)) continue;
        throw Error(
            fmt::format("{} \"{}\" is the same file as {} \"{}\"; writing it would "
                        "replace an input, so nothing was written",
                        output.what, shown_path(output.path), input.what, shown_path(input.path)));
    }
}

}  // namespace hvac
