/*
 * Reads a JSON list into strings, one per entry in list order; an empty list gives none.
 */
#include "report/sheets/other/MultiParts.h"

#include <algorithm>

namespace hvac::report {

std::vector<std::string> head_texts(const JsonRef& list) {
    std::vector<std::string> texts;
    list.for_each_element([&](std::size_t, const JsonRef& text) { texts.push_back(text.text()); });
    return texts;
}

}  // namespace hvac::report
