"""The multi split subtree of the sample project: model summary and one
system, with head texts taken from the template layout."""

from templates import demo_costs, report_layout


def _texts(rng):
    return report_layout.head_texts("TEMPLATE_MULTI", rng)


def summary():
    return {
        "Title": "Multi Split - Model Summary",
        "Strings": {
            "Title": {"ODU": "1. Outdoor Units", "IDU": "2. Indoor Units", "PIPE": "3. Piping",
                      "BDU": "4. Branch Units", "ACC": "5. Accessories",
                      "REF": "Additional Refrigerant"},
            "ODU": _texts("C8:AM8"),
            "IDU": _texts("C16:AM16"),
            "PIPE": _texts("C33:W33"),
            "BDU": _texts("Z33:AM33"),
            "ACC": _texts("C40:AM40"),
            "REF": _texts("C207:AM207"),
        },
        "ODU": [{"ModelName": "MX-H050T", "Quantity": 2, "Description": "Multi outdoor unit, 5.0 kW"}],
        "IDU": [
            {"ModelName": "MX-W025S", "Quantity": 2, "Description": "Wall mounted, 2.5 kW"},
            {"ModelName": "MX-W035S", "Quantity": 2, "Description": "Wall mounted, 3.5 kW"},
        ],
        "PIPE": [
            {"Code": "P1", "TubingSize": "6.35 / 9.52", "Quantity": 14},
            {"Code": "P2", "TubingSize": "6.35 / 12.7", "Quantity": 7.5},
        ],
        "BDU": None,
        "ACC": [{"ModelName": "MX-DRN01", "Quantity": 3, "Description": "Drain pump kit"}],
        "REF": [{"RefType": "R32", "AdditionalRef": 0.45}],
    }


def system_strings():
    return {
        "Title": ["1. Design Conditions", "2.Outdoor Unit", "3. Indoor Units", "4. Piping",
                  "5. Branch Units", "Validity Check", "Minimum Room Area"],
        "Design_Conditions": _texts("C54:AM55"),
        "ODU1": _texts("C60:AM61"),
        "ODU2": _texts("C64:AM65"),
        "IDU": _texts("C69:AM71"),
        "PIPE": _texts("C83:W83"),
        "BDU": _texts("Z83:AM83"),
        "ValidProperty": _texts("C195:AM195"),
        "MiniRoomAreaR32": _texts("C203:AM203"),
        "MiniRoomAreaR410A": _texts("C199:AM199"),
        "Notes": "* Capacities are corrected for pipe length and design temperatures.\\"
                 "Connection ratio within 50 - 150 %.",
    }


def system():
    return {
        "Title": "Multi Split System",
        "SystemName": "MX-1 (Reception)",
        "Design_Conditions": [
            {"-": "Outdoor", "CoolDB": 35.0, "CoolWB": 24.0, "CoolRH": 40,
             "HeatDB": -5.0, "HeatWB": -6.0, "HeatRH": 80},
            {"-": "Indoor", "CoolDB": 26.0, "CoolWB": 19.0, "CoolRH": 50,
             "HeatDB": 20.0, "HeatWB": 14.5, "HeatRH": 40},
        ],
        "ODU": {"ModelName": "MX-H050T", "MaxNumIDU": 4, "MaxOverLoad": 150, "IOCombi": 120,
                "AddRef": 0.45, "CoolCapa": 5.0, "HeatCapa": 5.8, "CoolPI": 1.35, "HeatPI": 1.4},
        "IDU": [
            {"SpaceName": "Reception", "CoolSpaceLoad": 2.1, "HeatSpaceLoad": 1.9,
             "ModelName": "MX-W025S", "ModelType": "Wall", "CoolCapa": 2.3, "HeatCapa": 2.9,
             "CorrectionFactor": 0.93, "CoolCapaRatio": 110, "HeatCapaRatio": 153},
            {"SpaceName": "Waiting Area", "CoolSpaceLoad": 3.0, "HeatSpaceLoad": 2.6,
             "ModelName": "MX-W035S", "ModelType": "Wall", "CoolCapa": 3.3, "HeatCapa": 3.8,
             "CorrectionFactor": 0.93, "CoolCapaRatio": 110, "HeatCapaRatio": 146},
            {"SpaceName": "Back Office", "CoolSpaceLoad": 2.0, "HeatSpaceLoad": 1.8,
             "ModelName": "MX-W025S", "ModelType": "Wall", "CoolCapa": 2.3, "HeatCapa": 2.9,
             "CorrectionFactor": 0.93, "CoolCapaRatio": 115, "HeatCapaRatio": 161},
        ],
        "PIPE": [
            {"Code": "P1", "TubingSize": "6.35 / 9.52", "Length": 7.0},
            {"Code": "P2", "TubingSize": "6.35 / 12.7", "Length": 7.5},
            {"Code": "P3", "TubingSize": "6.35 / 9.52", "Length": 7.0},
        ],
        "BDU": None,
        "ValidProperty": {
            "Data": [["Total pipe length (m)", "70", "21.5"],
                     ["Height difference (m)", "15", "3.0"]],
            "Notes": ["All values are within the limits of the outdoor unit."],
        },
        "MiniRoomArea": {
            "Data": [["Reception", 64.0, "MX-101"], ["Waiting Area", 48.0, "MX-102"]],
            "Notes": ["Minimum room volume for the refrigerant charge of the system."],
        },
    }


