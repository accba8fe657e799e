"""The control system subtree of the sample project."""

from templates import report_layout


def _texts(rng):
    for h in report_layout.sheets()["TEMPLATE_ACS"]:
        if h["range"] == rng:
            return [c["text"] for c in h["cells"]]
    raise KeyError(rng)


def family(cost):
    controllers = [
        {"ModelName": "ACS-CC64", "Quantity": 1, "ControllerName": "Central controller"},
        {"ModelName": "ACS-BAC01", "Quantity": 1, "ControllerName": "BACnet gateway"},
        {"ModelName": "ACS-RC10", "Quantity": 2, "ControllerName": "Simple remote controller"},
    ]
    addresses = [
        {"Controller": "CC-1", "GroupName": "Floor 1", "SystemName": "VZ-1",
         "IDUModelName": model, "Tag": tag, "RoomName": room, "ControlAddress": f"{i:02d}"}
        for i, (model, tag, room) in enumerate([
            ("VZ-D036CS", "FCU-101", "Lobby"), ("VZ-D028CS", "FCU-102", "Open Office A"),
            ("VZ-D028CS", "FCU-103", "Open Office A"), ("VZ-D022WM", "FCU-104", "Meeting Room 101"),
        ])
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
            "Controller": controllers,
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
            "Controller": [
                {"ModelName": "ACS-RC10", "Quantity": 2,
                 "ControllerName": "Simple remote controller"},
            ],
            "ControlAddress": None,
            "Images": {"Title": "Control Wiring", "ImageName": "drawings/ACS_Wiring.png",
                       "Notes": ["Wiring of the annex remote controllers."]},
        }],
        "Analysis": {
            "Title": "Control System - Price Analysis",
            "Strings": {"Title": ["Controllers", "Accessories"]},
            "Controller": [
                {"ModelName": "ACS-CC64", "Quantity": 1, "UnitPrice": 1828.0, "TotalPrice": 1828.0},
                {"ModelName": "ACS-BAC01", "Quantity": 1, "UnitPrice": 1462.0, "TotalPrice": 1462.0},
            ],
            "Acc": [{"ModelName": "ACS-WRC20", "Quantity": 4, "UnitPrice": 123.0,
                     "TotalPrice": 492.0}],
        },
        "Cost": cost,
    }
