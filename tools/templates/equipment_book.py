"""Writes the equipment schedule templates and their sample documents."""

import json

import xlwt

from templates import equipment_layout as L
from templates.xlsbook import save_xls, style, write_if_changed

CAPACITY = {"RoomLoad", "Capa/Room", "NominalCapa", "CorrectedCapa", "TotalCapa"}
POWER = {"RatedPI", "CorrectedPI"}
TEMPS = {"RoomDesignTemp", "OutdoorTemp", "EstDiscTemp", "EnterAirTemp", "LeavAirTemp",
         "OATemp", "RATemp", "SATemp", "EATemp"}
TEXT_KEYS = {"Location", "Tag", "Mark", "RoomName", "ModelName", "Model Name", "IDUModelName",
             "ODUModelName", "Type", "Refrigerant", "PipeConnections", "Dimension",
             "IDUDimension", "ODUDimension", "SoundPower", "SoundPressure", "Sound Power",
             "IDUSoundPower", "IDUSoundPressure", "ODUSoundPower", "ODUSoundPressure",
             "PowerInput", "PowerSupply"}

# Readable default head texts of the template (documents give their own).
LABELS = {
    "RoomLoad": "Room Load", "Capa/Room": "Capacity / Room", "ModelName": "Model Name",
    "NominalCapa": "Nominal Capacity", "CorrectedCapa": "Corrected Capacity",
    "RoomDesignTemp": "Room Design Temp.", "EstDiscTemp": "Est. Discharge Temp.",
    "FanAirflow": "Airflow", "PipeConnections": "Pipe Connections",
    "PowerSupply": "Power Supply", "PowerInput": "Power Input (W)", "ESP": "ESP",
    "SoundPower": "Sound Power", "SoundPressure": "Sound Pressure", "Quantity": "Q'ty",
    "TotalCapa": "Total Capacity", "RatedPI": "Rated Power Input",
    "CorrectedPI": "Corrected Power Input", "OutdoorTemp": "Outdoor Temp.",
    "SCooling": "Sensible", "TotalCooling": "Cooling", "TotalHeating": "Heating",
    "CoolDB": "Cool. DB", "CoolWB": "Cool. WB", "HeatDB": "Heat. DB", "HeatWB": "Heat. WB",
    "LPGas": "LP Gas", "HPGas": "HP Gas", "CoolIEER": "IEER", "HeatCOP": "COP",
    "WaterFlowRate": "Flow Rate", "InletTemp": "Inlet Temp.", "RoomName": "Room Name",
    "IDUModelName": "Indoor Model", "ODUModelName": "Outdoor Model",
    "EnterAirTemp": "Entering Air Temp.", "LeavAirTemp": "Leaving Air Temp.",
    "SupplyFan": "Supply Fan", "ExhaustFan": "Exhaust Fan", "EnergyRecovery": "Energy Rec.",
    "OATemp": "Outdoor Air", "RATemp": "Return Air", "SATemp": "Supply Air",
    "EATemp": "Exhaust Air", "SAAirVolume": "Supply Air Volume",
    "EAAirVolume": "Exhaust Air Volume", "ExchangeEff": "Exchange Efficiency (%)",
    "CoolTemp": "Cool. Temp.", "HeatTemp": "Heat. Temp.", "CoolEnthalpy": "Cool. Enth.",
    "HeatEnthalpy": "Heat. Enth.", "IDUSoundPower": "IDU Sound Power",
    "IDUSoundPressure": "IDU Sound Pressure", "IDUAirFlow": "IDU Airflow",
    "IDUWeight": "IDU Weight", "IDUDimension": "IDU Dimension",
    "ODUSoundPower": "ODU Sound Power", "ODUSoundPressure": "ODU Sound Pressure",
    "ODUWeight": "ODU Weight", "ODUDimension": "ODU Dimension",
}


def label(key):
    return LABELS.get(key, key)


def number_formats(group, sub):
    """(format of sample row 5, format of sample row 6) of one data column."""
    leaf = sub or group
    # Power supply and power input are text as single columns, not their sub columns.
    if leaf in TEXT_KEYS or (group in TEXT_KEYS and group not in ("PowerSupply", "PowerInput")):
        return "@", "@"
    if group == "PowerInput" or leaf in ("Range", "(W x H x D)", "W x H x D", "(H / M / L)"):
        return "@", "@"
    if group in CAPACITY:
        return "0.00_ ", "0_ "
    if group in POWER or group == "Efficiency" or leaf in ("CoolIEER", "HeatCOP"):
        return "0.00_ ", "0.00_ "
    if group in TEMPS or leaf in ("InletTemp",):
        return ("0_ ", "0_ ") if leaf == "RH" else ("0.0_ ", "0.0_ ")
    if leaf in ("FanAirflow", "IDUAirFlow", "Required", "Actual", "Total", "WaterFlowRate"):
        return "0.0_ ", "0_ "
    if leaf.startswith(("RLA", "FLA", "MCA", "MOP")):
        return "0.0_ ", "0.0_ "
    return "0_ ", "0_ "


def sample_value(fmt, group, sub):
    leaf = sub or group
    if fmt == "@":
        return {"Liquid": "9.52", "Gas": "15.88", "LPGas": "19.05", "HPGas": "15.88",
                "Type": "4-Way Cassette", "Refrigerant": "R410A"}.get(leaf, "-")
    return {"0.00_ ": 2.8, "0.0_ ": 27.0, "0_ ": 1}[fmt]


