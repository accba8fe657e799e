"""Sample documents of the order list export and the network-sheet template
with its input folder."""

import json
import os

import openpyxl
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side
from openpyxl.worksheet.datavalidation import DataValidation

from templates.xlsbook import save_xlsx, write_if_changed

COST_STRING = {
    "MissingSheetMsg": "These sheets are missing in the unit price workbook:",
    "MissingPriceMsg": "No unit price was found for these models:",
    "ContactMsg": "Please ask your sales representative for current prices.",
}

_HEADING = ["Model Name", "Description", "Q'ty", "Unit Price", "Discounted Price", "Unit",
            "Category", "Remarks"]
_ROWS = [
    ["VZ-H120DX", "VRF outdoor unit, heat recovery, 12 HP", 1, "", "", "EA", "ODU", ""],
    ["VZ-H080DX", "VRF outdoor unit, heat pump, 8 HP", 1, "", "", "EA", "ODU", ""],
    ["VZ-D028CS", "4-way cassette indoor unit, 2.8 kW", "6", "", "", "EA", "IDU", ""],
    ["VZ-D036CS", "4-way cassette indoor unit, 3.6 kW", 4, "", "", "EA", "IDU", ""],
    ["VZ-D056DT", "Ducted indoor unit, 5.6 kW", 2.0, "", "", "EA", "IDU", "future tenant"],
    ["BK-Y22A", "Branch pipe kit", 9, "", "", "EA", "Branch", ""],
    ["BK-H04A", "Heat recovery box, 4 ports", 2, "", "", "EA", "Branch", ""],
    ["VZ-WRC20", "Wired remote controller", 15, "", "", "EA", "Control", ""],
    ["ACS-CC64", "Central controller, 64 units", 1, "", "", "EA", "Control", None],
]

# With per-system sheets the whole number is in B and the decimals in C and D.
_HEADING_NA = ["Model Name", "Q'ty", "Capacity (kBTU/h)", "Unit Price", "Discounted Price",
               "Description", "System", "Remarks"]


def _na_rows(rows):
    return [[r[0], r[2], "", "", "", r[1], r[6], r[7]] for r in rows]


def vorn_documents():
    base = {
        "DirPath": "out",
        "FileName": "HarborView_VORN.xlsx",
        "Email": "d.ortiz@coastalmech.example",
        "Common": {"CostString": COST_STRING},
        "bUnitCost": True,
        "UnitCostTemplate": "../demo/UnitCost.xls",
        "Values": [_HEADING] + _ROWS,
    }
    na = dict(base, FileName="HarborView_VORN_NA.xlsx", bUnitCost=True)
    na["Values"] = [_HEADING_NA] + _na_rows(_ROWS)
    for row, kbtu in zip(na["Values"][1:], (120.0, 80.0, "9.6", 12.3, 19.1, "", "", "", "")):
        row[2] = kbtu
    na["Values_NA"] = [
        {"numSystemType": 0, "Values": [_HEADING_NA] + _na_rows(_ROWS[:7])},
        {"numSystemType": 5, "Values": [_HEADING_NA] + _na_rows(_ROWS[7:])},
        {"numSystemType": 4, "Values": [_HEADING_NA,
                                        ["VZ-A100AH", 1, 95.5, "", "", "AHU kit", "AHU", ""]]},
    ]
    return {"vorn.json": base, "vorn_na.json": na}


ODU_SHEET = "Tridium-QnOduDevice.ntpl"
IDU_SHEET = "Tridium-QnIduDevice.ntpl"
_COLUMNS = ["Network Slot Path", "Device Name", "Device Type", "Vendor", "Model",
            "Poll Frequency", "Enabled", "Central Control Address"]


