"""The DOAS subtree of the sample project."""

from templates import report_layout


def _texts(rng):
    for h in report_layout.sheets()["TEMPLATE_VELTOZ_DOAS"]:
        if h["range"] == rng:
            return [c["text"] for c in h["cells"]]
    raise KeyError(rng)


def doas():
    return {
        "Strings": {
            "Title": ["DOAS System", "Piping Tree", "Design Conditions", "Outdoor Units",
                      "DOAS Units", "Refrigerant Pipes", "Branch Pipes"],
            "Design_Conditions": _texts("C9:AM11"),
            "ODU1": _texts("C15:AM16"),
            "ODU2": _texts("C20:AM21"),
            "IDU": _texts("C26:AM27"),
            "PIPE": _texts("C34:T34"),
            "YBR": _texts("W34:AM34"),
        },
        "System": [{
            "SystemName": "DOAS-1 (Roof)",
            "Notes": ["Notes", "Reheat coil sized for neutral supply air."],
            "Design_Conditions": {"InCoolDB": 26.0, "InCoolWB": 19.0, "InCoolRH": 50,
                                  "OutCoolDB": 35.0, "OutCoolWB": 24.0, "InHeatDB": 20.0,
                                  "InHeatWB": 14.5, "InHeatRH": 40, "OutHeatDB": -5.0,
                                  "OutHeatWB": -6.0},
            "ODU": [{"ModelName": "VZ-H120DX", "MaxNumIDU": 1, "MaxOverLoad": 100,
                     "IORatio": 95, "ProductCharge": 11.5, "AddRef": 4.8,
                     "FluidConcentration": "-", "CoolCapa": 33.5, "HeatCapa": 37.5,
                     "CoolPI": 8.9, "HeatPI": 8.6}],
            "IDU": [{"ModelName": "VZ-A100AH", "AirFlowRate": 3000, "HeightDiff": 3.5,
                     "MainCoilCapa": 28.0, "ReheatCoil": 9.5, "Remark": "100 % outdoor air"}],
            "PIPE": [{"Index": 1, "Diameter": "12.7 / 28.58", "Length": 14.0}],
            "YBR": [],
        }],
        "Tree": [{"Title": "Piping Tree", "ImageName": "drawings/DOAS-1_Tree.png"}],
    }
