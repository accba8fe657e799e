"""The split DOAS subtree of the sample project: summary, an air-source system
with every block and a water-source system with long Tag runs, in North
American units."""

from templates import demo_costs, report_layout


def _texts(rng):
    return report_layout.head_texts("TEMPLATE_VELTOZ_DOAS", rng)


def _strings():
    title = [""] * 21
    for i, text in {0: "Design Conditions", 1: "Outdoor Units", 2: "Refrigerant Pipes",
                    3: "Branch Pipes", 4: "Outdoor Unit Piping Detail",
                    7: "Validation of Properties", 9: "DOAS Design Conditions",
                    10: "Unit Specification", 11: "Configuration",
                    12: "Efficiency Compliance (ASHRAE 90.1)", 13: "Energy Recovery",
                    14: "Specification", 15: "Air Performance", 16: "Motor Specification",
                    17: "Electrical Specification", 18: "Supply Fan Performance",
                    19: "Exhaust Fan Performance", 20: "Energy Recovery Chart"}.items():
        title[i] = text
    return {
        "TableTitle": title,
        "ASHRAENote": "Minimum efficiencies per ASHRAE 90.1, table 6.8.1-15.",
        "DesignConditions": _texts("C107:AM108"),
        "ODU1": _texts("C240:AM242"),
        "ODU2": _texts("C126:AM126"),
        "ODU3": _texts("C118:AM119"),
        "ODU4": _texts("C122:AM123"),
        "PIPE": _texts("C130:T130"),
        "YBR": _texts("X130:AM130"),
        "ODUDetail": {"BranchBranch": _texts("C268:AM268"),
                      "OutdoorBranch": _texts("C273:AM273"),
                      "HeightDiff": _texts("C280:AM280")},
        "ValidProperty": _texts("C142:AM142"),
        "DesignConditionDOAS": _texts("C146:AM147"),
        "UnitSpec": _texts("C151:AM152"),
        "Configuration": _texts("C156:AM157"),
        "ASHRAE": _texts("C161:AM162"),
        "EnergyRecovery": _texts("C168:AM170"),
        "Specification": _texts("C287:AM288"),
        "AirPerform": _texts("C216:AM217"),
        "MotorSpec": _texts("C196:AM197"),
        "ElecSpec": _texts("C201:AM201"),
        "FanPerformChart": _texts("C206:AM207"),
        "RecoveryPerformChart": _texts("C236:AM237"),
    }


# The charts Fan_Supply.png and Fan_Exhaust.png show the fan curve at this speed.
FAN_RPM = 1650

# The project's outdoor design conditions; the heads of this table read °C
# (the DOAS unit tables below are in °F).
OUTDOOR_CONDITIONS = [{"-": "Outdoor", "CoolDB": 35.0, "CoolWB": 24.0, "CoolRH": 40,
                       "HeatDB": -5.0, "HeatWB": -6.0, "HeatRH": 80}]

# What each system is made of; the summary and the estimate are derived from it.
ROOF = {"name": "SD-1 (Roof)",
        "outdoor": [("VZ-H120DX", 1, "Heat pump, 12 HP")],
        "units": [("VZ-A100AH", 2, "Split DOAS unit, outdoor")],
        "pipes": [("12.7:28.58", 16.0)], "branches": [("BK-Y45A", 1)], "ref": 5.6}
OFFICES = {"name": "SD-2 (Offices, water source)",
           "combination": ("VZ-W160DX", "Water-source combination, 16 HP",
                           [("VZ-W080DX", 2, "Module, 8 HP")]),
           "units": [("VZ-A080AH", 3, "Split DOAS unit, indoor")],
           "pipes": [("15.88:34.9", 18.0)], "branches": [("BK-Y45A", 2)], "ref": 4.2}
SYSTEMS = [ROOF, OFFICES]
# The page titles of a system: summary, validation, performance and the charts.
PAGE_TITLES = ["System Summary", "", "", "", "Validation of Properties", "",
               "DOAS Performance", "Supply Fan Chart", "Exhaust Fan Chart",
               "Energy Recovery - Cooling", "Energy Recovery - Heating"]


def _outdoor(s):
    if "combination" in s:
        return [(m, q) for m, q, _ in s["combination"][2]]
    return [(m, q) for m, q, _ in s["outdoor"]]


def cost():
    return demo_costs.cost(
        odu=[o for s in SYSTEMS for o in _outdoor(s)],
        idu=[(m, q) for s in SYSTEMS for m, q, _ in s["units"]],
        ybr=[b for s in SYSTEMS for b in s["branches"]],
        pipes=[p for s in SYSTEMS for p in s["pipes"]],
        ref=[("R410A", s["ref"]) for s in SYSTEMS])


