"""The Velto Z subtree of the sample project: model summary, one air-source
system with every block, drawings, oil trap and water setting. Head texts
come from the template layout."""

from templates import demo_costs, report_layout


def _texts(rng):
    return report_layout.head_texts("TEMPLATE_VELTOZ", rng)


SUB = "       -"  # marks the modules of an outdoor unit combination

# tag, room, model, type, loads (total, sensible, heat) and capacities in kW
UNITS_FLOOR_1 = [
    ("FCU-101", "Lobby", "VZ-D036CS", "4-Way Cassette", (3.1, 2.5, 2.7), (3.6, 2.9, 4.0)),
    ("FCU-102", "Open Office A", "VZ-D028CS", "4-Way Cassette", (2.4, 1.9, 2.0), (2.8, 2.2, 3.2)),
    ("FCU-103", "Open Office A", "VZ-D028CS", "4-Way Cassette", (2.4, 1.9, 2.0), (2.8, 2.2, 3.2)),
    ("FCU-104", "Meeting Room 101", "VZ-D022WM", "Wall Mounted", (1.9, 1.5, 1.6), (2.2, 1.8, 2.5)),
    ("FCU-105", "Corridor", "VZ-D028CS", "4-Way Cassette", (2.1, 1.8, 1.9), (2.8, 2.2, 3.2)),
    ("FCU-106", "Future Tenant", "VZ-D056DT", "Ducted", (4.8, 3.9, 4.1), (5.6, 4.5, 6.3)),
]
UNITS_FLOOR_2 = [
    ("FCU-201", "Open Office B", "VZ-D036CS", "4-Way Cassette", (3.2, 2.6, 2.8), (3.6, 2.9, 4.0)),
    ("FCU-202", "Open Office B", "VZ-D036CS", "4-Way Cassette", (3.2, 2.6, 2.8), (3.6, 2.9, 4.0)),
    ("FCU-203", "Executive Office", "VZ-D028CS", "4-Way Cassette", (2.3, 1.9, 1.8), (2.8, 2.2, 3.2)),
    ("FCU-204", "Meeting Room 201", "VZ-D022WM", "Wall Mounted", (1.8, 1.4, 1.5), (2.2, 1.8, 2.5)),
    ("FCU-205", "Corridor", "VZ-D028CS", "4-Way Cassette", (2.0, 1.7, 1.8), (2.8, 2.2, 3.2)),
    ("FCU-206", "Future Tenant", "VZ-D056DT", "Ducted", (4.6, 3.8, 4.0), (5.6, 4.5, 6.3)),
]
UNITS_ROOF_AHU = [
    ("AHU-201", "Roof Air Handler", "VZ-AHK280", "AHU Kit", (24.0, 19.5, 21.0), (28.0, 22.4, 31.5)),
]

# What each system is made of; the summaries and the estimates are derived
# from it (demo_costs).
FLOOR_1 = {
    "name": "VZ-1 (Floor 1)",
    "combination": ("VZ-H200DX", "Heat recovery combination, 20 HP",
                    [("VZ-H120DX", "Module, 12 HP"), ("VZ-H080DX", "Module, 8 HP")]),
    "units": UNITS_FLOOR_1,
    "pipes": [("12.7:28.58", 18.6), ("9.52:15.88", 22.4), ("6.35:12.7", 24.5)],
    "branches": [("BK-Y22A", 5)],
    "ref": ("R410A", 8.4),
}
FLOOR_2 = {
    "name": "VZ-2 (Floor 2)",
    "outdoor": [("VZ-G160WX", "Gas-driven water-source unit, 16 HP"),
                ("VZ-W080WX", "Water-source heat pump, 8 HP")],
    "units": UNITS_FLOOR_2,
    "pipes": [("9.52:15.88:12.7", 16.0), ("12.7:22.2:19.05", 12.0), ("9.52:22.2", 14.4),
              ("DN20:DN20", 6.0)],
    "branches": [("BK-Y22A", 3), ("BK-Y33A", 2), ("BK-H04A", 1)],
    "ref": ("R410A", 6.1),
}
ROOF_AHU = {
    "name": "AHU-2 (Roof)",
    "outdoor": [("VZ-H120DX", "Heat pump, 12 HP")],
    "units": UNITS_ROOF_AHU,
    "pipes": [("12.7:28.58", 14.0)],
    "branches": [],
    "ref": ("R410A", 3.2),
}


