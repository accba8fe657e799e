"""Logo and drawings of the sample projects: simple line art with labels."""

import io
import os

from PIL import Image, ImageDraw, ImageFont

from templates.xlsbook import write_if_changed

FONT = ImageFont.load_default()
INK = (30, 30, 30)
BLUE = (20, 70, 160)
RED = (190, 40, 40)


def _save(img, path, fmt):
    buf = io.BytesIO()
    img.save(buf, fmt)
    write_if_changed(path, buf.getvalue())


def logo(path):
    """The company logo at every page top: a blue badge with the maker's name."""
    img = Image.new("RGB", (240, 64), "white")
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((2, 2, 62, 61), radius=10, fill=BLUE)
    d.polygon([(14, 46), (32, 14), (50, 46)], outline="white", width=3)
    d.line((22, 38, 42, 38), fill="white", width=3)
    d.text((74, 14), "QUORBEX", fill=BLUE, font=FONT)
    d.text((74, 34), "Air Conditioning Systems", fill=INK, font=FONT)
    d.line((74, 28, 230, 28), fill=BLUE, width=2)
    _save(img, path, "BMP")


def write_all(folder):
    os.makedirs(folder, exist_ok=True)
    logo(os.path.join(folder, "report_qnw.bmp"))
