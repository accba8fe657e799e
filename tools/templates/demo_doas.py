"""The DOAS subtree of the sample project: two systems, the second with more
branches than pipes and two design cases."""

from templates import report_layout


def _texts(rng):
    return report_layout.head_texts("TEMPLATE_VELTOZ_DOAS", rng)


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
            "SystemName": "DA-1 (Roof Ventilation)",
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
            "PIPE": [{"Index": 1, "Diameter": "12.7 / 22.2", "Length": 21.0},
                     {"Index": 2, "Diameter": "DN20 / DN20", "Length": 4.5}],
            "YBR": [],
        }, {
            "SystemName": "DA-2 (Kitchen Make-up Air)",
            "Notes": ["Notes", "Both units run from one outdoor unit.",
                      "Branch pipes are listed per connection."],
            "Design_Conditions": {"InCoolDB": [26.0, 24.0], "InCoolWB": [19.0, 17.5],
                                  "InCoolRH": [50, 50], "OutCoolDB": [35.0, 38.0],
                                  "OutCoolWB": [24.0, 25.5], "InHeatDB": [20.0, 21.0],
                                  "InHeatWB": [14.5, 15.0], "InHeatRH": [40, 40],
                                  "OutHeatDB": [-5.0, -10.0], "OutHeatWB": [-6.0, -11.0]},
            "ODU": [{"ModelName": "VZ-H140DX", "MaxNumIDU": 2, "MaxOverLoad": 110,
                     "IORatio": 100, "ProductCharge": 12.5, "AddRef": 5.6,
                     "FluidConcentration": "-", "CoolCapa": 40.0, "HeatCapa": 45.0,
                     "CoolPI": 10.2, "HeatPI": 9.9}],
            "IDU": [{"ModelName": "VZ-A060AH", "AirFlowRate": 1800, "HeightDiff": 2.0,
                     "MainCoilCapa": 16.8, "ReheatCoil": 5.0, "Remark": "Kitchen"},
                    {"ModelName": "VZ-A060AH", "AirFlowRate": 1800, "HeightDiff": 2.5,
                     "MainCoilCapa": 16.8, "ReheatCoil": 5.0, "Remark": "Dish wash"}],
            "PIPE": [{"Index": 1, "Diameter": "9.52 / 15.88", "Length": 12.75},
                     {"Index": 2, "Diameter": "DN20 / DN20", "Length": 3.0}],
            "YBR": [{"ModelName": "VZ-Y01", "Quantity": 1}, {"ModelName": "VZ-Y02", "Quantity": 2},
                    {"ModelName": "VZ-Y03", "Quantity": 1}, {"ModelName": "VZ-HD01", "Quantity": 1},
                    {"ModelName": "VZ-HD02", "Quantity": 1}, {"ModelName": "VZ-RD01", "Quantity": 2},
                    {"ModelName": "VZ-RD02", "Quantity": 1}],
        }],
        "Tree": [{"Title": "Piping Tree", "ImageName": "drawings/DOAS-1_Tree.png"},
                 {"Title": "Piping Tree", "ImageName": "drawings/DOAS-2_Tree.png"}],
    }


def pipe_runs(family):
    """Each system's pipes as the pipe summary takes them."""
    return [{"SystemName": s["SystemName"],
             "Pipe": [{"Diameter": p["Diameter"].replace(" / ", ":"), "Length": p["Length"]}
                      for p in s["PIPE"]]} for s in family["System"]]
