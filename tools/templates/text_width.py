"""Text widths of the schedules' cells in column-width units.

Column widths count in digits of the workbook's default font (Calibri 11,
rendered elsewhere by the metric-compatible Carlito). The cells themselves use
the maker's face, which a machine without it replaces; texts are measured in
DejaVu Sans, the widest common replacement, so that they fit either way."""

# Advance widths of DejaVu Sans per 2048 units of the em.
_ADVANCE = {
    ' ': 651, '!': 821, '"': 942, '#': 1716, '$': 1303, '%': 1946, '&': 1597, "'": 563,
    '(': 799, ')': 799, '*': 1024, '+': 1716, ',': 651, '-': 739, '.': 651, '/': 690,
    '0': 1303, '1': 1303, '2': 1303, '3': 1303, '4': 1303, '5': 1303, '6': 1303, '7': 1303,
    '8': 1303, '9': 1303, ':': 690, ';': 690, '<': 1716, '=': 1716, '>': 1716, '?': 1087,
    '@': 2048, 'A': 1401, 'B': 1405, 'C': 1430, 'D': 1577, 'E': 1294, 'F': 1178, 'G': 1587,
    'H': 1540, 'I': 604, 'J': 604, 'K': 1343, 'L': 1141, 'M': 1767, 'N': 1532, 'O': 1612,
    'P': 1235, 'Q': 1612, 'R': 1423, 'S': 1300, 'T': 1251, 'U': 1499, 'V': 1401, 'W': 2025,
    'X': 1403, 'Y': 1251, 'Z': 1403, '[': 799, '\\': 690, ']': 799, '^': 1716, '_': 1024,
    '`': 1024, 'a': 1255, 'b': 1300, 'c': 1126, 'd': 1300, 'e': 1260, 'f': 721, 'g': 1300,
    'h': 1298, 'i': 569, 'j': 569, 'k': 1186, 'l': 569, 'm': 1995, 'n': 1298, 'o': 1253,
    'p': 1300, 'q': 1300, 'r': 842, 's': 1067, 't': 803, 'u': 1298, 'v': 1212, 'w': 1675,
    'x': 1212, 'y': 1212, 'z': 1075, '{': 1303, '|': 690, '}': 1303, '~': 1716, '³': 821,
    '°': 1024,
}
_DIGIT = 1038  # a digit of Carlito, per 2048 units of the em
_WIDE = 2048  # any other character: a full em

# Cell padding and border, and a margin for the rounding of scaled print.
PADDING = 1.5


def units(text):
    return sum(_ADVANCE.get(ch, _WIDE) for ch in text) / _DIGIT


def lines(text, width):
    """How many lines `text` wraps into at `width` units, breaking at blanks
    only; None when a word alone is wider."""
    room = width - PADDING
    count, line = 0, ""
    for word in text.split():
        if units(word) > room:
            return None
        candidate = word if not line else line + " " + word
        if line and units(candidate) > room:
            count += 1
            line = word
        else:
            line = candidate
    return count + (1 if line else 0)


def fitting_width(text, max_lines=1):
    """The smallest whole width at which `text` takes at most `max_lines` lines."""
    width = 1
    while True:
        n = lines(text, width)
        if n is not None and n <= max_lines:
            return width
        width += 1