def pipe_runs():
    """Each system's pipes as the pipe summary takes them."""
    return [{"SystemName": s["name"], "Pipe": [{"Diameter": d, "Length": length}
                                               for d, length in s["pipes"]]} for s in SYSTEMS]


def _summary():
    odu = []
    for s in SYSTEMS:
        if "combination" in s:
            name, text, modules = s["combination"]
            odu.append({"ModelName": name, "Quantity": 1, "Description": text})
            odu += [{"ModelName": "       -" + m, "Quantity": q, "Description": d}
                    for m, q, d in modules]
        else:
            odu += [{"ModelName": m, "Quantity": q, "Description": d} for m, q, d in s["outdoor"]]
    return {
        "Title": "Split DOAS - Model Summary",
        "Strings": {
            "TableTitle": ["Outdoor Units", "DOAS Units", "Branch Pipes", "Refrigerant Pipes",
                           "Accessories", "Additional Refrigerant"],
            "ODU": _texts("C98:AM98"),
            "YBR": _texts("C103:AM103"),
            "PIPE": _texts("C103:AM103"),
            "ACC": _texts("C246:AM246"),
            "REF": _texts("C292:AM292"),
        },
        "ODU": odu,
        "IDU": [{"ModelName": m, "Quantity": q, "Description": d}
                for s in SYSTEMS for m, q, d in s["units"]],
        "YBR": demo_costs.rows(demo_costs.tally([b for s in SYSTEMS for b in s["branches"]])),
        "PIPE": [{"Diameter": d, "Length": length} for s in SYSTEMS for d, length in s["pipes"]],
        "ACC": [],
        "REF": [{"RefType": "R410A", "AdditionalRef": round(sum(s["ref"] for s in SYSTEMS), 2)}],
    }


def _fan(kind, volume, image):
    return {"Type": kind, "TotalVolume": volume, "ESP": 1.0, "TotalSP": 2.1, "RPM": FAN_RPM,
            "Power": 3.0, "MotorQty": 1, "MotorSize": "184T", "FanQty": 1,
            "FanType": "Plenum", "FanDriveType": "Direct", "ImageName": image}


def _idudoas():
    tags = ["DOAS-1", "DOAS-1", "DOAS-2"]
    return {
        "nDOAS": 2,
        "DesignConditionDOAS": [
            {"Tag": "DOAS-1", "CoolDB": 95.0, "CoolWB": 75.0, "HeatDB": 23.0, "SA": 3000, "EA": 2700},
            {"Tag": "DOAS-2", "CoolDB": 95.0, "CoolWB": 75.0, "HeatDB": 23.0, "SA": 2000, "EA": 1800},
        ],
        "UnitSpec": [{"Tag": t, "DOASType": "Split, heat pump", "Weight": 1850,
                      "Installation": "Outdoor, roof curb", "UnitETL": "Listed"}
                     for t in ("DOAS-1", "DOAS-2")],
        "Configuration": [{"Tag": t, "OAIntake": "Back", "OADischarge": "Bottom",
                           "EAIntake": "Bottom", "EADischarge": "Top"}
                          for t in ("DOAS-1", "DOAS-2")],
        "ASHRAE": [{"Tag": t, "-": item, "MinEff": lo, "CalcEff": hi, "Compliance": "Yes"}
                   for t, item, lo, hi in zip(tags, ["ISMRE", "ISCOP", "ISMRE"],
                                              [4.0, 2.7, 4.0], [4.6, 3.1, 4.4])],
        "EnergyRecovery": [
            {"Tag": t, "DesignCondition": cond, "OADB": oa[0], "OAWB": oa[1], "SADB": sa[0],
             "SAWB": sa[1], "RADB": 75.0, "RAWB": 62.5, "EADB": ea[0], "EAWB": ea[1],
             "Capacity": cap}
            for t, cond, oa, sa, ea, cap in [
                ("DOAS-1", "Summer", (95.0, 75.0), (81.0, 68.0), (89.0, 72.0), 62.0),
                ("DOAS-1", "Winter", (23.0, 20.0), (56.0, 45.0), (42.0, 36.0), 88.0),
                ("DOAS-2", "Summer", (95.0, 75.0), (82.0, 68.5), (88.0, 71.5), 41.0)]],
        "Specification": [{"Tag": t, "CoolCoilCapa": 96.0, "CoolWheelCapa": 62.0,
                           "SensCoolCapa": 71.0, "ReheatCapa": 32.0, "HeatCapa": 88.0}
                          for t in ("DOAS-1", "DOAS-2")],
        "AirPerform": [{"Tag": t, "Type": kind, "TotalVolume": vol, "ESP": 1.0, "TotalSP": 2.1,
                        "FRPM": FAN_RPM, "FanQty": 1, "FanType": "Plenum", "FanDriveType": "Direct"}
                       for t, kind, vol in [("DOAS-1", "Supply", 3000), ("DOAS-1", "Exhaust", 2700),
                                            ("DOAS-2", "Supply", 2000)]],
        "MotorSpec": [{"Tag": t, "Motor": kind, "Qty": 1, "Power": 3.0, "Size": "184T",
                       "Efficiency": 89.5, "RPM": 1750}
                      for t, kind in [("DOAS-1", "Supply"), ("DOAS-1", "Exhaust"),
                                      ("DOAS-2", "Supply")]],
        "ElecSpec": [{"Tag": t, "Phase": 3, "Volt": 460, "Hz": 60, "MCA": 28.0, "MOP": 35,
                      "FanPower": 4.4} for t in ("DOAS-1", "DOAS-2")],
        "FanPerform": [_fan("Supply", 3000, "drawings/Fan_Supply.png"),
                       _fan("Exhaust", 2700, "drawings/Fan_Exhaust.png"),
                       _fan("Supply", 2000, "drawings/Fan_Supply.png")],
        "RecoveryPerformChart": [{
            "Cooling": [{"No": 1, "Point": "Outdoor air", "DBT": 95.0, "WBT": 75.0, "RH": 40},
                        {"No": 2, "Point": "After wheel", "DBT": 81.0, "WBT": 68.0, "RH": 53}],
            "Heating": [{"No": 1, "Point": "Outdoor air", "DBT": 23.0, "WBT": 20.0, "RH": 70},
                        {"No": 2, "Point": "After wheel", "DBT": 56.0, "WBT": 45.0, "RH": 42}],
            "CoolImageName": "drawings/Recovery_Cooling.png",
            "HeatImageName": "drawings/Recovery_Heating.png",
        }],
    }


