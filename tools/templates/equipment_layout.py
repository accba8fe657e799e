"""Layout of the equipment schedule templates: one sheet per schedule, the
head in rows 2 to 4 from column B (title on row 2, column heads on rows 3
and 4), sample rows 5 (metric) and 6 (BTU/h) giving the number formats.

A schedule is its title key and its row-3 heads; a head is a key, or
(key, [sub keys]) for a head with sub columns on row 4. The head keys a
document uses are the title, the row-3 keys, then the row-4 keys, which is
the reading order of the head cells."""

IDU_NA = ("Velto Z Indoor Unit Equipment Schedule", [
    "Location", "Tag", "RoomName",
    ("RoomLoad", ["Cooling", "SCooling", "Heating"]),
    ("Capa/Room", ["Cooling", "SCooling", "Heating"]),
    "ModelName", "Type", "Quantity",
    ("NominalCapa", ["TotalCooling", "SCooling", "Heating"]),
    ("CorrectedCapa", ["TotalCooling", "SCooling", "Heating"]),
    ("RoomDesignTemp", ["CoolDB", "CoolWB", "HeatDB"]),
    "FanAirflow",
    ("PipeConnections", ["Liquid", "Gas"]),
    ("PowerSupply", ["Volts", "Phase", "Hz", "RLA (A)"]),
])

IDU_OTHER = ("Velto Z Indoor Unit Equipment Schedule", [
    "Location", "Tag", "RoomName",
    ("RoomLoad", ["Cooling", "SCooling", "Heating"]),
    ("Capa/Room", ["Cooling", "SCooling", "Heating"]),
    "ModelName", "Type", "Quantity",
    ("NominalCapa", ["TotalCooling", "SCooling", "Heating"]),
    ("CorrectedCapa", ["TotalCooling", "SCooling", "Heating"]),
    ("RoomDesignTemp", ["CoolDB", "CoolWB", "HeatDB"]),
    ("EstDiscTemp", ["Cooling", "Heating"]),
    "FanAirflow",
    ("PipeConnections", ["Liquid", "Gas"]),
    ("PowerInput", ["(H / M / L)"]),
    ("PowerSupply", ["Volts", "Phase", "Hz", "FLA (A)"]),
    ("ESP", ["Range"]),
    "Weight",
    ("Dimension", ["(W x H x D)"]),
    ("SoundPower", ["(H / M / L)"]),
    ("SoundPressure", ["(H / M / L)"]),
])

AIR_NA = ("Velto Z Outdoor Unit Equipment Schedule - Air", [
    "Location", "Mark", "Model Name", "Type", "Quantity",
    ("TotalCapa", ["TotalCooling", "TotalHeating"]),
    ("CorrectedCapa", ["TotalCooling", "TotalHeating"]),
    ("CorrectedPI", ["Cooling", "Heating"]),
    ("Fan", ["FanAirflow", "Quantity"]),
    ("OutdoorTemp", ["CoolDB", "CoolWB", "HeatDB"]),
    ("Efficiency", ["CoolIEER", "HeatCOP"]),
    "Refrigerant",
    ("PipeConnections", ["Liquid", "LPGas", "HPGas"]),
    ("PowerSupply", ["Volts", "Phase", "Hz", "MCA (A)", "MOP (A)"]),
    "SoundPower",
])

AIR_OTHER = ("Velto Z Outdoor Unit Equipment Schedule - Air", [
    "Location", "Mark", "ModelName", "Type", "Quantity",
    ("TotalCapa", ["TotalCooling", "TotalHeating"]),
    ("CorrectedCapa", ["TotalCooling", "TotalHeating"]),
    ("RatedPI", ["Cooling", "Heating"]),
    ("CorrectedPI", ["Cooling", "Heating"]),
    ("OutdoorTemp", ["CoolDB", "CoolWB", "HeatDB"]),
    "Refrigerant",
    ("PipeConnections", ["Liquid", "LPGas", "HPGas"]),
    ("PowerSupply", ["Volts", "Phase", "Hz", "MCA (A)", "MOP (A)"]),
    "SoundPower", "Weight",
    ("Dimension", ["(W x H x D)"]),
])

