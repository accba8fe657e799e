/*
 * Writes a schedule as one table under a three-row head whose range and keys do not depend on a
 * region. write() takes the head from the static layout(), which needs no object, and passes it
 * with the inherited data to write_table, so a change to the columns belongs in layout() alone.
 */
#include "exports/equipment_schedule/SingleEquipmentList.h"

namespace hvac {

ScheduleLayout SingleEquipmentList::layout() {
    // The keys run in reading order: the title, 28 headings, then 28 sub-headings in the order of
    // the headings they belong to. B to AS is 44 columns: ten headings split into 26 sub-columns
    // and 18 take one each, so adding a column means changing the range as well as the keys.
    return {"B2:AS4",
            {"Single CAC(Set) Equipment Schedule",
             "Location",
             "Mark",
             "RoomName",
             "RoomLoad",
             "Capa/Room",
             "IDUModelName",
             "ODUModelName",
             "Type",
             "Quantity",
             "TotalCapa",
             "CorrectedCapa",
             "RatedPI",
             "CorrectedPI",
             "OutdoorTemp",
             "RoomDesignTemp",
             "EstDiscTemp",
             "Refrigerant",
             "PipeConnections",
             "PowerSupply",
             "IDUSoundPower",
             "IDUSoundPressure",
             "IDUAirFlow",
             "IDUWeight",
             "IDUDimension",
             "ODUSoundPower",
             "ODUSoundPressure",
             "ODUWeight",
             "ODUDimension",
             "Cooling",
             "SCooling",
             "Heating",
             "Cooling",
             "SCooling",
             "Heating",
             "Cooling",
             "SCooling",
             "Heating",
             "Cooling",
             "SCooling",
             "Heating",
             "Cooling",
             "Heating",
             "Cooling",
             "Heating",
             "CoolDB",
             "CoolWB",
             "HeatDB",
             "CoolDB",
             "CoolWB",
             "HeatDB",
             "Cooling",
             "Heating",
             "Liquid",
             "Gas",
             "W x H x D",
             "W x H x D"}};
}

void SingleEquipmentList::write() {
    const ScheduleLayout head = layout();
    write_table(head.head_range, data, head.head_keys);
}

}  // namespace hvac