def _system():
    return {
        "SystemName": ROOF["name"],
        "bWaterType": 0,
        "PageTitle": list(PAGE_TITLES),
        "Strings": _strings(),
        "Summary": {
            "DesignConditions": OUTDOOR_CONDITIONS,
            "ODU1": [{"ModelName": "VZ-H120DX", "MaxNumIDU": 2, "IORatio": 98,
                      "BlockLoad": 30.5, "ProductCharge": 11.5, "AddRef": ROOF["ref"]}],
            "ODU2": [{"ModelName": "VZ-H120DX", "Combination": "VZ-H120DX"}],
            "ODU3": [{"CoolCapa": 33.5, "HeatCapa": 37.5, "CoolPI": 8.9, "HeatPI": 8.6}],
            "ODU4": [{"CoolEffc": 3.76, "HeatEffc": 4.36, "Weight": 265,
                      "Dimension": "1240 x 1690 x 760", "Volt": 460, "Phase": 3, "Hz": 60,
                      "MCA": 18.5, "MFA/MOP": 25}],
            "PIPE": [{"Diameter": d, "Length": length} for d, length in ROOF["pipes"]],
            "YBR": demo_costs.rows(ROOF["branches"]),
        },
        "ODUDetail": {
            "ImageName": "drawings/ODU_Detail.png",
            "Notes": ["Lengths are measured from the outdoor unit connections."],
            "BranchBranch": [{"Pipe": "A", "Diameter": "12.7 / 28.58", "Length": 2.0}],
            "ODUBranch": [{"Pipe": "B", "Diameter": "12.7 / 28.58", "Length": 14.0}],
            "HeightDiff": [{"Pipe": "Outdoor unit above DOAS", "Length": 1.5}],
        },
        "ValidProperty": {
            "Notes": ["All values are within the limits of the outdoor unit."],
            "Data": [["Total pipe length (m)", "1000", "16.0"],
                     ["Height difference (m)", "90", "1.5"]],
        },
        "IDUDOAS": _idudoas(),
    }


