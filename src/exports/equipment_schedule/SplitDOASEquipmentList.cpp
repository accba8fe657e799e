/*
 * Writes several tables of the same shape under one shared head. write() puts the inherited data
 * first and the tables collected by add_table() after it, so add_table() has to be called before
 * write() to have an effect.
 */
#include "exports/equipment_schedule/SplitDOASEquipmentList.h"

namespace hvac {

ScheduleLayout SplitDOASEquipmentList::layout() {
    // B to AK is 36 columns: nine of the 14 headings split into 31 sub-columns and five take one
    // each. The repeated names are separate columns, so their order matters.
    return {"B2:AK4",
            {"DOAS Equipment Schedule",
             "Location",
             "Tag",
             "ModelName",
             "Type",
             "Quantity",
             "NominalCapa",
             "CorrectedCapa",
             "EnterAirTemp",
             "LeavAirTemp",
             "Efficiency",
             "SupplyFan",
             "ExhaustFan",
             "PipeConnections",
             "PowerSupply",
             "TotalCooling",
             "Reheat",
             "Heating",
             "TotalCooling",
             "SCooling",
             "Reheat",
             "Heating",
             "CoolDB",
             "CoolWB",
             "HeatDB",
             "HeatWB",
             "CoolDB",
             "CoolWB",
             "ReheatDB",
             "ReheatWB",
             "HeatDB",
             "ISMRE",
             "ISCOP",
             "EnergyRecovery",
             "FanAirflow",
             "ESP",
             "FanAirflow",
             "ESP",
             "Liquid",
             "LPGas",
             "HPGas",
             "Volts",
             "Phase",
             "Hz",
             "MCA (A)",
             "MOP (A)"}};
}

void SplitDOASEquipmentList::write() {
    const ScheduleLayout head = layout();
    // A local list leaves more_tables_ as it was; with nothing added it holds just data.
    std::vector<JsonRef> tables{data};
    tables.insert(tables.end(), more_tables_.begin(), more_tables_.end());
    write_table(head.head_range, tables, head.head_keys);
}

}  // namespace hvac
