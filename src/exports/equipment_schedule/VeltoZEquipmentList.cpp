/*
 * Writes one schedule per object, choosing head, table and notes from the inherited sheet_name and
 * region. layout() maps the two to one of the fixed heads below, and write() pairs that head with
 * a member of data such as IDUTable or HRUnitTable. Both functions test the region in the same
 * way, so a change to one test has to be made in the other. The helpers turn optional JSON members
 * into std::optional values, where an absent value means that the table gets no marked rows or no
 * note.
 */
#include "exports/equipment_schedule/VeltoZEquipmentList.h"

#include <fmt/format.h>

#include <cmath>

#include "io/util/Error.h"

namespace hvac {

namespace {

using namespace equipment_sheets;

// The keys of this and the following heads run in reading order: title, headings, then
// sub-headings in the order of their headings. B to AC is 28 columns: RoomLoad, Capa/Room,
// NominalCapa, CorrectedCapa and RoomDesignTemp take three each, PipeConnections two, PowerSupply
// four, and the other seven headings one each. Range and keys have to change together.
const ScheduleLayout kIndoorNA{"B2:AC4",
                               {"Velto Z Indoor Unit Equipment Schedule",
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
                                "Cooling",
                                "SCooling",
                                "Heating",
                                "Cooling",
                                "SCooling",
                                "Heating",
                                "TotalCooling",
                                "SCooling",
                                "Heating",
                                "TotalCooling",
                                "SCooling",
                                "Heating",
                                "CoolDB",
                                "CoolWB",
                                "HeatDB",
                                "Liquid",
                                "Gas",
                                "Volts",
                                "Phase",
                                "Hz",
                                "RLA (A)"}};

// Eight columns wider than kIndoorNA, which makes 36, B to AK. EstDiscTemp brings two, and
// PowerInput, ESP, Weight, Dimension, SoundPower and SoundPressure one each. Except for Weight,
// those one-column headings have a sub-heading too, which is why "(H / M / L)" occurs three times.
// PowerSupply ends in FLA here and in RLA there.
const ScheduleLayout kIndoorOther{"B2:AK4",
                                  {"Velto Z Indoor Unit Equipment Schedule",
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
                                   "EstDiscTemp",
                                   "FanAirflow",
                                   "PipeConnections",
                                   "PowerInput",
                                   "PowerSupply",
                                   "ESP",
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
                                   "TotalCooling",
                                   "SCooling",
                                   "Heating",
                                   "TotalCooling",
                                   "SCooling",
                                   "Heating",
                                   "CoolDB",
                                   "CoolWB",
                                   "HeatDB",
                                   "Cooling",
                                   "Heating",
                                   "Liquid",
                                   "Gas",
                                   "(H / M / L)",
                                   "Volts",
                                   "Phase",
                                   "Hz",
                                   "FLA (A)",
                                   "Range",
                                   "(W x H x D)",
                                   "(H / M / L)",
                                   "(H / M / L)"}};

// 28 columns: five single ones up to Quantity, then two each for TotalCapa, CorrectedCapa,
// CorrectedPI, Fan and Efficiency, three each for OutdoorTemp and PipeConnections, five for
// PowerSupply, and one each for Refrigerant and SoundPower. Quantity occurs twice, once as a
// heading and once as a sub-heading of Fan.
const ScheduleLayout kOutdoorAirNA{"B2:AC4",
                                   {"Velto Z Outdoor Unit Equipment Schedule - Air",
                                    "Location",
                                    "Mark",
                                    "Model Name",
                                    "Type",
                                    "Quantity",
                                    "TotalCapa",
                                    "CorrectedCapa",
                                    "CorrectedPI",
                                    "Fan",
                                    "OutdoorTemp",
                                    "Efficiency",
                                    "Refrigerant",
                                    "PipeConnections",
                                    "PowerSupply",
                                    "SoundPower",
                                    "TotalCooling",
                                    "TotalHeating",
                                    "TotalCooling",
                                    "TotalHeating",
                                    "Cooling",
                                    "Heating",
                                    "FanAirflow",
                                    "Quantity",
                                    "CoolDB",
                                    "CoolWB",
                                    "HeatDB",
                                    "CoolIEER",
                                    "HeatCOP",
                                    "Liquid",
                                    "LPGas",
                                    "HPGas",
                                    "Volts",
                                    "Phase",
                                    "Hz",
                                    "MCA (A)",
                                    "MOP (A)"}};

// The range equals that of kOutdoorAirNA although the columns differ: the four columns of Fan and
// Efficiency are gone, and RatedPI with two, Weight and Dimension with one each take their number.
// The range therefore cannot tell the two heads apart, and rows meant for one do not fit the
// other.
const ScheduleLayout kOutdoorAirOther{"B2:AC4",
                                      {"Velto Z Outdoor Unit Equipment Schedule - Air",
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
                                       "PipeConnections",
                                       "PowerSupply",
                                       "SoundPower",
                                       "Weight",
                                       "Dimension",
                                       "TotalCooling",
                                       "TotalHeating",
                                       "TotalCooling",
                                       "TotalHeating",
                                       "Cooling",
                                       "Heating",
                                       "Cooling",
                                       "Heating",
                                       "CoolDB",
                                       "CoolWB",
                                       "HeatDB",
                                       "Liquid",
                                       "LPGas",
                                       "HPGas",
                                       "Volts",
                                       "Phase",
                                       "Hz",
                                       "MCA (A)",
                                       "MOP (A)",
                                       "(W x H x D)"}};

// 25 columns, B to Z. Compared with kOutdoorAirNA, OutdoorTemp (three columns) and Fan (two) give
// way to Water with two, WaterFlowRate and InletTemp, so 28 - 5 + 2 = 25.
const ScheduleLayout kOutdoorWaterNA{"B2:Z4",
                                     {"Velto Z Outdoor Unit Equipment Schedule - Water",
                                      "Location",
                                      "Mark",
                                      "Model Name",
                                      "Type",
                                      "Quantity",
                                      "TotalCapa",
                                      "CorrectedCapa",
                                      "CorrectedPI",
                                      "Water",
                                      "Efficiency",
                                      "Refrigerant",
                                      "PipeConnections",
                                      "PowerSupply",
                                      "Sound Power",
                                      "TotalCooling",
                                      "TotalHeating",
                                      "TotalCooling",
                                      "TotalHeating",
                                      "Cooling",
                                      "Heating",
                                      "WaterFlowRate",
                                      "InletTemp",
                                      "CoolIEER",
                                      "HeatCOP",
                                      "Liquid",
                                      "LPGas",
                                      "HPGas",
                                      "Volts",
                                      "Phase",
                                      "Hz",
                                      "MCA (A)",
                                      "MOP (A)"}};

// 27 columns, B to AB. Compared with kOutdoorWaterNA, Efficiency loses its two columns, while
// RatedPI adds two and Weight and Dimension one each, so 25 - 2 + 4 = 27.
const ScheduleLayout kOutdoorWaterOther{"B2:AB4",
                                        {"Velto Z Outdoor Unit Equipment Schedule - Water",
                                         "Location",
                                         "Mark",
                                         "Model Name",
                                         "Type",
                                         "Quantity",
                                         "TotalCapa",
                                         "CorrectedCapa",
                                         "RatedPI",
                                         "CorrectedPI",
                                         "Water",
                                         "Refrigerant",
                                         "PipeConnections",
                                         "PowerSupply",
                                         "Sound Power",
                                         "Weight",
                                         "Dimension",
                                         "Total Cooling",
                                         "Total Heating",
                                         "TotalCooling",
                                         "TotalHeating",
                                         "Cooling",
                                         "Heating",
                                         "Cooling",
                                         "Heating",
                                         "WaterFlowRate",
                                         "InletTemp",
                                         "Liquid",
                                         "LPGas",
                                         "HPGas",
                                         "Volts",
                                         "Phase",
                                         "Hz",
                                         "MCA (A)",
                                         "MOP (A)",
                                         "(W x H x D)"}};

ScheduleLayout hr_box_layout(bool na) {
    return {"B2:I4",
            {"Velto Z HR Boxes", "Location", "Tag", "ModelName", "Quantity", "PowerSupply", "Volts",
             "Phase", "Hz", na ? "RLA" : "MCA"}};
}

// bFutureIDU: a list of 0-based row indexes, or null for none given.
std::optional<std::vector<long long>> future_rows_of(const JsonRef& list) {
    // Null and an empty list stay apart: null gives no value at all, an empty list gives a vector
    // without rows.
    if (list.is_null()) return std::nullopt;
    std::vector<long long> rows;
    list.for_each_element([&](std::size_t, const JsonRef& entry) {
        double index = entry.number();
        // JSON numbers arrive as doubles, so 2.0 is accepted as row 2 while 2.5 fails. The limit
        // is 2 to the power of 53, up to which a double holds whole numbers exactly; it also keeps
        // the cast below within the range of long long. Infinity fails the second test and NaN the
        // first, as NaN is unequal to everything.
        if (index != std::floor(index) || std::fabs(index) > 9007199254740992.0) {
            entry.fail(fmt::format("expected a row index, found {}", entry.text()));
        }
        // The order of the list and any repeated index are kept as given.
        rows.push_back(static_cast<long long>(index));
    });
    return rows;
}

// Null means that there is no note, which is not the same as a note with some text in it; any
// other value goes through cell_text to become the note.
std::optional<std::string> note_of(const JsonRef& note) {
    if (note.is_null()) return std::nullopt;
    return cell_text(note);
}

}  // namespace

// Being static, this can be asked for a head without a writer or any data. It returns a copy, so a
// caller may change the result without touching the shared constants.
ScheduleLayout VeltoZEquipmentList::layout(const std::string& sheet_name,
                                           const std::optional<std::string>& region) {
    // An optional without a value compares unequal to "NA", so a missing region gets the same
    // heads as any other region. The comparison is exact, so "na" would not match either.
    const bool na = region == "NA";
    if (sheet_name == kVeltoZIndoor) return na ? kIndoorNA : kIndoorOther;
    if (sheet_name == kVeltoZOutdoorAir) return na ? kOutdoorAirNA : kOutdoorAirOther;
    if (sheet_name == kVeltoZOutdoorWater) return na ? kOutdoorWaterNA : kOutdoorWaterOther;
    if (sheet_name == kHRBox) return hr_box_layout(na);
    // Reached for a name that matches none of the four sheets. A new sheet needs a branch here and
    // one in write(), where the last branch takes whatever is left over.
    throw Error(fmt::format("no VRF schedule layout for the sheet \"{}\"", sheet_name));
}

// The table is always taken from a named member of data, not from data itself, because one data
// object can carry the tables of several sheets along with their notes.
void VeltoZEquipmentList::write() {
    // This call comes first because it throws for an unknown sheet name. After it the name is one
    // of the four known ones, which is what lets the final else below stand for kHRBox without
    // testing it.
    const ScheduleLayout head = layout(sheet_name, region);
    const bool na = region == "NA";
    if (sheet_name == kVeltoZIndoor) {
        // Both extras are read in every region, unlike the outdoor note. Future rows go with this
        // table alone; the indexes are checked in future_rows_of before write_table is entered.
        write_table(head.head_range, data["IDUTable"], head.head_keys,
                    future_rows_of(data["bFutureIDU"]), note_of(data["IDUNote"]));
    } else if (sheet_name == kVeltoZOutdoorAir) {
        // The nullopt fills the place of the future rows, which come before the note in the
        // argument list. ODUNote is looked at for "NA" only, so elsewhere its content has no
        // influence on the sheet.
        write_table(head.head_range, data["ODUAirTable"], head.head_keys, std::nullopt,
                    na ? note_of(data["ODUNote"]) : std::nullopt);
    } else if (sheet_name == kVeltoZOutdoorWater) {
        // The air- and water-cooled sheets share the one ODUNote member; the tables are separate.
        write_table(head.head_range, data["ODUWaterTable"], head.head_keys, std::nullopt,
                    na ? note_of(data["ODUNote"]) : std::nullopt);
    } else {
        // This is the kHRBox sheet, which has neither future rows nor a note; the region changes
        // its head but not its table.
        write_table(head.head_range, data["HRUnitTable"], head.head_keys);
    }
}

}  // namespace hvac
