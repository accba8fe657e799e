#pragma once

#include <string>
#include <string_view>

// Names of parts inside an .xlsx package.
namespace hvac::io {

// The folder of a part with its trailing "/" ("xl/worksheets/sheet1.xml" ->
// "xl/worksheets/"); empty for a part at the root.
std::string part_folder(const std::string& part);

// A relationship target resolved against the folder of its source part, with
// "." and ".." folded and a leading "/" meaning the package root.
std::string resolve_part_target(const std::string& base_folder, std::string_view target);

}  // namespace hvac::io
