// The multi split sheet: the sheet's chapter sequence, its progress count and
// the model summary. The system chapter is in MultiSystem.cpp.
#include "report/sheets/split/Multi.h"

#include <fmt/format.h>

#include <algorithm>
#include <iostream>

#include "report/framework/ChapterCost.h"
#include "report/framework/ChapterImage.h"
#include "report/framework/CostTable.h"
#include "report/framework/ReportData.h"
#include "report/framework/TitleText.h"
#include "report/sheets/split/MultiSystem.h"
#include "settings/Config.h"

namespace hvac::report {

namespace {

// Steps of a standard estimate (seven table positions).
constexpr int kCostSteps = 7;

}  // namespace

SheetMulti::SheetMulti(const io::ReadSheet* rscSheet_, io::Worksheet& dstSheet_,
                       std::optional<JsonRef> sheet_data, std::string tSheet_)
    : Sheet(rscSheet_, dstSheet_, std::move(sheet_data), std::move(tSheet_)) {}

// Example: a summary, two systems of which one has an estimate, two trees, one schematic and a
// sheet estimate give 6 + (7 + 14) + 3 + 7 = 37.
int SheetMulti::GetProgressCount() const {
    if (!data) return 0;
    int count = 0;
    if (data->has("Summary")) count += 6;
    if (auto systems = data->get("System")) {
        // Each system's own estimate counts where it is written.
        systems->for_each_element([&](std::size_t, const JsonRef& system) {
            count += 7 + (system.has("Cost") ? kCostSteps : 0);
        });
    }
    // Counts list entries, null ones included, so Write_chapters has to take a step even for an
    // entry that draws nothing.
    count += static_cast<int>(list_size(data->get("Tree")) + list_size(data->get("Schematic")));
    if (data->has("Cost")) count += kCostSteps;
    return count;
}

// Needs data to hold a value, unlike GetProgressCount, which answers 0 without it.
int SheetMulti::Write_chapters() {
    const JsonRef multi = *data;
    if (auto summary = multi.get("Summary")) {
        write_chapter("MULTI - Summary", [&] {
            return MULTI_Summary(page, *summary, (*summary)["Strings"], rscSheet, dstSheet,
                                 ChapterKind::Summary, *this, sStep);
        });
    }
    // Drawings are matched to systems by position: entry i of either list belongs to system i.
    const auto trees = multi.get("Tree");
    const auto schematics = multi.get("Schematic");
    if (auto systems = multi.get("System")) {
        const std::size_t n = systems->size();
        std::optional<JsonRef> strings;
        // Read just when there is a system to use them, so an empty system list does not need the
        // strings.
        if (n > 0) strings = multi["SystemStrings"];
        write_systems(
            "MULTI - System", n,
            [&](std::size_t i) {
                return MULTI_System(page, (*systems)[i], strings, rscSheet, dstSheet,
                                    ChapterKind::System, *this, sStep, list_entry(trees, i),
                                    list_entry(schematics, i));
            },
            [&](std::size_t i) {
                // A null entry draws nothing but was counted.
                if (i < list_size(trees) && !list_entry(trees, i)) cfg.Qstep(sStep);
                if (i < list_size(schematics) && !list_entry(schematics, i)) cfg.Qstep(sStep);
            });
        // Entries past the last system have no system to draw for.
        for (std::size_t i = n; i < list_size(trees); ++i) cfg.Qstep(sStep);
        for (std::size_t i = n; i < list_size(schematics); ++i) cfg.Qstep(sStep);
    } else {
        // Without a system list the drawings get pages of their own; with one, even an empty one,
        // they are left to the systems.
        write_images_only();
    }
    if (auto cost = multi.get("Cost")) {
        write_type_cost(
            "MULTI - Cost Estimate",
            [&] {
                return ChapterCost(page, *cost, cost_strings(), rscSheet, dstSheet,
                                   ChapterKind::CostEstimate, *this, sStep);
            },
            kCostSteps);
    }
    return finish_pages();
}

void SheetMulti::write_images_only() {
    const auto trees = data->get("Tree");
    const auto schematics = data->get("Schematic");
    // The longer list sets the number of rounds, so a list that ends early simply has no entry for
    // the later ones.
    const std::size_t n = std::max(list_size(trees), list_size(schematics));
    const bool named_by_tree = trees && !trees->is_null();
    for (std::size_t i = 0; i < n; ++i) {
        std::cout << "\tMULTI - Images\n";
        const auto tree = list_entry(trees, i);
        const auto schematic = list_entry(schematics, i);
        // Takes the step of a null entry here, before the round may be skipped. An index past the
        // end of a list was not counted and takes none.
        if (i < list_size(trees) && !tree) cfg.Qstep(sStep);
        if (i < list_size(schematics) && !schematic) cfg.Qstep(sStep);
        if (!tree && !schematic) continue;
        // The name comes from the tree when there is one, else from the schematic. The skip above
        // guarantees that one of them exists.
        const JsonRef& named = named_by_tree && tree ? *tree : (schematic ? *schematic : *tree);
        // Wraps the name in a small object to serve as the chapter's data, under the path of the
        // drawing it was read from. It lives as long as the chapter in this round.
        ojson record = {{"SystemName", named["SystemName"].raw()}};
        Chapter_Image chapter(page, JsonRef(record, named.path()), std::nullopt, rscSheet, dstSheet,
                              ChapterKind::Image, *this, sStep, tree, schematic);
        // Numbers run from 1 by list position, so a skipped round leaves a gap: with entry 1 null
        // in both lists, the chapters are 1 and 3 of 3.
        chapter.systemNo = static_cast<int>(i) + 1;
        chapter.num_system = static_cast<int>(n);
        chapter.InsertImage();
        // Hands the page reached on to the next chapter, which would otherwise start from the old
        // one.
        page = chapter.page_after();
    }
}

void MULTI_Summary::Write() {
    // Opens the range one row earlier than MULTI_System::Write does; both end at the same row.
    writable_row_range = {first_data_row - 1, rows_in_page - 1};
    title = (*data)["Title"].text();
    write_page_top();
    // Restarts the table numbering for this chapter.
    table_number = 0;
    const JsonRef strings = *string_data;
    const JsonRef titles = strings["Title"];
    const auto table_title = [&](const char* key) { return title_less(titles[key].text(), 3); };
    // Builds the options of the four full-width tables. The unit tables ask for a Quantity total,
    // accessories and refrigerant do not.
    const auto options = [](int min_rows, bool total) {
        TableOptions o;
        o.numMinRow = min_rows;
        if (total) o.total = std::vector<std::string>{"Quantity"};
        return o;
    };
    const std::vector<std::string> unit_keys = {"ModelName", "Quantity", "Description"};

    if (auto odu = data->get("ODU")) {
        writeTable(Table(table_title("ODU"), "C8:AM8", *odu, unit_keys, text_list(strings["ODU"]),
                         options(4, true)));
    }
    // Each step stands outside its condition, so a missing table still takes it and the chapter
    // comes to six.
    cfg.Qstep(cStep);
    if (auto idu = data->get("IDU")) {
        writeTable(Table(table_title("IDU"), "C16:AM16", *idu, unit_keys, text_list(strings["IDU"]),
                         options(7, true)));
    }
    cfg.Qstep(cStep);

    const auto pipe = data->get("PIPE");
    const auto bdu = data->get("BDU");
    // Holds the converted quantities in a local that outlives the table call below. Missing piping
    // becomes an empty list, so the left table is written beside the branch units all the same.
    const ojson pipes =
        pipe ? one_decimal_numbers(*pipe, "Quantity", "pipe quantity") : ojson::array();
    TableOptions one_decimal;
    one_decimal.number_forms["Quantity"] = NumberForm::OneDecimal;
    // Both tables get the rows of the longer list, at least three.
    writeTablesSideBySide(
        Table(table_title("PIPE"), "C33:W33",
              JsonRef(pipes, pipe ? pipe->path() : data->path() + ".PIPE"),
              {"Code", "TubingSize", "Quantity"}, text_list(strings["PIPE"]), one_decimal),
        Table(table_title("BDU"), "Z33:AM33", bdu, {"ModelNo", "Quantity"},
              text_list(strings["BDU"])),
        TableCase::Plain, 3, [&] { cfg.Qstep(cStep); });
    cfg.Qstep(cStep);

    if (auto acc = data->get("ACC")) {
        writeTable(Table(table_title("ACC"), "C40:AM40", *acc, unit_keys, text_list(strings["ACC"]),
                         options(3, false)));
    }
    cfg.Qstep(cStep);
    if (auto ref = data->get("REF")) {
        // Uses the title as it stands, without the title_less step the other tables go through.
        writeTable(Table(titles["REF"].text(), "C207:AM207", *ref, {"RefType", "AdditionalRef"},
                         text_list(strings["REF"]), options(1, false)));
    }
    cfg.Qstep(cStep);
    next_page();
}

std::vector<std::string> split_multi_notes(const std::string& text) {
    // The backslash wins: in a text with both separators, line breaks stay inside the parts.
    return split_text(text, text.find('\\') != std::string::npos ? '\\' : '\n');
}

}  // namespace hvac::report
