#pragma once

#include <string>

#include "io/util/Json.h"
#include "io/util/Problems.h"

// The "VORN" command: the project's order list for the maker's ordering
// system, priced from the unit price workbook, stamped and protected.
namespace hvac::VORN {

// `FilePath`: the order-list document. Reports through progress messages and
// one information box.
void main(const std::string& FilePath);

// Prices the data rows of `data` (row 0 is the heading) in place: positions 3
// and 4 get the unit and discounted price of the first catalogue table that
// knows the row's model name; unknown names go to the missing-price list.
ojson& get_unit_cost(ojson& data);

// The paths an order list run reads and writes, resolved.
struct OrderInputs {
    std::string output_path;         // DirPath/FileName
    std::string unit_cost_template;  // empty without prices
};

// Everything the command refuses before its work: path members, the output
// folder and file, no input replaced, the unit price workbook's presence.
OrderInputs check_order_inputs(const ojson& document, const std::string& path, Problems& problems);

}  // namespace hvac::VORN