def outdoor_modules(s):
    """The priced outdoor units of a system: the modules of its combination."""
    if "combination" in s:
        return [(m, 1) for m, _ in s["combination"][2]]
    return [(m, 1) for m, _ in s["outdoor"]]


def pipe_runs(s):
    """The system's pipes as the pipe summary takes them."""
    return [{"Diameter": d, "Length": length} for d, length in s["pipes"]]


def system_cost(s):
    return demo_costs.cost(odu=outdoor_modules(s), idu=[(u[2], 1) for u in s["units"]],
                           ybr=s["branches"], pipes=s["pipes"], ref=[s["ref"]])


def sheet_cost(systems):
    """The sheet's estimate: every system's equipment, a remote controller per
    indoor unit."""
    units = [u for s in systems for u in s["units"]]
    return demo_costs.cost(
        odu=[m for s in systems for m in outdoor_modules(s)],
        idu=[(u[2], 1) for u in units],
        ybr=[b for s in systems for b in s["branches"]],
        acc=[("VZ-WRC20", len(units))],
        pipes=[p for s in systems for p in s["pipes"]],
        ref=[s["ref"] for s in systems])


DESCRIPTIONS = {
    "VZ-D036CS": "4-way cassette, 3.6 kW", "VZ-D028CS": "4-way cassette, 2.8 kW",
    "VZ-D022WM": "Wall mounted, 2.2 kW", "VZ-D056DT": "Ducted, 5.6 kW",
    "VZ-AHK280": "AHU kit, 28 kW",
}


def summary(systems=None, title="Velto Z - Model Summary"):
    systems = systems or [FLOOR_1, FLOOR_2]
    odu = []
    for s in systems:
        if "combination" in s:
            name, text, modules = s["combination"]
            odu.append({"ModelName": name, "Quantity": 1, "Description": text})
            odu += [{"ModelName": SUB + m, "Quantity": 1, "Description": d} for m, d in modules]
        else:
            odu += [{"ModelName": m, "Quantity": 1, "Description": d} for m, d in s["outdoor"]]
    units = demo_costs.tally([(u[2], 1) for s in systems for u in s["units"]])
    acc = sum(len(s["units"]) for s in systems)
    return {
        "Title": title,
        "Strings": {
            "TableTitle": ["Outdoor Units", "Indoor Units", "Branch Pipes", "Refrigerant Pipes",
                           "Accessories", "Additional Refrigerant"],
            "ODU": _texts("C14:AM14"),
            "IDU": _texts("C31:AM31"),
            "YBR": _texts("C19:AM19"),
            "PIPE": _texts("C23:AM23"),
            "ACC": _texts("C27:AM27"),
            "REF": _texts("C906:AM906"),
        },
        "ODU": odu,
        "IDU": [{"ModelName": m, "Quantity": q, "Description": DESCRIPTIONS[m]} for m, q in units],
        "YBR": demo_costs.rows(demo_costs.tally([b for s in systems for b in s["branches"]])),
        "PIPE": [p for s in systems for p in pipe_runs(s)],
        "ACC": [{"ModelName": "VZ-WRC20", "Quantity": acc,
                 "Description": "Wired remote controller"}],
        "REF": [{"RefType": t, "AdditionalRef": round(kg, 2)}
                for t, kg in demo_costs.tally([s["ref"] for s in systems])],
    }


