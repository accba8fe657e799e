"""Small helpers over xlwt (legacy .xls) and openpyxl (.xlsx) that keep the
written files reproducible."""

import datetime
import io
import os
import zipfile

import xlwt

from templates.heads import LOOKS, parse_range

FIXED_TIME = datetime.datetime(2024, 1, 15, 9, 0, 0)
ZIP_TIME = (2024, 1, 15, 9, 0, 0)
GRAY = 22  # palette index of the light gray fill

_styles = {}


def style(font=140, bold=False, italic=False, align=0, shrink=False, wrap=False,
          border=True, fill=None, num_format=None, colour=None):
    """A cached xlwt cell style (xlwt shares equal formatting records)."""
    key = (font, bold, italic, align, shrink, wrap, border, fill, num_format, colour)
    if key in _styles:
        return _styles[key]
    st = xlwt.XFStyle()
    f = xlwt.Font()
    f.name = "Arial"
    f.height = font
    f.bold = bold
    f.italic = italic
    if colour is not None:
        f.colour_index = colour
    st.font = f
    al = xlwt.Alignment()
    al.horz = align
    al.vert = xlwt.Alignment.VERT_CENTER
    al.wrap = 1 if wrap else 0
    al.shri = 1 if shrink else 0
    st.alignment = al
    if border:
        b = xlwt.Borders()
        b.left = b.right = b.top = b.bottom = xlwt.Borders.THIN
        st.borders = b
    if fill is not None:
        p = xlwt.Pattern()
        p.pattern = xlwt.Pattern.SOLID_PATTERN
        p.pattern_fore_colour = fill
        st.pattern = p
    if num_format:
        st.num_format_str = num_format
    _styles[key] = st
    return st


def head_style(look):
    lk = LOOKS[look]
    return style(font=lk["font"], align=lk["align"], shrink=lk["shrink"], wrap=lk["wrap"],
                 fill=GRAY, bold=lk["font"] >= 160)


DATA_STYLE_ARGS = {"font": 140, "align": 2, "shrink": True}
NOTE_STYLE_ARGS = {"font": 140, "italic": True, "border": False, "colour": 23}


def write_head(ws, h):
    """Writes one head block and the data row below it, all as merged ranges."""
    for c in h["cells"]:
        r1, r2, c1, c2 = parse_range(c["range"])
        ws.write_merge(r1, r2, c1, c2, c["text"], head_style(c["look"]))
    for rng in h["data_spans"]:
        r1, r2, c1, c2 = parse_range(rng)
        ws.write_merge(r1, r2, c1, c2, "", style(**DATA_STYLE_ARGS))
    if h.get("note"):
        r1, _, _, _ = parse_range(h["range"])
        ws.write(r1, 0, h["note"], style(**NOTE_STYLE_ARGS))


def save_xls(book, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    buf = io.BytesIO()
    book.save(buf)
    write_if_changed(path, buf.getvalue())


def write_if_changed(path, data):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path, "wb") as f:
        f.write(data)


def save_xlsx(wb, path):
    """Saves an openpyxl workbook with fixed document times and zip entry dates."""
    wb.properties.created = FIXED_TIME
    wb.properties.modified = FIXED_TIME
    wb.properties.lastModifiedBy = "hvac-print fixtures"
    wb.properties.creator = "hvac-print fixtures"
    buf = io.BytesIO()
    wb.save(buf)
    write_if_changed(path, fixed_zip(buf.getvalue()))


def fixed_zip(data):
    """Rewrites a zip package with fixed entry dates, keeping entry order."""
    src = zipfile.ZipFile(io.BytesIO(data))
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as dst:
        for info in src.infolist():
            fixed = zipfile.ZipInfo(info.filename, ZIP_TIME)
            fixed.compress_type = zipfile.ZIP_DEFLATED
            fixed.external_attr = 0o644 << 16
            dst.writestr(fixed, src.read(info.filename))
    return out.getvalue()
