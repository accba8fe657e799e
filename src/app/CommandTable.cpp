#include "app/CommandTable.h"

#include <utility>

#include "app/TestCommands.h"
#include "exports/equipment_schedule/EquipmentList.h"
#include "exports/side/VORN.h"
#include "exports/side/ZynNetworkSheet.h"
#include "report/assembly/WriteReport.h"

namespace hvac::app {

namespace {
using CommandEntry = std::pair<std::string_view, MainOperation>;

const std::vector<CommandEntry>& real_commands() {
    // One line per command. Names are compared exactly; a name not listed is
    // an unknown command.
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

const MainOperation* find_command(std::string_view name) {
    if (const auto* operation = find_in(real_commands(), name)) return operation;
    if (!test_commands_enabled()) return nullptr;
    static const std::vector<CommandEntry> test_table = {{kTestScriptCommand, run_test_script}};
    return find_in(test_table, name);
}

std::vector<std::string> command_names() {
    std::vector<std::string> names;
    for (const auto& entry : real_commands()) names.emplace_back(entry.first);
    return names;
}

}  // namespace hvac::app
