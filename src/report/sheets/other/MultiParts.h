#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "io/util/Json.h"
#include "report/framework/Chapter.h"
#include "report/framework/Table.h"

// Pieces of the multi and single split chapters.
namespace hvac::report {

// A list of head texts, each entry a text or a number.
std::vector<std::string> head_texts(const JsonRef& list);

// Rows of the piping and branch unit pair: the longer list, at least three.
int common_row_count(const ojson& pipes, const std::optional<JsonRef>& branch_units);

// Two tables side by side: `left` from the current row and page, `after_left`,
// then `right` from the same place; the chapter continues below the longer.
void writeSideBySide(Chapter& chapter, Table left, Table right,
                     const std::function<void()>& after_left);

}  // namespace hvac::report
