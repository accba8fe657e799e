/*
 * Holds the table of sheets a report can contain and decides from the document which are wanted.
 * Callers walk sheet_choices, test each row with is_selected and pass sheet_data to the sheet's
 * factory; writing_order then sets the order of writing and page numbering.
 */
#include "report/assembly/SheetSelection.h"

#include "report/framework/ReportData.h"

namespace hvac::report {

namespace {
const std::vector<std::string> kVeltoZItems = {
    "ModelSummary", "Systems", "Tree", "Schematic", "SystemCost", "SystemTypeCost", "OilTrap"};

// SystemTypeCost is tested with equals_one, the other items with flag_on.
bool item_on(const JsonRef& items, const std::string& name) {
    JsonRef flag = items[name];
    return name == "SystemTypeCost" ? equals_one(flag) : flag_on(flag);
}
}  // namespace

const std::vector<SheetChoice>& sheet_choices() {
    // Worksheets are added to the output in this row order, so it fixes the order of the tabs.
    static const std::vector<SheetChoice> table = {
        {1, "Proposal", {}, "TEMPLATE_MAIN", "Air Conditioning Proposal", "Proposal"},
        {2, "VeltoZ", kVeltoZItems, "TEMPLATE_VELTOZ", "VELTO Z", "VELTO Z"},
        {3,
         "Multi",
         {"ModelSummary", "Systems", "Tree", "Schematic", "SystemCost", "SystemTypeCost"},
         "TEMPLATE_MULTI",
         "MULTI, SINGLE CAC",
         "MULTI"},
        {4,
         "Single",
         {"ModelSummary", "Systems", "SystemTypeCost"},
         "TEMPLATE_SINGLE",
         "SINGLE",
         "SINGLE"},
        {5, "ERV", {"ModelSummary", "Systems", "SystemTypeCost"}, "TEMPLATE_ERV", "ERV", "ERV"},
        {6, "TXV", {"ModelSummary", "Systems", "Tree"}, "TEMPLATE_VELTOZ_TXV", "TXV", "TXV"},
        {7,
         "AHU",
         {"ModelSummary", "Systems", "Tree", "SystemTypeCost"},
         "TEMPLATE_VELTOZ_TXV",
         "AHU",
         "AHU"},
        {8, "DOAS", {"ModelSummary", "Systems", "Tree"}, "TEMPLATE_VELTOZ_DOAS", "DOAS", "DOAS"},
        {9,
         "SplitDOAS",
         {"ModelSummary", "Systems", "Tree", "Schematic", "SystemCost", "SystemTypeCost"},
         "TEMPLATE_VELTOZ_DOAS",
         "SPLIT DOAS",
         "SPLIT DOAS"},
        {10,
         "ACS",
         {"ModelSummary", "Systems"},
         "TEMPLATE_ACS",
         "CONTROL SYSTEM",
         "Control System"},
        {11,
         "STD_AHU",
         {"ModelSummary", "Systems", "Tree", "SystemCost", "SystemTypeCost", "OilTrap"},
         "TEMPLATE_VELTOZ",
         "STD AHU",
         "STD AHU"},
        {12,
         "",
         {},
         "TEMPLATE_VELTOZ",
         "Comm.Kit Installation Guide",
         "Comm.Kit Installation Guide"},
        {13, "", {}, "TEMPLATE_COST", "Project Cost Estimate", "Cost Estimate"},
        {14,
         "PipeSummary",
         {"PipeSummary"},
         "TEMPLATE_PIPESUMMARY",
         "Pipe Summary",
         "Pipe Summary"},
    };
    return table;
}

const std::vector<int>& writing_order() {
    // Page numbers run on in this order: tab 12 follows tab 2, and tab 5 comes after tab 9. A
    // table row whose tab is absent here would get a worksheet that is never written.
    static const std::vector<int> order = {1, 2, 12, 3, 4, 6, 7, 8, 9, 5, 10, 11, 13, 14};
    return order;
}

bool is_selected(const SheetChoice& choice, const JsonRef& document) {
    // Read from the document itself: the selection is checked before the run
    // keeps its Common section.
    const JsonRef common = document["Common"];
    const JsonRef items = common["ReportItems"];
    switch (choice.tab) {
        case 1:
            return document.has("Proposal");
        case 12: {
            // An absent isEEVKit leaves the sheet out instead of failing.
            auto kit = common.get("isEEVKit");
            return kit && equals_one(*kit);
        }
        case 13:
            return equals_one(items["ProjectCost"]);
        case 14:
            return document.has("PipeSummary") && equals_one(items["PipeSummary"]);
        default:
            break;
    }
    if (!document.has(choice.doc_key)) return false;
    bool on = false;
    // item_on stands left of the ||, since the other way round the first item that is on would
    // short-circuit the reading of the rest.
    for (const auto& name : choice.items) on = item_on(items, name) || on;  // every item is read
    return on;
}

std::optional<JsonRef> sheet_data(const SheetChoice& choice, const JsonRef& document) {
    // The cost estimate gets the whole document. This test must come before the next one, because
    // tab 13 has an empty doc_key too and would otherwise get no data.
    if (choice.tab == 13) return document;
    if (choice.doc_key.empty()) return std::nullopt;
    return document[choice.doc_key];
}

}  // namespace hvac::report
