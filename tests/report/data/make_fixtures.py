"""Writes the report test fixtures that the bundled template cannot stand in
for. Run with Debian's /usr/bin/python3 (python3-xlwt)."""

import os

import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))


def template_without_main_sheet():
    """A template that has the cost sheet but lacks "TEMPLATE_MAIN"."""
    book = xlwt.Workbook()
    sheet = book.add_sheet("TEMPLATE_COST")
    sheet.write(0, 0, "cost")
    book.save(os.path.join(HERE, "no_main_sheet", "ORVO_HVAC.xls"))


TEMPLATE_SHEETS = ["TEMPLATE_MAIN", "TEMPLATE_VELTOZ", "TEMPLATE_MULTI", "TEMPLATE_SINGLE", "TEMPLATE_ERV",
                   "TEMPLATE_VELTOZ_TXV", "TEMPLATE_VELTOZ_DOAS", "TEMPLATE_ACS", "TEMPLATE_COST",
                   "TEMPLATE_PIPESUMMARY"]


def template_with_empty_sheets():
    """Every template sheet, empty: enough for sheets that copy no table heads."""
    book = xlwt.Workbook()
    for name in TEMPLATE_SHEETS:
        book.add_sheet(name).write(0, 0, name)
    book.save(os.path.join(HERE, "empty_sheets", "ORVO_HVAC.xls"))


if __name__ == "__main__":
    template_without_main_sheet()
    template_with_empty_sheets()
