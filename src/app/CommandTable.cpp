#include "app/CommandTable.h"

#include "exports/equipment_schedule/EquipmentList.h"
#include "exports/side/VORN.h"
#include "exports/side/ZynNetworkSheet.h"
#include "report/assembly/WriteReport.h"

namespace hvac::app {

namespace {
const std::vector<CommandEntry>& real_commands() {
    // One line per command; its help is in Help.cpp. Names are compared
    // exactly; a name not listed is an unknown command.
    // clang-format off
    static const std::vector<CommandEntry> table = {
        {"report", hvac::WriteReport::Report_Main},
        {"EquipmentList", hvac::EquipmentList::main},
        {"VORN", hvac::VORN::main},
        {"ZynNetworkSheet", hvac::ZynNetworkSheet::main},
    };
    // clang-format on
    return table;
}

const MainOperation* find_in(const std::vector<CommandEntry>& table, std::string_view name) {
    for (const auto& [entry_name, operation] : table) {
        if (entry_name == name) return &operation;
    }
    return nullptr;
}
}  // namespace

const MainOperation* find_command(std::string_view name, const std::vector<CommandEntry>& extra) {
    if (const auto* operation = find_in(real_commands(), name)) return operation;
    return find_in(extra, name);
}

std::vector<std::string> command_names() {
    std::vector<std::string> names;
    for (const auto& entry : real_commands()) names.emplace_back(entry.first);
    return names;
}

}  // namespace hvac::app