WATER_NA = ("Velto Z Outdoor Unit Equipment Schedule - Water", [
    "Location", "Mark", "Model Name", "Type", "Quantity",
    ("TotalCapa", ["TotalCooling", "TotalHeating"]),
    ("CorrectedCapa", ["TotalCooling", "TotalHeating"]),
    ("CorrectedPI", ["Cooling", "Heating"]),
    ("Water", ["WaterFlowRate", "InletTemp"]),
    ("Efficiency", ["CoolIEER", "HeatCOP"]),
    "Refrigerant",
    ("PipeConnections", ["Liquid", "LPGas", "HPGas"]),
    ("PowerSupply", ["Volts", "Phase", "Hz", "MCA (A)", "MOP (A)"]),
    "Sound Power",
])

WATER_OTHER = ("Velto Z Outdoor Unit Equipment Schedule - Water", [
    "Location", "Mark", "Model Name", "Type", "Quantity",
    ("TotalCapa", ["Total Cooling", "Total Heating"]),
    ("CorrectedCapa", ["TotalCooling", "TotalHeating"]),
    ("RatedPI", ["Cooling", "Heating"]),
    ("CorrectedPI", ["Cooling", "Heating"]),
    ("Water", ["WaterFlowRate", "InletTemp"]),
    "Refrigerant",
    ("PipeConnections", ["Liquid", "LPGas", "HPGas"]),
    ("PowerSupply", ["Volts", "Phase", "Hz", "MCA (A)", "MOP (A)"]),
    "Sound Power", "Weight",
    ("Dimension", ["(W x H x D)"]),
])


def _hr(last):
    return ("Velto Z HR Boxes", [
        "Location", "Tag", "ModelName", "Quantity",
        ("PowerSupply", ["Volts", "Phase", "Hz", last]),
    ])


SPLIT_DOAS = ("DOAS Equipment Schedule", [
    "Location", "Tag", "ModelName", "Type", "Quantity",
    ("NominalCapa", ["TotalCooling", "Reheat", "Heating"]),
    ("CorrectedCapa", ["TotalCooling", "SCooling", "Reheat", "Heating"]),
    ("EnterAirTemp", ["CoolDB", "CoolWB", "HeatDB", "HeatWB"]),
    ("LeavAirTemp", ["CoolDB", "CoolWB", "ReheatDB", "ReheatWB", "HeatDB"]),
    ("Efficiency", ["ISMRE", "ISCOP", "EnergyRecovery"]),
    ("SupplyFan", ["FanAirflow", "ESP"]),
    ("ExhaustFan", ["FanAirflow", "ESP"]),
    ("PipeConnections", ["Liquid", "LPGas", "HPGas"]),
    ("PowerSupply", ["Volts", "Phase", "Hz", "MCA (A)", "MOP (A)"]),
])

MULTI_IDU = ("Multi, Single CAC Indoor Unit", [
    "Location", "Tag", "RoomName",
    ("RoomLoad", ["Cooling", "SCooling", "Heating"]),
    ("Capa/Room", ["Cooling", "SCooling", "Heating"]),
    "ModelName", "Type", "Quantity",
    ("NominalCapa", ["Cooling", "Heating"]),
    ("CorrectedCapa", ["Cooling", "SCooling", "Heating"]),
    ("RoomDesignTemp", ["CoolDB", "CoolWB", "HeatDB"]),
    "FanAirflow",
    ("PipeConnections", ["Liquid", "Gas"]),
    "PowerSupply", "Weight",
    ("Dimension", ["W x H x D"]),
    "SoundPower", "SoundPressure",
])

MULTI_ODU = ("Multi, Single CAC Outdoor Unit", [
    "Location", "Mark", "ModelName", "Type", "Quantity",
    ("TotalCapa", ["Cooling", "Heating"]),
    ("CorrectedCapa", ["Cooling", "Heating"]),
    ("RatedPI", ["Cooling", "Heating"]),
    ("CorrectedPI", ["Cooling", "Heating"]),
    ("OutdoorTemp", ["CoolDB", "CoolWB", "HeatDB"]),
    "Refrigerant", "PowerSupply", "SoundPower", "SoundPressure", "Weight",
    ("Dimension", ["W x H x D"]),
])

