"""Writes the report template workbook from the layout description."""

import xlwt

from templates import report_layout
from templates.heads import col_letters
from templates.xlsbook import save_xls, style, write_head


def write(path):
    book = xlwt.Workbook(encoding="utf-8")
    for name, heads in report_layout.sheets().items():
        ws = book.add_sheet(name)
        cols = 46 if name == "TEMPLATE_MAIN" else 41
        for c in range(cols):
            ws.col(c).width = 256 * 3
        ws.write(0, 0, name, style(font=200, bold=True, border=False))
        ws.write(1, 0, "Table heads of the report; the program copies each head block "
                       "and takes the column spans from the row below it.",
                 style(font=160, italic=True, border=False))
        _guide_row(ws, cols)
        for h in heads:
            write_head(ws, h)
    save_xls(book, path)


def _guide_row(ws, cols):
    """Column letters in row 3 help when editing the page grid by hand."""
    st = style(font=120, align=2, border=False, colour=23)
    for c in range(1, cols - 1):
        ws.write(2, c, col_letters(c), st)
