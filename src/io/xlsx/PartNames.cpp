/*
 * Pure string work on package part names: takes the folder off a name and turns a relationship
 * target into a full name without a leading slash.
 */
#include "io/xlsx/PartNames.h"

#include <vector>

namespace hvac::io {

std::string part_folder(const std::string& part) {
    auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

std::string resolve_part_target(const std::string& base_folder, std::string_view target) {
    std::string path =
        target.starts_with('/') ? std::string(target.substr(1)) : base_folder + std::string(target);
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string piece = path.substr(start, end - start);
        if (piece == "..") {
            // From "xl/worksheets/", the target "../media/a.png" drops "worksheets" and gives
            // "xl/media/a.png". A ".." with nothing left to drop is ignored.
            if (!parts.empty()) parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        start = end + 1;
    }
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

}  // namespace hvac::io
