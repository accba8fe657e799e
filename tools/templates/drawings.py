"""Line-art drawings of the sample project: piping trees, schematics, details,
charts and the communication-kit installation steps."""

import io
import math
import os

from PIL import Image, ImageDraw, ImageFont

from templates.demo_split_doas import FAN_RPM
from templates.emf import Emf, rgb
from templates.xlsbook import write_if_changed

FONT = ImageFont.load_default()
INK = (30, 30, 30)
LIQUID = (20, 70, 160)
GAS = (190, 40, 40)
GRID = (200, 200, 200)


def _canvas(w, h):
    img = Image.new("RGB", (w, h), "white")
    return img, ImageDraw.Draw(img)


def _save_png(img, path):
    buf = io.BytesIO()
    img.convert("P", palette=Image.ADAPTIVE, colors=16).save(buf, "PNG", optimize=True)
    write_if_changed(path, buf.getvalue())


def _unit(d, x, y, w, h, label, sub=""):
    d.rectangle((x, y, x + w, y + h), outline=INK, width=2)
    d.text((x + 8, y + 8), label, fill=INK, font=FONT)
    if sub:
        d.text((x + 8, y + 24), sub, fill=INK, font=FONT)


def _title(d, w, text):
    d.text((20, 12), text, fill=INK, font=FONT)
    d.line((20, 30, w - 20, 30), fill=INK, width=1)


