#pragma once

#include <optional>
#include <string>
#include <vector>

#include "io/util/Json.h"

namespace hvac::report {

// One row of the sheet selection table, in tab order.
struct SheetChoice {
    int tab;                         // 1-based tab position
    std::string doc_key;             // the document key the sheet needs, empty for none
    std::vector<std::string> items;  // report items of which one must be on
    std::string template_sheet;
    std::string output_name;
    std::string tSheet;
};

const std::vector<SheetChoice>& sheet_choices();
// Tab positions in the order the sheets are written and numbered.
const std::vector<int>& writing_order();

// Whether the document selects the row; reads every report item the row lists
// (each must exist) whenever its key is present.
bool is_selected(const SheetChoice& choice, const JsonRef& document);

// The document subtree the sheet object gets.
std::optional<JsonRef> sheet_data(const SheetChoice& choice, const JsonRef& document);

}  // namespace hvac::report
