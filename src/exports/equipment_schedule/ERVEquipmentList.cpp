/*
 * Describes the heading of the ERV equipment schedule and writes the table through write_table.
 * layout() supplies the heading's cell range and its keys, and write() joins them with the rows in
 * data.
 */
#include "exports/equipment_schedule/ERVEquipmentList.h"

namespace hvac {

// The heading covers 42 columns, B to AQ, in three rows. Keys repeat: the run from CoolDB to the
// second RH occurs four times, so a key's text alone does not identify it and the order must be
// kept.
ScheduleLayout ERVEquipmentList::layout() {
    return {"B2:AQ4",
            {"ERV Equipment Schedule",
             "Location",
             "Tag",
             "OATemp",
             "RATemp",
             "SATemp",
             "EATemp",
             "ModelName",
             "Quantity",
             "ESP",
             "SAAirVolume",
             "EAAirVolume",
             "ExchangeEff",
             "Weight",
             "Dimension",
             "CoolDB",
             "CoolWB",
             "RH",
             "HeatDB",
             "HeatWB",
             "RH",
             "CoolDB",
             "CoolWB",
             "RH",
             "HeatDB",
             "HeatWB",
             "RH",
             "CoolDB",
             "CoolWB",
             "RH",
             "HeatDB",
             "HeatWB",
             "RH",
             "CoolDB",
             "CoolWB",
             "RH",
             "HeatDB",
             "HeatWB",
             "RH",
             "SA",
             "EA",
             "Required",
             "Actual",
             "Total",
             "Required",
             "Actual",
             "Total",
             "CoolTemp",
             "HeatTemp",
             "CoolEnthalpy",
             "HeatEnthalpy",
             "W x H x D"}};
}

void ERVEquipmentList::write() {
    const ScheduleLayout head = layout();
    write_table(head.head_range, data, head.head_keys);
}

}  // namespace hvac