def _system_strings():
    title = [""] * 23
    title[0] = "Design Conditions"
    title[1] = {"title": "Outdoor Units", "Comment": "Capacities at design conditions"}
    title[2] = "Refrigerant Pipes"
    title[3] = "Branch Pipes"
    title[4] = "Outdoor Unit Piping Detail"
    title[5] = {"title": "Indoor Units"}
    title[7] = "Validation of Properties"
    title[8] = "Minimum Room Area"
    title[21] = "Water Information - Cooling"
    title[22] = "Water Information - Heating"
    currents = _texts("C56:AM57")
    currents[0:2] = ["Rated Current (A)", "Corrected Current (A)"]
    return {
        "TableTitle": title,
        "DesignConditions": _texts("C45:AM46"),
        "ODU1": _texts("C882:AM884"),
        "ODU2": _texts("C871:AM871"),
        "ODU3": _texts("C56:AM57"),
        "ODU3_GHP": _texts("C56:AM57"),
        "ODU4": _texts("C862:AM863"),
        "ODU5": currents,
        "PIPE": _texts("C61:T61"),
        "YBR": _texts("X61:AM61"),
        "WaterInfo": _texts("C69:AM69"),
        "IDU1": _texts("B105:AN107"),
        "IDU2": _texts("B888:AN890"),
        "IDU3": _texts("B867:AN868"),
        "IDU4": _texts("B857:AN859"),
        "ValidProperty": _texts("C874:AM874"),
        "MiniRoomArea": _texts("C878:AM878"),
        "ODUDetail": {
            "BranchBranch": _texts("C81:AM81"),
            "OutdoorBranch": _texts("C86:AM86"),
            "HeightDiff": _texts("C93:AM93"),
        },
    }


def _indoor_tables(units):
    idu1, idu2, idu3, idu4 = [], [], [], []
    for tag, room, model, kind, load, capa in units:
        idu1.append({
            "SpaceName": room, "TotalCoolLoad": load[0], "SensCoolLoad": load[1],
            "HeatLoad": load[2], "InCoolDBT": 26.0, "InCoolWBT": 19.0, "InHeatDBT": 20.0,
            "InHeatWBT": 14.5, "ModelName": model, "TotalCoolCapa": capa[0],
            "SensCoolCapa": capa[1], "HeatCapa": capa[2],
            "TotalCoolCapaRoomLoad": round(100 * capa[0] / load[0]),
            "SensCoolCapaRoomLoad": round(100 * capa[1] / load[1]),
            "HeatCapaRoomLoad": round(100 * capa[2] / load[2]),
        })
        idu2.append({"Tag": tag, "ModelName": model, "ModelType": kind,
                     "AirFlowRate": round(capa[0] * 3.9, 1),
                     "Remark": "Future IDU" if room == "Future Tenant" else ""})
        idu3.append({"Tag": tag, "ModelName": model, "Weight": 18 if "CS" in model else 11,
                     "Dimension": "840 x 246 x 840" if "CS" in model else "900 x 290 x 215",
                     "Volt": 220, "Phase": 1, "Hz": 60, "MCA": 0.5, "FLA/RLA": 0.4})
        idu4.append({"Tag": tag, "ModelName": model, "RatedRunCurrent": 0.35,
                     "PowerInput": 42, "SoundPower": "49 / 45 / 41",
                     "SoundPressure": "34 / 31 / 28"})
    return idu1, idu2, idu3, idu4


