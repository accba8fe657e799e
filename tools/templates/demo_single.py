"""The single split and TXV subtrees of the sample project."""

from templates import demo_costs, report_layout


# Each set is an indoor unit and its outdoor unit.
INDOOR, OUTDOOR = "SC-C052H", "SC-U052H"
REF_PER_SET = 0.2


def single():
    t = lambda rng: report_layout.head_texts("TEMPLATE_SINGLE", rng)  # noqa: E731
    first = {
        "Title": ["Single Split System", "Psychrometric Chart"],
        "SystemName": "SC-1 (Server Room)",
        "Design_Conditions": [
            {"-": "Outdoor", "CoolDB": 35.0, "CoolWB": 24.0, "CoolRH": 40,
             "HeatDB": -5.0, "HeatWB": -6.0, "HeatRH": 80},
            {"-": "Indoor", "CoolDB": 24.0, "CoolWB": 17.0, "CoolRH": 50,
             "HeatDB": 20.0, "HeatWB": 14.5, "HeatRH": 40},
        ],
        "Requirements": {"RoomName": ["Room", "Server Room"],
                         "TotalCoolLoad": ["Total cooling load", "5.2 kW"],
                         "SensCoolLoad": ["Sensible cooling load", "5.2 kW"],
                         "PercentMixAir": ["Outdoor air", "0 %"],
                         "HeatLoad": ["Heating load", "0.0 kW"],
                         "ReqAirFlow": ["Required air flow", "16.0 m³/min"]},
        "ProductInfo": {"ProductType": ["Product type", "Ceiling cassette"],
                        "ProductName": ["Model", "SC-C052H"], "Hz": ["Frequency", "60 Hz"],
                        "Refrigerant": ["Refrigerant", "R32"], "Type": ["Type", "Heat pump"],
                        "CoolPI": ["Power input, cooling", "1.45 kW"],
                        "HeatPI": ["Power input, heating", "1.52 kW"],
                        "TotalCoolCapa": ["Total cooling capacity", "5.2 kW"],
                        "SenCoolCapa": ["Sensible cooling capacity", "4.6 kW"],
                        "HeatCapa": ["Heating capacity", "5.8 kW"],
                        "AirFlowRate": ["Air flow", "16.0 m³/min"],
                        "PipeLength": ["Pipe length", "12 m"],
                        "PipeElevation": ["Elevation", "3 m"], "ESP": ["ESP", "0 Pa"]},
        "SimulResults": {"TotalCoolCapa": ["Total cooling capacity", "5.1 kW"],
                         "SensCoolCapa": ["Sensible cooling capacity", "4.5 kW"],
                         "HeatCapa": ["Heating capacity", "5.6 kW"], "SHF": ["SHF", "0.88"],
                         "CoolPI": ["Power input, cooling", "1.47 kW"],
                         "HeatPI": ["Power input, heating", "1.55 kW"],
                         "AddRef": ["Additional refrigerant", "0.2 kg"]},
        "Notes": ["Notes", "Capacities corrected for pipe length.", "SHF: sensible heat factor"],
        "Psychrometric": {
            "ImageName": "drawings/Psychrometric.png",
            "Cooling": [{"-": "DB (°C)", "RA": 24.0, "OA": 35.0, "MA": 24.0, "SA": 13.8},
                        {"-": "WB (°C)", "RA": 17.0, "OA": 24.0, "MA": 17.0, "SA": 12.9}],
        },
    }
    # A second set without simulation results: its notes follow the product
    # information directly; its chart page shows cooling and heating points.
    second = dict(first)
    second.pop("SimulResults")
    second["SystemName"] = "SC-2 (Archive)"
    second["Requirements"] = dict(first["Requirements"], RoomName=["Room", "Archive"],
                                  TotalCoolLoad=["Total cooling load", "5.0 kW"],
                                  SensCoolLoad=["Sensible cooling load", "4.4 kW"],
                                  HeatLoad=["Heating load", "3.2 kW"],
                                  ReqAirFlow=["Required air flow", "15.0 m³/min"])
    second["Psychrometric"] = dict(
        first["Psychrometric"],
        Heating=[{"-": "DB (°C)", "RA": 20.0, "OA": -5.0, "MA": 20.0, "SA": 38.5},
                 {"-": "WB (°C)", "RA": 14.5, "OA": -6.0, "MA": 14.5, "SA": 21.0}])
    return {
        "Summary": {
            "Title": "Single Split - Model Summary",
            "Notes": ["Notes", "Capacities at design conditions."],
            "Strings": {"Title": ["Units", "Accessories", "Additional Refrigerant"],
                        "Units": t("B8:AN10"), "ACC": t("B24:AN24"), "REF": t("B38:AN38")},
            "Units": [{"SystemName": "SC-1 (Server Room)", "TotalCoolRoomLoad": 5.2,
                       "SensCoolRoomLoad": 5.2, "HeatRoomLoad": 0, "ModelName": "SC-C052H",
                       "ModelType": "Ceiling Cassette", "TotalCoolCapa": 5.2, "SensCoolCapa": 4.6,
                       "HeatCapa": 5.8, "TotalCoolCapaRatio": 100, "SensCoolCapaRatio": 88,
                       "HeatCapaRatio": "-", "Remark": "24 h operation"},
                      {"SystemName": "SC-2 (Archive)", "TotalCoolRoomLoad": 5.0,
                       "SensCoolRoomLoad": 4.4, "HeatRoomLoad": 3.2, "ModelName": "SC-C052H",
                       "ModelType": "Ceiling Cassette", "TotalCoolCapa": 5.2, "SensCoolCapa": 4.6,
                       "HeatCapa": 5.8, "TotalCoolCapaRatio": 104, "SensCoolCapaRatio": 105,
                       "HeatCapaRatio": 181, "Remark": ""}],
            "ACC": [{"ModelName": "MX-DRN01", "Quantity": 1, "Description": "Drain pump kit"}],
            "REF": [{"RefType": "R32", "AdditionalRef": round(2 * REF_PER_SET, 2)}],
        },
        "System": [first, second],
        "Strings": {"Title": ["1. Design Conditions", "2. Requirements", "3. Product Information",
                              "4. Simulation Results", "Psychrometric Points - Cooling",
                              "Psychrometric Points - Heating"],
                    "Design_Conditions": t("C53:AL54")},
        "Cost": demo_costs.cost(odu=[(OUTDOOR, 2)], idu=[(INDOOR, 2)], acc=[("MX-DRN01", 1)],
                                ref=[("R32", 2 * REF_PER_SET)]),
    }

