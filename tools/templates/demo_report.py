"""The sample project's report input document, with head texts taken from the
template layout so that they always match the template."""

import json

from templates import (demo_acs, demo_costs, demo_doas, demo_erv, demo_multi, demo_single,
                       demo_split_doas, demo_txv, demo_veltoz, report_layout)
from templates.xlsbook import write_if_changed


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
            "Strings": report_layout.head_texts("TEMPLATE_MAIN", "E266:AF266"),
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
                "CoolHeatLoad": report_layout.head_texts("TEMPLATE_MAIN", "E152:AQ153"),
            },
            "DesignConditions": [
                {"-": "Dry Bulb (°C)", "Cooling": "35.0", "Heating": "-5.0"},
                {"-": "Wet Bulb (°C)", "Cooling": "24.0", "Heating": "-"},
                {"-": "Relative Humidity (%)", "Cooling": "40", "Heating": "-"},
                {"-": "Dry Bulb (°C)", "Cooling": "26.0", "Heating": "20.0"},
                {"-": "Wet Bulb (°C)", "Cooling": "19.0", "Heating": "-"},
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


def pipe_summary(families):
    """The pipes of every system, as the family sheets list them."""
    texts = report_layout.head_texts("TEMPLATE_PIPESUMMARY", "B8:AN9")
    return {
        "Title": "Pipe Summary",
        "DiameterUnit": "mm",
        "String": texts[:4] + ["Liquid", "Gas", "Gas (HP/LP)", "Sum"],
        "TableTitle": ["Refrigerant Pipe Length", "Water Pipe Length"],
        "VeltoZ": [{"SystemName": s["name"], "Pipe": demo_veltoz.pipe_runs(s)}
                   for s in (demo_veltoz.FLOOR_1, demo_veltoz.FLOOR_2)],
        "Multi": demo_multi.pipe_runs(),
        "SplitDOAS": demo_split_doas.pipe_runs(),
        "TXV": demo_txv.pipe_runs(families["TXV"]),
        "DOAS": demo_doas.pipe_runs(families["DOAS"]),
        "STD_AHU": [{"SystemName": demo_veltoz.ROOF_AHU["name"],
                     "Pipe": demo_veltoz.pipe_runs(demo_veltoz.ROOF_AHU)}],
    }


def document():
    """The whole report input document."""
    families = {
        "VeltoZ": demo_veltoz.family(),
        "Multi": demo_multi.family(),
        "Single": demo_single.single(),
        "ERV": demo_erv.family(),
        "TXV": demo_txv.txv(),
        "AHU": demo_txv.ahu(),
        "DOAS": demo_doas.doas(),
        "SplitDOAS": demo_split_doas.split_doas(),
        "ACS": demo_acs.family(),
        "STD_AHU": demo_veltoz.std_ahu(),
    }
    demo_costs.check_priced([f["Cost"] for f in families.values() if "Cost" in f] +
                            [s["Cost"] for f in families.values() for s in f.get("System", [])
                             if "Cost" in s])
    return dict({"Common": common(), "bUnitCost": True, "UnitCostTemplate": "UnitCost.xls",
                 "Proposal": proposal()}, **families, PipeSummary=pipe_summary(families))


def unpriced_document():
    """A second sample: a tenant's quotation whose project estimate names
    models the price workbook lacks, so the run ends with the missing-price
    box."""
    items = {key: False for key in ("ModelSummary", "Systems", "Tree", "Schematic", "SystemCost",
                                    "OilTrap")}
    items.update(SystemTypeCost=0, ProjectCost=1, PipeSummary=0)
    return {
        "Common": dict(common(), FileName="HarborView_Tenant_Quotation", ReportItems=items,
                       isEEVKit=0),
        "bUnitCost": True,
        "UnitCostTemplate": "UnitCost.xls",
        "Multi": {"Cost": demo_costs.cost(
            odu=[("MX-H050T", 1), ("MX-H071T", 1)],
            idu=[("MX-W025S", 2), ("MX-W050S", 2)],
            pipes=[("6.35:9.52", 12.0), ("6.35:12.7", 9.5)],
            acc=[("MX-DRN01", 2), ("MX-CTL09", 1)],
            ref=[("R32", 0.6)])},
    }


def dump(obj):
    return (json.dumps(obj, indent=2, ensure_ascii=False) + "\n").encode("utf-8")


def write(path):
    write_if_changed(path, dump(document()))


def write_unpriced(path):
    write_if_changed(path, dump(unpriced_document()))
