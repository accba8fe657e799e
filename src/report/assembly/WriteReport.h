#pragma once

#include <string>

namespace hvac::WriteReport {

// The "report" command: writes the report workbook described by the document
// at JsonPath and reports only through progress messages and boxes.
void Report_Main(const std::string& JsonPath);

}  // namespace hvac::WriteReport
