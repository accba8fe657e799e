"""The ventilation (ERV) subtree of the sample project, standard form."""

from templates import report_layout


# The project's design conditions, as every sheet shows them.
DESIGN_CONDITIONS = [
    {"-": "Outdoor", "CoolDB": 35.0, "CoolWB": 24.0, "CoolRH": 40,
     "HeatDB": -5.0, "HeatWB": -6.0, "HeatRH": 80},
    {"-": "Indoor", "CoolDB": 26.0, "CoolWB": 19.0, "CoolRH": 50,
     "HeatDB": 20.0, "HeatWB": 14.5, "HeatRH": 40},
]


def _texts(rng):
    return report_layout.head_texts("TEMPLATE_ERV", rng)


# The ERV sheet's estimate carries its own prices (the sheet looks none up);
# they are the price workbook's, so the project estimate shows the same.
UNIT_PRICES = {"ERV-X500H": 2108.0, "ERV-X250H": 1490.0, "ERV-FLT500": 81.0}


def cost():
    s = family_summary()
    priced = lambda rows: [{"ModelName": r["ModelName"], "Quantity": r["Quantity"],  # noqa: E731
                            "UnitPrice": UNIT_PRICES[r["ModelName"]]} for r in rows]
    return {"Units": priced(s["Units"]), "ACC": priced(s["ACC"])}


def family_summary():
    return {
        "Title": "ERV - Model Summary",
        "Strings": {"Title": ["1. Ventilation Units", "2. Accessories"],
                    "Units": _texts("C8:AM8"), "ACC": _texts("C36:AM36")},
        "Units": [
            {"ModelName": "ERV-X500H", "Quantity": 2, "Description": "Energy recovery ventilator, 500 m³/h"},
            {"ModelName": "ERV-X250H", "Quantity": 1, "Description": "Energy recovery ventilator, 250 m³/h"},
        ],
        "ACC": [{"Index": 1, "ModelName": "ERV-FLT500", "Quantity": 2,
                 "Description": "MERV 13 filter set"}],
    }


def family():
    return {
        "Summary": family_summary(),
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
                "DesignConditions1": DESIGN_CONDITIONS,
                "bNAModel": 0,
                "bAHRI": 0,
                "ERV": {"ModelName": "ERV-X500H", "CoolTempExEff": 72, "HeatTempExEff": 76,
                        "CoolEntExEff": 58, "HeatEntExEff": 64, "Quantity": 2},
                "ERV2": {"ESP": 120, "SAVolume": 500, "EAVolume": 500},
                "SimResults1": {"RowName": ["Recovered energy (kW)", "Fan power (kW)"],
                                "Summer": [2.1, 0.24], "Winter": [4.6, 0.24]},
                "SimResults2": {"RowName": "Temperature (°C)", "CoolOA": 35.0, "CoolRA": 26.0,
                                "CoolSA": 28.5, "CoolEA": 32.5},
                "SimResults3": {"RowName": "Temperature (°C)", "HeatOA": -5.0, "HeatRA": 20.0,
                                "HeatSA": 14.0, "HeatEA": 1.0},
            },
            "Chart": {"Title": "ERV Performance Charts",
                      "Images": [f"drawings/ERV_Chart_{i}.png" for i in range(1, 5)]},
        }, _north_american()],
        "Cost": cost(),
    }


def _north_american():
    """A system in the North American form: unit data as labelled rows and the
    rating notes with the certification mark at the foot of each page."""
    return {
        "SystemName": "ERV-2 (Floor 2)",
        "SystemSummary": {
            "Title": "Ventilation System",
            "Strings": {
                "Title": ["1. Design Conditions", "2. Unit Data", "3. Simulation Results"],
                "Design_Conditions1": _texts("C54:AM55"),
                "ERV": ["Model Name", "Nominal Air Volume (CFM)", "Supply Air Volume (CFM)",
                        "Exhaust Air Volume (CFM)", "External Static Pressure (in.WG)",
                        "Sensible Effectiveness, Cooling (%)",
                        "Sensible Effectiveness, Heating (%)",
                        "Total Effectiveness, Cooling (%)", "Total Effectiveness, Heating (%)",
                        "Power Input (W)", "Quantity"],
                "ERV2": _texts("C97:AM97"),
                "SimResults1": _texts("C68:AM68"),
                "SimResults2": _texts("C73:AM73"),
                "SimResults3": _texts("C80:AM80"),
            },
            "Notes": ["Notes", "Effectiveness at 100% rated airflow.",
                      "Certified to the AHRI Air-to-Air Exchanger Performance Certification "
                      "Program based on AHRI Standard 1060.",
                      "Certified ratings are listed in the AHRI directory."],
            # The heads of this table read °C in either form.
            "DesignConditions1": DESIGN_CONDITIONS,
            "bNAModel": 1,
            "bAHRI": 1,
            "ERV": ["ERV-X250H", 150, 150, 150, 0.4, 74, 78, 60, 66, 96, 1],
            "ERVAHRINote": "Rated at AHRI 1060 standard conditions.",
            "ERV2": [{"Text": "Air volume (CFM)", "SA": 150, "EA": 150},
                     {"Text": "External static pressure (in.WG)", "SA": 0.4, "EA": 0.4}],
            "SimResults1": {"RowName": ["Recovered energy (Btu/h)", "Fan power (W)"],
                            "Summer": [4100, 96], "Winter": [9800, 96]},
            "SimResults2": {"RowName": "Temperature (°F)", "CoolOA": 95.0, "CoolRA": 78.8,
                            "CoolSA": 83.0, "CoolEA": 90.8},
            "SimResults3": {"RowName": "Temperature (°F)", "HeatOA": 23.0, "HeatRA": 68.0,
                            "HeatSA": 58.1, "HeatEA": 32.9},
        },
        "Chart": {"Title": "ERV Performance Charts",
                  "Images": [f"drawings/ERV_Chart_{i}.png" for i in range(1, 5)]},
    }
