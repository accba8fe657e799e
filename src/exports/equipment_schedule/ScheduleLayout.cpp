/*
 * Finds the layout that fits a sheet and region, then gathers what that layout names from the
 * family's value: the table, the future rows and the note. Everything goes to write_table in one
 * call.
 */
#include "exports/equipment_schedule/ScheduleLayout.h"

#include <fmt/format.h>

#include <cmath>

#include "io/util/Error.h"

namespace hvac {

namespace {

bool fits(RegionFit fit, const std::optional<std::string>& region) {
    switch (fit) {
        case RegionFit::Any:
            return true;
        case RegionFit::NA:
            return region == "NA";
        case RegionFit::OtherThanNA:
            // An absent region is unequal to any string, so it counts as other than NA.
            return region != "NA";
    }
    return false;
}

// A list of 0-based row indexes, or null for none given.
std::optional<std::vector<long long>> future_rows_of(const JsonRef& list) {
    if (list.is_null()) return std::nullopt;
    std::vector<long long> rows;
    list.for_each_element([&](std::size_t, const JsonRef& entry) {
        double index = entry.number();
        // 3.0 passes and 2.5 doesn't. The bound is 2 to the power 53, up to which a double holds
        // each whole number exactly; it also keeps the cast below in range.
        if (index != std::floor(index) || std::fabs(index) > 9007199254740992.0) {
            entry.fail(fmt::format("expected a row index, found {}", entry.text()));
        }
        rows.push_back(static_cast<long long>(index));
    });
    return rows;
}

std::optional<std::string> note_of(const JsonRef& note) {
    if (note.is_null()) return std::nullopt;
    return cell_text(note);
}

}  // namespace

const ScheduleLayout& ScheduleLayouts::find(const std::string& sheet_name,
                                            const std::optional<std::string>& region) const {
    for (const ScheduleLayout& layout : sheets) {
        if (sheet_name == layout.sheet && fits(layout.region, region)) return layout;
    }
    throw Error(fmt::format("no {} schedule layout for the sheet \"{}\"", family, sheet_name));
}

void ScheduleWriter::write() {
    const ScheduleLayout& head = own_layouts().find(sheet_name, region);
    // The family's own table comes first, then the added ones in the order of the add_table calls.
    std::vector<JsonRef> tables{head.table ? data[head.table] : data};
    tables.insert(tables.end(), more_tables_.begin(), more_tables_.end());
    std::optional<std::vector<long long>> future_rows;
    if (head.future_rows) future_rows = future_rows_of(data[head.future_rows]);
    std::optional<std::string> note;
    if (head.note) note = note_of(data[head.note]);
    write_table(head.head_range, tables, head.head_keys, future_rows, note);
}

}  // namespace hvac
