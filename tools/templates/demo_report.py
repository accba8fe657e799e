"""The sample project's report input document, with head texts taken from the
template layout so that they always match the template."""

import json

from templates import (demo_acs, demo_doas, demo_erv, demo_multi, demo_single,
                       demo_split_doas, demo_txv, demo_veltoz, report_layout)
from templates.heads import texts_of
from templates.xlsbook import write_if_changed


def _heads():
    return {h["range"] + "@" + name: h
            for name, heads in report_layout.sheets().items() for h in heads}


def head_texts(sheet, rng):
    return texts_of(_heads()[rng + "@" + sheet])


def common():
    return {
        "ProjectPath": "out",
        "FileName": "HarborView_Report",
        "Version_region": "NA",
        "ReportItems": {
            "ModelSummary": True,
            "Systems": True,
            "Tree": True,
            "Schematic": True,
            "SystemCost": True,
            "SystemTypeCost": 1,
            "OilTrap": True,
            "ProjectCost": 1,
            "PipeSummary": 1,
        },
        "isEEVKit": 1,
        "EEVKitDetailTitle": "Communication Kit Installation Guide",
        "SystemPath": "drawings",
        "ProjectName": "Harbor View Office Building",
        "Version": "Rev. 2",
        "Version_ERV": "Rev. 1",
        "Date": "2024-01-15",
        "ProposaltSystem": "Air Conditioning Proposal",
        "SystemNameColumn": "System Name",
        "SystemNoColumn": "System No. :",
        "TotalString": "Total",
        "SubTotalString": "Sub Total",
        "CostString": {
            "MissingSheetMsg": "These sheets are missing in the unit price workbook:",
            "MissingPriceMsg": "No unit price was found for these models:",
            "ContactMsg": "Please ask your sales representative for current prices.",
            "Common": ["Model Name", "Q'ty", "Unit Price", "Total Price"],
            "Currency": "Currency",
            "PIPE": ["Pipe Size (mm)", "Length (m)", "Unit Price", "Total Price"],
            "Refrigerant": ["Refrigerant", "Additional Charge (kg)", "Unit Price",
                            "Total Price"],
            "PageTitle": ["System Cost Estimate", "Cost Estimate", "Project Cost Estimate"],
            "TableTitle": ["Outdoor Units", "Indoor Units", "Units", "Branch Pipes",
                           "Refrigerant Pipes", "Additional Refrigerant", "Controllers",
                           "Accessories", "BDU Units"],
        },
        "Properties": {"bDischargeTemp": 0},
    }


