"""Sample equipment schedule documents: a North American project (BTU/h,
"NA" layouts) and a metric one (other regions)."""

from templates import equipment_layout as L
from templates.equipment_book import CAPACITY, POWER, TEMPS, label, number_formats

BTU = 3412.14


def _value(unit, group, sub, imperial):
    """One cell of a schedule row from a unit's few facts."""
    leaf = sub or group
    for k in (f"{group}/{sub}", leaf, group):
        if k in unit:
            return unit[k]
    cap = unit.get("kw", 2.8)
    fmt = number_formats(group, sub)[1 if imperial else 0]
    if fmt == "@":
        return {"Liquid": "6.35", "Gas": "12.7", "LPGas": "19.05", "HPGas": "15.88",
                "Refrigerant": "R410A", "(H / M / L)": "38 / 35 / 31", "Range": "0 - 50",
                "PowerInput": "45 / 38 / 30"}.get(leaf, "-")
    if group in CAPACITY:
        factor = {"SCooling": 0.78, "Heating": 1.12, "TotalHeating": 1.12,
                  "Total Heating": 1.12, "Reheat": 0.5}.get(leaf, 1.0)
        kw = cap * factor * (0.93 if group in ("RoomLoad", "CorrectedCapa") else 1.0)
        return round(kw * BTU) if imperial else round(kw, 2)
    if group in POWER:
        return round(cap * (0.29 if leaf == "Heating" else 0.27), 2)
    if group in ERV_TEMPS:
        t = ERV_TEMPS[group][unit["_pos"]]
        return round(t * 1.8 + 32, 1) if imperial and leaf != "RH" else t
    if group in TEMPS:
        temps = {"CoolDB": 27.0, "CoolWB": 19.0, "HeatDB": 20.0, "HeatWB": 14.5,
                 "ReheatDB": 22.0, "ReheatWB": 15.5, "RH": 50, "Cooling": 13.5,
                 "Heating": 38.0}
        t = temps.get(leaf, 20.0)
        return round(t * 1.8 + 32, 1) if imperial and leaf != "RH" else t
    if leaf in ("FanAirflow", "IDUAirFlow") and imperial:
        return round(14.5 * 35.31)
    table = {"Quantity": 1, "Volts": 208 if imperial else 230, "Phase": 1,
             "Hz": 60 if imperial else 50, "FanAirflow": 14.5, "Weight": 24,
             "CoolIEER": 21.4, "HeatCOP": 3.9, "WaterFlowRate": 5.8, "InletTemp": 30.0}
    if leaf in table:
        return table[leaf]
    currents = {"RLA": 0.4, "FLA": 0.4, "MCA": 11.2, "MOP": 15.0}
    if leaf[:3] in currents:
        return currents[leaf[:3]]
    return 0


# Outdoor, return, supply and exhaust air of the ventilators:
# cooling DB, WB, RH, heating DB, WB and RH.
ERV_TEMPS = {
    "OATemp": (33.0, 27.0, 63, -5.0, -6.0, 70),
    "RATemp": (26.0, 19.0, 50, 20.0, 14.0, 40),
    "SATemp": (28.4, 21.4, 58, 13.6, 8.5, 48),
    "EATemp": (30.6, 24.6, 62, 1.4, 0.2, 60),
}


def rows(schedule, units, imperial):
    out = []
    for u in units:
        row, seen = [], {}
        for g, s in L.columns(schedule):
            pos = seen.get(g, 0)
            seen[g] = pos + 1
            row.append(_value(dict(u, _pos=pos), g, s, imperial))  # _pos: sub column
        out.append(row)
    return out


