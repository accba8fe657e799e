/*
 * Writes the indoor or the outdoor multi split sheet, whichever sheet_name asks for. The write
 * method gets the head from layout, picks the table member that belongs to it and passes both to
 * write_table in one call. The sheet name alone ties head and table together, so the two choices
 * have to agree.
 */
#include "exports/equipment_schedule/MultiEquipmentList.h"

#include <fmt/format.h>

#include "io/util/Error.h"

namespace hvac {

ScheduleLayout MultiEquipmentList::layout(const std::string& sheet_name) {
    if (sheet_name == equipment_sheets::kMultiIndoor) {
        // 11 headings that stand alone and 17 sub-headings fill the 28 columns from B to AC; with
        // 7 group headings and the title that makes 36 keys.
        return {"B2:AC4",
                {"Multi, Single CAC Indoor Unit",
                 "Location",
                 "Tag",
                 "RoomName",
                 "RoomLoad",
                 "Capa/Room",
                 "ModelName",
                 "Type",
                 "Quantity",
                 "NominalCapa",
                 "CorrectedCapa",
                 "RoomDesignTemp",
                 "FanAirflow",
                 "PipeConnections",
                 "PowerSupply",
                 "Weight",
                 "Dimension",
                 "SoundPower",
                 "SoundPressure",
                 "Cooling",
                 "SCooling",
                 "Heating",
                 "Cooling",
                 "SCooling",
                 "Heating",
                 "Cooling",
                 "Heating",
                 "Cooling",
                 "SCooling",
                 "Heating",
                 "CoolDB",
                 "CoolWB",
                 "HeatDB",
                 "Liquid",
                 "Gas",
                 "W x H x D"}};
    }
    if (sheet_name == equipment_sheets::kMultiOutdoor) {
        // 10 headings that stand alone and 12 sub-headings fill the 22 columns from B to W; 6
        // group headings and the title bring the keys to 29.
        return {"B2:W4",
                {"Multi, Single CAC Outdoor Unit",
                 "Location",
                 "Mark",
                 "ModelName",
                 "Type",
                 "Quantity",
                 "TotalCapa",
                 "CorrectedCapa",
                 "RatedPI",
                 "CorrectedPI",
                 "OutdoorTemp",
                 "Refrigerant",
                 "PowerSupply",
                 "SoundPower",
                 "SoundPressure",
                 "Weight",
                 "Dimension",
                 "Cooling",
                 "Heating",
                 "Cooling",
                 "Heating",
                 "Cooling",
                 "Heating",
                 "Cooling",
                 "Heating",
                 "CoolDB",
                 "CoolWB",
                 "HeatDB",
                 "W x H x D"}};
    }
    throw Error(fmt::format("no multi split schedule layout for the sheet \"{}\"", sheet_name));
}

void MultiEquipmentList::write() {
    // Comes first because it throws for an unknown name, which lets the next line take any name
    // but the indoor one as outdoor.
    const ScheduleLayout head = layout(sheet_name);
    const char* table = sheet_name == equipment_sheets::kMultiIndoor ? "IDUTable" : "ODUTable";
    write_table(head.head_range, data[table], head.head_keys);
}

}  // namespace hvac