def system():
    idu1, idu2, idu3, idu4 = _indoor_tables(FLOOR_1["units"])
    return {
        "SystemName": FLOOR_1["name"],
        "bWaterType": 0,
        "refType": 3,
        "PageTitle": ["System Summary", "Indoor Units", "", "", "Validation of Properties",
                      "Minimum Room Area"],
        "Strings": _system_strings(),
        "Summary": {
            "Notes": [
                "Notes",
                "1. Capacities are corrected for pipe length, height difference and design temperatures.",
                "2. Additional refrigerant is calculated from the liquid pipe lengths.",
            ],
            "DesignConditions": [
                {"-": "Outdoor", "CoolDB": 35.0, "CoolWB": 24.0, "CoolRH": 40,
                 "HeatDB": -5.0, "HeatWB": -6.0, "HeatRH": 80},
                {"-": "Indoor", "CoolDB": 26.0, "CoolWB": 19.0, "CoolRH": 50,
                 "HeatDB": 20.0, "HeatWB": 14.5, "HeatRH": 40},
            ],
            "ODU1": [{"ModelName": "VZ-H200DX", "MaxNumIDU": 32, "IORatio": 104,
                      "BlockLoad": 15.6, "ProductCharge": 18.5, "AddRef": FLOOR_1["ref"][1]}],
            "ODU2": [{"ModelName": "VZ-H200DX", "Combination": "VZ-H120DX + VZ-H080DX"}],
            "ODU3": [{"CoolCapa": 56.0, "HeatCapa": 63.0, "CoolPI": 15.2, "HeatPI": 14.6}],
            "ODU4": [{"CoolEffc": 3.76, "HeatEffc": 4.36, "Weight": 265,
                      "Dimension": "1240 x 1690 x 760", "Volt": 380, "Phase": 3, "Hz": 60,
                      "MCA": 28.5, "MFA/MOP": 40}],
            "ODU5": [{"CoolRatedCurrent": 14.8, "HeatRatedCurrent": 14.3,
                      "CoolCorCurrent": 15.2, "HeatCorCurrent": 14.9}],
            "PIPE": pipe_runs(FLOOR_1),
            "YBR": demo_costs.rows(FLOOR_1["branches"]),
        },
        "ODUDetail": {
            "ImageName": "drawings/ODU_Detail.png",
            "Notes": [
                "Lengths are measured along the pipe from the outdoor unit connections.",
                "Keep the first branch within 40 m of the outdoor unit.",
            ],
            "BranchBranch": [{"Pipe": "A", "Diameter": "12.7 / 28.58", "Length": 2.5}],
            "ODUBranch": [{"Pipe": "B", "Diameter": "12.7 / 28.58", "Length": 18.6}],
            "HeightDiff": [{"Pipe": "Outdoor unit above indoor units", "Length": 4.2}],
        },
        "IDU": {
            "Notes": ["Notes", "Grey rows are future indoor units, piped and wired now."],
            "IDU1": idu1, "IDU2": idu2, "IDU3": idu3, "IDU4": idu4,
        },
        "ValidProperty": {
            "Notes": ["All values are within the limits of the outdoor unit."],
            "Data": [
                ["Total pipe length (m)", "1000", "65.5"],
                ["Longest pipe, actual (m)", "165", "43.0"],
                ["Height difference ODU - IDU (m)", "90", "4.2"],
                [3, "a numbered row that is left out", ""],
                ["Connection ratio (%)", "50 - 130", "104"],
            ],
        },
        "MiniRoomArea": {
            "Notes": ["Minimum room volume for the refrigerant charge of the system."],
            "Data": [["Meeting Room 101", 58.0, "FCU-104"], ["Lobby", 180.0, "FCU-101"]],
        },
        "Cost": system_cost(FLOOR_1),
    }