IDUS = [
    {"Location": "1F", "Tag": "FCU-101", "RoomName": "Lobby", "ModelName": "VZ-D036CS",
     "Type": "4-Way Cassette", "kw": 3.6, "Gas": "12.7"},
    {"Location": "1F", "Tag": "FCU-102", "RoomName": "Open Office A", "ModelName": "VZ-D028CS",
     "Type": "4-Way Cassette", "kw": 2.8, "Quantity": 4},
    {"Location": "1F", "Tag": "FCU-103", "RoomName": "Meeting Room 101",
     "ModelName": "VZ-D022WM", "Type": "Wall Mounted", "kw": 2.2},
    {"Location": "2F", "Tag": "FCU-201", "RoomName": "Open Office B", "ModelName": "VZ-D071DT",
     "Type": "Ducted", "kw": 7.1, "Liquid": "9.52", "Gas": "15.88"},
    {"Location": "2F", "Tag": "FCU-202", "RoomName": "Future Tenant Area",
     "ModelName": "VZ-D028CS", "Type": "4-Way Cassette", "kw": 2.8, "Quantity": 2},
]
ODUS = [
    {"Location": "Roof", "Mark": "ODU-1", "ModelName": "VZ-H120DX", "Model Name": "VZ-H120DX",
     "Type": "Heat Recovery", "kw": 33.5, "Liquid": "12.7", "LPGas": "28.58",
     "HPGas": "22.2", "Phase": 3, "SoundPower": 78, "Sound Power": 78, "Weight": 265},
    {"Location": "Roof", "Mark": "ODU-2", "ModelName": "VZ-H080DX", "Model Name": "VZ-H080DX",
     "Type": "Heat Pump", "kw": 22.4, "Liquid": "9.52", "LPGas": "22.2", "HPGas": "-",
     "Phase": 3, "SoundPower": 76, "Sound Power": 76, "Weight": 198},
]
WATER = [
    {"Location": "Plant Room", "Mark": "WCU-1", "Model Name": "VZ-W100WX",
     "Type": "Water Source", "kw": 28.0, "Phase": 3, "Sound Power": 60, "Weight": 142,
     "Liquid": "9.52", "LPGas": "22.2", "HPGas": "19.05"},
]
HR = [
    {"Location": "1F Ceiling", "Tag": "HR-1", "ModelName": "BK-H04A", "Quantity": 2},
    {"Location": "2F Ceiling", "Tag": "HR-2", "ModelName": "BK-H04A"},
]
DOAS = [
    {"Location": "Roof", "Tag": "DOAS-1", "ModelName": "VZ-A100AH", "Type": "Split DOAS",
     "kw": 28.0, "ISMRE": 4.1, "ISCOP": 2.9, "EnergyRecovery": 0.7, "ESP": 250,
     "Liquid": "9.52", "LPGas": "22.2", "HPGas": "19.05", "Phase": 3},
]
MULTI_IDUS = [
    {"Location": "1F", "Tag": "MX-101", "RoomName": "Reception", "ModelName": "MX-W025S",
     "Type": "Wall Mounted", "kw": 2.5, "PowerSupply": "Via ODU", "SoundPower": 52,
     "SoundPressure": 36, "Weight": 9, "Dimension": "800 x 290 x 210",
     "W x H x D": "800 x 290 x 210"},
    {"Location": "1F", "Tag": "MX-102", "RoomName": "Waiting Area", "ModelName": "MX-W035S",
     "Type": "Wall Mounted", "kw": 3.5, "PowerSupply": "Via ODU", "SoundPower": 55,
     "SoundPressure": 39, "Weight": 10, "W x H x D": "800 x 290 x 210"},
]
MULTI_ODUS = [
    {"Location": "Ground", "Mark": "MX-ODU-1", "ModelName": "MX-H050T", "Type": "Multi",
     "kw": 5.0, "PowerSupply": "230 V / 1 Ph", "SoundPower": 63, "SoundPressure": 48,
     "Weight": 42, "W x H x D": "870 x 655 x 320"},
]
SINGLES = [
    {"Location": "2F", "Mark": "SC-1", "RoomName": "Server Room", "IDUModelName": "SC-C052H",
     "ODUModelName": "SC-C052H-O", "Type": "Ceiling Cassette", "kw": 5.2,
     "PowerSupply": "230 V / 1 Ph", "IDUSoundPower": 54, "IDUSoundPressure": 38,
     "IDUAirFlow": 16.0, "IDUWeight": 22, "ODUSoundPower": 64, "ODUSoundPressure": 49,
     "ODUWeight": 38, "IDUDimension/W x H x D": "840 x 246 x 840",
     "ODUDimension/W x H x D": "870 x 655 x 320"},
]
ERVS = [
    {"Location": "1F Ceiling", "Tag": "ERV-1", "ModelName": "ERV-X500H", "Quantity": 2,
     "ESP/SA": 120, "ESP/EA": 110, "Required": 450.0, "Actual": 500.0, "Total": 1000.0,
     "CoolTemp": 72, "HeatTemp": 76, "CoolEnthalpy": 58, "HeatEnthalpy": 64, "Weight": 38,
     "W x H x D": "1040 x 270 x 882"},
    {"Location": "2F Ceiling", "Tag": "ERV-2", "ModelName": "ERV-X250H",
     "ESP/SA": 90, "ESP/EA": 85, "Required": 220.0, "Actual": 250.0, "Total": 250.0,
     "CoolTemp": 70, "HeatTemp": 75, "CoolEnthalpy": 57, "HeatEnthalpy": 63, "Weight": 28,
     "W x H x D": "900 x 270 x 776"},
]


