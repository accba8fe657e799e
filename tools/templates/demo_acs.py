"""The control system subtree of the sample project."""

from templates import demo_costs, demo_veltoz, report_layout


def _texts(rng):
    return report_layout.head_texts("TEMPLATE_ACS", rng)


# Controllers of each system; the summary lists both systems', the price
# analysis and the estimate price them at the price workbook's prices.
BUILDING = [
    {"ModelName": "ACS-CC64", "Quantity": 1, "ControllerName": "Central controller"},
    {"ModelName": "ACS-BAC01", "Quantity": 1, "ControllerName": "BACnet gateway"},
]
ANNEX = [{"ModelName": "ACS-RC10", "Quantity": 2, "ControllerName": "Simple remote controller"}]
ACCESSORIES = [("ACS-WRC20", 4)]
PRICES = {"ACS-CC64": 1828.0, "ACS-BAC01": 1462.0, "ACS-RC10": 82.0, "ACS-WRC20": 123.0}


def _priced(items):
    return [{"ModelName": m, "Quantity": q, "UnitPrice": PRICES[m], "TotalPrice": PRICES[m] * q}
            for m, q in items]


def family():
    controllers = BUILDING + ANNEX
    counted = [(c["ModelName"], c["Quantity"]) for c in controllers]
    # Every indoor unit of the Velto Z systems, by its system's name.
    addresses = [
        {"Controller": "CC-1", "GroupName": floor, "SystemName": system["name"],
         "IDUModelName": unit[2], "Tag": unit[0], "RoomName": unit[1],
         "ControlAddress": f"{i:02d}"}
        for i, (floor, system, unit) in enumerate(
            (floor, system, unit)
            for floor, system in (("Floor 1", demo_veltoz.FLOOR_1), ("Floor 2", demo_veltoz.FLOOR_2))
            for unit in system["units"])
    ]
    return {
        "Summary": {
            "Title": "Control System - Summary",
            "Strings": {"Title": ["Controllers"], "Controller": _texts("C8:AM8")},
            "Controller": controllers,
        },
        "System": [{
            "Title": "Control System",
            "SystemName": "CS-1 (Building)",
            "Strings": {"Title": ["Controllers", "Control Addresses"],
                        "Controller": _texts("C53:AM53"),
                        "ControlAddress": _texts("C71:AM72")},
            "Notes": ["Notes", "Run the F1/F2 bus as one daisy chain, shielded 2-core cable.",
                      "Ground the shield at the central controller only."],
            "Controller": BUILDING,
            "ControlAddress": addresses,
            "Images": {"Title": "Control Wiring", "ImageName": "drawings/ACS_Wiring.png",
                       "Notes": ["Wiring of central controller, gateway and indoor units."]},
        }, {
            "Title": "Control System",
            "SystemName": "CS-2 (Annex)",
            "Strings": {"Title": ["Controllers", "Control Addresses"],
                        "Controller": _texts("C53:AM53"),
                        "ControlAddress": _texts("C71:AM72")},
            "Notes": ["Notes", "The annex units are run from their simple remote controllers."],
            "Controller": ANNEX,
            "ControlAddress": None,
            "Images": {"Title": "Control Wiring", "ImageName": "drawings/ACS_Wiring.png",
                       "Notes": ["Wiring of the annex remote controllers."]},
        }],
        "Analysis": {
            "Title": "Control System - Price Analysis",
            "Strings": {"Title": ["Controllers", "Accessories"]},
            "Controller": _priced(counted),
            "Acc": _priced(ACCESSORIES),
        },
        "Cost": {"Controller": demo_costs.rows(demo_costs.tally(counted)),
                 "ACC": demo_costs.rows(ACCESSORIES)},
    }
