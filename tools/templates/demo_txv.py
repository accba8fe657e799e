"""The TXV and AHU subtrees of the sample project: an air-source and a
water-source TXV system, and an AHU system with its validation page."""

from templates import demo_costs, report_layout


def _texts(rng):
    return report_layout.head_texts("TEMPLATE_VELTOZ_TXV", rng)


def _strings(page_title):
    return {
        "Title": [page_title, "", "Design Conditions", "Outdoor Units",
                  "Pipes and Accessories", "Validation of Properties", "Piping Tree",
                  "Validation of Properties"],
        "Design_Conditions": _texts("C10:AM11"),
        "Design_Conditions_WaterType": _texts("C98:AM100"),
        "ODU": _texts("C16:AM18"),
        "PIPEACC": _texts("C29:AM31"),
        "ValidProperty": _texts("C53:AM53"),
    }


AIR_CONDITIONS = [
    {"-": "Outdoor", "CoolDB": 35.0, "CoolWB": 24.0, "CoolRH": 40,
     "HeatDB": -5.0, "HeatWB": -6.0, "HeatRH": 80},
    {"-": "Coil entering", "CoolDB": 30.0, "CoolWB": 22.0, "CoolRH": 50,
     "HeatDB": 12.0, "HeatWB": 8.0, "HeatRH": 45},
]


def txv():
    return {
        "Strings": _strings("TXV System"),
        "System": [{
            "SystemName": "TX-1 (Data Room)",
            "bWater": 0,
            "Design_Conditions": AIR_CONDITIONS,
            "ODU": [{"ModelName": "VZ-H100DX", "CoolCapa": 28.0, "HeatCapa": 31.5,
                     "CoolPI": 7.4, "HeatPI": 7.1, "ProductCharge": 9.5, "AddRef": 3.1,
                     "Remark": "24 h operation"}],
            "PIPEACC": [
                {"ModelName": "CRAH coil 14 kW", "Diameter": "9.52 / 19.05", "Length": 16.35,
                 "ConnBranchPipe": "VZ-Y01", "ExpensionKit": "VZ-TXV140", "ComKit": "VZ-CK01",
                 "ControlKit": "VZ-CTL02"},
                {"ModelName": "CRAH coil 14 kW", "Diameter": "9.52 / 19.05", "Length": 12.0,
                 "ConnBranchPipe": "VZ-Y01", "ExpensionKit": "VZ-TXV140", "ComKit": "VZ-CK01",
                 "ControlKit": "VZ-CTL02"},
            ],
            "Notes": ["Notes", "One control kit serves every coil of the system."],
        }, {
            "SystemName": "TX-2 (Plant Room)",
            "bWater": 1,
            "Design_Conditions": [
                {"ModelName": "VZ-W080DX", "InletCoolTemp": 30.0, "InletCoolLPM": 96.0,
                 "OutletCoolTemp": 35.0, "InletHeatTemp": 20.0, "InletHeatLPM": 80.0,
                 "OutletHeatTemp": 16.5, "FluidConcentration": 0},
            ],
            "ODU": [{"ModelName": "VZ-W080DX", "CoolCapa": 22.4, "HeatCapa": 25.0,
                     "CoolPI": 4.9, "HeatPI": 5.2, "ProductCharge": 6.0, "AddRef": 1.4,
                     "Remark": "Water-source unit"}],
            "PIPEACC": [
                {"ModelName": "AHU coil 22 kW", "Diameter": "6.35 / 12.7", "Length": 9.0,
                 "ConnBranchPipe": "-", "ExpensionKit": "VZ-TXV220", "ComKit": "VZ-CK01",
                 "ControlKit": "-"},
            ],
            "Notes": ["Water loop flow is checked at the unit's inlet.",
                      "Keep the water loop above 10 °C in heating."],
        }],
        "Tree": [
            {"SystemName": "TX-1 (Data Room)", "Title": "Piping Tree",
             "ImageName": "drawings/TX-1_Tree.png"},
            {"SystemName": "TX-2 (Plant Room)", "Title": "Piping Tree",
             "ImageName": "drawings/TX-2_Tree.png"},
        ],
    }


def pipe_runs(family):
    """Each system's pipes as the pipe summary takes them."""
    return [{"SystemName": s["SystemName"],
             "Pipe": [{"Diameter": p["Diameter"].replace(" / ", ":"), "Length": p["Length"]}
                      for p in s["PIPEACC"]]} for s in family["System"]]


def ahu_cost(family):
    """The AHU sheet's estimate: the outdoor unit, the kits, pipes and charge
    of its system."""
    s = family["System"][0]
    kits = [(p[k], 1) for p in s["PIPEACC"] for k in ("ExpensionKit", "ComKit", "ControlKit")
            if p[k] != "-"]
    return demo_costs.cost(
        odu=[(o["ModelName"], 1) for o in s["ODU"]], acc=kits,
        pipes=[(p["Diameter"], p["Length"]) for p in s["PIPEACC"]],
        ref=[("R410A", o["AddRef"]) for o in s["ODU"]])


def ahu():
    family = _ahu()
    family["Cost"] = ahu_cost(family)
    return family


def _ahu():
    return {
        "Strings": _strings("AHU System"),
        "System": [{
            "SystemName": "AHU-1 (Auditorium)",
            "bWater": 0,
            "Design_Conditions": AIR_CONDITIONS,
            "ODU": [{"ModelName": "VZ-H160DX", "CoolCapa": 45.0, "HeatCapa": 50.0,
                     "CoolPI": 12.1, "HeatPI": 11.8, "ProductCharge": 13.5, "AddRef": 6.2,
                     "Remark": "TXV kit 45 kW"}],
            "PIPEACC": [{"ModelName": "AHU coil 45 kW", "Diameter": "15.88 / 28.58",
                         "Length": 22.0, "ConnBranchPipe": "-", "ExpensionKit": "VZ-TXV450",
                         "ComKit": "VZ-CK01", "ControlKit": "VZ-CTL02"}],
            "Notes": ["Notes", "Insulate the suction line up to the coil."],
            "ValidProperty": {
                "Notes": ["Every property is within the limits of the outdoor unit."],
                "Data": [
                    ["Piping", "", ""],
                    ["Total piping length (m)", "≤ 300", 22.0],
                    ["Longest pipe (m)", "≤ 150", 22.0],
                    ["Height difference, outdoor above (m)", "≤ 50", 6.0],
                    [1, "Rows numbered by the design tool are not shown", ""],
                    ["Coil capacity ratio (%)", "50 - 130", 100],
                ],
            },
        }],
        "Tree": [{"SystemName": "AHU-1 (Auditorium)", "Title": "Piping Tree",
                  "ImageName": "drawings/AHU-1_Tree.png"}],
    }
