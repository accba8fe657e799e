"""The unit price workbook of the sample projects, as .xls and .xlsx."""

import openpyxl
import xlwt

from templates.xlsbook import save_xls, save_xlsx, style

HEADING = ["Model Name", "Unit Price", "Discounted Price"]

# Sheet name -> rows (model, unit price, discounted price; None for an empty
# cell). Every model the sample report prices is here, VZ-H120DX under its
# buyer's model name VZ120-HP; the order lists and the second report sample
# (report_unpriced.json) name models that are not.
MODEL_SHEETS = [
    ("VELTO_Z", [
        ("VZ-H080DX", 14250.0, 12110.0),
        ("VZ120-HP", 19800.0, 16830.0),
        ("VZ-H160DX", 25400.0, 21590.0),
        ("VZ-G160WX", 38500.0, 32725.0),
        ("VZ-W080WX", 12900.0, 10965.0),
        ("VZ-W080DX", 12600.0, 10710.0),
        ("VZ-D022WM", 865.0, 735.0),
        ("VZ-D028CS", 1240.0, 1054.0),
        ("VZ-D036CS", 1395.0, 1186.0),
        ("VZ-D056DT", 2240.0, 1904.0),
        ("VZ-D071DT", 1980.0, 1683.0),
        ("VZ-A080AH", 5150.0, 4378.0),
        ("VZ-A100AH", 6350.0, 5398.0),
        ("VZ-AHK280", 2980.0, 2533.0),
        ("VZ-H224TX", 31600.0, None),
    ]),
    ("MULTI", [
        ("MX-H050T", 3120.0, 2650.0),
        ("MX-W025S", 540.0, 459.0),
        ("MX-W035S", 610.0, 518.0),
        ("", 999.0, 999.0),  # a stray price without a model name
    ]),
    ("SINGLE_CAC", [
        ("SC-C035H", 1460.0, 1241.0),
        ("SC-C052H", 1890.0, 1606.0),
        ("SC-U052H", 1340.0, 1139.0),
    ]),
    ("SINGLE_CAC(SET)", [
        ("SC-S025W", 980.0, 833.0),
    ]),
    ("ERV", [
        ("ERV-X250H", 1750.0, 1490.0),
        ("ERV-X500H", 2480.0, 2108.0),
        ("ERV-X1000H", 3950.0, 3358.0),
    ]),
    ("ACC&CONTROL", [
        ("VZ-WRC20", 145.0, 123.0),
        ("VZ-TXV450", 640.0, 544.0),
        ("VZ-CK01", 185.0, 157.0),
        ("VZ-CTL02", 310.0, 264.0),
        ("ACS-CC64", 2150.0, 1828.0),
        ("ACS-WRC20", 145.0, 123.0),
        ("ACS-BAC01", 1720.0, 1462.0),
        ("ACS-RC10", 96.0, 82.0),
        ("MX-DRN01", 38.0, 32.0),
        ("ERV-FLT500", 95.0, 81.0),
    ]),
    ("BRANCH", [
        ("BK-Y22A", 96.0, 82.0),
        ("BK-Y33A", 118.0, 100.0),
        ("BK-Y45A", 138.0, 117.0),
        ("BK-H04A", 410.0, 349.0),
        ("BDU-03S", 1280.0, 1088.0),
    ]),
]

# Metric size, imperial size, unit price and discounted price per metre.
PIPES = [
    (6.35, "1/4", 5.2, 4.4), (9.52, "3/8", 6.1, 5.2), (12.7, "1/2", 7.9, 6.7),
    (15.88, "5/8", 9.8, 8.3), (19.05, "3/4", 12.4, 10.5), (22.2, "7/8", 15.2, 12.9),
    (25.4, "1", 18.6, 15.8), (28.58, "1-1/8", 22.3, 19.0), (31.8, "1-1/4", 26.0, 22.1),
    (34.9, "1-3/8", 29.8, 25.3), (38.1, "1-1/2", 34.5, 29.3), (41.3, "1-5/8", 38.9, 33.1),
    (44.5, "1-3/4", 44.0, 37.4), (50.8, "2", 51.5, 43.8), (53.98, "2-1/8", 58.0, 49.3),
]

REFRIGERANTS = [("R410A", 32.0, 27.0), ("R32", 28.0, 24.0)]
CURRENCY = [("Item", "Value"), ("Currency", "$"), ("Exchange Rate", 1.0)]


def _sheets():
    """(name, heading, rows) in workbook order."""
    out = [(name, HEADING, rows) for name, rows in MODEL_SHEETS]
    out.append(("PIPE", ["Diameter (mm)", "Diameter (inch)", "Unit Price (per m)",
                         "Discounted Price (per m)"], PIPES))
    out.append(("REFRIGERANT", ["Refrigerant", "Unit Price (per kg)",
                                "Discounted Price (per kg)"], REFRIGERANTS))
    out.append(("CURRENCY", list(CURRENCY[0]), CURRENCY[1:]))
    return out


def write_xls(path):
    book = xlwt.Workbook(encoding="utf-8")
    bold = style(font=200, bold=True, border=False)
    price = style(font=200, border=False, num_format="#,##0.00")
    text = style(font=200, border=False)
    for name, heading, rows in _sheets():
        ws = book.add_sheet(name)
        for c, h in enumerate(heading):
            ws.write(0, c, h, bold)
            ws.col(c).width = 256 * 22
        for r, row in enumerate(rows, start=1):
            for c, v in enumerate(row):
                if v is None:
                    continue
                ws.write(r, c, v, price if isinstance(v, float) else text)
    save_xls(book, path)


def write_xlsx(path):
    wb = openpyxl.Workbook()
    wb.remove(wb.active)
    for name, heading, rows in _sheets():
        ws = wb.create_sheet(name)
        ws.append(heading)
        for row in rows:
            ws.append(list(row))
    save_xlsx(wb, path)


def pipe_key(size):
    """The text under which a metric pipe size is looked up (12.7, 22.0)."""
    return repr(float(size))


def priced_models():
    return {m for _, rows in MODEL_SHEETS for m, _, _ in rows if m}