def proposal():
    return {
        "Title": "Harbor View Office Building",
        "TitlePage": {
            "Title2": "VRF Air Conditioning and Ventilation",
            "Address": "1200 Harbor Drive, Seaside, CA 93955",
            "ContractorName": "Coastal Mechanical Contractors Inc.",
            "ContractorAddress": "55 Industrial Way, Marina, CA 93933",
            "Strings": {
                "Preparedby": "Prepared by",
                "Title": "Customer and Contractor",
                "Customer": "Customer",
                "Contractor": "Contractor",
                "Items": ["Company", "Contact", "Phone", "E-mail"],
            },
            "Customer": ["Harbor View Properties LLC", "Sarah Mitchell", "(831) 555-0142",
                         "s.mitchell@harborview.example"],
            "Contractor": ["Coastal Mechanical Contractors Inc.", "Daniel Ortiz",
                           "(831) 555-0187", "d.ortiz@coastalmech.example"],
        },
        "Contents": [
            "Contents",
            "Customer and Contractor",
            "Abbreviations",
            "Load Summary",
            "VRF Systems",
            "Multi Split Systems",
            "Ventilation",
            "Control System",
            "Project Cost Estimate",
            "Pipe Summary",
        ],
        "Abbreviations": {
            "Strings": head_texts("TEMPLATE_MAIN", "E266:AF266"),
            "Data": [
                ["ODU", "Outdoor Unit"],
                ["IDU", "Indoor Unit"],
                ["ERV", "Energy Recovery Ventilator"],
                ["DOAS", "Dedicated Outdoor Air System"],
                ["AHU", "Air Handling Unit"],
                ["EEV", "Electronic Expansion Valve"],
                ["BDU", "Branch Distribution Unit"],
                ["DB", "Dry Bulb Temperature"],
                ["WB", "Wet Bulb Temperature"],
                ["RH", "Relative Humidity"],
                ["ESP", "External Static Pressure"],
                ["MCA", "Minimum Circuit Ampacity"],
                ["MOP", "Maximum Overcurrent Protection"],
            ],
        },
        "LoadSummary": {
            "Title": "Load Summary",
            "Strings": {
                "Title": [
                    "Project : Harbor View Office Building",
                    "Design conditions and room loads used for equipment selection",
                    "Location : Seaside, California",
                    "Design conditions: ASHRAE 1% cooling / 99% heating",
                    "Room Load Summary",
                ],
                "Cooling": "Cooling",
                "Heating": "Heating",
                "Outdoor": "Outdoor",
                "Indoor": "Indoor",
                "CoolHeatLoad": head_texts("TEMPLATE_MAIN", "E152:AQ153"),
            },
            "DesignConditions": [
                {"-": "Dry Bulb (°F)", "Cooling": "91.0", "Heating": "35.0"},
                {"-": "Wet Bulb (°F)", "Cooling": "68.0", "Heating": "-"},
                {"-": "Relative Humidity (%)", "Cooling": "31", "Heating": "-"},
                {"-": "Dry Bulb (°F)", "Cooling": "75.0", "Heating": "70.0"},
                {"-": "Wet Bulb (°F)", "Cooling": "63.0", "Heating": "-"},
                {"-": "Relative Humidity (%)", "Cooling": "50", "Heating": "-"},
            ],
            "CoolHeatLoad": [
                {"FloorName": "1F", "RoomName": "Lobby", "CoolTotalLoad": 6200,
                 "CoolSensLoad": 5100, "HeatLoad": 4300},
                {"FloorName": "1F", "RoomName": "Open Office A", "CoolTotalLoad": 11800,
                 "CoolSensLoad": 9600, "HeatLoad": 7400},
                {"FloorName": "1F", "RoomName": "Meeting Room 101", "CoolTotalLoad": 3900,
                 "CoolSensLoad": 3100, "HeatLoad": 2200},
                {"FloorName": "2F", "RoomName": "Open Office B", "CoolTotalLoad": 12600,
                 "CoolSensLoad": 10300, "HeatLoad": 7900},
                {"FloorName": "2F", "RoomName": "Executive Office", "CoolTotalLoad": 3400,
                 "CoolSensLoad": 2800, "HeatLoad": 2100},
                {"FloorName": "2F", "RoomName": "Server Room", "CoolTotalLoad": 5200,
                 "CoolSensLoad": 5200, "HeatLoad": 0},
            ],
        },
    }


def _cost_veltoz():
    return {
        "ODU": [
            {"ModelName": "VZ-H120DX", "BuyerModelName": "VZ120-HP", "Quantity": 1},
            {"ModelName": "VZ-H080DX", "BuyerModelName": "VZ080-HP", "Quantity": 1},
        ],
        "IDU": [
            {"ModelName": "VZ-D028CS", "BuyerModelName": "VZ028-CS", "Quantity": 6},
            {"ModelName": "VZ-D036CS", "BuyerModelName": "VZ036-CS", "Quantity": 4},
            {"ModelName": "VZ-D022WM", "BuyerModelName": "VZ022-WM", "Quantity": 3},
            {"ModelName": "VZ-D056DT", "BuyerModelName": "VZ056-DT", "Quantity": 2},
        ],
        "YBR": [
            {"ModelName": "BK-Y22A", "Quantity": 9},
            {"ModelName": "BK-Y33A", "Quantity": 4},
        ],
        "PIPE": [
            {"Diameter": "6.35", "Length": 24.5},
            {"Diameter": "9.52", "Length": 61.3},
            {"Diameter": "12.7", "Length": 38.25},
            {"Diameter": "15.88", "Length": 44.1},
            {"Diameter": "19.05", "Length": 12.0},
            {"Diameter": "22.2", "Length": 26.4},
            {"Diameter": "28.58", "Length": 18.6},
        ],
        "ACC": [{"ModelName": "VZ-WRC20", "Quantity": 15}],
        "REF": [{"RefType": "R410A", "AdditionalRef": 14.6}],
    }


