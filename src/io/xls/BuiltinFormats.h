#pragma once

#include <map>
#include <string>

namespace hvac::io::xls {

// The number formats that BIFF files use by key without storing their text
// (the en-US forms); FORMAT records of a workbook override them.
const std::map<int, std::string>& builtin_number_formats();

}  // namespace hvac::io::xls