SINGLE = ("Single CAC(Set) Equipment Schedule", [
    "Location", "Mark", "RoomName",
    ("RoomLoad", ["Cooling", "SCooling", "Heating"]),
    ("Capa/Room", ["Cooling", "SCooling", "Heating"]),
    "IDUModelName", "ODUModelName", "Type", "Quantity",
    ("TotalCapa", ["Cooling", "SCooling", "Heating"]),
    ("CorrectedCapa", ["Cooling", "SCooling", "Heating"]),
    ("RatedPI", ["Cooling", "Heating"]),
    ("CorrectedPI", ["Cooling", "Heating"]),
    ("OutdoorTemp", ["CoolDB", "CoolWB", "HeatDB"]),
    ("RoomDesignTemp", ["CoolDB", "CoolWB", "HeatDB"]),
    ("EstDiscTemp", ["Cooling", "Heating"]),
    "Refrigerant",
    ("PipeConnections", ["Liquid", "Gas"]),
    "PowerSupply", "IDUSoundPower", "IDUSoundPressure", "IDUAirFlow", "IDUWeight",
    ("IDUDimension", ["W x H x D"]),
    "ODUSoundPower", "ODUSoundPressure", "ODUWeight",
    ("ODUDimension", ["W x H x D"]),
])

_TEMP6 = ["CoolDB", "CoolWB", "RH", "HeatDB", "HeatWB", "RH"]
ERV = ("ERV Equipment Schedule", [
    "Location", "Tag",
    ("OATemp", _TEMP6), ("RATemp", _TEMP6), ("SATemp", _TEMP6), ("EATemp", _TEMP6),
    "ModelName", "Quantity",
    ("ESP", ["SA", "EA"]),
    ("SAAirVolume", ["Required", "Actual", "Total"]),
    ("EAAirVolume", ["Required", "Actual", "Total"]),
    ("ExchangeEff", ["CoolTemp", "HeatTemp", "CoolEnthalpy", "HeatEnthalpy"]),
    "Weight",
    ("Dimension", ["W x H x D"]),
])

# Schedules shared by both templates, in sheet order after the VRF sheets.
COMMON_SHEETS = [
    ("Split DOAS", SPLIT_DOAS),
    ("Multi, Single CAC Indoor Unit", MULTI_IDU),
    ("Multi, Single CAC Outdoor Unit", MULTI_ODU),
    ("SINGLE", SINGLE),
    ("ERV", ERV),
]

TEMPLATES = {
    "NA": [("Velto Z Indoor Unit", IDU_NA), ("Velto Z Outdoor Unit - Air", AIR_NA),
           ("Velto Z Outdoor Unit - Water", WATER_NA), ("HR Box", _hr("RLA"))] + COMMON_SHEETS,
    "OTHER": [("Velto Z Indoor Unit", IDU_OTHER), ("Velto Z Outdoor Unit - Air", AIR_OTHER),
              ("Velto Z Outdoor Unit - Water", WATER_OTHER), ("HR Box", _hr("MCA"))]
             + COMMON_SHEETS,
}


def keys(schedule):
    """Head keys in the order of the head cells."""
    title, heads = schedule
    row3 = [h if isinstance(h, str) else h[0] for h in heads]
    row4 = [k for h in heads if not isinstance(h, str) for k in h[1]]
    return [title] + row3 + row4


def columns(schedule):
    """The data columns as (row-3 key, row-4 key or None), left to right."""
    out = []
    for h in schedule[1]:
        if isinstance(h, str):
            out.append((h, None))
        else:
            out.extend((h[0], sub) for sub in h[1])
    return out


def head_range(schedule):
    from templates.heads import col_letters
    return f"B2:{col_letters(len(columns(schedule)))}4"