def _idudoas_three_units():
    """Three units whose Tag runs are long: the efficiency table reaches the
    foot of the performance page, so a run moves whole to the next page."""
    tags = ["DOAS-3", "DOAS-4", "DOAS-5"]
    rows = [(t, item) for t in tags for item in ("ISMRE", "ISCOP", "ISMRE (part load)", "COP")]
    conditions = [(t, c) for t in tags for c in ("Summer", "Winter", "Spring", "Autumn")]
    return {
        "nDOAS": 3,
        "DesignConditionDOAS": [
            {"Tag": t, "CoolDB": 95.0, "CoolWB": 75.0, "HeatDB": 23.0, "SA": sa, "EA": sa - 300}
            for t, sa in zip(tags, (2400, 2600, 2800))],
        "UnitSpec": [{"Tag": t, "DOASType": "Split, heat pump", "Weight": 1650,
                      "Installation": "Indoor, ceiling", "UnitETL": "Listed"} for t in tags],
        "Configuration": [{"Tag": t, "OAIntake": "Side", "OADischarge": "Front",
                           "EAIntake": "Back", "EADischarge": "Side"} for t in tags],
        "ASHRAE": [{"Tag": t, "-": item, "MinEff": 3.5, "CalcEff": 4.1, "Compliance": "Yes"}
                   for t, item in rows],
        "EnergyRecovery": [
            {"Tag": t, "DesignCondition": c, "OADB": 80.0, "OAWB": 65.0, "SADB": 72.0,
             "SAWB": 60.0, "RADB": 75.0, "RAWB": 62.5, "EADB": 78.0, "EAWB": 64.0,
             "Capacity": 30.0} for t, c in conditions],
        "AirPerform": [{"Tag": t, "Type": kind, "TotalVolume": 2400, "ESP": 0.8, "TotalSP": 1.9,
                        "FRPM": FAN_RPM, "FanQty": 1, "FanType": "Plenum", "FanDriveType": "Direct"}
                       for t in tags for kind in ("Supply", "Exhaust")],
        "MotorSpec": [{"Tag": t, "Motor": kind, "Qty": 1, "Power": 2.0, "Size": "145T",
                       "Efficiency": 88.5, "RPM": 1750}
                      for t in tags for kind in ("Supply", "Exhaust")],
        "ElecSpec": [{"Tag": t, "Phase": 3, "Volt": 208, "Hz": 60, "MCA": 22.0, "MOP": 30,
                      "FanPower": 3.1} for t in tags],
        "FanPerform": [_fan("Supply", 2400, "drawings/Fan_Supply.png"),
                       _fan("Exhaust", 2100, "drawings/Fan_Exhaust.png"),
                       _fan("Supply", 2600, "drawings/Fan_Supply.png"),
                       _fan("Supply", 2800, "drawings/Fan_Supply.png")],
        # Only a heating chart: one recovery page.
        "RecoveryPerformChart": [{
            "Heating": [{"No": 1, "Point": "Outdoor air", "DBT": 23.0, "WBT": 20.0, "RH": 70},
                        {"No": 2, "Point": "After wheel", "DBT": 54.0, "WBT": 44.0, "RH": 45}],
            "HeatImageName": "drawings/Recovery_Heating.png",
        }],
    }


def _water_system():
    return {
        "SystemName": OFFICES["name"],
        "bWaterType": 1,
        "PageTitle": list(PAGE_TITLES),
        "Strings": _strings(),
        "Summary": {
            "DesignConditions": OUTDOOR_CONDITIONS,
            "ODU2": [{"ModelName": "VZ-W160DX", "Combination": "VZ-W080DX + VZ-W080DX"}],
            "PIPE": [{"Diameter": d, "Length": length} for d, length in OFFICES["pipes"]],
            "YBR": demo_costs.rows(OFFICES["branches"]),
            "ODU3": [{"CoolCapa": 45.0, "HeatCapa": 50.0, "CoolPI": 9.8, "HeatPI": 9.1}],
            "ODU4": [{"CoolEffc": 4.59, "HeatEffc": 5.49, "Weight": 330,
                      "Dimension": "880 x 1100 x 550", "Volt": 208, "Phase": 3, "Hz": 60,
                      "MCA": 32.0, "MFA/MOP": 40}],
        },
        "ODUDetail": {
            "ImageName": "drawings/ODU_Detail_Water.png",
            "Notes": ["Water piping is by others.",
                      "Lengths are measured from the outdoor unit connections."],
            "BranchBranch": [{"Pipe": "A", "Diameter": "15.88 / 34.9", "Length": 3.0}],
            "HeightDiff": [{"Pipe": "Outdoor unit below DOAS", "Length": 4.0}],
        },
        "IDUDOAS": _idudoas_three_units(),
    }


def split_doas():
    return {
        "Summary": _summary(),
        "System": [_system(), _water_system()],
        "Tree": [{"SystemName": ROOF["name"], "Title": "Piping Tree",
                  "ImageName": "drawings/SD-1_Tree.png"},
                 {"SystemName": OFFICES["name"], "Title": "Piping Tree",
                  "ImageName": "drawings/SD-2_Tree.png"}],
        "Schematic": [{"SystemName": ROOF["name"], "Title": "Schematic",
                       "ImageName": "drawings/VZ-2_Schematic.png"}],
        "OilTrap": {"Title": "Oil Trap", "ImageName": "drawings/OilTrap.png",
                    "Notes": ["Oil trap", "Install an oil trap every 10 m of gas riser.",
                              "Use the trap kit of the outdoor unit."]},
        "Cost": cost(),
    }
