"""Enhanced Metafiles written record by record: a header, a few pens, shapes,
a caption and the end record. Coordinates are device pixels (MM_TEXT)."""

import struct

EMR_HEADER, EMR_EOF = 1, 14
EMR_SETBKMODE, EMR_SETTEXTALIGN, EMR_SETTEXTCOLOR = 18, 22, 24
EMR_SELECTOBJECT, EMR_CREATEPEN, EMR_CREATEBRUSHINDIRECT = 37, 38, 39
EMR_ELLIPSE, EMR_RECTANGLE = 42, 43
EMR_EXTCREATEFONTINDIRECTW, EMR_EXTTEXTOUTW, EMR_POLYLINE16 = 82, 84, 87
NULL_BRUSH = 0x80000005
DEVICE_PX = (1024, 768)
DEVICE_MM = (320, 240)


def rgb(r, g, b):
    return r | (g << 8) | (b << 16)


class Emf:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.records = []
        self.handles = 0
        self.char_width = 9  # advance per character of the selected font

    def _add(self, rtype, payload):
        self.records.append(struct.pack("<II", rtype, 8 + len(payload)) + payload)

    def _handle(self):
        self.handles += 1
        return self.handles

    def pen(self, colour, width=2):
        h = self._handle()
        self._add(EMR_CREATEPEN, struct.pack("<IIiiI", h, 0, width, 0, colour))
        self._add(EMR_SELECTOBJECT, struct.pack("<I", h))

    def brush(self, colour=None):
        if colour is None:
            self._add(EMR_SELECTOBJECT, struct.pack("<I", NULL_BRUSH))
            return
        h = self._handle()
        self._add(EMR_CREATEBRUSHINDIRECT, struct.pack("<IIII", h, 0, colour, 0))
        self._add(EMR_SELECTOBJECT, struct.pack("<I", h))

    def font(self, height, bold=False):
        self.char_width = round(height * (0.6 if bold else 0.52))
        h = self._handle()
        face = "Arial".encode("utf-16-le").ljust(64, b"\0")
        logfont = struct.pack("<iiiii8B", -height, 0, 0, 0, 700 if bold else 400,
                              0, 0, 0, 0, 0, 0, 0, 0) + face
        self._add(EMR_EXTCREATEFONTINDIRECTW, struct.pack("<I", h) + logfont)
        self._add(EMR_SELECTOBJECT, struct.pack("<I", h))
        self._add(EMR_SETBKMODE, struct.pack("<I", 1))  # transparent
        self._add(EMR_SETTEXTALIGN, struct.pack("<I", 0))  # top left

    def text_colour(self, colour):
        self._add(EMR_SETTEXTCOLOR, struct.pack("<I", colour))

    def rectangle(self, x1, y1, x2, y2):
        self._add(EMR_RECTANGLE, struct.pack("<iiii", x1, y1, x2, y2))

    def ellipse(self, x1, y1, x2, y2):
        self._add(EMR_ELLIPSE, struct.pack("<iiii", x1, y1, x2, y2))

    def polyline(self, points):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        payload = struct.pack("<iiiiI", min(xs), min(ys), max(xs), max(ys), len(points))
        payload += b"".join(struct.pack("<hh", x, y) for x, y in points)
        self._add(EMR_POLYLINE16, payload)

    def text(self, x, y, s):
        char_width = self.char_width
        data = s.encode("utf-16-le")
        data += b"\0" * (-len(data) % 4)
        n = len(s)
        off_string = 76
        off_dx = off_string + len(data)
        right = x + char_width * n
        payload = struct.pack("<iiiiIff", x, y, right, y + 20, 1, 1.0, 1.0)
        payload += struct.pack("<iiIIIiiiiI", x, y, n, off_string, 0, 0, 0, -1, -1, off_dx)
        payload += data + struct.pack(f"<{n}I", *([char_width] * n))
        self._add(EMR_EXTTEXTOUTW, payload)

    def tobytes(self):
        body = self.records + [struct.pack("<IIIII", EMR_EOF, 20, 0, 16, 20)]
        header_size = 88
        total = header_size + sum(len(r) for r in body)
        mm100 = [round(v * DEVICE_MM[i % 2] * 100 / DEVICE_PX[i % 2])
                 for i, v in enumerate((self.width, self.height))]
        header = struct.pack(
            "<II4i4iIIIIHHIIIiiii",
            EMR_HEADER, header_size,
            0, 0, self.width - 1, self.height - 1,
            0, 0, mm100[0], mm100[1],
            0x464D4520, 0x10000, total, len(body) + 1, self.handles + 1, 0,
            0, 0, 0,
            DEVICE_PX[0], DEVICE_PX[1], DEVICE_MM[0], DEVICE_MM[1])
        assert len(header) == header_size
        return header + b"".join(body)
