/*
 * Holds the heads of the schedule sheets as constant tables, one function per family. Each
 * function builds its table on the first call and returns a reference to it, so a layout found in
 * it stays valid for the rest of the run. FamilyScheduleWriter takes the function as its template
 * argument, and the template check and the writing both read the same table. A change to a head
 * therefore has to be made in the template workbook too, with the range and the keys kept in step.
 */
#include "exports/equipment_schedule/FamilySchedules.h"

namespace hvac {

using namespace equipment_sheets;

// Each sheet has one entry for the region NA and one for the rest, and both must stay, or find
// throws for the documents left out. Keys follow the head in reading order, so a missing or
// swapped key puts later ones on the wrong cells. In the HR box head, 1 title, 5 headings and 4
// sub-headings make 10 keys; PowerSupply stands over the 4 sub-headings, so 4 + 4 columns fill B
// to I. Only the indoor sheets list future rows, and the outdoor sheets have a note only for NA.
const ScheduleLayouts& vrf_schedule_layouts() {
    // clang-format off
    static const ScheduleLayouts kLayouts{"VRF", {
        {kVeltoZIndoor, RegionFit::NA, "B2:AC4", "IDUTable", "bFutureIDU", "IDUNote",
         {"Velto Z Indoor Unit Equipment Schedule", "Location", "Tag", "RoomName", "RoomLoad",
          "Capa/Room", "ModelName", "Type", "Quantity", "NominalCapa", "CorrectedCapa",
          "RoomDesignTemp", "FanAirflow", "PipeConnections", "PowerSupply", "Cooling", "SCooling",
          "Heating", "Cooling", "SCooling", "Heating", "TotalCooling", "SCooling", "Heating",
          "TotalCooling", "SCooling", "Heating", "CoolDB", "CoolWB", "HeatDB", "Liquid", "Gas",
          "Volts", "Phase", "Hz", "RLA (A)"}},
        {kVeltoZIndoor, RegionFit::OtherThanNA, "B2:AK4", "IDUTable", "bFutureIDU", "IDUNote",
         {"Velto Z Indoor Unit Equipment Schedule", "Location", "Tag", "RoomName", "RoomLoad",
          "Capa/Room", "ModelName", "Type", "Quantity", "NominalCapa", "CorrectedCapa",
          "RoomDesignTemp", "EstDiscTemp", "FanAirflow", "PipeConnections", "PowerInput",
          "PowerSupply", "ESP", "Weight", "Dimension", "SoundPower", "SoundPressure", "Cooling",
          "SCooling", "Heating", "Cooling", "SCooling", "Heating", "TotalCooling", "SCooling",
          "Heating", "TotalCooling", "SCooling", "Heating", "CoolDB", "CoolWB", "HeatDB", "Cooling",
          "Heating", "Liquid", "Gas", "(H / M / L)", "Volts", "Phase", "Hz", "FLA (A)", "Range",
          "(W x H x D)", "(H / M / L)", "(H / M / L)"}},
        {kVeltoZOutdoorAir, RegionFit::NA, "B2:AC4", "ODUAirTable", nullptr, "ODUNote",
         {"Velto Z Outdoor Unit Equipment Schedule - Air", "Location", "Mark", "Model Name", "Type",
          "Quantity", "TotalCapa", "CorrectedCapa", "CorrectedPI", "Fan", "OutdoorTemp",
          "Efficiency", "Refrigerant", "PipeConnections", "PowerSupply", "SoundPower",
          "TotalCooling", "TotalHeating", "TotalCooling", "TotalHeating", "Cooling", "Heating",
          "FanAirflow", "Quantity", "CoolDB", "CoolWB", "HeatDB", "CoolIEER", "HeatCOP", "Liquid",
          "LPGas", "HPGas", "Volts", "Phase", "Hz", "MCA (A)", "MOP (A)"}},
        {kVeltoZOutdoorAir, RegionFit::OtherThanNA, "B2:AC4", "ODUAirTable", nullptr, nullptr,
         {"Velto Z Outdoor Unit Equipment Schedule - Air", "Location", "Mark", "ModelName", "Type",
          "Quantity", "TotalCapa", "CorrectedCapa", "RatedPI", "CorrectedPI", "OutdoorTemp",
          "Refrigerant", "PipeConnections", "PowerSupply", "SoundPower", "Weight", "Dimension",
          "TotalCooling", "TotalHeating", "TotalCooling", "TotalHeating", "Cooling", "Heating",
          "Cooling", "Heating", "CoolDB", "CoolWB", "HeatDB", "Liquid", "LPGas", "HPGas", "Volts",
          "Phase", "Hz", "MCA (A)", "MOP (A)", "(W x H x D)"}},
        {kVeltoZOutdoorWater, RegionFit::NA, "B2:Z4", "ODUWaterTable", nullptr, "ODUNote",
         {"Velto Z Outdoor Unit Equipment Schedule - Water", "Location", "Mark", "Model Name",
          "Type", "Quantity", "TotalCapa", "CorrectedCapa", "CorrectedPI", "Water", "Efficiency",
          "Refrigerant", "PipeConnections", "PowerSupply", "Sound Power", "TotalCooling",
          "TotalHeating", "TotalCooling", "TotalHeating", "Cooling", "Heating", "WaterFlowRate",
          "InletTemp", "CoolIEER", "HeatCOP", "Liquid", "LPGas", "HPGas", "Volts", "Phase", "Hz",
          "MCA (A)", "MOP (A)"}},
        {kVeltoZOutdoorWater, RegionFit::OtherThanNA, "B2:AB4", "ODUWaterTable", nullptr, nullptr,
         {"Velto Z Outdoor Unit Equipment Schedule - Water", "Location", "Mark", "Model Name",
          "Type", "Quantity", "TotalCapa", "CorrectedCapa", "RatedPI", "CorrectedPI", "Water",
          "Refrigerant", "PipeConnections", "PowerSupply", "Sound Power", "Weight", "Dimension",
          "Total Cooling", "Total Heating", "TotalCooling", "TotalHeating", "Cooling", "Heating",
          "Cooling", "Heating", "WaterFlowRate", "InletTemp", "Liquid", "LPGas", "HPGas", "Volts",
          "Phase", "Hz", "MCA (A)", "MOP (A)", "(W x H x D)"}},
        {kHRBox, RegionFit::NA, "B2:I4", "HRUnitTable", nullptr, nullptr,
         {"Velto Z HR Boxes", "Location", "Tag", "ModelName", "Quantity", "PowerSupply", "Volts",
          "Phase", "Hz", "RLA"}},
        {kHRBox, RegionFit::OtherThanNA, "B2:I4", "HRUnitTable", nullptr, nullptr,
         {"Velto Z HR Boxes", "Location", "Tag", "ModelName", "Quantity", "PowerSupply", "Volts",
          "Phase", "Hz", "MCA"}}}};
    // clang-format on
    return kLayouts;
}

// All three member names are null because the writer's data is the table itself, whether it came
// from SplitDOAS or from a VRF family's DOASTable. Naming a member here would make
// ScheduleWriter::write look for it inside a list of rows. The head has 46 keys: the title, 14
// headings and 31 sub-headings. The first 5 headings stand alone, and with the sub-headings they
// fill the 36 columns from B to AK.
const ScheduleLayouts& split_doas_schedule_layouts() {
    // clang-format off
    static const ScheduleLayouts kLayouts{"split DOAS", {
        {kSplitDOAS, RegionFit::Any, "B2:AK4", nullptr, nullptr, nullptr,
         {"DOAS Equipment Schedule", "Location", "Tag", "ModelName", "Type", "Quantity",
          "NominalCapa", "CorrectedCapa", "EnterAirTemp", "LeavAirTemp", "Efficiency", "SupplyFan",
          "ExhaustFan", "PipeConnections", "PowerSupply", "TotalCooling", "Reheat", "Heating",
          "TotalCooling", "SCooling", "Reheat", "Heating", "CoolDB", "CoolWB", "HeatDB", "HeatWB",
          "CoolDB", "CoolWB", "ReheatDB", "ReheatWB", "HeatDB", "ISMRE", "ISCOP", "EnergyRecovery",
          "FanAirflow", "ESP", "FanAirflow", "ESP", "Liquid", "LPGas", "HPGas", "Volts", "Phase",
          "Hz", "MCA (A)", "MOP (A)"}}}};
    // clang-format on
    return kLayouts;
}

// Here the writer's data is the family object, so each layout names the member that holds its
// rows. Repeated keys are separate head cells and can't be merged: the four Cooling and Heating
// pairs of the outdoor head belong to TotalCapa, CorrectedCapa, RatedPI and CorrectedPI, in that
// order. Both layouts fit any region, as this writer is made without one.
const ScheduleLayouts& multi_schedule_layouts() {
    // clang-format off
    static const ScheduleLayouts kLayouts{"multi split", {
        {kMultiIndoor, RegionFit::Any, "B2:AC4", "IDUTable", nullptr, nullptr,
         {"Multi, Single CAC Indoor Unit", "Location", "Tag", "RoomName", "RoomLoad", "Capa/Room",
          "ModelName", "Type", "Quantity", "NominalCapa", "CorrectedCapa", "RoomDesignTemp",
          "FanAirflow", "PipeConnections", "PowerSupply", "Weight", "Dimension", "SoundPower",
          "SoundPressure", "Cooling", "SCooling", "Heating", "Cooling", "SCooling", "Heating",
          "Cooling", "Heating", "Cooling", "SCooling", "Heating", "CoolDB", "CoolWB", "HeatDB",
          "Liquid", "Gas", "W x H x D"}},
        {kMultiOutdoor, RegionFit::Any, "B2:W4", "ODUTable", nullptr, nullptr,
         {"Multi, Single CAC Outdoor Unit", "Location", "Mark", "ModelName", "Type", "Quantity",
          "TotalCapa", "CorrectedCapa", "RatedPI", "CorrectedPI", "OutdoorTemp", "Refrigerant",
          "PowerSupply", "SoundPower", "SoundPressure", "Weight", "Dimension", "Cooling", "Heating",
          "Cooling", "Heating", "Cooling", "Heating", "Cooling", "Heating", "CoolDB", "CoolWB",
          "HeatDB", "W x H x D"}}}};
    // clang-format on
    return kLayouts;
}

// As the family's value is the list of rows, no table member is named. The title, 28 headings and
// 28 sub-headings make 57 keys. Of the headings, 12 stand over sub-headings and 16 stand alone, so
// 16 + 28 gives the 44 columns from B to AS. The last two keys are equal because the indoor and
// the outdoor dimensions each have a cell.
const ScheduleLayouts& single_schedule_layouts() {
    // clang-format off
    static const ScheduleLayouts kLayouts{"single split", {
        {kSingle, RegionFit::Any, "B2:AS4", nullptr, nullptr, nullptr,
         {"Single CAC(Set) Equipment Schedule", "Location", "Mark", "RoomName", "RoomLoad",
          "Capa/Room", "IDUModelName", "ODUModelName", "Type", "Quantity", "TotalCapa",
          "CorrectedCapa", "RatedPI", "CorrectedPI", "OutdoorTemp", "RoomDesignTemp", "EstDiscTemp",
          "Refrigerant", "PipeConnections", "PowerSupply", "IDUSoundPower", "IDUSoundPressure",
          "IDUAirFlow", "IDUWeight", "IDUDimension", "ODUSoundPower", "ODUSoundPressure",
          "ODUWeight", "ODUDimension", "Cooling", "SCooling", "Heating", "Cooling", "SCooling",
          "Heating", "Cooling", "SCooling", "Heating", "Cooling", "SCooling", "Heating", "Cooling",
          "Heating", "Cooling", "Heating", "CoolDB", "CoolWB", "HeatDB", "CoolDB", "CoolWB",
          "HeatDB", "Cooling", "Heating", "Liquid", "Gas", "W x H x D", "W x H x D"}}}};
    // clang-format on
    return kLayouts;
}

// The data is again the list of rows itself. The run of CoolDB, CoolWB, RH, HeatDB, HeatWB, RH
// comes four times, once each for OATemp, RATemp, SATemp and EATemp, so the order of those
// headings and of the runs must match. In all, 5 headings that stand alone and 37 sub-headings
// fill the 42 columns from B to AQ.
const ScheduleLayouts& erv_schedule_layouts() {
    // clang-format off
    static const ScheduleLayouts kLayouts{"ERV", {
        {kERV, RegionFit::Any, "B2:AQ4", nullptr, nullptr, nullptr,
         {"ERV Equipment Schedule", "Location", "Tag", "OATemp", "RATemp", "SATemp", "EATemp",
          "ModelName", "Quantity", "ESP", "SAAirVolume", "EAAirVolume", "ExchangeEff", "Weight",
          "Dimension", "CoolDB", "CoolWB", "RH", "HeatDB", "HeatWB", "RH", "CoolDB", "CoolWB", "RH",
          "HeatDB", "HeatWB", "RH", "CoolDB", "CoolWB", "RH", "HeatDB", "HeatWB", "RH", "CoolDB",
          "CoolWB", "RH", "HeatDB", "HeatWB", "RH", "SA", "EA", "Required", "Actual", "Total",
          "Required", "Actual", "Total", "CoolTemp", "HeatTemp", "CoolEnthalpy", "HeatEnthalpy",
          "W x H x D"}}}};
    // clang-format on
    return kLayouts;
}

}  // namespace hvac