MIN_WIDTH = 5


def _shown(value, fmt):
    """A sample value as the program shows it with the column's format."""
    if value is None:
        return ""
    if isinstance(value, str):
        return value
    decimals = {"0.00_ ": 2, "0.0_ ": 1, "0_ ": 0}.get(fmt)
    if decimals is None:
        return str(value)
    return f"{value:.{decimals}f}"


def fitted_widths(sched, strings, rows, imperial):
    """Column widths (B on) at which every sample value and head text of the
    schedule shows without clipping: the program gives the head and data rows
    one line's height each, so values and sub heads must fit on one line, a
    head spanning both head rows on two lines broken between words, and a
    group head within the columns it spans."""
    from templates.text_width import PADDING, fitting_width, units
    cols = L.columns(sched)
    widths = [MIN_WIDTH] * len(cols)

    def text(key):
        return strings.get(key, key) if strings.get(key, key) is not None else ""

    for c, (group, leaf) in enumerate(cols):
        fmt = number_formats(group, leaf)[1 if imperial else 0]
        for row in rows or []:
            if c < len(row):
                widths[c] = max(widths[c], fitting_width(_shown(row[c], fmt)))
    col = 0
    for h in sched[1]:
        if isinstance(h, str):
            widths[col] = max(widths[col], fitting_width(text(h), 2))
            col += 1
            continue
        key, subs = h
        for i, s in enumerate(subs):
            widths[col + i] = max(widths[col + i], fitting_width(text(s)))
        need = units(text(key)) + PADDING
        span = range(col, col + len(subs))
        while sum(widths[i] for i in span) < need:
            narrowest = min(span, key=lambda i: widths[i])
            widths[narrowest] += 1
        col += len(subs)
    return widths


def write_template(path, region, doc):
    book = xlwt.Workbook(encoding="utf-8")
    title = style(font=240, bold=True, align=1, fill=22)
    head = style(font=160, bold=True, align=2, wrap=True, fill=22)
    sub = style(font=140, align=2, wrap=True, fill=22)
    for sheet_name, sched in L.TEMPLATES[region]:
        ws = book.add_sheet(sheet_name)
        cols = L.columns(sched)
        ws.col(0).width = 256 * 2
        ws.write_merge(1, 1, 1, len(cols), label(sched[0]), title)
        col = 1
        for h in sched[1]:
            if isinstance(h, str):
                ws.write_merge(2, 3, col, col, label(h), head)
                col += 1
                continue
            key, subs = h
            if len(subs) == 1:
                ws.write(2, col, label(key), head)
            else:
                ws.write_merge(2, 2, col, col + len(subs) - 1, label(key), head)
            for i, s in enumerate(subs):
                ws.write(3, col + i, label(s), sub)
            col += len(subs)
        imperial = doc["String"]["RoomLoad"].split()[-1].find("BTU/h") >= 0
        widths = fitted_widths(sched, doc["String"], _sample_rows(doc, sheet_name), imperial)
        for c, (group, leaf) in enumerate(cols, start=1):
            ws.col(c).width = 256 * widths[c - 1] + 160
            for row, fmt in zip((4, 5), number_formats(group, leaf)):
                ws.write(row, c, sample_value(fmt, group, leaf),
                         style(font=160, align=2, num_format=None if fmt == "@" else fmt))
        ws.write(6, 1, "Rows 5 and 6 are samples: row 5 gives the number formats of "
                       "metric projects, row 6 of projects in BTU/h.",
                 style(font=160, italic=True, border=False))
    save_xls(book, path)


def _sample_rows(doc, sheet_name):
    """The rows that the sample document writes on this sheet."""
    vrf = doc.get("VeltoZ") or {}
    multi = doc.get("Multi") or {}
    return {
        "Velto Z Indoor Unit": vrf.get("IDUTable"),
        "Velto Z Outdoor Unit - Air": vrf.get("ODUAirTable"),
        "Velto Z Outdoor Unit - Water": vrf.get("ODUWaterTable"),
        "HR Box": vrf.get("HRUnitTable"),
        "Split DOAS": doc.get("SplitDOAS"),
        "Multi, Single CAC Indoor Unit": multi.get("IDUTable"),
        "Multi, Single CAC Outdoor Unit": multi.get("ODUTable"),
        "SINGLE": doc.get("Single"),
        "ERV": doc.get("ERV"),
    }[sheet_name]


def layout_entries():
    """For the exported description: every schedule head of both templates."""
    out = []
    for region, file_name in (("NA", "EquipmentSchedule_NA.xls"), ("OTHER", "EquipmentSchedule.xls")):
        for sheet_name, sched in L.TEMPLATES[region]:
            out.append({"template": "examples/equipment/" + file_name, "region": region,
                        "sheet": sheet_name, "range": L.head_range(sched),
                        "keys": L.keys(sched), "columns": len(L.columns(sched))})
    return out


def write_all(folder):
    from templates import equipment_docs
    docs = equipment_docs.documents()
    write_template(folder + "/EquipmentSchedule_NA.xls", "NA", docs["equipment_na.json"])
    write_template(folder + "/EquipmentSchedule.xls", "OTHER", docs["equipment.json"])
    for name, doc in docs.items():
        write_if_changed(f"{folder}/{name}",
                         (json.dumps(doc, indent=2, ensure_ascii=False) + "\n").encode("utf-8"))
