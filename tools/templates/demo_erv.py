"""The ventilation (ERV) subtree of the sample project, standard form."""

from templates import report_layout


def _texts(rng):
    for h in report_layout.sheets()["TEMPLATE_ERV"]:
        if h["range"] == rng:
            return [c["text"] for c in h["cells"]]
    raise KeyError(rng)


def family(cost):
    return {
        "Summary": {
            "Title": "ERV - Model Summary",
            "Strings": {"Title": ["1. Ventilation Units", "2. Accessories"],
                        "Units": _texts("C8:AM8"), "ACC": _texts("C36:AM36")},
            "Units": [
                {"ModelName": "ERV-X500H", "Quantity": 2, "Description": "Energy recovery ventilator, 500 m³/h"},
                {"ModelName": "ERV-X250H", "Quantity": 1, "Description": "Energy recovery ventilator, 250 m³/h"},
            ],
            "ACC": [{"Index": 1, "ModelName": "ERV-FLT500", "Quantity": 2,
                     "Description": "MERV 13 filter set"}],
        },
        "System": [{
            "SystemName": "ERV-1 (Floor 1)",
            "SystemSummary": {
                "Title": "Ventilation System",
                "Strings": {
                    "Title": ["1. Design Conditions", "2. Unit Data", "3. Simulation Results"],
                    "Design_Conditions1": _texts("C54:AM55"),
                    "ERV": _texts("C63:AM64"),
                    "ERV2": _texts("C59:AM59"),
                    "SimResults1": _texts("C68:AM68"),
                    "SimResults2": _texts("C73:AM73"),
                    "SimResults3": _texts("C80:AM80"),
                },
                "Notes": ["Notes", "Efficiencies at rated air volume and design conditions."],
                "DesignConditions1": [
                    {"-": "Outdoor", "CoolDB": 33.0, "CoolWB": 27.0, "CoolRH": 63,
                     "HeatDB": -5.0, "HeatWB": -6.0, "HeatRH": 70},
                    {"-": "Indoor", "CoolDB": 26.0, "CoolWB": 19.0, "CoolRH": 50,
                     "HeatDB": 20.0, "HeatWB": 14.0, "HeatRH": 40},
                ],
                "bNAModel": 0,
                "bAHRI": 0,
                "ERV": {"ModelName": "ERV-X500H", "CoolTempExEff": 72, "HeatTempExEff": 76,
                        "CoolEntExEff": 58, "HeatEntExEff": 64, "Quantity": 2},
                "ERV2": {"ESP": 120, "SAVolume": 500, "EAVolume": 500},
                "SimResults1": {"RowName": ["Recovered energy (kW)", "Fan power (kW)"],
                                "Summer": [2.1, 0.24], "Winter": [4.6, 0.24]},
                "SimResults2": {"RowName": "Temperature (°C)", "CoolOA": 33.0, "CoolRA": 26.0,
                                "CoolSA": 28.4, "CoolEA": 30.6},
                "SimResults3": {"RowName": "Temperature (°C)", "HeatOA": -5.0, "HeatRA": 20.0,
                                "HeatSA": 13.6, "HeatEA": 1.4},
            },
            "Chart": {"Title": "ERV Performance Charts",
                      "Images": [f"drawings/ERV_Chart_{i}.png" for i in range(1, 5)]},
        }],
        "Cost": cost,
    }