def system_water():
    """VZ-2: a water-source system of a gas-driven and an electric outdoor unit."""
    idu1, idu2, idu3, idu4 = _indoor_tables(FLOOR_2["units"])
    strings = _system_strings()
    strings["DesignConditions"] = _texts("C837:AM838")
    strings["ODU1"] = _texts("C51:AM53")
    strings["MiniRoomArea"] = _texts("C901:AM902")
    return {
        "SystemName": FLOOR_2["name"],
        "bWaterType": 1,
        "refType": 3,
        "PageTitle": ["System Summary", "Indoor Units", "", "", "Validation of Properties",
                      "Minimum Room Area"],
        "Strings": strings,
        "Summary": {
            "Notes": [
                "Notes",
                "1. Capacities are corrected for the entering water temperature and flow.",
            ],
            "DesignConditions": {"CoolEWT": [30.0, 32.0], "CoolWFR": [96, 96],
                                 "HeatEWT": [20.0, 15.0], "HeatWFR": [96, 96]},
            "ODU1": [{"ModelName": "VZ-G160WX+VZ-W080WX", "MaxNumIDU": 26, "IORatio": 98,
                      "BlockLoad": 21.2, "ProductCharge": 9.5, "AddRef": FLOOR_2["ref"][1],
                      "FluidConcentration": 25}],
            "ODU2": [{"ModelName": "VZ-G160WX+VZ-W080WX",
                      "Combination": "VZ-G160WX + VZ-W080WX"}],
            "ODU3": [{"CoolCapa": 45.0, "HeatCapa": 50.0, "CoolPI": 1.2, "HeatPI": 1.1}],
            "ODU4": [{"CoolEffc": 1.45, "HeatEffc": 1.62, "Weight": 780,
                      "Dimension": "1650 x 1950 x 1000", "Volt": 230, "Phase": 1, "Hz": 60,
                      "MCA": 12.0, "MFA/MOP": 20}],
            "ODU3_1": [{"CoolCapa": 22.4, "HeatCapa": 25.0, "CoolPI": 4.6, "HeatPI": 4.8}],
            "ODU4_1": [{"CoolEffc": 4.87, "HeatEffc": 5.21, "Weight": 160,
                        "Dimension": "780 x 1000 x 550", "Volt": 460, "Phase": 3, "Hz": 60,
                        "MCA": 15.5, "MFA/MOP": 25}],
            "PIPE": pipe_runs(FLOOR_2),
            "YBR": demo_costs.rows(FLOOR_2["branches"]),
        },
        "ODUDetail": {
            "ImageName": "drawings/ODU_Detail_Water.png",
            "Notes": [
                "Water connections: DN20, with strainer and isolation valves.",
                "Keep the water loop above the minimum flow at all times.",
                "Insulate the refrigerant pipes in the plant room.",
            ],
            "ODUBranch": [{"Pipe": "A", "Diameter": "12.7 / 22.2", "Length": 12.0}],
        },
        "WaterInfo": {
            "Cooling": [{"Contents": "Cooling", "Value": ""},
                        {"Contents": "Entering water temperature (°C)", "Value": 30.0},
                        {"Contents": "Water flow rate (LPM)", "Value": 96},
                        {"Contents": "Pressure drop", "Value": ""},
                        {"Contents": "Heat exchanger (kPa)", "Value": 38}],
            "Heating": [{"Contents": "Heating", "Value": ""},
                        {"Contents": "Entering water temperature (°C)", "Value": 20.0},
                        {"Contents": "Water flow rate (LPM)", "Value": 96},
                        {"Contents": "Pressure drop", "Value": ""},
                        {"Contents": "Heat exchanger (kPa)", "Value": 36}],
        },
        "IDU": {
            "Notes": ["Notes", "Grey rows are future indoor units, piped and wired now.",
                      "Sound levels are measured 1.5 m below the unit."],
            "IDU1": idu1, "IDU2": idu2, "IDU3": idu3, "IDU4": idu4,
        },
        "ValidProperty": {
            "Notes": ["All values are within the limits of the outdoor units."],
            "Data": [
                ["Total pipe length (m)", "300", "48.4"],
                ["Connection ratio (%)", "50 - 130", "98"],
            ],
        },
        "MiniRoomArea": {
            "Notes": ["Minimum floor area and room volume for the refrigerant charge.",
                      "Rooms below the minimum need a leak detector and ventilation."],
            "Data": [["Meeting Room 201", 24.0, 58.0, "FCU-204"],
                     ["Open Office B", 160.0, 420.0, "FCU-201"]],
        },
        "Cost": system_cost(FLOOR_2),
    }


