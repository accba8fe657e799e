#include "report/sheets/other/MultiParts.h"

#include <algorithm>

namespace hvac::report {

std::vector<std::string> head_texts(const JsonRef& list) {
    std::vector<std::string> texts;
    list.for_each_element([&](std::size_t, const JsonRef& text) { texts.push_back(text.text()); });
    return texts;
}

int common_row_count(const ojson& pipes, const std::optional<JsonRef>& branch_units) {
    const std::size_t branches =
        branch_units && !branch_units->is_null() ? branch_units->size() : 0;
    return static_cast<int>(std::max({pipes.size(), branches, std::size_t{3}}));
}

void writeSideBySide(Chapter& chapter, Table left, Table right,
                     const std::function<void()>& after_left) {
    const int start_row = chapter.currow, start_page = chapter.page;
    chapter.writeTable(std::move(left));
    if (after_left) after_left();
    const int end_row = chapter.currow, end_page = chapter.page;
    chapter.currow = start_row;
    chapter.page = start_page;
    chapter.writeTable(std::move(right));
    if (end_row > chapter.currow) {
        chapter.currow = end_row;
        chapter.page = end_page;
    }
}

}  // namespace hvac::report