def _template_sheet(ws, kind):
    thin = Side(style="thin", color="808080")
    ws.merge_cells("A1:H1")
    ws["A1"] = f"Tridium Niagara device template - {kind} units"
    ws["A1"].font = Font(name="Arial", size=14, bold=True, color="1F3864")
    ws["A2"] = "type"
    ws["B2"] = "qnw:QnZynDevice"
    ws["A3"] = "version"
    ws["B3"] = "4.10"
    ws["A4"] = "network"
    ws["B4"] = "station:|slot:/Drivers/QnZynNetwork"
    ws["A5"] = "Rows from 7 on list one device each. Do not edit rows 1 to 6."
    ws["A5"].font = Font(name="Arial", size=9, italic=True, color="7F7F7F")
    for c, name in enumerate(_COLUMNS, start=1):
        cell = ws.cell(row=6, column=c, value=name)
        cell.font = Font(name="Arial", size=10, bold=True, color="FFFFFF")
        cell.fill = PatternFill("solid", fgColor="305496")
        cell.alignment = Alignment(horizontal="center", vertical="center", wrap_text=True)
        cell.border = Border(left=thin, right=thin, top=thin, bottom=thin)
    for col, width in zip("ABCDEFGH", (46, 22, 16, 12, 14, 14, 10, 24)):
        ws.column_dimensions[col].width = width
    ws.row_dimensions[6].height = 30
    ws.freeze_panes = "A7"
    ws.sheet_properties.tabColor = "305496" if kind == "outdoor" else "548235"
    # A device sheet prints landscape, all its columns on one page across, as
    # many pages down as the devices need, each under the column heads.
    ws.page_setup.orientation = "landscape"
    ws.page_setup.paperSize = ws.PAPERSIZE_A4
    ws.page_setup.fitToWidth = 1
    ws.page_setup.fitToHeight = 0
    ws.sheet_properties.pageSetUpPr.fitToPage = True
    ws.print_title_rows = "$6:$6"
    ws.print_options.horizontalCentered = True
    dv = DataValidation(type="list", formula1='"true,false"', allow_blank=True)
    dv.add("G7:G500")
    ws.add_data_validation(dv)
    ws.auto_filter.ref = "A6:H6"


def network_template(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = ODU_SHEET
    _template_sheet(ws, "outdoor")
    _template_sheet(wb.create_sheet(IDU_SHEET), "indoor")
    notes = wb.create_sheet("Notes")
    notes["A1"] = "Device sheets for the Tridium integration of QnZyn controllers."
    notes["A2"] = "The program fills columns A, B, G and H from row 7 on."
    # The notes are the template's own: hidden, so they are not printed.
    notes.sheet_state = "hidden"
    save_xlsx(wb, path)


def _devices(site, odus, idus):
    doc = {"2_OutFilePath": "../out"}
    if odus:
        doc["ODU"] = [{"NetworkSlotPath": f"/Drivers/QnZynNetwork/{site}/ODU{i + 1:02d}",
                       "DeviceName": name, "ODUCentralControlAddress": addr}
                      for i, (name, addr) in enumerate(odus)]
    if idus:
        doc["IDU"] = [{"NetworkSlotPath": f"/Drivers/QnZynNetwork/{site}/IDU{i + 1:02d}",
                       "DeviceName": name, "IDUCentralControlAddress": addr}
                      for i, (name, addr) in enumerate(idus)]
    return doc


def network_documents():
    return {
        "HarborView_1F.json": _devices("HarborView_1F", [("ODU-1", "00"), ("ODU-2", "01")], [
            ("FCU-101 Lobby", "00"), ("FCU-102 Open Office A", "01"),
            ("FCU-103 Meeting Room 101", "02")]),
        "HarborView_2F.json": _devices("HarborView_2F", [("ODU-3", "02")], [
            ("FCU-201 Open Office B", "10"), ("FCU-202 Tenant Area", "11")]),
        "HarborView_Annex.json": _devices("HarborView_Annex", [], [
            ("MX-101 Reception", "20"), ("MX-102 Waiting Area", "21")]),
    }


def _dump(obj):
    return (json.dumps(obj, indent=2, ensure_ascii=False) + "\n").encode("utf-8")


def write_all(examples):
    for name, doc in vorn_documents().items():
        write_if_changed(os.path.join(examples, "vorn", name), _dump(doc))
    network_template(os.path.join(examples, "network", "QnZynNetworkSheet.xlsx"))
    for name, doc in network_documents().items():
        write_if_changed(os.path.join(examples, "network", "sites", name), _dump(doc))