def std_ahu():
    """The STD AHU sheet: an air handling unit kit on a Velto Z outdoor unit."""
    sys = system()
    idu1, idu2, idu3, idu4 = _indoor_tables(ROOF_AHU["units"])
    sys["SystemName"] = ROOF_AHU["name"]
    sys["IDU"] = dict(sys["IDU"], IDU1=idu1, IDU2=idu2, IDU3=idu3, IDU4=idu4,
                      Notes=["Notes", "The kit's coil is sized for the unit's air flow."])
    sys["Summary"] = dict(
        sys["Summary"],
        ODU1=[{"ModelName": "VZ-H120DX", "MaxNumIDU": 1, "IORatio": 84, "BlockLoad": 24.0,
               "ProductCharge": 11.5, "AddRef": ROOF_AHU["ref"][1]}],
        ODU2=[{"ModelName": "VZ-H120DX", "Combination": "VZ-H120DX"}],
        ODU3=[{"CoolCapa": 33.5, "HeatCapa": 37.5, "CoolPI": 8.9, "HeatPI": 8.6}],
        PIPE=pipe_runs(ROOF_AHU), YBR=[])
    sys["ValidProperty"] = {
        "Notes": ["All values are within the limits of the outdoor unit."],
        "Data": [["Total pipe length (m)", "1000", "14.0"],
                 ["Connection ratio (%)", "50 - 130", "84"]],
    }
    sys["Cost"] = system_cost(ROOF_AHU)
    for key in ("ODUDetail", "WaterInfo", "MiniRoomArea"):
        sys.pop(key, None)
    return {
        "Summary": summary([ROOF_AHU], "STD AHU - Model Summary"),
        "System": [sys],
        "Cost": sheet_cost([ROOF_AHU]),
        "Tree": [{"SystemName": ROOF_AHU["name"], "Title": "Piping Tree",
                  "ImageName": "drawings/AHU-2_Tree.png"}],
        "OilTrap": {"Title": "Oil Trap", "ImageName": "drawings/OilTrap.png",
                    "Notes": ["Oil trap", "Install an oil trap every 10 m of gas riser."]},
    }


def water_setting():
    return {
        "Strings": {
            "PageTitle": "Antifreeze Setting",
            "Text1": "Water-source units need the antifreeze concentration set on site.",
            "Howto": ["How to set", "1. Measure the concentration of the loop.",
                      "2. Select the row of the antifreeze in use."],
            "ModeSetting": ["Mode setting", "Set the mode on the main PCB of the outdoor unit."],
            "Table": _texts("C894:AM895"),
            "Caution": ["Caution", "Use only approved antifreeze.",
                        "Check the concentration every year.", "Freezing damages the plate heat exchanger.",
                        "not covered by the warranty", "Drain the loop for long stops.",
                        "Keep the strainer clean.", "mesh 50 or finer"],
        },
        "Table": [
            ["Ethylene glycol (%)", 0, 12, 20, 28, 35, 40],
            ["Propylene glycol (%)", 0, 15, 25, 33, 40, 46],
        ],
    }


def family():
    return {
        "Summary": summary(),
        "Cost": sheet_cost([FLOOR_1, FLOOR_2]),
        "System": [system(), system_water()],
        "Tree": [{"SystemName": FLOOR_1["name"], "Title": "Piping Tree",
                  "ImageName": "drawings/VZ-1_Tree.png"},
                 {"SystemName": FLOOR_2["name"], "Title": "Piping Tree",
                  "ImageName": "drawings/VZ-2_Tree.png"}],
        "Schematic": [{"SystemName": FLOOR_1["name"], "Title": "Schematic",
                       "ImageName": "drawings/VZ-1_Schematic.png"},
                      {"SystemName": FLOOR_2["name"], "Title": "Schematic",
                       "ImageName": "drawings/VZ-2_Schematic.png"}],
        "OilTrap": {"Title": "Oil Trap", "ImageName": "drawings/OilTrap.png",
                    "Notes": ["Oil trap", "Install an oil trap every 10 m of gas riser.",
                              "Use the trap kit of the outdoor unit."]},
        "WaterSetting": water_setting(),
    }
