#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "io/util/Json.h"
#include "io/util/ReadBook.h"
#include "io/workbook/Workbook.h"
#include "report/framework/Sheet.h"

namespace hvac::report {

using SheetFactory =
    std::function<std::unique_ptr<Sheet>(const io::ReadSheet* rscSheet, io::Worksheet& dstSheet,
                                         std::optional<JsonRef> data, const std::string& tSheet)>;

// The factory of a sheet kind ("Proposal", "VELTO Z", ...), or null for a kind
// that has none.
SheetFactory find_sheet_factory(const std::string& tSheet);

// Puts a factory in place of the built-in one (or of none) and returns the
// previous one; an empty factory restores the built-in. Tests use it to stand
// in for family sheets.
SheetFactory set_sheet_factory(const std::string& tSheet, SheetFactory factory);

}  // namespace hvac::report