def _cost_multi():
    return {
        "ODU": [{"ModelName": "MX-H050T", "BuyerModelName": "MX050-T", "Quantity": 1}],
        "IDU": [
            {"ModelName": "MX-W025S", "BuyerModelName": "MX025-S", "Quantity": 2},
            {"ModelName": "MX-W035S", "BuyerModelName": "MX035-S", "Quantity": 1},
        ],
        "PIPE": [
            {"Diameter": "6.35", "Length": 21.5},
            {"Diameter": "9.52", "Length": 14.0},
            {"Diameter": "12.7", "Length": 6.3},
        ],
        "ACC": [{"ModelName": "MX-DRN01", "Quantity": 3}, {"ModelName": "", "Quantity": 0}],
        "REF": [{"RefType": "R32", "AdditionalRef": 0.45}],
    }


def _cost_split_doas():
    return {
        "ODU": [{"ModelName": "VZ-H160DX", "BuyerModelName": "VZ160-HP", "Quantity": 1}],
        "IDU": [{"ModelName": "VZ-A100AH", "BuyerModelName": "VZ100-AH", "Quantity": 2}],
        "BDU": [{"ModelName": "BDU-03S", "Quantity": 3}],
        "PIPE": [
            {"Diameter": "9.52", "Length": 8.5},
            {"Diameter": "15.88", "Length": 8.5},
            {"Diameter": "34.9", "Length": 5.25},
        ],
        "REF": [{"RefType": "R410A", "AdditionalRef": 3.2}],
    }


def _cost_single():
    return {
        "ODU": [{"ModelName": "SC-C052H", "Quantity": 1}],
        "ACC": [{"ModelName": "MX-DRN01", "Quantity": 1}],
        "REF": [{"RefType": "R32", "AdditionalRef": 0.2}],
    }


def _cost_ahu():
    return {
        "ODU": [{"ModelName": "VZ-H160DX", "Quantity": 1}],
        "ACC": [{"ModelName": "VZ-WRC20", "Quantity": 1}],
        "PIPE": [{"Diameter": "15.88", "Length": 22.0}, {"Diameter": "28.58", "Length": 22.0}],
        "REF": [{"RefType": "R410A", "AdditionalRef": 6.2}],
    }


def _cost_erv():
    return {
        "Units": [
            {"ModelName": "ERV-X500H", "Quantity": 2, "UnitPrice": 2108.0},
            {"ModelName": "ERV-X250H", "Quantity": 1, "UnitPrice": 1490.0},
        ],
    }


def _cost_acs():
    return {
        "Controller": [
            {"ModelName": "ACS-CC64", "Quantity": 1},
            {"ModelName": "ACS-BAC01", "Quantity": 1},
            {"ModelName": "ACS-RC10", "Quantity": 2},
            {"ModelName": "ACS-WRC20", "Quantity": 6},
            {"ModelName": "ACS-TS01", "Quantity": 2},
            {"ModelName": "ACS-OS02", "Quantity": 8},
            {"ModelName": "ACS-PI01", "Quantity": 1},
            {"ModelName": "ACS-WF01", "Quantity": 3},
        ],
        "ACC": [{"ModelName": "ACS-WRC20", "Quantity": 4}],
    }