def system_without_piping():
    """A system whose indoor units hang on the outdoor unit directly: no piping
    or branch unit lists, so no piping page."""
    return {
        "Title": "Multi Split System",
        "SystemName": "MX-2 (Meeting Room)",
        "Design_Conditions": system()["Design_Conditions"],
        "ODU": {"ModelName": "MX-H050T", "MaxNumIDU": 4, "MaxOverLoad": 150, "IOCombi": 70,
                "AddRef": 0.0, "CoolCapa": 5.0, "HeatCapa": 5.8, "CoolPI": 1.35, "HeatPI": 1.4},
        "IDU": [
            {"SpaceName": "Meeting Room", "CoolSpaceLoad": 3.1, "HeatSpaceLoad": 2.7,
             "ModelName": "MX-W035S", "ModelType": "Wall", "CoolCapa": 3.3, "HeatCapa": 3.8,
             "CorrectionFactor": 0.95, "CoolCapaRatio": 106, "HeatCapaRatio": 141},
        ],
        "ValidProperty": {
            "Data": [["Total pipe length (m)", "70", "8.0"]],
            "Notes": ["All values are within the limits of the outdoor unit."],
        },
        "MiniRoomArea": {
            "Data": [["Meeting Room", 72.0, "MX-201"]],
            "Notes": ["Minimum room volume for the refrigerant charge of the system."],
        },
    }


def cost():
    """The sheet's estimate: what the summary lists."""
    s = summary()
    return demo_costs.cost(
        odu=[(r["ModelName"], r["Quantity"]) for r in s["ODU"]],
        idu=[(r["ModelName"], r["Quantity"]) for r in s["IDU"]],
        pipes=[(r["TubingSize"], r["Quantity"]) for r in s["PIPE"]],
        acc=[(r["ModelName"], r["Quantity"]) for r in s["ACC"]],
        ref=[(r["RefType"], r["AdditionalRef"]) for r in s["REF"]])


def pipe_runs():
    """Each system's pipes as the pipe summary takes them; the second system
    has none."""
    return [{"SystemName": system()["SystemName"],
             "Pipe": [{"Diameter": p["TubingSize"].replace(" / ", ":"), "Length": p["Length"]}
                      for p in system()["PIPE"]]}]


def family():
    return {
        "Summary": summary(),
        "System": [system(), system_without_piping()],
        "SystemStrings": system_strings(),
        # The second system has no tree drawing: its entry is null.
        "Tree": [{"SystemName": "MX-1 (Reception)", "Title": "Piping Tree",
                  "ImageName": "drawings/MX-1_Tree.png"}, None],
        "Cost": cost(),
    }
