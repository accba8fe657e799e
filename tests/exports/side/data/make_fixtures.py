#!/usr/bin/python3
"""Writes the small workbooks the side-export tests use.

Run with Debian's /usr/bin/python3 (python3-openpyxl, python3-xlwt, python3-pil)
from this folder; the outputs are committed next to this script.
"""
import io

import openpyxl
import xlwt
from openpyxl.comments import Comment
from openpyxl.drawing.image import Image
from openpyxl.styles import Border, Font, PatternFill, Side
from openpyxl.workbook.defined_name import DefinedName
from PIL import Image as PilImage

ODU_SHEET = "Tridium-QnOduDevice.ntpl"
IDU_SHEET = "Tridium-QnIduDevice.ntpl"


def network_template(path):
    wb = openpyxl.Workbook()
    head_font = Font(name="Arial", bold=True, color="FFFFFF")
    head_fill = PatternFill("solid", fgColor="1F4E78")
    thin = Side(style="thin")
    for index, (title, address_head) in enumerate(
        [(ODU_SHEET, "ODUCentralControlAddress"), (IDU_SHEET, "IDUCentralControlAddress")]
    ):
        ws = wb.active if index == 0 else wb.create_sheet()
        ws.title = title
        ws["A1"] = "Tridium network template"
        ws["A2"] = "version"
        ws["B2"] = 2
        for col, text in enumerate(
            ["NetworkSlotPath", "DeviceName", "C", "D", "E", "F", "Enabled", address_head], start=1
        ):
            cell = ws.cell(row=6, column=col, value=text)
            cell.font = head_font
            cell.fill = head_fill
        # A pre-styled data cell: its border must survive the text format.
        ws["A7"].border = Border(left=thin, right=thin, top=thin, bottom=thin)
        ws["C7"] = "keep me"
        ws.column_dimensions["A"].width = 40
        ws.column_dimensions["B"].width = 24
        ws.column_dimensions["H"].width = 18
        ws.freeze_panes = "A7"
    notes = wb.create_sheet("Notes")
    notes["A1"] = "Totals"
    notes["B2"] = 1
    notes["B3"] = 2
    notes["A1"].comment = Comment("Carried over unchanged", "template")
    png = io.BytesIO()
    PilImage.new("RGB", (8, 8), (200, 30, 30)).save(png, format="PNG")
    png.seek(0)
    notes.add_image(Image(png), "D2")
    wb.defined_names.append(DefinedName("DeviceRows", attr_text="'%s'!$A$7:$H$500" % ODU_SHEET))
    wb.save(path)


def template_without_indoor_sheet(path):
    wb = openpyxl.Workbook()
    wb.active.title = ODU_SHEET
    wb.save(path)


def unit_prices(path):
    wb = xlwt.Workbook()
    rows = {
        "BRANCH": [("BR-100", 10, 9), ("DUP-1", 111, 100)],
        "ACC&CONTROL": [("CTRL-1", 50, 45)],
        "VELTO_Z": [("ODU-1", 1000, 900), ("DUP-1", 222, 200)],
    }
    for name, entries in rows.items():
        ws = wb.add_sheet(name)
        for col, head in enumerate(["Model", "Price", "Discounted"]):
            ws.write(0, col, head)
        for r, entry in enumerate(entries, start=1):
            for col, value in enumerate(entry):
                ws.write(r, col, value)
    currency = wb.add_sheet("CURRENCY")
    currency.write(0, 0, "Item")
    currency.write(1, 0, "Currency")
    currency.write(1, 1, "USD")
    currency.write(2, 0, "Rate")
    currency.write(2, 1, 2)
    wb.save(path)


if __name__ == "__main__":
    network_template("QnZynNetworkSheet.xlsx")
    template_without_indoor_sheet("QnZynNetworkSheet_no_indoor.xlsx")
    unit_prices("unit_prices.xls")