def pipe_summary():
    texts = head_texts("TEMPLATE_PIPESUMMARY", "B8:AN9")
    return {
        "Title": "Pipe Summary",
        "DiameterUnit": "mm",
        "String": texts[:4] + ["Liquid", "Gas", "Gas (HP/LP)", "Sum"],
        "TableTitle": ["Refrigerant Pipe Length", "Water Pipe Length"],
        "VeltoZ": [
            {"SystemName": "VZ-1 (Floor 1)", "Pipe": [
                {"Diameter": "9.52:15.88", "Length": 22.4},
                {"Diameter": "9.52:19.05", "Length": 10.25},
                {"Diameter": "12.7:28.58", "Length": 18.6},
                {"Diameter": "6.35:12.7", "Length": "24.5"},
            ]},
            {"SystemName": "VZ-2 (Floor 2)", "Pipe": [
                {"Diameter": "9.52:15.88:12.7", "Length": 16.0},
                {"Diameter": "12.7:22.2:19.05", "Length": 12.0},
                {"Diameter": "9.52:22.2", "Length": 14.4},
                {"Diameter": "DN20:DN20", "Length": 6.0},
            ]},
        ],
        "Multi": [
            {"SystemName": "MX-1 (Reception)", "Pipe": [
                {"Diameter": "6.35:9.52", "Length": 14.0},
                {"Diameter": "6.35:12.7", "Length": 7.5},
            ]},
            {"SystemName": "MX-2 (Meeting Room 101)", "Pipe": [
                {"Diameter": "6.35:12.7", "Length": 11.0},
            ]},
        ],
        "SplitDOAS": [
            {"SystemName": "SD-1 (Lobby Fresh Air)", "Pipe": [
                {"Diameter": "9.52:15.88", "Length": 8.5},
                {"Diameter": "15.88:34.9", "Length": 5.25},
            ]},
        ],
        "TXV": [
            {"SystemName": "TX-1 (Server Room)", "Pipe": [
                {"Diameter": "9.52:19.05", "Length": 16.35},
            ]},
            {"SystemName": "TX-2 (Archive)", "Pipe": [
                {"Diameter": "6.35:12.7", "Length": 9.0},
            ]},
        ],
        "DOAS": [
            {"SystemName": "DA-1 (Roof Ventilation)", "Pipe": [
                {"Diameter": "12.7:22.2", "Length": 21.0},
                {"Diameter": "DN20:DN20", "Length": 4.5},
            ]},
            {"SystemName": "DA-2 (Kitchen Make-up Air)", "Pipe": [
                {"Diameter": "9.52:15.88", "Length": 12.75},
                {"Diameter": "DN20:DN20", "Length": 3.0},
            ]},
        ],
    }


def document():
    """The whole report input document."""
    return {
        "Common": common(),
        "bUnitCost": True,
        "UnitCostTemplate": "UnitCost.xls",
        "Proposal": proposal(),
        "VeltoZ": dict(demo_veltoz.family(), Cost=_cost_veltoz()),
        "Multi": demo_multi.family(_cost_multi()),
        "Single": demo_single.single(_cost_single()),
        "ERV": demo_erv.family(_cost_erv()),
        "TXV": demo_txv.txv(),
        "AHU": demo_txv.ahu(_cost_ahu()),
        "DOAS": demo_doas.doas(),
        "SplitDOAS": dict(demo_split_doas.split_doas(), Cost=_cost_split_doas()),
        "ACS": demo_acs.family(_cost_acs()),
        "STD_AHU": demo_veltoz.std_ahu(),
        "PipeSummary": pipe_summary(),
    }


def dump(obj):
    return (json.dumps(obj, indent=2, ensure_ascii=False) + "\n").encode("utf-8")


def write(path):
    write_if_changed(path, dump(document()))