def strings(schedules, imperial):
    """Head texts by key for every key the schedules use."""
    out = {}
    for sched in schedules:
        for k in L.keys(sched):
            out.setdefault(k, label(k))
    unit = "(BTU/h)" if imperial else "(kW)"
    out["RoomLoad"] = f"Room Load {unit}"
    out["Capa/Room"] = f"Capacity / Room {unit}"
    out["NominalCapa"] = f"Nominal Capacity {unit}"
    out["CorrectedCapa"] = f"Corrected Capacity {unit}"
    out["TotalCapa"] = f"Total Capacity {unit}"
    out["FanAirflow"] = "Airflow (CFM)" if imperial else "Airflow (m³/min)"
    out["Weight"] = "Weight (lbs)" if imperial else "Weight (kg)"
    del out["W x H x D"]  # written as the key itself
    return out


def _document(region, template, out_name, imperial):
    scheds = dict(L.TEMPLATES[region])
    doc = {
        "FilePath": f"out/{out_name}",
        "TemplatePath": template,
        "String": strings(scheds.values(), imperial),
        "REGION": "NA" if region == "NA" else "EU",
        "VeltoZ": {
            "IDUTable": rows(scheds["Velto Z Indoor Unit"], IDUS, imperial),
            "ODUAirTable": rows(scheds["Velto Z Outdoor Unit - Air"], ODUS, imperial),
            "ODUWaterTable": rows(scheds["Velto Z Outdoor Unit - Water"], WATER, imperial),
            "HRUnitTable": rows(scheds["HR Box"], HR, imperial),
            "bFutureIDU": [4],
            "IDUNote": "FCU-202 is a future indoor unit (shown in grey); pipe and wire it "
                       "now, install it with the tenant fit-out.",
            "ODUNote": "Outdoor units on vibration isolators; keep 24 in. service clearance.",
        },
        "SplitDOAS": rows(scheds["Split DOAS"], DOAS, imperial),
        "Multi": {
            "IDUTable": rows(scheds["Multi, Single CAC Indoor Unit"], MULTI_IDUS, imperial),
            "ODUTable": rows(scheds["Multi, Single CAC Outdoor Unit"], MULTI_ODUS, imperial),
        },
        "Single": rows(scheds["SINGLE"], SINGLES, imperial),
        "ERV": rows(scheds["ERV"], ERVS, imperial),
    }
    if region != "NA":
        doc["VeltoZ"]["ODUWaterTable"] = None
        doc["VeltoZ"]["ODUNote"] = ""
    return doc


def documents():
    return {
        "equipment_na.json": _document("NA", "EquipmentSchedule_NA.xls",
                                       "EquipmentSchedule_NA.xlsx", True),
        "equipment.json": _document("OTHER", "EquipmentSchedule.xls",
                                    "EquipmentSchedule.xlsx", False),
    }