def tree(path, title, odu, idus, w=1114, h=1612):
    """Outdoor unit on top, a main pipe down the middle, branches to units."""
    img, d = _canvas(w, h)
    _title(d, w, title)
    _unit(d, w // 2 - 90, 60, 180, 70, odu, "Outdoor unit")
    top, bottom = 130, h - 120
    d.line((w // 2, top, w // 2, bottom), fill=LIQUID, width=3)
    d.line((w // 2 + 6, top, w // 2 + 6, bottom), fill=GAS, width=3)
    step = (bottom - top - 40) // max(1, len(idus))
    for i, (name, pipe, length) in enumerate(idus):
        y = top + 40 + i * step
        left = i % 2 == 0
        x_end = 120 if left else w - 300
        x0 = w // 2 if left else w // 2 + 6
        d.polygon([(x0 - 6, y - 6), (x0 + 6, y - 6), (x0, y + 6)], outline=INK)
        d.line((x0, y, x_end + (180 if left else 0), y), fill=LIQUID, width=2)
        d.text((min(x0, x_end + 180) + 10, y - 16), f"{pipe}  L={length} m", fill=INK, font=FONT)
        _unit(d, x_end, y - 30, 180, 60, name)
    d.text((20, h - 60), "Blue: liquid pipe   Red: gas pipe   Y: branch joint", fill=INK, font=FONT)
    _save_png(img, path)


def schematic(path, title, height, floors_every=560, w=1400):
    """A riser with units on each floor; tall enough to run over pages."""
    img, d = _canvas(w, height)
    _title(d, w, title)
    _unit(d, 60, 50, 200, 80, "ODU-1", "Roof")
    d.line((160, 130, 160, height - 40), fill=LIQUID, width=3)
    d.line((170, 130, 170, height - 40), fill=GAS, width=3)
    floor = 1
    for y in range(200, height - 100, floors_every):
        d.line((40, y, w - 40, y), fill=GRID, width=1)
        d.text((44, y + 6), f"Level {floor}", fill=INK, font=FONT)
        for k in range(4):
            x = 320 + k * 260
            d.line((170, y + 120, x, y + 120), fill=LIQUID, width=2)
            d.line((x + 90, y + 120, x + 90, y + 160), fill=LIQUID, width=2)
            _unit(d, x, y + 160, 180, 70, f"FCU-{floor}{k + 1:02d}", "Cassette 2.8 kW")
        floor += 1
    _save_png(img, path)


def odu_detail(path, water=False):
    # Sized to the block the report keeps for it: 12 rows (air source) or 15
    # rows (water source) below the heading, within the page width.
    w, h = 760, (480 if water else 360)
    img, d = _canvas(w, h)
    _title(d, w, "Outdoor unit piping detail" + (" (water source)" if water else ""))
    y = h - 360  # the water-source drawing has room above the modules
    for i in range(3):
        _unit(d, 50 + i * 230, 60 + y, 180, 100, f"ODU module {i + 1}")
        d.line((140 + i * 230, 160 + y, 140 + i * 230, 240 + y), fill=LIQUID, width=3)
    d.line((140, 240 + y, 600, 240 + y), fill=LIQUID, width=3)
    d.line((370, 240 + y, 370, 340 + y), fill=LIQUID, width=3)
    for i, label in enumerate(("Branch-Branch", "ODU-Branch", "Height difference")):
        d.text((50 + i * 230, 260 + y), label, fill=INK, font=FONT)
    d.text((390, 320 + y), "to indoor units", fill=INK, font=FONT)
    _save_png(img, path)


def oil_trap(path):
    img, d = _canvas(780, 520)
    _title(d, 780, "Oil trap on the gas riser")
    d.line((200, 480, 200, 260), fill=GAS, width=4)
    d.arc((200, 200, 320, 320), 180, 360, fill=GAS, width=4)
    d.line((320, 260, 320, 300), fill=GAS, width=4)
    d.arc((320, 260, 400, 340), 0, 180, fill=GAS, width=4)
    d.line((400, 300, 400, 60), fill=GAS, width=4)
    d.text((420, 120), "riser to outdoor unit", fill=INK, font=FONT)
    d.text((420, 300), "trap every 10 m of rise", fill=INK, font=FONT)
    _save_png(img, path)


def chart(path, title, xlabel, ylabel, curves, w=880, h=620):
    """Axes with a grid and a few curves given as functions on 0..1."""
    img, d = _canvas(w, h)
    _title(d, w, title)
    x0, y0, x1, y1 = 80, h - 70, w - 40, 60
    for i in range(11):
        x = x0 + (x1 - x0) * i // 10
        y = y0 - (y0 - y1) * i // 10
        d.line((x, y0, x, y1), fill=GRID)
        d.line((x0, y, x1, y), fill=GRID)
    d.rectangle((x0, y1, x1, y0), outline=INK, width=2)
    d.text(((x0 + x1) // 2 - 40, y0 + 20), xlabel, fill=INK, font=FONT)
    d.text((10, y1 - 20), ylabel, fill=INK, font=FONT)
    colours = (LIQUID, GAS, (30, 130, 60), (120, 60, 150))
    for k, (label, fn) in enumerate(curves):
        pts = [(x0 + (x1 - x0) * i / 100, y0 - (y0 - y1) * fn(i / 100)) for i in range(101)]
        d.line(pts, fill=colours[k % 4], width=3)
        d.text((x1 - 200, y1 + 16 + 16 * k), label, fill=colours[k % 4], font=FONT)
    _save_png(img, path)


def psychrometric(path):
    curves = [(f"RH {rh} %", (lambda rh: lambda t: min(1.0, rh / 100 * (math.exp(2.2 * t) - 1)
                                                      / (math.exp(2.2) - 1)))(rh))
              for rh in (100, 80, 60, 40, 20)]
    chart(path, "Psychrometric chart", "Dry bulb temperature (°C)", "Humidity ratio (g/kg)",
          curves[:4])


def wiring(path):
    img, d = _canvas(1100, 760)
    _title(d, 1100, "Control wiring: central controller, BACnet gateway and indoor units")
    _unit(d, 60, 70, 220, 80, "ACS-CC64", "Central controller")
    _unit(d, 60, 220, 220, 80, "ACS-BAC01", "BACnet gateway")
    d.line((280, 110, 400, 110), fill=INK, width=2)
    d.line((280, 260, 400, 260), fill=INK, width=2)
    d.line((400, 110, 400, 700), fill=LIQUID, width=3)
    d.text((410, 80), "F1/F2 bus, shielded 2-core", fill=INK, font=FONT)
    for i in range(6):
        y = 140 + i * 95
        d.line((400, y + 30, 560, y + 30), fill=LIQUID, width=2)
        _unit(d, 560, y, 200, 60, f"FCU-{101 + i}", f"address {i:02d}")
        d.line((760, y + 30, 860, y + 30), fill=INK, width=1)
        _unit(d, 860, y + 5, 160, 50, "VZ-WRC20", "remote")
    _save_png(img, path)


def ahri(path):
    img, d = _canvas(160, 80)
    d.rectangle((2, 2, 157, 77), outline=LIQUID, width=3)
    d.text((48, 14), "AHRI", fill=LIQUID, font=FONT)
    d.text((22, 36), "CERTIFIED", fill=INK, font=FONT)
    d.text((12, 56), "www.ahridirectory", fill=INK, font=FONT)
    buf = io.BytesIO()
    img.save(buf, "BMP")
    write_if_changed(path, buf.getvalue())


EEV_STEPS = [
    "Step 1: Check the kit contents",
    "Step 2: Mount the EEV kit box",
    "Step 3: Braze the refrigerant pipes",
    "Step 4: Connect the thermistors",
    "Step 5: Wire the communication bus",
    "Step 6: Set the address switches",
    "Step 7: Test run and check",
]


def eev_kit(path, step):
    # 640 x 448: at the guide's scale the drawing stays within the page width.
    k = 0.8

    def p(v):
        return round(v * k)

    e = Emf(p(800), p(560))
    e.pen(rgb(20, 70, 160), 3)
    e.brush(None)
    e.rectangle(p(40), p(40), p(760), p(440))
    e.rectangle(p(120), p(120), p(360), p(320))
    e.pen(rgb(190, 40, 40), 2)
    e.polyline([(p(x), p(y)) for x, y in ((360, 180), (480, 180), (480, 260), (640, 260))])
    e.polyline([(p(x), p(y)) for x, y in ((360, 260), (440, 260), (440, 360), (640, 360))])
    e.brush(rgb(230, 230, 230))
    e.ellipse(p(600 - step * 8), p(120), p(700), p(220 + step * 4))
    e.font(24, bold=True)
    e.text_colour(rgb(0, 0, 0))
    e.text(p(60), p(470), EEV_STEPS[step - 1])
    e.font(15)
    e.text(p(60), p(510), f"Communication kit installation guide - page {step} of 7")
    write_if_changed(path, e.tobytes())


def write_all(folder):
    os.makedirs(folder, exist_ok=True)
    j = lambda name: os.path.join(folder, name)  # noqa: E731
    tree(j("VZ-1_Tree.png"), "Piping tree - VZ-1 (Floor 1)", "VZ-H200DX",
         [("FCU-101", "9.52/15.88", 6.2), ("FCU-102", "6.35/12.7", 4.8),
          ("FCU-103", "6.35/12.7", 5.5), ("FCU-104", "6.35/12.7", 7.1),
          ("FCU-105", "9.52/15.88", 3.9), ("FCU-106", "6.35/12.7", 6.6)])
    tree(j("VZ-2_Tree.png"), "Piping tree - VZ-2 (Floor 2)", "VZ-G160WX + VZ-W080WX",
         [("FCU-201", "9.52/15.88", 5.0), ("FCU-202", "9.52/15.88", 4.6),
          ("FCU-203", "6.35/12.7", 8.4), ("FCU-204", "6.35/12.7", 4.1),
          ("FCU-205", "6.35/12.7", 3.8), ("FCU-206", "9.52/15.88", 6.9)])
    tree(j("AHU-2_Tree.png"), "Piping tree - AHU-2 (Roof)", "VZ-H120DX",
         [("AHU-201", "12.7/28.58", 14.0)], w=1000, h=1300)
    tree(j("MX-1_Tree.png"), "Piping tree - MX-1 (Reception)", "MX-H050T",
         [("MX-101", "6.35/9.52", 7.0), ("MX-102", "6.35/12.7", 7.5),
          ("MX-103", "6.35/9.52", 7.0)], w=1114, h=1560)
    tree(j("SD-1_Tree.png"), "Piping tree - SD-1 (Roof)", "VZ-H120DX",
         [("DOAS-1", "12.7/28.58", 9.0), ("DOAS-2", "12.7/28.58", 7.0)], w=1000, h=1300)
    tree(j("SD-2_Tree.png"), "Piping tree - SD-2 (Offices, water source)", "VZ-W160DX",
         [("DOAS-3", "15.88/34.9", 5.0), ("DOAS-4", "15.88/34.9", 6.0),
          ("DOAS-5", "15.88/34.9", 7.0)], w=1000, h=1300)
    tree(j("DOAS-1_Tree.png"), "Piping tree - DA-1 (Roof Ventilation)", "VZ-H120DX",
         [("DA-1", "12.7/22.2", 21.0)], w=1000, h=1300)
    tree(j("DOAS-2_Tree.png"), "Piping tree - DA-2 (Kitchen Make-up Air)", "VZ-H140DX",
         [("Kitchen", "9.52/15.88", 8.0), ("Dish wash", "9.52/15.88", 4.75)], w=1000, h=1300)
    tree(j("TX-1_Tree.png"), "Piping tree - TX-1 (Data Room)", "VZ-H100DX",
         [("CRAH-1", "9.52/19.05", 16.35), ("CRAH-2", "9.52/19.05", 12.0)])
    tree(j("TX-2_Tree.png"), "Piping tree - TX-2 (Plant Room)", "VZ-W080DX",
         [("AHU coil", "6.35/12.7", 9.0)])
    tree(j("AHU-1_Tree.png"), "Piping tree - AHU-1 (Auditorium)", "VZ-H160DX",
         [("AHU-1", "15.88/28.58", 22.0)], w=1000, h=1300)
    schematic(j("VZ-1_Schematic.png"), "Schematic - VZ-1", 5000)
    schematic(j("VZ-2_Schematic.png"), "Schematic - VZ-2", 2265)
    odu_detail(j("ODU_Detail.png"))
    odu_detail(j("ODU_Detail_Water.png"), water=True)
    oil_trap(j("OilTrap.png"))
    # Split DOAS charts, sized to the room below their table at the sheet's
    # fixed scales (fan 0.9 from column E, recovery 0.74 by 0.86 from column C).
    fan = dict(w=540, h=600)
    chart(j("Fan_Supply.png"), "Supply fan performance", "Air volume (CFM)",
          "Static pressure (in.WG)", [(f"{FAN_RPM} RPM", lambda x: 0.9 - 0.7 * x * x),
                                     ("System curve", lambda x: 0.05 + 0.8 * x * x)], **fan)
    chart(j("Fan_Exhaust.png"), "Exhaust fan performance", "Air volume (CFM)",
          "Static pressure (in.WG)", [(f"{FAN_RPM} RPM", lambda x: 0.8 - 0.65 * x * x),
                                     ("System curve", lambda x: 0.04 + 0.7 * x * x)], **fan)
    recovery = dict(w=700, h=600)
    chart(j("Recovery_Cooling.png"), "Energy recovery - cooling", "Dry bulb (°F)",
          "Humidity ratio", [("OA -> SA", lambda x: 0.8 - 0.3 * x),
                             ("RA -> EA", lambda x: 0.3 + 0.3 * x)], **recovery)
    chart(j("Recovery_Heating.png"), "Energy recovery - heating", "Dry bulb (°F)",
          "Humidity ratio", [("OA -> SA", lambda x: 0.2 + 0.3 * x),
                             ("RA -> EA", lambda x: 0.6 - 0.3 * x)], **recovery)
    psychrometric(j("Psychrometric.png"))
    for i, (name, fn) in enumerate([
            ("Temperature exchange efficiency", lambda x: 0.85 - 0.25 * x),
            ("Enthalpy exchange efficiency (cooling)", lambda x: 0.7 - 0.25 * x),
            ("Enthalpy exchange efficiency (heating)", lambda x: 0.78 - 0.25 * x),
            ("Static pressure", lambda x: 0.9 - 0.6 * x * x)], start=1):
        chart(j(f"ERV_Chart_{i}.png"), f"ERV-X500H - {name}", "Air volume (m³/h)", "%",
              [(name, fn)], w=760, h=560)
    wiring(j("ACS_Wiring.png"))
    ahri(j("AHRI.bmp"))
    for step in range(1, 8):
        eev_kit(j(f"EEVKit_Details_{step}.emf"), step)
