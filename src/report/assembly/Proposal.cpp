#include "report/assembly/Proposal.h"

#include <fmt/format.h>

#include <iostream>

#include "report/framework/ReportData.h"
#include "settings/Config.h"

namespace hvac::report {

namespace {
constexpr int kContentsFirstRow = 7;
constexpr int kContentsLastRow = 41;
}  // namespace

Sheet_Proposal::Sheet_Proposal(const io::ReadSheet* rscSheet_, io::Worksheet& dstSheet_,
                               std::optional<JsonRef> sheet_data, std::string tSheet_)
    : Sheet(rscSheet_, dstSheet_, std::move(sheet_data), std::move(tSheet_)) {}

int Sheet_Proposal::Write_chapters() {
    std::cout << "\tProposal\n";
    Chapter_proposal chapter(page, data, std::nullopt, rscSheet, dstSheet, "proposal", *this, 0);
    chapter.Write();
    page = chapter.page_after();
    return finish_pages();
}

void Chapter_proposal::Write() {
    const JsonRef& proposal = *data;
    if (auto title_page = proposal.get("TitlePage")) {
        write_cover_page(*title_page);
        write_customer_page(*title_page);
    }
    if (auto contents = proposal.get("Contents")) write_contents_page(*contents);
    if (auto abbreviations = proposal.get("Abbreviations"))
        write_abbreviations_page(*abbreviations);
    if (auto load_summary = proposal.get("LoadSummary")) write_load_summary_page(*load_summary);
}

void Chapter_proposal::write_cover_page(const JsonRef& title_page) {
    write_page_top();
    const JsonRef strings = title_page["Strings"];
    mySheet.write_merge("B4:AS5", (*data)["Title"].text(), cfg.Style_FS22_Bold_AWrap);
    mySheet.write_merge("B6:AS6", common_text("Date"), cfg.Style_FS14);
    mySheet.write_merge("E10:AP11", title_page["Title2"].text(),
                        cfg.Style_FS18_Bold_FGpurple_B1_3_AVerB);
    mySheet.write_merge("E12:AP13", title_page["Address"].text(),
                        cfg.Style_FS14_Bold_FGpurple_B3_3_AWrap);
    mySheet.write_merge("B20:AS20", strings["Preparedby"].text(), cfg.Style_FS12_AWrap);
    if (auto name = title_page.get("ContractorName")) {
        mySheet.write_merge("B21:AS21", name->text(), cfg.Style_FS12_AWrap);
    }
    if (auto address = title_page.get("ContractorAddress")) {
        mySheet.write_merge("B23:AS23", address->text(), cfg.Style_FS12_AWrap);
    }
    turn_page();
}

void Chapter_proposal::write_customer_page(const JsonRef& title_page) {
    write_page_top();
    const int top = currow - 3;
    const JsonRef strings = title_page["Strings"];
    const JsonRef items = strings["Items"];
    const int k = static_cast<int>(items.size());
    mySheet.write_merge(top + 3, top + 3, 1, 44, strings["Title"].text(), cfg.Style_FS16_ASh);
    write_party_block(top + 11, strings["Customer"].text(), items, title_page["Customer"]);
    write_party_block(top + 14 + k, strings["Contractor"].text(), items, title_page["Contractor"]);
    turn_page();
}

void Chapter_proposal::write_party_block(int row, const std::string& heading, const JsonRef& items,
                                         const JsonRef& values) {
    mySheet.write(row, 10, heading, cfg.Style_FS14_Bold_Italic);
    for (std::size_t i = 0; i < items.size(); ++i) {
        mySheet.write(row + 1 + static_cast<int>(i), 10, items[i].text() + " :",
                      cfg.Style_FS12_AHorL);
        mySheet.write(row + 1 + static_cast<int>(i), 19, values[i].text(), cfg.Style_FS12_AHorL);
    }
}

void Chapter_proposal::write_contents_page(const JsonRef& contents) {
    write_page_top();
    int top = currow - 3;
    mySheet.write_merge(top + 5, top + 5, 3, 42, contents[0].text(),
                        cfg.Style_FS16_Bold_U2_italic_AHorL);
    int row = kContentsFirstRow;
    for (std::size_t i = 1; i < contents.size(); ++i) {
        if (row > kContentsLastRow) {
            // More entries than one page holds go on to a continuation page.
            turn_page();
            write_page_top();
            top = currow - 3;
            row = kContentsFirstRow;
        }
        mySheet.write(top + row, 7, fmt::format("{}. {}", i, contents[i].text()),
                      cfg.Style_FS16_AHorL);
        row += 2;
    }
    turn_page();
}

void Chapter_proposal::write_abbreviations_page(const JsonRef& abbreviations) {
    write_page_top();
    const int top = currow - 3;
    const JsonRef strings = abbreviations["Strings"];
    std::vector<std::string> heads;
    strings.for_each_element([&](std::size_t, const JsonRef& s) { heads.push_back(s.text()); });
    mySheet.write_merge(top + 3, top + 3, 3, 42, strings[0].text(), cfg.Style_FS16_ASh);
    currow = top + 5;
    TableOptions options;
    options.rowFormat = true;
    writeTable(Table("-", "E266:AF266", abbreviations["Data"], {"Abbreviations", "Description"},
                     heads, options));
    turn_page();
}

void Chapter_proposal::write_load_summary_page(const JsonRef& load_summary) {
    write_page_top();
    const int top = currow - 3;
    const JsonRef strings = load_summary["Strings"];
    const JsonRef titles = strings["Title"];
    const auto* style = cfg.Style_FS12_AHorL_ASh;
    mySheet.write_merge(top + 3, top + 3, 1, 44, load_summary["Title"].text(), cfg.Style_FS16_Bold);
    mySheet.write_merge(top + 5, top + 5, 3, 42, titles[0].text(), style);
    mySheet.write_merge(top + 6, top + 6, 3, 42, titles[1].text(), style);
    const std::string location = titles[2].text();
    const auto colon = location.find(':');
    if (colon == std::string::npos)
        titles[2].fail("expected a text with \":\" between caption and value");
    const auto second = location.find(':', colon + 1);
    mySheet.write_merge(top + 7, top + 7, 3, 8, location.substr(0, colon), style);
    mySheet.write_merge(top + 7, top + 7, 9, 42,
                        ":" + location.substr(colon + 1, second - colon - 1), style);
    mySheet.write_merge(top + 8, top + 8, 3, 42, titles[3].text(), style);
    const JsonRef conditions = load_summary["DesignConditions"];
    write_design_conditions(top, strings, conditions);

    const int after_conditions = top + 10 + static_cast<int>(conditions.size());
    mySheet.write(after_conditions + 2, 3, titles[4].text(), cfg.Style_FS12_AHorL);
    currow = after_conditions + 3;
    std::vector<std::string> heads;
    strings["CoolHeatLoad"].for_each_element(
        [&](std::size_t, const JsonRef& s) { heads.push_back(s.text()); });
    writeTable(Table("-", "E152:AQ153", load_summary["CoolHeatLoad"],
                     {"FloorName", "RoomName", "CoolTotalLoad", "CoolSensLoad", "HeatLoad"},
                     heads));
    turn_page();
}

void Chapter_proposal::write_design_conditions(int top, const JsonRef& strings,
                                               const JsonRef& conditions) {
    const auto* head = cfg.Style_FS7_FGgray_B1234_1_AHorL_AWrap;
    const auto* cell = cfg.Style_FS7_B1234_1_ASh;
    mySheet.write_merge(top + 9, top + 9, 4, 21, std::string(), head);
    mySheet.write_merge(top + 9, top + 9, 22, 31, strings["Cooling"].text(), head);
    mySheet.write_merge(top + 9, top + 9, 32, 42, strings["Heating"].text(), head);
    mySheet.write_merge(top + 10, top + 12, 4, 8, strings["Outdoor"].text(), cell);
    mySheet.write_merge(top + 13, top + 15, 4, 8, strings["Indoor"].text(), cell);
    conditions.for_each_element([&](std::size_t i, const JsonRef& condition) {
        const int row = top + 10 + static_cast<int>(i);
        mySheet.write_merge(row, row, 9, 21, cell_value_of(condition["-"]), cell);
        mySheet.write_merge(row, row, 22, 31, cell_value_of(condition["Cooling"]), cell);
        mySheet.write_merge(row, row, 32, 42, cell_value_of(condition["Heating"]), cell);
    });
}

}  // namespace hvac::report
